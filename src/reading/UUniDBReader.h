#pragma once
// The database row source on the database access layer: a forward-only query read in blocks of
// the fetch size, and a script that runs the reader's SQL (statements before the SELECT run
// first; the SELECT's rows come through the query).
//
// Values as text: binary columns (BINARY, RAW) as upper-case hexadecimal; date kinds in the
// fixed layouts when GUseStandardDateTimeText is set (fractions of a second zero-padded to the
// column's precision, at most 6 digits), otherwise as the provider prints them; numbers without
// exponent; CHAR values at their full width; large objects as their content; NULL as "".
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacTypes.h"
#include "reading/UDBReader.h"

namespace verrandel {

class TDBHelper;
class TUniConnection;
class TUniQuery;
class TUniScript;

class TUniDBReader : public TDBReader {
public:
    static constexpr int kDefaultFetchRows = 50;

    TUniDBReader();
    ~TUniDBReader() override;

    std::string ClassName() const override { return "TUniDBReader"; }

    // Runs Sql through the script on a fresh query; fills FieldNames, counts the rows and stands
    // on row 1. Statement failures are logged ("Script Error: ", and "Run sql error: " on
    // "cmdline") and propagate.
    void Open() override;
    void Close() override;
    // A query source reads whole (Open); a table source gets the dialect's row limit added to
    // Sql (the change is kept) and is run directly.
    void OpenFirst(int rowLimit) override;
    // Moves forward to the index. Index 1 on a reader not on row 1 fails with "Query is nil",
    // "Query is not active" or "Query is end".
    void GotoIndex(int64_t index) override;
    bool HasNext() override;
    void Next() override;
    std::string GetFieldName(int index) override;
    std::string GetValue(int index) override;
    // As GetValue, except that binary large objects go to a file when LobOptions is a
    // TBlobUnloadOptions asking for separate files; the value is then the file's path.
    std::string FilteredValue(int index) override;
    void FilteredValueTo(int index, std::string& out) override;
    bool IsNull(int index) override;
    // The reader's query runs on its own connection, which nothing else uses during a run.
    bool CanReadAhead() const override { return true; }
    // True unless the column's large objects go to separate files.
    bool FilteredIsRaw(int index) override;

    virtual void SetFetchRows(int rows);
    virtual int GetFetchRows() const;
    // RecordCount from the provider when the dialect allows it, else by
    // "select count(1) from (<Sql>) a"; -1 (and a debug log line) when that fails.
    virtual void CalcRecordCount();
    // Binds query and script to the connection (not owned) and makes the dialect helper.
    virtual void SetConnection(TUniConnection* connection);

    TUniConnection* Connection() const { return FConnection; }

private:
    // What value rendering needs of a result column, taken once per open result.
    struct TColumnInfo {
        // How the column's values become text.
        enum class TTextKind { Plain, FixedWidth, Hex, Date, Number };
        TFieldType FieldType = TFieldType::ftUnknown;
        TTextKind Kind = TTextKind::Plain;
        int FractionDigits = 0;  // digits of a fraction of a second (0: none, at most 6)
        int FixedWidth = 0;      // characters of a fixed-width text column, 0 otherwise
    };

    void NewQuery();
    void ExecuteDirect();
    void FillFieldNames();
    const TColumnInfo& Column(int index);
    void ValueTextTo(const TColumnInfo& column, const TDacFieldView& value, std::string& out);
    // The value of a column as the reader's text, read from the provider in the form that text
    // needs.
    void ReadValueTextTo(int index, const TColumnInfo& column, std::string& out);
    std::string UnloadBlob(int index, const TDacFieldView& value);
    // Large objects of this type go to separate files (TBlobUnloadOptions).
    bool UnloadsToFile(TFieldType type) const;

    TUniConnection* FConnection = nullptr;  // not owned
    std::unique_ptr<TUniQuery> FQuery;
    std::unique_ptr<TUniScript> FScript;
    std::unique_ptr<TDBHelper> FHelper;
    std::vector<TColumnInfo> FColumns;
    bool FCounted = false;  // the rows were counted before the query's rows started streaming
    // Opened by OpenFirst for a sample: a value the provider cannot give (a date before the year
    // 1) reads as empty there, and fails its row when the rows are copied.
    bool FSampling = false;
};

// Plain decimal text of a number the provider printed, possibly with an exponent ("1.5e-07" ->
// "0.00000015", "1e+20" -> "100000000000000000000"). Any other text is returned unchanged.
std::string PlainNumberText(std::string_view text);

// A date kind value in the fixed layouts: "yyyy-mm-dd", "hh:nn:ss", "yyyy-mm-dd hh:nn:ss",
// timestamps with "." and the fraction in fractionDigits digits (at least 1), the offset
// " hh:mm" for ftTimeStampOffset. A time or date-time with fractionDigits > 0 keeps its fraction.
std::string StandardDateTimeText(TFieldType fieldType, const TDacFieldView& value, int fractionDigits);

}  // namespace verrandel
