#include "session/USessionObjectFactory.h"

#include <filesystem>

#include "app/UGlobals.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UOutputer.h"
#include "engine/USessionExecutor.h"
#include "platform/UErrors.h"
#include "session/UDestOptions.h"
#include "session/UItemMapOptions.h"
#include "session/USessionObjectFactoryClasses.h"
#include "session/USourceOptions.h"

namespace verrandel {
namespace {

const char* const kFactoryName = "TConvertSessionObjectFactory";

// Looks up the class name of kind under role in one side's registrations.
std::string LookupTypeClass(const std::map<std::string, TNameValueList>& classes,
                            const std::string& operation, const std::string& side, const std::string& kind,
                            const std::string& role) {
    const auto found = classes.find(role);
    if (found == classes.end()) {
        throw EVerrandelError(std::string(kFactoryName) + "." + operation + " TryGetValue False Error " +
                              side + "Type/ClassType: " + kind + "/" + role);
    }
    const std::string lookupKind = kind == "Csv" || kind == "Tsv" ? std::string("Txt") : kind;
    std::string className = found->second.Value(lookupKind);
    if (className.empty()) {
        throw EVerrandelError(std::string(kFactoryName) + "." + operation + " Result Empty Error " + side +
                              "Type/ClassType: " + kind + "/" + role);
    }
    return className;
}

[[noreturn]] void ThrowShapeError(const std::string& operation, const TConvertTypeOptions& typeOptions) {
    throw EVerrandelError(std::string(kFactoryName) + "." + operation +
                          " Error ConvertTypeOptions: " + typeOptions.TypeText());
}

}  // namespace

// --- TConvertSessionObjectFactory ---

TConvertSessionObjectFactory::~TConvertSessionObjectFactory() = default;

void TConvertSessionObjectFactory::RegisterAll() {
    RegisterExtensions();
    RegisterSessionFileSettings();
    RegisterClasses();
}

bool TConvertSessionObjectFactory::IsSessionFile(const std::string& fileName) const {
    return !GetConvertTypeOfExtension(std::filesystem::path(fileName).extension().string()).empty();
}

std::unique_ptr<TTaskSession> TConvertSessionObjectFactory::OpenSession(const std::string& fileName) {
    const std::string typeOfExtension =
        GetConvertTypeOfExtension(std::filesystem::path(fileName).extension().string());
    std::unique_ptr<TConvertTypeOptions> typeOptions = TConvertTypeOptions::NewFromFile(fileName);
    if (!typeOptions) {
        typeOptions = TConvertTypeOptions::NewFromConvertType(typeOfExtension);
    } else if (typeOptions->ConvertType.empty()) {
        // Without its name the type has no file setting, and the session would read a section
        // the file does not have: the extension names it.
        typeOptions->ConvertType = typeOfExtension;
    }
    std::unique_ptr<TConvertSession> session = NewSession(*typeOptions);
    session->LoadFromFile(fileName);
    return session;
}

std::unique_ptr<TSessionExecutor> TConvertSessionObjectFactory::NewExecutor() {
    return std::make_unique<TConvertSessionExecutor>();
}

std::unique_ptr<TOutputer> TConvertSessionObjectFactory::NewOutputer(const std::string& logFileName) {
    auto outputer = std::make_unique<TLogConvertOutputer>();
    outputer->SetLogFile(logFileName);
    return outputer;
}

TSessionFileSetting TConvertSessionObjectFactory::GetSessionFileSetting(
    const std::string& convertType) const {
    const auto found = FSettings.find(convertType);
    return found != FSettings.end() ? found->second : TSessionFileSetting{};
}

std::string TConvertSessionObjectFactory::GetConvertTypeOfExtension(const std::string& extension) const {
    // Extensions match with their exact letter case (the list itself ignores case).
    for (const auto& entry : FExtensions) {
        if (entry.Name == extension)
            return entry.Value;
    }
    return "";
}

std::unique_ptr<TConvertSession> TConvertSessionObjectFactory::NewSession(
    const TConvertTypeOptions& typeOptions) {
    auto session = std::make_unique<TConvertSession>(std::make_unique<TConvertTypeOptions>(typeOptions));
    session->ApplyFileSetting(GetSessionFileSetting(typeOptions.ConvertType));
    return session;
}

std::string TConvertSessionObjectFactory::GetSetItemsWord(const std::string& kind) {
    if (kind == "TableSet")
        return "tables";
    if (kind == "MongoCollectionSet")
        return "collections";
    return "files";
}

std::string TConvertSessionObjectFactory::GetSourceTypeClass(const std::string& kind,
                                                             const std::string& role) const {
    return LookupTypeClass(FSourceClasses, "GetSourceTypeClass", "Source", kind, role);
}

std::string TConvertSessionObjectFactory::GetDestTypeClass(const std::string& kind,
                                                           const std::string& role) const {
    return LookupTypeClass(FDestClasses, "GetDestTypeClass", "Dest", kind, role);
}

std::unique_ptr<TSourceOptions> TConvertSessionObjectFactory::NewSourceOptions(
    const std::string& kind) const {
    return CreateObjectAs<TSourceOptions>("T" + GetSourceTypeClass(kind, "SourceOptions"), "TSourceOptions");
}

std::unique_ptr<TDataConvertModel> TConvertSessionObjectFactory::NewSourceSetChoiceOptions(
    const std::string& kind) const {
    return CreateObjectAs<TDataConvertModel>("T" + GetSourceTypeClass(kind, "SourceSetChoiceOptions"),
                                             "TDataConvertModel");
}

std::unique_ptr<TDestOptions> TConvertSessionObjectFactory::NewDestOptions(const std::string& kind) const {
    return CreateObjectAs<TDestOptions>("T" + GetDestTypeClass(kind, "DestOptions"), "TDestOptions");
}

std::unique_ptr<TDataConvertModel> TConvertSessionObjectFactory::NewDestSetContainOptions(
    const std::string& kind) const {
    return CreateObjectAs<TDataConvertModel>("T" + GetDestTypeClass(kind, "DestSetContainOptions"),
                                             "TDataConvertModel");
}

std::unique_ptr<TSourceSetOptions> TConvertSessionObjectFactory::NewSourceSetOptions(
    const TConvertTypeOptions& typeOptions) const {
    if (typeOptions.IsOneToOne())
        return New1ItemSourceSetOptions(*this, typeOptions.SourceType);
    const std::string itemKind = SetItemType(typeOptions.SourceType);
    if (typeOptions.IsManyToOne())
        return NewNItemSourceSetOptions(*this, itemKind, kSetTypeNTo1);
    if (typeOptions.IsManyToMany())
        return NewNItemSourceSetOptions(*this, itemKind, kSetTypeNToN);
    ThrowShapeError("NewSourceSetOptions", typeOptions);
}

std::unique_ptr<TDestSetOptions> TConvertSessionObjectFactory::NewDestSetOptions(
    const TConvertTypeOptions& typeOptions) const {
    if (typeOptions.IsOneToOne() || typeOptions.IsManyToOne())
        return New1ItemDestSetOptions(*this, typeOptions.DestType);
    if (typeOptions.IsManyToMany())
        return NewNItemDestSetOptions(*this, SetItemType(typeOptions.DestType));
    ThrowShapeError("NewDestSetOptions", typeOptions);
}

std::unique_ptr<TItemMapOptions> TConvertSessionObjectFactory::NewItemMapOptions(
    const TConvertTypeOptions& typeOptions) const {
    if (typeOptions.IsOneToOne())
        return New1To1ItemMapOptions();
    if (typeOptions.IsManyToOne())
        return NewNTo1ItemMapOptions();
    if (typeOptions.IsManyToMany())
        return NewNToNItemMapOptions(*this, typeOptions);
    ThrowShapeError("NewItemMapOptions", typeOptions);
}

// --- TDBToDBSessionObjectFactory ---

TDBToDBSessionObjectFactory::TDBToDBSessionObjectFactory() {
    RegisterAll();
}

void TDBToDBSessionObjectFactory::RegisterExtensions() {
    for (const TConvertTypeInfo& type : ConvertTypes())
        FExtensions.SetValue("." + type.Setting.Extension, type.ConvertType);
}

void TDBToDBSessionObjectFactory::RegisterSessionFileSettings() {
    for (const TConvertTypeInfo& type : ConvertTypes()) FSettings[type.ConvertType] = type.Setting;
}

void TDBToDBSessionObjectFactory::RegisterClasses() {
    // The interactive roles (UI packages, controllers) are registered with the options so the
    // lookups answer for them too; the desktop interface creates those classes.
    struct TRegistration {
        const char* Kind;
        const char* Role;
        const char* ClassName;
    };
    static const TRegistration kSource[] = {
        {"Table_Origin", "SourceUIPackage", "TableSourceUIPackage"},
        {"Table_Origin", "SourceOptions", "TableSourceOptions"},
        {"Table_Origin", "SourceController", "TableSourceController"},
        {"Query_Origin", "SourceUIPackage", "QuerySourceUIPackage"},
        {"Query_Origin", "SourceOptions", "QuerySourceOptions"},
        {"Query_Origin", "SourceController", "QuerySourceController"},
        {"Table", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Table", "SourceOptions", "TableSourceOptions"},
        {"Table", "SourceController", "ShowDataSourceController"},
        {"Query", "SourceUIPackage", "ShowDataSourceUIPackage"},
        {"Query", "SourceOptions", "QuerySourceOptions"},
        {"Query", "SourceController", "ShowDataSourceController"},
        {"Table", "SourceSetChoiceUIPackage", "SchemaChoiceUIPackage"},
        {"Table", "SourceSetChoiceOptions", "SchemaChoiceOptions"},
        {"Table", "SourceSetChoiceController", "SchemaChoiceController"},
    };
    static const TRegistration kDest[] = {
        {"Table", "DestUIPackage", "TableDestUIPackage"},
        {"Table", "DestOptions", "TableDestOptions"},
        {"Table", "DestController", "TableDestController"},
        {"Table", "DestSetContainUIPackage", "SchemaContainUIPackage"},
        {"Table", "DestSetContainOptions", "SchemaContainOptions"},
        {"Table", "DestSetContainController", "SchemaContainController"},
    };
    for (const auto& r : kSource) FSourceClasses[r.Role].SetValue(r.Kind, r.ClassName);
    for (const auto& r : kDest) FDestClasses[r.Role].SetValue(r.Kind, r.ClassName);
}

std::unique_ptr<TDataConvertModel> TDBToDBSessionObjectFactory::NewItemMapSourceColumnOptions(
    const std::string& kind) const {
    if (kind != "TableSet") {
        throw EVerrandelError("TDBToDBSessionObjectFactory.NewItemMapSourceColumnOptions Error SourceType: " +
                              kind);
    }
    return NewTableItemMapSourceColumnOptions();
}

std::unique_ptr<TDataConvertModel> TDBToDBSessionObjectFactory::NewItemMapDestColumnOptions(
    const std::string& kind) const {
    if (kind != "TableSet") {
        throw EVerrandelError("TDBToDBSessionObjectFactory.NewItemMapDestColumnOptions Error DestType: " +
                              kind);
    }
    return NewTableItemMapDestColumnOptions();
}

TConvertSessionObjectFactory& ConvertSessionObjectFactory() {
    auto* factory = dynamic_cast<TConvertSessionObjectFactory*>(GSessionObjectFactory);
    if (factory == nullptr)
        throw EVerrandelError("No conversion session object factory is set.");
    return *factory;
}

}  // namespace verrandel
