/*
 * Implements the source side of a session. A list of chosen item names is read with fallbacks to
 * several keys. A schema choice aims a table source at one chosen table. A one-item side hands
 * everything to its inner options, and a many-item side combines a choice with one inner options
 * object. Loading a many-item side reads the choice first, then, depending on the set type, the
 * inner options. When any item is chosen, it aims the inner options at item 0 and refreshes them.
 * During a run, SelectItem re-aims and refreshes the same inner object for each item.
 */
#include "session/USourceSetOptions.h"

#include "app/UGlobals.h"
#include "app/UMyIniFile.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "session/UDelimitedText.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNToNItemMapOptions.h"

namespace verrandel {
namespace {

const TClassRegistrar<TSchemaChoiceOptions> kRegistrar("TSchemaChoiceOptions");

// Whether the file text holds the key text (a file that cannot be read holds nothing).
bool FileContains(const std::string& fileName, const std::string& text) {
    // Only EFileError counts as "not found". Any other exception passes to the caller.
    try {
        return ReadTextFile(SessionFilePath(fileName)).find(text) != std::string::npos;
    } catch (const EFileError&) {
        return false;
    }
}

// Wraps the out-parameter GetDescription so the text can be used inside an expression.
std::string Description(const TDataConvertModel& model) {
    std::string text;
    model.GetDescription(text);
    return text;
}

}  // namespace

// ---- TSourceItemsOptions ----

void TSourceItemsOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.WriteString(section, "SelectedItems", DelimitedText(SelectedItems));
}

void TSourceItemsOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    // The keys are tried in order and the first one that yields items wins. Example: a file with
    // only "Tables=A,B" gives {A,B}.
    SelectedItems = ReadDelimitedList(ini, section, "SelectedItems");
    if (SelectedItems.empty()) {
        SelectedItems = ReadDelimitedList(ini, section, "Tables");
    }
    if (SelectedItems.empty()) {
        SelectedItems = ReadDelimitedList(ini, section, "Collections");
    }
    if (SelectedItems.empty()) {
        // An older file: the included source names of its table map.
        for (const TItemMapItem& item : TableMapsFromText(ini.ReadString(section, "TableMaps", ""))) {
            SelectedItems.push_back(item.SourceName);
        }
    }
}

bool TSourceItemsOptions::IsSame(const TDataConvertModel& other) const {
    // The comparison is order-sensitive: {A,B} and {B,A} differ.
    return SelectedItems == dynamic_cast<const TSourceItemsOptions&>(other).SelectedItems;
}

// ---- TSchemaChoiceOptions ----

void TSchemaChoiceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    // Both parts write into the same section, so their keys must not overlap.
    FSchema.SaveToFile(fileName, section);
    FItems.SaveToFile(fileName, section);
}

void TSchemaChoiceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FSchema.LoadFromFile(fileName, section);
    FItems.LoadFromFile(fileName, section);
}

bool TSchemaChoiceOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TSchemaChoiceOptions&>(other);
    return FSchema.IsSame(o.FSchema) && FItems.IsSame(o.FItems);
}

std::string TSchemaChoiceOptions::GetFirstItemName() const {
    return FItems.SelectedItems.empty() ? std::string() : FItems.SelectedItems.front();
}

int TSchemaChoiceOptions::GetSelectedCount() const {
    return static_cast<int>(FItems.SelectedItems.size());
}

void TSchemaChoiceOptions::SelectItem(TSourceOptions& inner, int index) {
    // Only a table source can be aimed at a schema table. Any other inner kind throws and is left
    // unchanged.
    auto* table = dynamic_cast<TTableSourceOptions*>(&inner);
    if (table == nullptr) {
        throw EVerrandelError("TSchemaChoiceOptions.SelectItem: " + inner.ClassName() +
                              " is no table source");
    }
    // The range is checked before anything is set, so a bad index leaves the inner table
    // untouched.
    if (index < 0 || index >= GetSelectedCount()) {
        throw EVerrandelError("TSchemaChoiceOptions.SelectItem: list index out of bounds (" +
                              std::to_string(index) + ")");
    }
    // The schema is set before the table name, so the inner table is aimed at the schema first.
    table->SetSchemaName(FSchema.SchemaName);
    table->SetItemName(FItems.SelectedItems[static_cast<size_t>(index)]);
}

int TSchemaChoiceOptions::IndexOfItem(const std::string& name) const {
    const std::vector<std::string>& items = FItems.SelectedItems;
    for (size_t i = 0; i < items.size(); ++i) {
        // Uses the same two passes as the column lookup: an exact match wins over a match that
        // differs only in letter case.
        if (items[i] == name) {
            return static_cast<int>(i);
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        if (SameText(items[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

std::string TSchemaChoiceOptions::GetSourceName() const {
    // An explicit schema is returned as is. Without an explicit schema, the default schema is
    // returned only when a source factory exists and its connection is connected. Otherwise the
    // result is "".
    if (!FSchema.SchemaName.empty() || GSourceDBObjectFactory == nullptr) {
        return FSchema.SchemaName;
    }
    const TUniConnection* connection = GSourceDBObjectFactory->GetConnection();
    if (connection == nullptr || !connection->Connected()) {
        return FSchema.SchemaName;
    }
    return GSourceDBObjectFactory->GetDictionary()->GetDefaultSchema();
}

// ---- T1ItemSourceSetOptions ----

void T1ItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    // The one-item side has no keys of its own.
    FInner->SaveToFile(fileName, section);
}

void T1ItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FInner->LoadFromFile(fileName, section);
    // The inner options are refreshed right after loading, so AllColumnNames and SampleRows match
    // the loaded source. This needs a readable source at load time.
    FInner->Refresh();
}

bool T1ItemSourceSetOptions::IsSame(const TDataConvertModel& other) const {
    // The other model must also be a T1ItemSourceSetOptions, or the reference cast throws
    // std::bad_cast.
    return FInner->IsSame(*dynamic_cast<const T1ItemSourceSetOptions&>(other).FInner);
}

void T1ItemSourceSetOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    text += "\r\n" + Description(*FInner);
}

// ---- TNItemSourceSetOptions ----

TNItemSourceSetOptions::TNItemSourceSetOptions(const std::string& itemKind,
                                               std::unique_ptr<TSourceOptions> inner,
                                               const std::string& setType,
                                               std::unique_ptr<TSourceSetChoiceOptions> choice)
    : TSourceSetOptions(itemKind, std::move(inner)), FSetType(setType), FChoice(std::move(choice)) {
    // A missing choice is rejected here, so every other method can use FChoice without a check.
    if (!FChoice) {
        throw EVerrandelError("TNItemSourceSetOptions: no set choice for item kind " + itemKind);
    }
    // The set type is copied once at construction. Setting it later on the inner object is not
    // kept in step.
    FInner->SetType = FSetType;
}

TNItemSourceSetOptions::~TNItemSourceSetOptions() = default;

void TNItemSourceSetOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    FChoice->SaveToFile(fileName, section);
    FInner->SaveToFile(fileName, section);
}

void TNItemSourceSetOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FChoice->LoadFromFile(fileName, section);
    // The "MapColumns=" test searches the whole file text, not only this section. A many-to-many
    // file written without inner keys therefore keeps the inner defaults.
    if (FSetType == kSetTypeNTo1 || (FSetType == kSetTypeNToN && FileContains(fileName, "MapColumns="))) {
        FInner->LoadFromFile(fileName, section);
    }
    // A load that chose no table leaves the inner options unrefreshed: there is nothing to read.
    if (FChoice->GetSelectedCount() > 0) {
        // The inner options are aimed at the first chosen item, so the column lists after loading
        // are that table's.
        FChoice->SelectItem(*FInner, 0);
        FInner->Refresh();
    }
}

bool TNItemSourceSetOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TNItemSourceSetOptions&>(other);
    return FChoice->IsSame(*o.FChoice) && FInner->IsSame(*o.FInner);
}

void TNItemSourceSetOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    text += "\r\n" + Description(*FChoice) + "\r\n" + Description(*FInner);
}

void TNItemSourceSetOptions::NotifySucceededItems(const std::vector<std::string>& names) {
    FChoice->NotifySucceededItems(names);
}

void TNItemSourceSetOptions::SelectItem(int index) {
    FChoice->SelectItem(*FInner, index);
    // For many-to-many without a field map, the selection is cleared, so PrepareConvert later
    // takes every column of each table. A field map keeps one selection for all tables.
    if (FSetType == kSetTypeNToN && !FInner->MapColumns) {
        FInner->ColumnIndexes.clear();
        FInner->SelectedColumnNames.clear();
    }
    // Refresh runs last, so the columns and sample rows belong to the newly aimed table.
    FInner->Refresh();
}

int TNItemSourceSetOptions::GetItemCount() const {
    return FChoice->GetSelectedCount();
}

std::string TNItemSourceSetOptions::GetSourceName() const {
    return FChoice->GetSourceName();
}

}  // namespace verrandel
