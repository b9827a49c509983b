#include "ddl/UDdlSettings.h"

#if __has_include("app/UAppSettings.h")
#include "app/UAppSettings.h"
#define VERRANDEL_DDL_HAS_SETTINGS 1
#endif

namespace verrandel {

std::string ConfiguredDefaultFieldType() {
#ifdef VERRANDEL_DDL_HAS_SETTINGS
    return DefaultFieldType();
#else
    return {};
#endif
}

}  // namespace verrandel
