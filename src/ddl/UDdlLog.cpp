#include "ddl/UDdlLog.h"

#if __has_include("app/ULog.h")
#include "app/ULog.h"
#define VERRANDEL_DDL_HAS_LOG 1
#endif

namespace verrandel::ddl_log {

void Debug(const std::string& text) {
#ifdef VERRANDEL_DDL_HAS_LOG
    TLog::Global().Debug(text);
#else
    (void)text;
#endif
}

void Info(const std::string& text) {
#ifdef VERRANDEL_DDL_HAS_LOG
    TLog::Global().Info(text);
#else
    (void)text;
#endif
}

}  // namespace verrandel::ddl_log
