#pragma once
// A query on the source database as the source of a conversion item. The query text keeps CR LF
// line breaks in memory; a session file stores it on one line with "{<br>}" for each break.
#include <memory>
#include <string>

#include "session/USourceOptions.h"

namespace verrandel {

// Key "Sql".
class TSourceQueryOptions : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TSourceQueryOptions"; }

    std::string Sql;

    // Line breaks of any kind (CR LF, LF, CR) are stored as "{<br>}".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Every "{<br>}" becomes CR LF.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    // The trimmed texts, line breaks of any kind taken as equal.
    bool IsSame(const TDataConvertModel& other) const override;
};

class TQuerySourceOptions : public TSourceOptions {
public:
    TQuerySourceOptions();
    ~TQuerySourceOptions() override;

    std::string ClassName() const override { return "TQuerySourceOptions"; }

    // Column keys, then "Sql".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // The source description, then the field types of the structure record.
    void GetDescription(std::string& text) const override;

    std::unique_ptr<TTableStruct> CreateTableStruct() override;
    std::unique_ptr<TDataReader> CreateDataReader() override;
    // Kind "Query", SQL = GetExecSql.
    void ConfigReaderForConvert() override;
    // Names and field types from the result columns of the query; then, once the columns are
    // known, restricted to the selected columns.
    void LoadTableStruct() override;
    // The query text when shorter than 85 characters, else its first 80 characters + " ...".
    std::string GetSourceName() const override;
    // A query has no item name of its own; "Data".
    std::string GetItemName() const override { return FItemName; }
    void SetItemName(const std::string& /*name*/) override {}

    // The trimmed query text without one trailing ";".
    std::string GetExecSql() const;

    const std::string& GetSql() const { return FQuery.Sql; }
    void SetSql(const std::string& sql) { FQuery.Sql = sql; }

private:
    TSourceQueryOptions FQuery;
};

// Line breaks (CR LF, lone LF, lone CR) replaced by CR LF.
std::string NormalizeLineBreaks(const std::string& text);

}  // namespace verrandel
