#include "ddl/UDdlSettings.h"

#include "app/UAppSettings.h"

namespace verrandel {

std::string ConfiguredDefaultFieldType() {
    return DefaultFieldType();
}

}  // namespace verrandel
