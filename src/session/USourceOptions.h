#pragma once
// The source side of a conversion session: what is read (one table, one query, or a set of tables
// chosen from a schema), which of its columns are taken and, once prepared, the row source that
// delivers the rows.
//
// A session's source side is a source-set object (TSourceSetOptions) owning exactly one source
// options object of the item kind ("Table" -> TTableSourceOptions, "Query" -> TQuerySourceOptions);
// for a set, the one inner object is re-aimed at each chosen table in turn.
//
// Database access goes through the source side's global stores (GSourceDBObjectFactory for the
// connection and dictionary, GSourceConvertObjectFactory for readers).
#include <memory>
#include <string>
#include <vector>

#include "formats/UDateFormatParser.h"
#include "reading/UFilterDataReader.h"
#include "session/UConvertTypeOptions.h"
#include "session/UDataConvertModel.h"

namespace verrandel {

class TDataReader;
class TDBReader;
class TTableStruct;

class TSourceOptions : public TDataConvertModel {
public:
    TSourceOptions();
    ~TSourceOptions() override;

    // "SetType1To1" at creation; a many-item source side sets its own set type.
    std::string SetType = kSetType1To1;
    // A field map decides which columns are taken (key "MapColumns").
    bool MapColumns = false;
    // Positions (from 0) of the selected columns in AllColumnNames (key "Columns", stored from 1).
    std::vector<int> ColumnIndexes;
    // Names of the selected columns in selection order (key "SelectedColumnNames").
    std::vector<std::string> SelectedColumnNames;
    // Every source column, filled by Refresh; never saved.
    std::vector<std::string> AllColumnNames;
    // At most 10 sample rows, filled by Refresh; never saved.
    TSampleRows SampleRows;
    // The sample rows with the selected columns only, in selection order (as the reader of the
    // item delivers them); a selected column the source lacks gives "".
    TSampleRows SelectedSampleRows() const;

    // Keys "Columns", "SelectedColumnNames", "MapColumns".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // Column names and up to 10 sample rows from the row source opened for its structure.
    void Refresh() override;
    // Base line, CR LF, "Source:" + GetSourceName.
    void GetDescription(std::string& text) const override;

    virtual std::unique_ptr<TTableStruct> CreateTableStruct();
    // The reader the engine reads the item through: the row source itself when every column is
    // taken, else the column filter over it. Owned by these options; valid until the next call.
    virtual TDataReader* DataReader();
    virtual std::unique_ptr<TDataReader> CreateDataReader() = 0;
    virtual void ConfigReaderForConvert() = 0;
    virtual void ConfigReaderForStructure();
    virtual void LoadTableStruct();
    virtual std::vector<std::string> GetSelectedColumnNames() const;
    virtual void CheckSelectedColumns();
    virtual bool SelectsByName() const { return true; }
    virtual void BeforePrepare() {}
    // Position in AllColumnNames, -1 when absent.
    virtual int IndexOfColumn(const std::string& name) const;
    virtual void RefreshTableStruct();
    // The columns the row source delivers as last configured, in order; the column filter maps
    // the selected columns onto these. Here: AllColumnNames.
    virtual std::vector<std::string> RowSourceColumnNames() const { return AllColumnNames; }
    // For a table "DB: <connection>, Table: <schema>.<table>"; for a query its text, shortened.
    virtual std::string GetSourceName() const = 0;
    // The trimmed table name (a query source has none).
    virtual std::string GetItemName() const = 0;
    virtual void SetItemName(const std::string& name) = 0;

    // BeforePrepare, Refresh, the selection (SelectedColumnNames win over stale positions:
    // when every name exists the positions are taken from the names, otherwise it throws
    // EVerrandelError naming the missing columns; without names CheckSelectedColumns), select all
    // when none, LoadTableStruct, ConfigReaderForConvert.
    void PrepareConvert();
    // ColumnIndexes := the positions of SelectedColumnNames; throws EVerrandelError naming the
    // names the source does not have.
    void SelectByNames();

    // The structure record (created on first use by CreateTableStruct).
    TTableStruct& TableStruct();
    // The row source (created on first use by CreateDataReader).
    TDataReader& RowSource();
    int SelectedColumnCount() const { return static_cast<int>(ColumnIndexes.size()); }
    int OriginColumnCount() const { return static_cast<int>(AllColumnNames.size()); }

protected:
    // The row source as a database reader; throws EVerrandelError when it is none.
    TDBReader& DBRowSource();
    // A database structure record and a database reader of the source side (global stores);
    // throw EVerrandelError when no source database is set.
    static std::unique_ptr<TTableStruct> NewSourceTableStruct();
    static std::unique_ptr<TDataReader> NewSourceDataReader();

    std::string FItemName;
    std::string FItemName2;
    std::unique_ptr<TDataReader> FRowSource;
    std::unique_ptr<TTableStruct> FTableStruct;
    TPartColumnDataReaderAdapter FColumnFilter;
};

// The source side of a session: one source options object of the item kind, and for a set the
// choice of tables.
class TSourceSetOptions : public TDataConvertModel {
public:
    // The session object factory creates the inner options for the item kind and hands them in.
    TSourceSetOptions(const std::string& itemKind, std::unique_ptr<TSourceOptions> inner);
    ~TSourceSetOptions() override;

    const std::string& ItemKind() const { return FItemKind; }
    TSourceOptions& Inner() const { return *FInner; }

    // The names of the items that converted successfully, at the end of a run; nothing here.
    virtual void NotifySucceededItems(const std::vector<std::string>& names);
    virtual void SelectItem(int index) = 0;
    virtual int GetItemCount() const = 0;
    virtual std::string GetSourceName() const = 0;

protected:
    std::string FItemKind;
    std::unique_ptr<TSourceOptions> FInner;
};

}  // namespace verrandel
