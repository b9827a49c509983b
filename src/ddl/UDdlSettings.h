#pragma once
#include <string>

namespace verrandel {

// config.ini's [DBImport] DefaultFieldType; empty when not set.
std::string ConfiguredDefaultFieldType();

}  // namespace verrandel
