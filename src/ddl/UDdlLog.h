#pragma once
// The log lines of table creation and type mapping go to the "Global" logger.
#include <string>

namespace verrandel::ddl_log {

void Debug(const std::string& text);
void Info(const std::string& text);

}  // namespace verrandel::ddl_log
