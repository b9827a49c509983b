/*
 * Maps conversion-type names to the kinds of their two sides and to the session-file settings of
 * the four known types, and reads and writes these texts in a session file. A loaded ConvertType
 * is matched against ConvertTypes() in any letter case and replaced by its listed spelling, so the
 * exact-name lookups find it. Side kinds come either from the file or from splitting the type name
 * at its first "To". The shape predicates then test each side for "Set".
 */
#include "session/UConvertTypeOptions.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <utility>

#include "app/UMyIniFile.h"
#include "platform/UStrUtils.h"

namespace verrandel {

bool IsSetType(const std::string& kind) {
    return kind.find("Set") != std::string::npos;
}

// When kind has no "Set", find gives npos and substr keeps the whole text, so "Table" stays
// "Table".
std::string SetItemType(const std::string& kind) {
    return kind.substr(0, kind.find("Set"));
}

void TConvertTypeOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "ConvertType", ConvertType);
    ini.WriteString(section, "SourceType", SourceType);
    ini.WriteString(section, "DestType", DestType);
    ini.WriteString(section, "SourceStoreType", SourceStoreType);
    ini.EndUpdate();
}

void TConvertTypeOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    ConvertType = ini.ReadString(section, "ConvertType", "");
    // An empty ConvertType is kept as read. A non-empty one must match a listed type in any letter
    // case, so "tabletotable" is stored as "TableToTable". An unknown one throws before the side
    // kinds are read.
    if (!ConvertType.empty()) {
        const auto& types = ConvertTypes();
        const auto known = std::find_if(types.begin(), types.end(), [&](const TConvertTypeInfo& type) {
            return SameText(type.ConvertType, ConvertType);
        });
        if (known == types.end())
            ThrowUnknownSessionValue(fileName, section, "ConvertType", ConvertType);
        ConvertType = known->ConvertType;
    }
    // The side kinds are not checked against ConvertType or against any list.
    SourceType = ini.ReadString(section, "SourceType", "");
    DestType = ini.ReadString(section, "DestType", "");
    SourceStoreType = ini.ReadString(section, "SourceStoreType", "");
}

bool TConvertTypeOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TConvertTypeOptions&>(other);
    return ConvertType == o.ConvertType && SourceType == o.SourceType && DestType == o.DestType &&
           SourceStoreType == o.SourceStoreType;
}

namespace {

std::pair<std::string, std::string> SidesOf(const std::string& convertType) {
    // The first "To" splits the name: "QueryToTable" gives "Query" and "Table", and
    // "TableSetToTableSet" gives "TableSet" twice.
    const size_t at = convertType.find("To");
    if (at == std::string::npos)
        return {};
    return {convertType.substr(0, at), convertType.substr(at + 2)};
}

}  // namespace

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::NewFromConvertType(const std::string& name) {
    auto options = std::make_unique<TConvertTypeOptions>();
    options->ConvertType = name;
    std::tie(options->SourceType, options->DestType) = SidesOf(name);
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::NewFromFile(const std::string& fileName) {
    const std::string section = DetectSection(fileName);
    if (section.empty())
        return nullptr;
    auto options = std::make_unique<TConvertTypeOptions>();
    // An unknown ConvertType in the section throws from here instead of giving nothing.
    options->LoadFromFile(fileName, section);
    if (options->SourceType.empty() || options->DestType.empty())
        return nullptr;
    return options;
}

std::unique_ptr<TConvertTypeOptions> TConvertTypeOptions::Clone() const {
    // The copy constructor takes all four texts, and only empty sides are filled afterwards. With
    // ConvertType "TableSetToTable", an empty SourceType becomes "TableSet", while a non-empty one
    // is kept even if it disagrees with the name.
    auto copy = std::make_unique<TConvertTypeOptions>(*this);
    const auto [source, dest] = SidesOf(ConvertType);
    if (copy->SourceType.empty())
        copy->SourceType = source;
    if (copy->DestType.empty())
        copy->DestType = dest;
    return copy;
}

std::string TConvertTypeOptions::SetTypeText() const {
    // The three shapes exclude each other, so the order of these checks does not change the
    // result.
    if (IsOneToOne())
        return kSetType1To1;
    if (IsManyToOne())
        return kSetTypeNTo1;
    if (IsManyToMany())
        return kSetTypeNToN;
    return "";
}

std::string TConvertTypeOptions::TypeText() const {
    return fmt::format("ConvertType: {}, SourceType: {}, DestType: {}, SourceStoreType: {}", ConvertType,
                       SourceType, DestType, SourceStoreType);
}

std::string DetectSection(const std::string& fileName) {
    std::ifstream in(SessionFilePath(fileName), std::ios::binary);
    if (!in)
        return "";
    // The whole file is lower-cased and searched as one text, so the order of kTags decides, not
    // the position in the file. A file holding both "[convert]" and "[load]" gives "Load".
    const std::string text = LowerCase(std::string(std::istreambuf_iterator<char>(in), {}));
    static const std::array<std::pair<const char*, const char*>, 5> kTags = {{{"[load]", "Load"},
                                                                              {"[unload]", "Unload"},
                                                                              {"[import]", "Import"},
                                                                              {"[export]", "Export"},
                                                                              {"[convert]", "Convert"}}};
    for (const auto& [tag, section] : kTags) {
        if (text.find(tag) != std::string::npos)
            return section;
    }
    return "";
}

const std::vector<TConvertTypeInfo>& ConvertTypes() {
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for the rest of the program.
    static const std::vector<TConvertTypeInfo> kTypes = {
        {"TableToTable", {"TableSessions", "Import From Table Session(*.uld)|*.uld", "uld", "Load"}},
        {"QueryToTable", {"QuerySessions", "Import From Query Session(*.ulq)|*.ulq", "ulq", "Load"}},
        {"TableSetToTableSet", {"AllSessions", "Batch Table Import Session(*.ula)|*.ula", "ula", "Load"}},
        {"TableSetToTable",
         {"SimilarTablesSessions", "Similar Tables To 1 Table Import Session(*.uls)|*.uls", "uls", "Load"}},
    };
    return kTypes;
}

std::optional<TSessionFileSetting> SessionFileSettingOf(const std::string& convertType) {
    for (const auto& type : ConvertTypes()) {
        if (type.ConvertType == convertType)
            return type.Setting;
    }
    return std::nullopt;
}

std::string ConvertTypeOfExtension(const std::string& extension) {
    for (const auto& type : ConvertTypes()) {
        // The extension is compared with its dot and its letter case, so ".uld" gives
        // "TableToTable" and ".ULD" gives empty.
        if (extension == "." + type.Setting.Extension)
            return type.ConvertType;
    }
    return "";
}

std::string SessionSectionOf(const std::string& convertType) {
    const auto setting = SessionFileSettingOf(convertType);
    // Every listed type uses section "Load", so only names outside the list get "Convert".
    return setting ? setting->Section : kDefaultSessionSection;
}

}  // namespace verrandel
