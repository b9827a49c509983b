#include "ddl/UDdlSettings.h"

#include "app/UAppSettings.h"
#include "platform/UIniFile.h"
#include "platform/UStrUtils.h"

namespace verrandel {

std::string ConfiguredDefaultFieldType() {
    return DefaultFieldType();
}

std::string ConfiguredNumberWithoutPrecision() {
    static const std::string type = [] {
        std::string value;
        try {
            value = LowerCase(Trim(TIniFile(TConfigSettings::DefaultFileName())
                                       .ReadString("TypeMap", "NumberWithoutPrecision", "")));
        } catch (const std::exception&) {
            // No configuration folder: the default applies.
        }
        return value.empty() ? std::string("decimal(65,30)") : value;
    }();
    return type;
}

}  // namespace verrandel
