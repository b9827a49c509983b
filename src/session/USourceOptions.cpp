/*
 * Keeps the column selection of one source item, stores it in a session ini section and samples
 * the source through a row source that is created on first use. Refresh fills AllColumnNames and
 * SampleRows from that row source. PrepareConvert then settles the selection: names are preferred
 * over positions, bad positions are dropped, and an empty selection becomes every column. It then
 * loads the structure and configures the reader for the conversion. DataReader hands the engine
 * either the row source itself or a column filter that maps the selected columns onto the columns
 * the row source delivers. Positions are counted from 0 in memory and from 1 in the file.
 */
#include "session/USourceOptions.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "app/UGlobals.h"
#include "app/UMyIniFile.h"
#include "connect/UDBObjectFactory.h"
#include "formats/UDateTime.h"
#include "platform/UStrUtils.h"
#include "reading/UDBConvertObjectFactory.h"
#include "reading/UDBReader.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

// Refresh asks the row source for at most this many rows and copies no more than this into
// SampleRows.
constexpr int kSampleRowLimit = 10;

// Example: "1| 3|4" gives {0,2,3}. Each entry is trimmed and must parse as an integer, or
// EConvertError quotes the untrimmed entry. An entry "0" gives -1.
std::vector<int> ParseColumnPositions(const std::string& text) {
    std::vector<int> positions;
    for (const std::string& entry : SplitNameList(text, '|')) {
        int position = 0;
        if (!TryStrToInt(Trim(entry), position)) {
            throw EConvertError("'" + entry + "' is not a valid integer value");
        }
        positions.push_back(position - 1);
    }
    return positions;
}

// Inverse of ParseColumnPositions: {0,2,3} is written as "1|3|4", and an empty selection as "".
std::string JoinColumnPositions(const std::vector<int>& positions) {
    std::vector<int> stored;
    stored.reserve(positions.size());
    for (const int position : positions) {
        stored.push_back(position + 1);
    }
    return fmt::format("{}", fmt::join(stored, "|"));
}

// Position of the name: an exact match first, then one that differs only in letter case; -1.
int IndexOfName(const std::vector<std::string>& names, const std::string& name) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            return static_cast<int>(i);
        }
    }
    // This pass runs only when no name matches exactly, so with both "ID" and "id" in the list,
    // "id" still finds its own position.
    for (size_t i = 0; i < names.size(); ++i) {
        if (SameText(names[i], name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

TSourceOptions::TSourceOptions() = default;
TSourceOptions::~TSourceOptions() = default;

void TSourceOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    TIniFile ini(fileName);
    ini.BeginUpdate();
    // Positions are written shifted by one, so ColumnIndexes {0,2} is stored as "1|3".
    ini.WriteString(section, "Columns", JoinColumnPositions(ColumnIndexes));
    ini.WriteString(section, "SelectedColumnNames", fmt::format("{}", fmt::join(SelectedColumnNames, "|")));
    ini.WriteBool(section, "MapColumns", MapColumns);
    ini.EndUpdate();
}

void TSourceOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    const TMyIniFile ini(SessionFilePath(fileName));
    // Any nonzero integer counts as true.
    MapColumns = ini.ReadInteger(section, "MapColumns", 0) != 0;
    const std::string columns = ini.ReadString(section, "Columns", "");
    // A missing or empty key leaves the selection this object already holds; it is not cleared.
    if (!columns.empty()) {
        ColumnIndexes = ParseColumnPositions(columns);
    }
    const std::string names = ini.ReadString(section, "SelectedColumnNames", "");
    if (!names.empty()) {
        SelectedColumnNames = SplitNameList(names, '|');
    }
}

bool TSourceOptions::IsSame(const TDataConvertModel& other) const {
    // The other model must be a TSourceOptions, because a failed reference dynamic_cast throws
    // std::bad_cast. Sample data and AllColumnNames are not compared.
    const auto& o = dynamic_cast<const TSourceOptions&>(other);
    return ColumnIndexes == o.ColumnIndexes && SelectedColumnNames == o.SelectedColumnNames &&
           MapColumns == o.MapColumns;
}

void TSourceOptions::Refresh() {
    // Both lists are emptied first, so a read that fails leaves them empty rather than holding the
    // previous source's values.
    AllColumnNames.clear();
    SampleRows.clear();
    TableStruct().Clear();
    // The reader is configured for the structure before the row source is opened. By default this
    // is the same configuration as for the conversion.
    ConfigReaderForStructure();
    TDataReader& reader = RowSource();
    reader.OpenFirst(kSampleRowLimit);
    try {
        const int64_t rowCount = reader.GetRecordCount();
        const int fieldCount = reader.GetFieldCount();
        for (int i = 0; i < fieldCount; ++i) {
            AllColumnNames.push_back(reader.GetFieldName(i));
        }
        // The record count may exceed the limit. Example: a source with 3 rows gives 3 sample
        // rows, and a source with 500 rows gives 10.
        const int64_t sampleRows = std::min<int64_t>(rowCount, kSampleRowLimit);
        for (int64_t row = 0; row < sampleRows; ++row) {
            std::vector<std::string>& values = SampleRows.emplace_back();
            for (int i = 0; i < fieldCount; ++i) {
                values.push_back(reader.GetValue(i));
            }
            // Next is skipped after the last sampled row, so 10 sampled rows need only 9 calls.
            if (row + 1 < sampleRows) {
                reader.Next();
            }
        }
    } catch (...) {
        try {
            reader.Close();
        } catch (const std::exception&) {
            // The first error is the one worth reporting.
        }
        // The reader is closed on every path. The original exception is rethrown unchanged after
        // the close attempt.
        throw;
    }
    reader.Close();
}

void TSourceOptions::GetDescription(std::string& text) const {
    TDataConvertModel::GetDescription(text);
    text += "\r\nSource:" + GetSourceName();
}

std::unique_ptr<TTableStruct> TSourceOptions::CreateTableStruct() {
    return std::make_unique<TTableStruct>();
}

TTableStruct& TSourceOptions::TableStruct() {
    // The structure record is created on first use and then kept, so later calls return the same
    // object.
    if (!FTableStruct) {
        FTableStruct = CreateTableStruct();
    }
    return *FTableStruct;
}

TDataReader& TSourceOptions::RowSource() {
    // Created once by the subclass's CreateDataReader. The configuration applied to it by
    // ConfigReaderFor... stays on this same object.
    if (!FRowSource) {
        FRowSource = CreateDataReader();
    }
    return *FRowSource;
}

TDBReader& TSourceOptions::DBRowSource() {
    // The pointer form of dynamic_cast gives nullptr for a reader of another kind, and that case
    // is turned into EVerrandelError.
    auto* reader = dynamic_cast<TDBReader*>(&RowSource());
    if (reader == nullptr) {
        throw EVerrandelError(ClassName() + ": the row source is no database reader");
    }
    return *reader;
}

std::unique_ptr<TTableStruct> TSourceOptions::NewSourceTableStruct() {
    if (GSourceDBObjectFactory == nullptr) {
        throw EVerrandelError("No source database is set");
    }
    auto record = std::make_unique<TDBTableStruct>();
    // The structure record reads its column information through the source database's dictionary.
    record->SetDictionary(GSourceDBObjectFactory->GetDictionary());
    return record;
}

std::unique_ptr<TDataReader> TSourceOptions::NewSourceDataReader() {
    if (GSourceConvertObjectFactory == nullptr) {
        throw EVerrandelError("No source database is set");
    }
    return GSourceConvertObjectFactory->CreateDataReader();
}

void TSourceOptions::ConfigReaderForStructure() {
    ConfigReaderForConvert();
}

void TSourceOptions::LoadTableStruct() {
    // The structure gets the selected names, not the positions.
    TableStruct().SetFieldNames(SelectedColumnNames);
}

std::vector<std::string> TSourceOptions::GetSelectedColumnNames() const {
    std::vector<std::string> names;
    names.reserve(ColumnIndexes.size());
    // Names come out in selection order, so the order of ColumnIndexes decides the order of the
    // names.
    for (const int position : ColumnIndexes) {
        // A position the source does not have (a stale or hand-edited file) names nothing.
        if (position >= 0 && static_cast<size_t>(position) < AllColumnNames.size()) {
            names.push_back(AllColumnNames[static_cast<size_t>(position)]);
        }
    }
    return names;
}

void TSourceOptions::CheckSelectedColumns() {
    // With no source columns, last is -1, so any selected position empties the selection.
    const int last = static_cast<int>(AllColumnNames.size()) - 1;
    for (const int position : ColumnIndexes) {
        // Negative positions come only from a hand-edited "0" entry; they are as unusable as
        // positions beyond the last column.
        if (position > last || position < 0) {
            // One bad position drops the whole selection, not just that entry. PrepareConvert then
            // falls back to every column.
            ColumnIndexes.clear();
            return;
        }
    }
}

int TSourceOptions::IndexOfColumn(const std::string& name) const {
    return IndexOfName(AllColumnNames, name);
}

void TSourceOptions::RefreshTableStruct() {
    LoadTableStruct();
}

TSampleRows TSourceOptions::SelectedSampleRows() const {
    if (ColumnIndexes.empty()) {
        // With no selection, every sample column is returned as read.
        return SampleRows;
    }
    TSampleRows rows;
    rows.reserve(SampleRows.size());
    for (const std::vector<std::string>& sample : SampleRows) {
        std::vector<std::string>& row = rows.emplace_back();
        for (const int position : ColumnIndexes) {
            const bool known = position >= 0 && static_cast<size_t>(position) < sample.size();
            // Example: ColumnIndexes {2,0} over the sample {"a","b","c"} gives {"c","a"}.
            row.push_back(known ? sample[static_cast<size_t>(position)] : std::string());
        }
    }
    return rows;
}

void TSourceOptions::SelectByNames() {
    std::vector<std::string> missing;
    std::vector<int> positions;
    // Every missing name is gathered before anything is thrown, so the error lists all of them.
    // ColumnIndexes is replaced only when every name resolves.
    for (const std::string& name : SelectedColumnNames) {
        const int position = IndexOfColumn(name);
        if (position < 0) {
            missing.push_back(name);
        }
        positions.push_back(position);
    }
    if (!missing.empty()) {
        throw EVerrandelError(fmt::format("The source {} has no column {}; the selected columns are {}.",
                                          GetSourceName(), fmt::join(missing, ", "),
                                          fmt::join(SelectedColumnNames, ", ")));
    }
    ColumnIndexes = std::move(positions);
}

void TSourceOptions::PrepareConvert() {
    BeforePrepare();
    Refresh();
    // The names say what was chosen; the positions go stale when a source column is dropped.
    if (SelectsByName() && !SelectedColumnNames.empty() && !ColumnIndexes.empty()) {
        SelectByNames();
    }
    // After SelectByNames every position is in range, so this step only catches positions that
    // were kept without a name check.
    CheckSelectedColumns();
    // Example: AllColumnNames {A,B,C} gives positions {0,1,2} and the names {A,B,C}.
    if (ColumnIndexes.empty()) {
        ColumnIndexes.clear();
        for (int i = 0; i < static_cast<int>(AllColumnNames.size()); ++i) {
            ColumnIndexes.push_back(i);
        }
        SelectedColumnNames = AllColumnNames;
    }
    // The structure is loaded only after the selection is final. The reader is configured for the
    // conversion last, replacing the structure configuration Refresh applied.
    LoadTableStruct();
    ConfigReaderForConvert();
}

TDataReader* TSourceOptions::DataReader() {
    // The names are compared as whole joined text, so order matters. Selecting every column in a
    // different order does not count as taking all columns.
    const std::string selected = Trim(fmt::format("{}", fmt::join(SelectedColumnNames, "\r\n")));
    const std::string all = Trim(fmt::format("{}", fmt::join(AllColumnNames, "\r\n")));
    const bool takesAll = SelectsByName() && !SelectedColumnNames.empty()
                              ? selected == all
                              : ColumnIndexes.size() == AllColumnNames.size();
    if (takesAll) {
        return &RowSource();
    }
    if (!SelectedColumnNames.empty()) {
        ColumnIndexes.clear();
        for (const std::string& name : SelectedColumnNames) {
            // A name the source lacks gives -1 here, and that then maps to column -1 in the
            // filter.
            ColumnIndexes.push_back(IndexOfColumn(name));
        }
    }
    // ColumnIndexes count in AllColumnNames; the filter needs positions among the columns the
    // row source delivers, which for a table source are only the selected ones.
    const std::vector<std::string> delivered = RowSourceColumnNames();
    std::vector<std::string> columnMap;
    columnMap.reserve(ColumnIndexes.size());
    // Example: AllColumnNames {A,B,C,D} with {D,B} selected gives the map {"3","1"} by default.
    // For a source that delivers only {B,D}, it gives {"1","0"}.
    for (size_t i = 0; i < ColumnIndexes.size(); ++i) {
        const int position = ColumnIndexes[i];
        int column = -1;
        if (position >= 0 && static_cast<size_t>(position) < AllColumnNames.size()) {
            column = IndexOfName(delivered, AllColumnNames[static_cast<size_t>(position)]);
        }
        columnMap.push_back(std::to_string(column));
    }
    // The filter reader belongs to FColumnFilter and is rebuilt on each call over the same row
    // source.
    return &FColumnFilter.MakeReader(&RowSource(), columnMap);
}

TSourceSetOptions::TSourceSetOptions(const std::string& itemKind, std::unique_ptr<TSourceOptions> inner)
    : FItemKind(itemKind), FInner(std::move(inner)) {
    // A null inner object is rejected, so Inner() and the subclasses can dereference FInner
    // without a check.
    if (!FInner) {
        throw EVerrandelError("TSourceSetOptions: no source options for item kind " + itemKind);
    }
}

TSourceSetOptions::~TSourceSetOptions() = default;

void TSourceSetOptions::NotifySucceededItems(const std::vector<std::string>& /*names*/) {}

}  // namespace verrandel
