/*
 * Converts a many-to-many item map's item list and field maps to and from session-file text, and
 * does the per-item work for the source and destination sides. The source half loads an item list
 * from older keys, finds a source item's position and checks its table in the connected source
 * dictionary. The destination half saves and loads TableMaps and FieldsMaps. For each item it
 * first resolves the destination table, creating it through a command made on first use, and then
 * builds or applies the item's field map. ResolveDestItem must run before ApplyFieldMap, because
 * ApplyFieldMap reads the FToBeCreated flag that ResolveDestItem sets. Both halves work on the
 * list pointer given through SetItems, which must be set before they load or look anything up.
 */
#include "session/UItemMapColumnOptions.h"

#include <algorithm>

#include "app/UGlobals.h"
#include "app/UMyIniFile.h"
#include "connect/UDBObjectFactory.h"
#include "connect/USqlExecutor.h"
#include "dac/UUniConnection.h"
#include "ddl/UCreateDestTableCommand.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "session/UDelimitedText.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/USourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel {

namespace {

// Registers each table half under its class name.
const TClassRegistrar<TTableItemMapSourceColumnOptions> kRegisterSource("TTableItemMapSourceColumnOptions");
const TClassRegistrar<TTableItemMapDestColumnOptions> kRegisterDest("TTableItemMapDestColumnOptions");

// Older files used "#" where ";" now separates the parts of an entry.
std::string WithSemicolons(std::string text) {
    // The replacement only happens when the text has no ';' at all: "-1#a#b|0#c#d" becomes
    // "-1;a;b|0;c;d", while a text that already uses ';' keeps any '#' inside its names.
    if (text.find(';') == std::string::npos)
        std::replace(text.begin(), text.end(), '#', ';');
    return text;
}

// The schema of the current source table: the table options' own, else the one the tables are
// chosen from (the source database's default schema when none is named).
std::string SourceSchemaName(const TSourceSetOptions& sourceSet) {
    // Only table source options carry their own schema, and a name that is blank after trimming
    // falls through to the set's choice.
    if (auto* table = dynamic_cast<const TTableSourceOptions*>(&sourceSet.Inner());
        table && !Trim(table->GetSchemaName()).empty())
        return Trim(table->GetSchemaName());
    if (auto* set = dynamic_cast<const TNItemSourceSetOptions*>(&sourceSet))
        return set->Choice().GetSourceName();
    // An empty result makes MissingSourceItem fall back to the dictionary's default schema.
    return "";
}

}  // namespace

// ---- table map and field map texts ----

std::string TableMapsToText(const TItemMapItems& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += '|';
        // Two items {true,"A","B"} and {false,"C","To Be Created"} give "-1;A;B|0;C;To Be
        // Created"; excluded entries are written with their flag.
        text += BoolToStr(items[i].Include) + ';' + items[i].SourceName + ';' + items[i].DestName;
    }
    return text;
}

TItemMapItems TableMapsFromText(const std::string& text) {
    TItemMapItems items;
    for (const std::string& entry : SplitNameList(WithSemicolons(text), '|')) {
        const std::vector<std::string> parts = SplitNameList(entry, ';');
        // Entries whose flag is false are dropped, so excluded items do not survive a save and
        // load; a flag that is not Boolean throws.
        if (!StrToBoolStrict(parts[0]))
            continue;
        // Include defaults to true, so every kept entry is included.
        TItemMapItem item;
        // Missing parts become empty names, for example "-1;A" gives source "A" and an empty
        // destination.
        item.SourceName = parts.size() > 1 ? parts[1] : std::string();
        item.DestName = parts.size() > 2 ? parts[2] : std::string();
        items.push_back(std::move(item));
    }
    return items;
}

std::string FieldsMapsToText(const TNameValueList& fieldsMaps) {
    std::vector<std::string> entries;
    entries.reserve(fieldsMaps.Count());
    for (const auto& entry : fieldsMaps) entries.push_back(entry.Name + '=' + entry.Value);
    // DelimitedText quotes entries as the header describes, so map texts with commas or blanks
    // survive the split in FieldsMapsFromText.
    return DelimitedText(entries, ',');
}

TNameValueList FieldsMapsFromText(const std::string& text) {
    std::string lines;
    // Only commas separate entries: a field map holds blanks ("auto detect", "a b" columns).
    for (const std::string& entry : SplitDelimitedText(WithSemicolons(text), ',', false)) lines += entry + "\r\n";
    TNameValueList maps;
    // Each entry is put on its own CRLF-terminated line so that SetText takes it as one name=value
    // pair.
    maps.SetText(lines);
    return maps;
}

// ---- source half ----

void TTableItemMapSourceColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    std::vector<std::string> names;
    // The keys are tried in this order and the first non-empty list wins.
    for (const char* key : {"SelectedItems", "SelectedTables", "Tables"}) {
        names = ReadDelimitedList(ini, section, key);
        if (!names.empty())
            break;
    }
    // The shared list is replaced; every name becomes an included item with an empty destination.
    FItems->clear();
    for (const std::string& name : names) FItems->push_back(TItemMapItem{true, name, ""});
}

int TTableItemMapSourceColumnOptions::IndexOfSourceItem(const std::string& name) const {
    auto* set = dynamic_cast<const TNItemSourceSetOptions*>(FSourceSet);
    // Returns -1 when the source set is not an N-item set.
    return set ? set->IndexOfItem(name) : -1;
}

std::string TTableItemMapSourceColumnOptions::MissingSourceItem(const std::string& name) const {
    // Without a source set or a connected source connection nothing can be checked, so the item is
    // not rejected here.
    if (!FSourceSet || !GSourceDBObjectFactory || !GSourceDBObjectFactory->GetConnection() ||
        !GSourceDBObjectFactory->GetConnection()->Connected())
        return "";
    TDBDictionary& dictionary = *GSourceDBObjectFactory->GetDictionary();
    std::string schema = SourceSchemaName(*FSourceSet);
    if (schema.empty())
        schema = dictionary.GetDefaultSchema();
    const auto named = [&](const std::vector<std::string>& names) {
        // Names are compared with SameText, and a view with the item's name also counts as
        // existing.
        return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
    };
    if (named(dictionary.GetTables(schema)) || named(dictionary.GetViews(schema)))
        return "";
    // For example: "Source table dbo.Orders does not exist.", or just the name when no schema is
    // known.
    return "Source table " + (schema.empty() ? name : schema + "." + name) + " does not exist.";
}

// ---- destination half ----

std::string TItemMapDestColumnOptions::GetDestItemName(int position) const {
    // Returns "" for a missing list or an out-of-range position.
    if (!FItems || position < 0 || position >= static_cast<int>(FItems->size()))
        return "";
    return (*FItems)[static_cast<size_t>(position)].DestName;
}

TTableItemMapDestColumnOptions::TTableItemMapDestColumnOptions() = default;
TTableItemMapDestColumnOptions::~TTableItemMapDestColumnOptions() = default;

void TTableItemMapDestColumnOptions::SaveToFile(const std::string& fileName,
                                                const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    // Excluded items are saved with flag 0 even though loading drops them.
    ini.WriteString(section, "TableMaps", TableMapsToText(*FItems));
    ini.WriteString(section, "FieldsMaps", FieldsMapsToText(FieldsMaps));
    ini.EndUpdate();
}

void TTableItemMapDestColumnOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    // The list is replaced in place through FItems, so the map and the source half see the new
    // entries. This overwrites the list the source half loaded, because the map loads the source
    // half first.
    const TMyIniFile ini(SessionFilePath(fileName));
    *FItems = TableMapsFromText(ini.ReadString(section, "TableMaps", ""));
    // Taken as written: a list whose first and last entries are quoted keeps those quotes.
    FieldsMaps = FieldsMapsFromText(ini.ReadRawString(section, "FieldsMaps", ""));
}

bool TTableItemMapDestColumnOptions::IsSame(const TDataConvertModel& other) const {
    // The reference cast throws std::bad_cast for another type; the item list itself is compared
    // by the map.
    const auto& o = dynamic_cast<const TTableItemMapDestColumnOptions&>(other);
    return FieldsMaps == o.FieldsMaps;
}

void TTableItemMapDestColumnOptions::ApplyFieldMap(const TItemMapItem& item, const std::string& destName) {
    const std::string& sourceItem = item.SourceName;
    TSourceOptions& source = FSourceSet->Inner();
    TDestOptions& dest = FDestSet->Inner();
    // The translator is pointed at the current item's options before any ToText or FromText call,
    // so SelectItem must have aimed both sides first.
    FTranslator.SetSourceOptions(&source);
    FTranslator.SetDestOptions(&dest);
    const bool stored = FieldsMaps.Contains(sourceItem);
    // A table created in this run always gets a freshly built map, even if one is stored. A "To Be
    // Created" item gets one only when none is stored. Otherwise the item needs a stored map.
    if (FToBeCreated || (item.IsToBeCreated() && !stored)) {
        source.ColumnIndexes.clear();
        // With three source columns, ColumnIndexes becomes {0,1,2} and every column is selected.
        for (size_t i = 0; i < source.AllColumnNames.size(); ++i)
            source.ColumnIndexes.push_back(static_cast<int>(i));
        source.SelectedColumnNames = source.AllColumnNames;
        dest.ClearFields();
        dest.MapAllFields();
        // The built map is stored under the source item's name, so it can be saved with the
        // session and applied on later runs.
        FieldsMaps.SetValue(sourceItem, FTranslator.ToText());
    } else if (!stored) {
        throw EVerrandelError("Item " + sourceItem + ": the destination table " + destName +
                              " exists, but the session holds no field map for this item.");
    } else {
        // The stored text is applied to both options through the translator.
        FTranslator.FromText(FieldsMaps.Value(sourceItem));
    }
}

TCreateDestTableCommand& TTableItemMapDestColumnOptions::CreateDestTableCommand() {
    // Made once and kept, so the index statements it holds remain until CreateIndexes.
    if (!FCreateCommand) {
        if (!GSourceDBObjectFactory || !GDestDBObjectFactory)
            throw EVerrandelError("TTableItemMapDestColumnOptions: no database factory");
        // The command uses the destination's executor and database type, and reads table
        // definitions from the source dictionary.
        FCreateCommand = std::make_unique<TCreateDestTableCommand>(GDestDBObjectFactory->GetSqlExecutor(),
                                                                   GDestDBObjectFactory->GetDBType(),
                                                                   GSourceDBObjectFactory->GetDictionary());
    }
    return *FCreateCommand;
}

std::string TTableItemMapDestColumnOptions::ResolveDestItem(const std::string& destName) {
    // Reset for every item, so an earlier item's creation does not leak into this one.
    FToBeCreated = false;
    auto* destSet = dynamic_cast<TNItemDestSetOptions*>(FDestSet);
    // Destination sets that are not N-item sets never create tables.
    if (!destSet)
        return destName;
    TDestSetContainOptions& contain = destSet->Contain();
    contain.Refresh();
    // Looked up and created under the name the destination side aims at.
    const std::string name = contain.MakeItemName(destName);
    // An existing table returns destName unchanged, not the made name.
    if (!contain.IsMissing(name))
        return destName;
    // Creation errors propagate before FToBeCreated is set. SelectItem logs them and then selects
    // the destination under the returned name.
    const std::string created = CreateDestTableCommand().CreateFromSourceTable(
        GSourceDBObjectFactory->GetDBType(), SourceSchemaName(*FSourceSet), FSourceSet->Inner().GetItemName(),
        GDestDBObjectFactory->GetDBType(), contain.GetDestName(), name);
    // Set only once the table exists: a failed creation must not replace the item's stored map.
    FToBeCreated = true;
    return created;
}

void TTableItemMapDestColumnOptions::CreateIndexes() {
    // Nothing to do when no table was ever created through this object.
    if (FCreateCommand)
        FCreateCommand->CreateIndexes();
}

}  // namespace verrandel
