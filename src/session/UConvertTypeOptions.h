#pragma once
// The conversion type of a session: its name ("TableToTable", ...), the kinds of its two sides
// and the shape they give (one-to-one, many-to-one, many-to-many); which section a session file
// uses; and the four conversion types of this product with their file extensions.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "session/UDataConvertModel.h"

namespace verrandel {

// Set-type texts carried by the source options.
inline constexpr const char* kSetType1To1 = "SetType1To1";
inline constexpr const char* kSetTypeNTo1 = "SetTypeNTo1";
inline constexpr const char* kSetTypeNToN = "SetTypeNToN";

// A side kind containing "Set" anywhere is a set ("TableSet").
bool IsSetType(const std::string& kind);
// The kind with the first "Set" and everything after it removed ("TableSet" gives "Table").
std::string SetItemType(const std::string& kind);

class TConvertTypeOptions : public TDataConvertModel {
public:
    std::string ConvertType;      // key "ConvertType"
    std::string SourceType;       // key "SourceType": "Table", "Query" or "TableSet"
    std::string DestType;         // key "DestType": "Table" or "TableSet"
    std::string SourceStoreType;  // key "SourceStoreType": kept as read, empty for new sessions

    std::string ClassName() const override { return "TConvertTypeOptions"; }

    // Writes ConvertType, SourceType, DestType, SourceStoreType in this order.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Reads the four keys; a missing key reads empty.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    // All four texts equal, letter case included.
    bool IsSame(const TDataConvertModel& other) const override;

    // SourceType is the part of name before the first "To", DestType the part after it (both
    // empty when name has no "To").
    static std::unique_ptr<TConvertTypeOptions> NewFromConvertType(const std::string& name);
    // Reads the section found by DetectSection; nothing when there is none or when SourceType or
    // DestType is empty.
    static std::unique_ptr<TConvertTypeOptions> NewFromFile(const std::string& fileName);
    // A copy whose empty side kinds are derived from ConvertType.
    std::unique_ptr<TConvertTypeOptions> Clone() const;

    bool IsOneToOne() const { return !IsSetType(SourceType) && !IsSetType(DestType); }
    bool IsManyToOne() const { return IsSetType(SourceType) && !IsSetType(DestType); }
    bool IsManyToMany() const { return IsSetType(SourceType) && IsSetType(DestType); }
    // The set-type text of the shape; empty for the invalid shape (single source, set destination).
    std::string SetTypeText() const;

    // "ConvertType: ..., SourceType: ..., DestType: ..., SourceStoreType: ..." for error messages.
    std::string TypeText() const;
};

// The section a session file uses: the first of the tags "[load]", "[unload]", "[import]",
// "[export]", "[convert]" found anywhere in the file (letter case ignored) gives "Load",
// "Unload", "Import", "Export" or "Convert"; empty when none is found or the file cannot be read.
std::string DetectSection(const std::string& fileName);

// What a conversion type's session files look like.
struct TSessionFileSetting {
    std::string RegistryGroup;  // recent-files group, e.g. "TableSessions"
    std::string Filter;         // file-dialog filter
    std::string Extension;      // default extension without the dot
    std::string Section;        // section name
};

// Section used by sessions whose type has no file setting.
inline constexpr const char* kDefaultSessionSection = "Convert";

// One conversion type of this product.
struct TConvertTypeInfo {
    std::string ConvertType;
    TSessionFileSetting Setting;
};

// The four conversion types in the order the session object factory registers them.
const std::vector<TConvertTypeInfo>& ConvertTypes();
// The setting of a conversion type (exact name), or nothing.
std::optional<TSessionFileSetting> SessionFileSettingOf(const std::string& convertType);
// The conversion type of an extension with the dot (exact case), or empty.
std::string ConvertTypeOfExtension(const std::string& extension);
// The section of a conversion type: its setting's section, else "Convert".
std::string SessionSectionOf(const std::string& convertType);

}  // namespace verrandel
