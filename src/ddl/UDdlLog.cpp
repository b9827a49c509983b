#include "ddl/UDdlLog.h"

#include "app/ULog.h"

namespace verrandel::ddl_log {

void Debug(const std::string& text) {
    TLog::Global().Debug(text);
}

void Info(const std::string& text) {
    TLog::Global().Info(text);
}

}  // namespace verrandel::ddl_log
