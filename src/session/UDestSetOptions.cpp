/*
 * Implements the two shapes of a session's destination side. A one-item side forwards saving,
 * loading, comparison, description and naming to its inner options. A many-item side forwards them
 * to its contain options instead. For a schema, the contain options combine the target schema name
 * with the batch load type and keep the schema's table list. On each SelectItem they reconfigure
 * the inner table options for one destination table, and then the inner Refresh runs. The schema
 * and the table list come from the target database through the UDestTarget helpers.
 */
#include "session/UDestSetOptions.h"

#include <algorithm>

#include "app/UMyIniFile.h"
#include "connect/UDBObjectFactory.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "session/UDestTarget.h"
#include "session/UTableDestOptions.h"

namespace verrandel {
namespace {

const TClassRegistrar<TSchemaContainOptions> kRegistrar("TSchemaContainOptions");

}  // namespace

// --- T1ItemDestSetOptions ---

void T1ItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    FInner->SaveToFile(fileName, section);
}

void T1ItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    // Refresh runs only after every key has been read, so it sees the complete loaded settings.
    FInner->LoadFromFile(fileName, section);
    FInner->Refresh();
}

bool T1ItemDestSetOptions::IsSame(const TDataConvertModel& other) const {
    // A dynamic_cast to a reference throws std::bad_cast when other is a different class; it does
    // not return false.
    return FInner->IsSame(dynamic_cast<const T1ItemDestSetOptions&>(other).Inner());
}

void T1ItemDestSetOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    std::string inner;
    FInner->GetDescription(inner);
    // Description parts are joined with CRLF, the base part first.
    text += "\r\n" + inner;
}

std::string T1ItemDestSetOptions::GetDestName() const {
    return FInner->GetDestName();
}

// --- TDestSetContainOptions ---

std::string TDestSetContainOptions::MakeItemName(const std::string& name) const {
    std::string result = name;
    // Example: "a/b\c" becomes "a_b_c"; every other character stays as it is.
    std::replace(result.begin(), result.end(), '\\', '_');
    std::replace(result.begin(), result.end(), '/', '_');
    return result;
}

// --- TDestBatchDBOptions ---

const std::vector<std::string>& TDestBatchDBOptions::LoadTypes() {
    static const std::vector<std::string> types{"Replace", "Append", "Struct Only"};
    return types;
}

void TDestBatchDBOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    ini.WriteString(section, "LoadType", LoadType);
    ini.EndUpdate();
}

void TDestBatchDBOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    LoadType = ini.ReadString(section, "LoadType", "");
    // Numeric codes are checked first: "0" maps to Replace and "1" to Append. An empty value stays
    // empty and is not validated.
    if (LoadType == "0") {
        LoadType = "Replace";
    } else if (LoadType == "1") {
        LoadType = "Append";
    } else if (!LoadType.empty()) {
        // Each offered type is compared with SameText; on a match the stored text takes the list's
        // spelling, and a text found in no entry goes to ThrowUnknownSessionValue.
        const auto known = std::find_if(LoadTypes().begin(), LoadTypes().end(),
                                        [&](const std::string& type) { return SameText(type, LoadType); });
        if (known == LoadTypes().end())
            ThrowUnknownSessionValue(fileName, section, "LoadType", LoadType);
        LoadType = *known;
    }
}

bool TDestBatchDBOptions::IsSame(const TDataConvertModel& other) const {
    return LoadType == dynamic_cast<const TDestBatchDBOptions&>(other).LoadType;
}

// --- TSchemaContainOptions ---

TSchemaContainOptions::TSchemaContainOptions()
    : FSchemaOptions(std::make_unique<TDestSchemaOptions>()),
      FBatchDBOptions(std::make_unique<TDestBatchDBOptions>()) {
    // The table list is read only when the target is connected at construction. Otherwise it stays
    // empty until Refresh, and IsMissing then reports every name as missing.
    if (TargetConnected())
        Refresh();
}

TSchemaContainOptions::~TSchemaContainOptions() = default;

const std::string& TSchemaContainOptions::SchemaName() const {
    return FSchemaOptions->DestSchema;
}

void TSchemaContainOptions::SetSchemaName(const std::string& schema) {
    FSchemaOptions->DestSchema = schema;
}

const std::string& TSchemaContainOptions::LoadType() const {
    return FBatchDBOptions->LoadType;
}

void TSchemaContainOptions::SetLoadType(const std::string& loadType) {
    FBatchDBOptions->LoadType = loadType;
}

void TSchemaContainOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    // Both parts write into the same section, schema keys first.
    FSchemaOptions->SaveToFile(fileName, section);
    FBatchDBOptions->SaveToFile(fileName, section);
}

void TSchemaContainOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FSchemaOptions->LoadFromFile(fileName, section);
    FBatchDBOptions->LoadFromFile(fileName, section);
}

bool TSchemaContainOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TSchemaContainOptions&>(other);
    return FSchemaOptions->IsSame(*o.FSchemaOptions) && FBatchDBOptions->IsSame(*o.FBatchDBOptions);
}

void TSchemaContainOptions::Refresh() {
    // Unlike the constructor, an explicit Refresh without a connection throws.
    if (!TargetConnected())
        throw EVerrandelError("TSchemaContainOptions.Refresh: the target database is not connected");
    // The list is read for GetDestName, so an empty schema setting reads the tables of the
    // connection's default schema.
    FTables = RequireTargetDB("TSchemaContainOptions.Refresh").GetDictionary()->GetTables(GetDestName());
}

void TSchemaContainOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    text += "\r\nDest Schema: " + FSchemaOptions->DestSchema + "\r\nLoad Type: " + FBatchDBOptions->LoadType;
}

void TSchemaContainOptions::SelectItem(TDestOptions& inner, const std::string& item) {
    // Only table options can be aimed at a schema item; any other inner kind throws, naming its
    // class.
    auto* table = dynamic_cast<TTableDestOptions*>(&inner);
    if (table == nullptr)
        throw EVerrandelError("TSchemaContainOptions.SelectItem: the destination options are " +
                              inner.ClassName() + ", not TTableDestOptions");
    // An empty schema is the connection's default one, named so that the catalog finds the table.
    table->SetSchemaName(GetDestName());
    // Schema, table name and load type are all set before the fields are cleared and Refresh runs.
    // As a result, the field mapping of the previous table is gone when the new table is
    // refreshed.
    table->SetTableName(MakeItemName(item));
    table->DestTableOptions().LoadType = FBatchDBOptions->LoadType;
    table->ClearFields();
    table->Refresh();
}

bool TSchemaContainOptions::IsMissing(const std::string& name) const {
    // Exact comparison. Example: with tables {"Orders"}, the name "orders" counts as missing.
    return std::find(FTables.begin(), FTables.end(), name) == FTables.end();
}

std::string TSchemaContainOptions::GetDestName() const {
    // An explicit schema wins. Otherwise the default schema is used, which is empty when the
    // target is not connected or its dictionary throws.
    if (!FSchemaOptions->DestSchema.empty())
        return FSchemaOptions->DestSchema;
    return ConnectedTargetDefaultSchema();
}

// --- TNItemDestSetOptions ---

TNItemDestSetOptions::TNItemDestSetOptions(const std::string& itemKind, std::unique_ptr<TDestOptions> inner,
                                           std::unique_ptr<TDestSetContainOptions> contain)
    : TDestSetOptions(itemKind, std::move(inner)), FContain(std::move(contain)) {
    // Like the inner options, the contain options are required at construction.
    if (!FContain)
        throw EVerrandelError("TNItemDestSetOptions: no set-contain options for item kind " + itemKind);
}

TNItemDestSetOptions::~TNItemDestSetOptions() = default;

void TNItemDestSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    // Only the contain options are saved; the inner table options are set up per item by
    // SelectItem.
    FContain->SaveToFile(fileName, section);
}

void TNItemDestSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FContain->LoadFromFile(fileName, section);
}

bool TNItemDestSetOptions::IsSame(const TDataConvertModel& other) const {
    return FContain->IsSame(dynamic_cast<const TNItemDestSetOptions&>(other).Contain());
}

void TNItemDestSetOptions::Refresh() {
    FContain->Refresh();
}

void TNItemDestSetOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    std::string contain;
    FContain->GetDescription(contain);
    text += "\r\n" + contain;
}

void TNItemDestSetOptions::SelectItem(const std::string& item) {
    // The inner Refresh runs after the contain options have finished reconfiguring FInner.
    FContain->SelectItem(*FInner, item);
    FInner->Refresh();
}

std::string TNItemDestSetOptions::GetDestName() const {
    return FContain->GetDestName();
}

}  // namespace verrandel
