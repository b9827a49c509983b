#pragma once
#include <string>

namespace verrandel {

// config.ini's [DBImport] DefaultFieldType; empty when not set.
std::string ConfiguredDefaultFieldType();

// config.ini's [TypeMap] NumberWithoutPrecision, lower case: the MySQL type of an Oracle NUMBER
// declared without precision and scale; "decimal(65,30)" when not set.
std::string ConfiguredNumberWithoutPrecision();

}  // namespace verrandel
