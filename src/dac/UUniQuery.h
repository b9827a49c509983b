#pragma once
// A statement on a TUniConnection: SQL text with named parameters (":name"), executed or opened
// as a forward-only result read in blocks of FetchRows. Values come back as provider views; the
// readers turn them into text.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacProvider.h"

namespace verrandel {

class TUniConnection;

// Finds the named parameters of SQL text: ":name" outside quotes, quoted identifiers and
// comments; "::" and ":=" are not parameters. Returns the names in order of occurrence
// (repeated names repeat) with the byte offset and length of each occurrence (colon included).
// mysqlSyntax: backslash escapes inside quotes and "#" comments, as MySQL reads them.
struct TParamOccurrence {
    std::string Name;
    size_t Offset = 0;
    size_t Length = 0;
};
std::vector<TParamOccurrence> ParseSqlParams(std::string_view sql, bool mysqlSyntax = false);

class TUniQuery {
public:
    explicit TUniQuery(TUniConnection* connection = nullptr);
    ~TUniQuery();
    TUniQuery(const TUniQuery&) = delete;
    TUniQuery& operator=(const TUniQuery&) = delete;

    void SetConnection(TUniConnection* connection);  // closes and unprepares first
    TUniConnection* Connection() const { return FConnection; }

    // Setting the text closes the query, unprepares it and rebuilds Params (values of names
    // that remain are kept).
    void SetSql(const std::string& sql);
    const std::string& Sql() const { return FSql; }
    TDacParams& Params() { return FParams; }
    TDacParam& ParamByName(std::string_view name) { return FParams.ParamByName(name); }

    int FetchRows = 50;                // rows per round trip while reading, 1..65535
    bool UniDirectional = true;        // forward-only reading (the only kind the layer offers)
    bool TrimFixedChar = false;        // false: CHAR values keep their trailing blanks
    bool RecordCountOnOpen = false;    // Open also counts the rows (one count query before reading)
    TSpecificOptions SpecificOptions;  // "FetchAll": "False" reads on demand (the default)
    // The rows are read once, first to last, and nothing else runs on the connection meanwhile:
    // the provider may stream them (IDacStatement::OpenStreaming). The record count of
    // RecordCountOnOpen and then BeforeStream run before the rows start, since a statement run
    // while they stream makes the rest of them buffered in memory.
    bool Streaming = false;
    std::function<void()> BeforeStream;

    void Prepare();
    void Unprepare();
    bool Prepared() const;

    // Runs a statement that returns no rows; returns affected rows.
    int64_t Execute();
    // Runs the statement once per array element 0..rows-1 of the parameters.
    int64_t ExecuteArray(size_t rows);

    // Opens a result and moves to its first row (Eof when it has none).
    void Open();
    void Close();
    bool Active() const { return FResult != nullptr; }
    bool Eof() const { return FEof; }
    void Next();
    // 1-based number of the current row; 0 before the first.
    int64_t RecNo() const { return FRecNo; }
    // Rows of the open result counted at Open (RecordCountOnOpen); throws EDatabaseError
    // "Record count is not available" when it was not counted.
    int64_t RecordCount() const;

    size_t FieldCount() const;
    const TDacColumn& Column(size_t i) const;
    // Index of the column with this name (case-insensitive), -1 when none.
    int FindField(std::string_view name) const;
    TDacFieldView Value(size_t i) const;
    // Value of a date kind column for a caller that uses its DateTime alone (Data may be empty).
    TDacFieldView DateTimeValue(size_t i) const;

private:
    IDacStatement& Statement();
    void BindParams();
    void CountRecords();

    TUniConnection* FConnection = nullptr;  // not owned
    std::string FSql;
    std::string FProviderSql;  // SQL with provider placeholders
    std::vector<TParamOccurrence> FOccurrences;
    TDacParams FParams;
    std::unique_ptr<IDacStatement> FStatement;
    uint64_t FStatementSerial = 0;  // the connection's session the statement belongs to
    std::unique_ptr<IDacResult> FResult;
    bool FEof = true;
    int64_t FRecNo = 0;
    int64_t FRecordCount = -1;
};

}  // namespace verrandel
