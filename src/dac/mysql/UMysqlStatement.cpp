#include "dac/mysql/UMysqlStatement.h"

#include <fmt/format.h>
#include <mysqld_error.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <iterator>

#include "dac/mysql/UMysqlTypes.h"
#include "platform/UStrUtils.h"

namespace verrandel::mysqlprov {
namespace {

// Largest payload of one bulk array execution; larger arrays go in several executions.
constexpr size_t kBulkChunkBytes = 8u << 20;
// First buffer of a text or binary column; longer values are read whole on demand.
constexpr unsigned long kInitialColumnBuffer = 16384;

enum_field_types TemporalBindType(TFieldType type) {
    switch (type) {
        case TFieldType::ftDate:
            return MYSQL_TYPE_DATE;
        case TFieldType::ftTime:
            return MYSQL_TYPE_TIME;
        default:
            return MYSQL_TYPE_DATETIME;
    }
}

std::string ValueAsText(const TDacValue& v, TFieldType type) {
    switch (v.Kind) {
        case TDacValue::TKind::Integer:
            return std::to_string(v.Integer);
        case TDacValue::TKind::Float:
            return fmt::format("{}", v.Float);
        case TDacValue::TKind::Boolean:
            return v.Boolean ? "1" : "0";
        case TDacValue::TKind::DateTime: {
            MYSQL_TIME t;
            FromDacDateTime(v.DateTime, type, t);
            std::string s;
            AppendTemporalText(t, t.second_part ? 6 : 0, s);
            return s;
        }
        default:
            return v.Text;
    }
}

// Storage behind one MYSQL_BIND of a single execution.
struct TScalar {
    int64_t Integer = 0;
    double Float = 0;
    signed char Boolean = 0;
    MYSQL_TIME Time{};
    unsigned long Length = 0;
};

void BindScalar(const TDacParam& p, const TDacValue& v, MYSQL_BIND& b, TScalar& s) {
    b = MYSQL_BIND{};
    switch (v.Kind) {
        case TDacValue::TKind::Null:
            b.buffer_type = MYSQL_TYPE_NULL;
            break;
        case TDacValue::TKind::Integer:
            s.Integer = v.Integer;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &s.Integer;
            break;
        case TDacValue::TKind::Float:
            s.Float = v.Float;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &s.Float;
            break;
        case TDacValue::TKind::Boolean:
            s.Boolean = v.Boolean ? 1 : 0;
            b.buffer_type = MYSQL_TYPE_TINY;
            b.buffer = &s.Boolean;
            break;
        case TDacValue::TKind::DateTime:
            FromDacDateTime(v.DateTime, p.DataType, s.Time);
            b.buffer_type = TemporalBindType(p.DataType);
            b.buffer = &s.Time;
            break;
        case TDacValue::TKind::Text:
        case TDacValue::TKind::Bytes:
            s.Length = static_cast<unsigned long>(v.Text.size());
            b.buffer_type = v.Kind == TDacValue::TKind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
            b.buffer = const_cast<char*>(v.Text.data());
            b.buffer_length = s.Length;
            b.length = &s.Length;
            break;
    }
}

// One result column: where the connector writes the current row's value.
struct TColumnBuffer {
    enum class TKind { Signed, Unsigned, Double, Float, Temporal, Bit, Bytes };
    TKind Kind = TKind::Bytes;
    int64_t Integer = 0;
    double Double = 0;
    float Float = 0;
    MYSQL_TIME Time{};
    std::vector<char> Buffer;
    std::string Long;  // a value longer than Buffer, read whole
    bool UseLong = false;
    unsigned long Length = 0;
    my_bool IsNull = 0;
    my_bool Error = 0;
    unsigned Decimals = 0;
    mutable std::string Text;
    mutable char Digits[24]{};  // an integer's text
};

TDacFieldView ColumnView(const TColumnBuffer& c) {
    TDacFieldView v;
    if (c.IsNull)
        return v;
    v.IsNull = false;
    switch (c.Kind) {
        case TColumnBuffer::TKind::Signed: {
            auto r = std::to_chars(c.Digits, c.Digits + sizeof c.Digits, c.Integer);
            v.Data = std::string_view(c.Digits, static_cast<size_t>(r.ptr - c.Digits));
            return v;
        }
        case TColumnBuffer::TKind::Unsigned: {
            auto r = std::to_chars(c.Digits, c.Digits + sizeof c.Digits, static_cast<uint64_t>(c.Integer));
            v.Data = std::string_view(c.Digits, static_cast<size_t>(r.ptr - c.Digits));
            return v;
        }
        case TColumnBuffer::TKind::Double:
            c.Text.clear();
            fmt::format_to(std::back_inserter(c.Text), "{}", c.Double);
            break;
        case TColumnBuffer::TKind::Float:
            c.Text.clear();
            // The shortest text of a float next to the largest one reads back above that limit
            // ("3.4028235e+38"), which the server refuses for a FLOAT column: such a value is
            // written with the digits of its exact double instead.
            if (std::fabs(c.Float) > 3.4e38f) {
                fmt::format_to(std::back_inserter(c.Text), "{}", static_cast<double>(c.Float));
            } else {
                fmt::format_to(std::back_inserter(c.Text), "{}", c.Float);
            }
            break;
        case TColumnBuffer::TKind::Bit: {
            uint64_t n = 0;
            for (unsigned long i = 0; i < c.Length && i < c.Buffer.size(); ++i)
                n = (n << 8) | static_cast<unsigned char>(c.Buffer[i]);
            c.Text = std::to_string(n);
            break;
        }
        case TColumnBuffer::TKind::Temporal:
            c.Text.clear();
            AppendTemporalText(c.Time, c.Decimals, c.Text);
            ToDacDateTime(c.Time, v.DateTime);
            break;
        case TColumnBuffer::TKind::Bytes:
            v.Data = c.UseLong ? std::string_view(c.Long) : std::string_view(c.Buffer.data(), c.Length);
            return v;
    }
    v.Data = c.Text;
    return v;
}

// A value kept after the connector's buffers moved on to later rows.
struct TStoredValue {
    bool IsNull = true;
    std::string Data;
    TDacDateTime DateTime;
};
using TStoredRow = std::vector<TStoredValue>;

// Rows of a prepared statement, in one of three ways:
// - through a server-side cursor: the connector holds at most one block of fetchRows rows and
//   the session stays free;
// - buffered whole before reading (SHOW, EXPLAIN, CALL: small answers; the server gives them no
//   cursor), so the session stays free as well;
// - streaming (no cursor, nothing buffered): rows are read off the connection as they arrive,
//   and the result holds the connection until its last row. When another exchange needs the
//   connection first, Release(true) moves the rest of the rows into memory.
class TMysqlStmtResult : public IDacResult, private IMysqlStream {
public:
    // streamSql: the statement's text when the result streams; nullptr otherwise.
    TMysqlStmtResult(std::shared_ptr<TMysqlConnection> connection, std::shared_ptr<TStmtState> state,
                     TMysqlResHandle meta, const std::string* streamSql)
        : FConnection(std::move(connection)), FState(std::move(state)), FSerial(FState->Serial) {
        MYSQL_STMT* stmt = FState->Stmt.get();
        const unsigned count = mysql_num_fields(meta.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(meta.get());
        FColumns.reserve(count);
        FBuffers.resize(count);
        FBinds.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            const MYSQL_FIELD& f = fields[i];
            FColumns.push_back(DescribeField(f, FConnection->UseUnicode));
            TColumnBuffer& c = FBuffers[i];
            MYSQL_BIND& b = FBinds[i];
            b = MYSQL_BIND{};
            b.is_null = &c.IsNull;
            b.error = &c.Error;
            b.length = &c.Length;
            switch (f.type) {
                case MYSQL_TYPE_TINY:
                case MYSQL_TYPE_SHORT:
                case MYSQL_TYPE_INT24:
                case MYSQL_TYPE_LONG:
                case MYSQL_TYPE_LONGLONG:
                case MYSQL_TYPE_YEAR:
                    c.Kind = (f.flags & UNSIGNED_FLAG) ? TColumnBuffer::TKind::Unsigned
                                                       : TColumnBuffer::TKind::Signed;
                    b.buffer_type = MYSQL_TYPE_LONGLONG;
                    b.buffer = &c.Integer;
                    b.is_unsigned = (f.flags & UNSIGNED_FLAG) ? 1 : 0;
                    break;
                case MYSQL_TYPE_DOUBLE:
                    c.Kind = TColumnBuffer::TKind::Double;
                    b.buffer_type = MYSQL_TYPE_DOUBLE;
                    b.buffer = &c.Double;
                    break;
                case MYSQL_TYPE_FLOAT:
                    c.Kind = TColumnBuffer::TKind::Float;
                    b.buffer_type = MYSQL_TYPE_FLOAT;
                    b.buffer = &c.Float;
                    break;
                case MYSQL_TYPE_DATE:
                case MYSQL_TYPE_NEWDATE:
                case MYSQL_TYPE_TIME:
                case MYSQL_TYPE_DATETIME:
                case MYSQL_TYPE_TIMESTAMP:
                    c.Kind = TColumnBuffer::TKind::Temporal;
                    c.Decimals = f.decimals <= 6 ? f.decimals : 0;
                    b.buffer_type = f.type == MYSQL_TYPE_NEWDATE ? MYSQL_TYPE_DATE : f.type;
                    b.buffer = &c.Time;
                    b.buffer_length = sizeof(MYSQL_TIME);
                    break;
                default:
                    c.Kind =
                        f.type == MYSQL_TYPE_BIT ? TColumnBuffer::TKind::Bit : TColumnBuffer::TKind::Bytes;
                    c.Buffer.resize(
                        std::max<unsigned long>(1, std::min<unsigned long>(f.length, kInitialColumnBuffer)));
                    b.buffer_type = MYSQL_TYPE_STRING;
                    b.buffer = c.Buffer.data();
                    b.buffer_length = static_cast<unsigned long>(c.Buffer.size());
                    break;
            }
        }
        if (streamSql != nullptr) {
            FStreaming = true;
            FSql = *streamSql;
        } else {
            unsigned serverStatus = 0;
            mariadb_get_infov(FConnection->Peek(), MARIADB_CONNECTION_SERVER_STATUS, &serverStatus);
            FCursor = (serverStatus & SERVER_STATUS_CURSOR_EXISTS) != 0;
            if (!FCursor && mysql_stmt_store_result(stmt) != 0)
                ThrowStmtError(stmt);
        }
        if (mysql_stmt_bind_result(stmt, FBinds.data()) != 0)
            ThrowStmtError(stmt);
        if (FStreaming)
            FConnection->Stream = this;
    }

    ~TMysqlStmtResult() override {
        const bool holding = FConnection->Stream == this;
        if (holding)
            FConnection->Stream = nullptr;
        if (FState->Serial != FSerial || !FConnection->Handle)
            return;
        MYSQL_STMT* stmt = FState->Stmt.get();
        // A stream closed early: the rest of its rows must come off the connection.
        if (holding)
            Drain();
        mysql_stmt_free_result(stmt);
        // Closes a cursor that was not read to its end, so the server frees its rows now.
        if (FCursor && !FAtEnd)
            mysql_stmt_reset(stmt);
    }

    const std::vector<TDacColumn>& Columns() const override { return FColumns; }

    bool Fetch() override {
        if (FAtEnd)
            return false;
        // A cursor's next block is an exchange of its own; a stream's rows are already coming.
        if (FCursor) {
            FConnection->Get();
        } else {
            FConnection->Peek();
        }
        if (FState->Serial != FSerial)
            throw EDatabaseError("Result set is closed");
        if (FKept) {
            if (!FRest.empty()) {
                FCurrent = std::move(FRest.front());
                FRest.pop_front();
                return true;
            }
            FAtEnd = true;
            if (!FKeptError.empty())
                throw EDatabaseError(FKeptError);
            return false;
        }
        try {
            FHasRow = FetchFromServer();
        } catch (const EDatabaseError&) {
            if (FStreaming)
                FAtEnd = true;  // the server ended the stream with the error
            throw;
        }
        FAtEnd = !FHasRow;
        return FHasRow;
    }

    TDacFieldView DateTimeValue(size_t column) const override {
        const TColumnBuffer& c = FBuffers.at(column);
        if (FKept || c.Kind != TColumnBuffer::TKind::Temporal)
            return Value(column);
        TDacFieldView v;
        if (!c.IsNull) {
            v.IsNull = false;
            ToDacDateTime(c.Time, v.DateTime);
        }
        return v;
    }

    TDacFieldView Value(size_t column) const override {
        if (!FKept)
            return ColumnView(FBuffers.at(column));
        const TStoredValue& stored = FCurrent.at(column);
        TDacFieldView v;
        v.IsNull = stored.IsNull;
        v.Data = stored.Data;
        v.DateTime = stored.DateTime;
        return v;
    }

private:
    // The next row into the column buffers; false at the end. A stream that ends (by its last
    // row or an error) frees the connection.
    bool FetchFromServer() {
        MYSQL_STMT* stmt = FState->Stmt.get();
        for (TColumnBuffer& c : FBuffers) c.UseLong = false;
        const int rc = mysql_stmt_fetch(stmt);
        if (rc == MYSQL_NO_DATA) {
            LetGo();
            return false;
        }
        if (rc == 1)
            Fail(stmt);
        for (size_t i = 0; i < FBuffers.size(); ++i) {
            TColumnBuffer& c = FBuffers[i];
            if (c.IsNull || c.Buffer.empty() || c.Length <= c.Buffer.size())
                continue;
            c.Long.resize(c.Length);
            MYSQL_BIND whole{};
            unsigned long length = 0;
            whole.buffer_type = MYSQL_TYPE_STRING;
            whole.buffer = c.Long.data();
            whole.buffer_length = c.Length;
            whole.length = &length;
            if (mysql_stmt_fetch_column(stmt, &whole, static_cast<unsigned>(i), 0) != 0)
                Fail(stmt);
            c.UseLong = true;
        }
        return true;
    }

    [[noreturn]] void Fail(MYSQL_STMT* stmt) {
        if (!FStreaming)
            ThrowStmtError(stmt);
        LetGo();
        // An error packet in place of a row is left on the connection, not on the statement.
        const bool own = mysql_stmt_errno(stmt) != 0 || !FConnection->Handle;
        const char* text = own ? mysql_stmt_error(stmt) : mysql_error(FConnection->Handle.get());
        const unsigned code = own ? mysql_stmt_errno(stmt) : mysql_errno(FConnection->Handle.get());
        throw EDatabaseError(fmt::format("{} (reading the rows of: {})", text, FSql), static_cast<int>(code));
    }

    void LetGo() {
        if (FConnection->Stream == this)
            FConnection->Stream = nullptr;
    }

    // Reads the rest of a stream and drops it.
    void Drain() noexcept {
        MYSQL_STMT* stmt = FState->Stmt.get();
        for (;;) {
            const int rc = mysql_stmt_fetch(stmt);
            if (rc == MYSQL_NO_DATA || rc == 1)
                break;
        }
    }

    TStoredRow Snapshot() const {
        TStoredRow row(FBuffers.size());
        for (size_t i = 0; i < FBuffers.size(); ++i) {
            const TDacFieldView v = ColumnView(FBuffers[i]);
            row[i].IsNull = v.IsNull;
            row[i].Data.assign(v.Data);
            row[i].DateTime = v.DateTime;
        }
        return row;
    }

    void Release(bool keepRows) noexcept override {
        LetGo();
        if (!keepRows) {
            Drain();
            FAtEnd = true;
            return;
        }
        try {
            if (FHasRow)
                FCurrent = Snapshot();
            FKept = true;
            while (FetchFromServer()) FRest.push_back(Snapshot());
        } catch (const std::exception& e) {
            FKeptError = e.what();
        }
    }

    MYSQL_STMT* Statement() const override { return FState->Stmt.get(); }

    std::shared_ptr<TMysqlConnection> FConnection;
    std::shared_ptr<TStmtState> FState;
    uint64_t FSerial;
    std::vector<TDacColumn> FColumns;
    std::vector<TColumnBuffer> FBuffers;
    std::vector<MYSQL_BIND> FBinds;
    bool FAtEnd = false;
    bool FCursor = false;     // rows come in blocks from a server-side cursor
    bool FStreaming = false;  // rows stream off the connection
    std::string FSql;         // of a stream, for its errors
    bool FHasRow = false;     // the column buffers hold the current row
    // After Release(true): the current row and the rest of the rows, and the error that ended
    // the stream while they were read.
    bool FKept = false;
    TStoredRow FCurrent;
    std::deque<TStoredRow> FRest;
    std::string FKeptError;
};

// Rows of a text-protocol statement, buffered whole by the connector.
class TMysqlTextResult : public IDacResult {
public:
    TMysqlTextResult(std::shared_ptr<TMysqlConnection> connection, TMysqlResHandle result)
        : FConnection(std::move(connection)), FResult(std::move(result)) {
        if (!FResult)
            return;
        const unsigned count = mysql_num_fields(FResult.get());
        FFields = mysql_fetch_fields(FResult.get());
        for (unsigned i = 0; i < count; ++i)
            FColumns.push_back(DescribeField(FFields[i], FConnection->UseUnicode));
    }

    const std::vector<TDacColumn>& Columns() const override { return FColumns; }

    bool Fetch() override {
        if (!FResult)
            return false;
        FRow = mysql_fetch_row(FResult.get());
        if (FRow == nullptr)
            return false;
        FLengths = mysql_fetch_lengths(FResult.get());
        return true;
    }

    TDacFieldView Value(size_t column) const override {
        if (column >= FColumns.size())
            throw EDatabaseError("Field index out of range: " + std::to_string(column));
        TDacFieldView v;
        if (FRow == nullptr || FRow[column] == nullptr)
            return v;
        v.IsNull = false;
        v.Data = std::string_view(FRow[column], FLengths[column]);
        MYSQL_TIME t;
        if (IsTemporal(FFields[column].type) && ParseTemporalText(v.Data, FFields[column].type, t))
            ToDacDateTime(t, v.DateTime);
        return v;
    }

private:
    std::shared_ptr<TMysqlConnection> FConnection;
    TMysqlResHandle FResult;
    MYSQL_FIELD* FFields = nullptr;
    std::vector<TDacColumn> FColumns;
    MYSQL_ROW FRow = nullptr;
    unsigned long* FLengths = nullptr;
};

// Whether the server gives a read-only cursor for the statement: queries (SELECT, WITH,
// VALUES) do; SHOW WARNINGS, EXPLAIN, CALL and the like answer directly, and asking the
// connector for a cursor on those breaks the session ("Commands out of sync").
bool CursorCapable(const std::string& sql) {
    size_t i = 0;
    const size_t n = sql.size();
    while (i < n) {
        const char c = sql[i];
        if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
            ++i;
        } else if (sql.compare(i, 2, "--") == 0 || c == '#') {
            const size_t eol = sql.find('\n', i);
            i = eol == std::string::npos ? n : eol + 1;
        } else if (sql.compare(i, 2, "/*") == 0) {
            const size_t end = sql.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else {
            break;
        }
    }
    size_t e = i;
    while (e < n && std::isalpha(static_cast<unsigned char>(sql[e]))) ++e;
    const std::string word = UpperCase(std::string_view(sql).substr(i, e - i));
    return word == "SELECT" || word == "WITH" || word == "VALUES";
}

}  // namespace

TMysqlStatement::TMysqlStatement(std::shared_ptr<TMysqlConnection> connection, std::string sql)
    : FConnection(std::move(connection)), FSql(std::move(sql)) {}

void TMysqlStatement::Prepare() {
    if (FPrepared)
        return;
    MYSQL* mysql = FConnection->Get();
    auto state = std::make_shared<TStmtState>(FConnection);
    state->Stmt.reset(mysql_stmt_init(mysql));
    if (!state->Stmt)
        FConnection->Fail();
    MYSQL_STMT* stmt = state->Stmt.get();
    if (mysql_stmt_prepare(stmt, FSql.data(), static_cast<unsigned long>(FSql.size())) != 0) {
        if (mysql_stmt_errno(stmt) != ER_UNSUPPORTED_PS)
            ThrowStmtError(stmt);
        FDirect = true;  // e.g. LOAD DATA, some administrative statements
    } else {
        // A SELECT ... INTO returns no columns and must not ask for a cursor either.
        FCursor = mysql_stmt_field_count(stmt) > 0 && CursorCapable(FSql);
        FState = std::move(state);
    }
    FPrepared = true;
}

std::string TMysqlStatement::DirectSql(size_t element) const {
    return SubstitutePlaceholders(FConnection->Peek(), FSql, FParams, element);
}

void TMysqlStatement::ClaimConnection() {
    // A stream of this statement's previous execution ends here; its rows are not kept.
    IMysqlStream* stream = FConnection->Stream;
    if (stream != nullptr && FState && stream->Statement() == FState->Stmt.get())
        stream->Release(false);
    FConnection->Get();
}

void TMysqlStatement::ExecutePrepared(size_t element, bool cursor, int fetchRows) {
    ClaimConnection();
    MYSQL_STMT* stmt = FState->Stmt.get();
    ++FState->Serial;
    const unsigned long cursorType = cursor ? CURSOR_TYPE_READ_ONLY : CURSOR_TYPE_NO_CURSOR;
    mysql_stmt_attr_set(stmt, STMT_ATTR_CURSOR_TYPE, &cursorType);
    if (cursor) {
        const unsigned long prefetch = static_cast<unsigned long>(std::max(1, fetchRows));
        mysql_stmt_attr_set(stmt, STMT_ATTR_PREFETCH_ROWS, &prefetch);
    }
    const unsigned int noArray = 0;
    mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &noArray);
    const unsigned long count = mysql_stmt_param_count(stmt);
    if (count != FParams.size()) {
        throw EDatabaseError(
            fmt::format("Statement has {} parameters, {} values are bound", count, FParams.size()));
    }
    std::vector<MYSQL_BIND> binds(count);
    std::vector<TScalar> storage(count);
    for (size_t i = 0; i < count; ++i)
        BindScalar(*FParams[i], FParams[i]->Element(element), binds[i], storage[i]);
    if (count > 0 && mysql_stmt_bind_param(stmt, binds.data()) != 0)
        ThrowStmtError(stmt);
    if (mysql_stmt_execute(stmt) != 0)
        ThrowStmtError(stmt);
}

int64_t TMysqlStatement::Execute() {
    Prepare();
    if (FDirect)
        return std::max<int64_t>(0, RunDirect(*FConnection, DirectSql(0)));
    ExecutePrepared(0, false, 0);
    MYSQL_STMT* stmt = FState->Stmt.get();
    // Rows nobody asked for (also every result of a CALL): read and drop them so the session
    // is free again.
    int64_t affected = 0;
    for (;;) {
        if (mysql_stmt_field_count(stmt) > 0) {
            if (mysql_stmt_store_result(stmt) != 0)
                ThrowStmtError(stmt);
            mysql_stmt_free_result(stmt);
        } else {
            affected = static_cast<int64_t>(mysql_stmt_affected_rows(stmt));
        }
        if (!mysql_stmt_more_results(stmt))
            break;
        if (mysql_stmt_next_result(stmt) > 0)
            ThrowStmtError(stmt);
    }
    return affected;
}

int64_t TMysqlStatement::ExecuteArray(size_t rows) {
    Prepare();
    int64_t total = 0;
    if (!FDirect && !FParams.empty() && FConnection->ArrayBinding && FConnection->BulkSupported) {
        size_t first = 0;
        while (first < rows) {
            // As many rows as fit the chunk budget, at least one.
            size_t bytes = 0, n = 0;
            while (first + n < rows && (n == 0 || bytes < kBulkChunkBytes)) {
                for (const TDacParam* p : FParams) bytes += 16 + p->Element(first + n).Text.size();
                ++n;
            }
            total += ExecuteBulk(first, n);
            first += n;
        }
        return total;
    }
    for (size_t row = 0; row < rows; ++row) {
        if (FDirect) {
            total += std::max<int64_t>(0, RunDirect(*FConnection, DirectSql(row)));
        } else {
            ExecutePrepared(row, false, 0);
            total += static_cast<int64_t>(mysql_stmt_affected_rows(FState->Stmt.get()));
        }
    }
    return total;
}

int64_t TMysqlStatement::ExecuteBulk(size_t first, size_t rows) {
    ClaimConnection();
    MYSQL_STMT* stmt = FState->Stmt.get();
    ++FState->Serial;
    const unsigned long count = mysql_stmt_param_count(stmt);
    if (count != FParams.size()) {
        throw EDatabaseError(
            fmt::format("Statement has {} parameters, {} values are bound", count, FParams.size()));
    }
    // Column-wise arrays: one indicator and one value per row for each placeholder.
    struct TColumnArray {
        std::vector<char> Indicators;
        std::vector<int64_t> Integers;
        std::vector<double> Floats;
        std::vector<signed char> Booleans;
        std::vector<MYSQL_TIME> Times;
        std::vector<MYSQL_TIME*> TimePointers;
        std::vector<std::string> Texts;
        std::vector<char*> Pointers;
        std::vector<unsigned long> Lengths;
    };
    std::vector<TColumnArray> arrays(count);
    std::vector<MYSQL_BIND> binds(count);
    for (size_t c = 0; c < count; ++c) {
        const TDacParam& p = *FParams[c];
        TColumnArray& a = arrays[c];
        MYSQL_BIND& b = binds[c];
        b = MYSQL_BIND{};
        // One type per column: the kind of its values, or text when they differ.
        TDacValue::TKind kind = TDacValue::TKind::Null;
        bool mixed = false;
        for (size_t r = 0; r < rows; ++r) {
            const TDacValue& v = p.Element(first + r);
            if (v.IsNull())
                continue;
            if (kind == TDacValue::TKind::Null) {
                kind = v.Kind;
            } else if (kind != v.Kind) {
                mixed = true;
            }
        }
        if (mixed)
            kind = TDacValue::TKind::Text;
        a.Indicators.resize(rows);
        for (size_t r = 0; r < rows; ++r)
            a.Indicators[r] = p.Element(first + r).IsNull() ? STMT_INDICATOR_NULL : STMT_INDICATOR_NONE;
        b.u.indicator = a.Indicators.data();
        switch (kind) {
            case TDacValue::TKind::Integer:
                a.Integers.resize(rows);
                for (size_t r = 0; r < rows; ++r) a.Integers[r] = p.Element(first + r).Integer;
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = a.Integers.data();
                break;
            case TDacValue::TKind::Float:
                a.Floats.resize(rows);
                for (size_t r = 0; r < rows; ++r) a.Floats[r] = p.Element(first + r).Float;
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = a.Floats.data();
                break;
            case TDacValue::TKind::Boolean:
                a.Booleans.resize(rows);
                for (size_t r = 0; r < rows; ++r) a.Booleans[r] = p.Element(first + r).Boolean ? 1 : 0;
                b.buffer_type = MYSQL_TYPE_TINY;
                b.buffer = a.Booleans.data();
                break;
            case TDacValue::TKind::DateTime:
                a.Times.resize(rows);
                a.TimePointers.resize(rows);
                for (size_t r = 0; r < rows; ++r) {
                    FromDacDateTime(p.Element(first + r).DateTime, p.DataType, a.Times[r]);
                    a.TimePointers[r] = &a.Times[r];
                }
                // The connector reads temporal arrays as arrays of pointers.
                b.buffer_type = TemporalBindType(p.DataType);
                b.buffer = a.TimePointers.data();
                break;
            default: {
                a.Pointers.resize(rows);
                a.Lengths.resize(rows);
                if (mixed)
                    a.Texts.resize(rows);
                for (size_t r = 0; r < rows; ++r) {
                    const TDacValue& v = p.Element(first + r);
                    if (v.IsNull())
                        continue;
                    const std::string* text = &v.Text;
                    if (mixed) {
                        a.Texts[r] = ValueAsText(v, p.DataType);
                        text = &a.Texts[r];
                    }
                    a.Pointers[r] = const_cast<char*>(text->data());
                    a.Lengths[r] = static_cast<unsigned long>(text->size());
                }
                b.buffer_type = kind == TDacValue::TKind::Bytes ? MYSQL_TYPE_BLOB : MYSQL_TYPE_STRING;
                b.buffer = a.Pointers.data();
                b.length = a.Lengths.data();
                break;
            }
        }
    }
    const unsigned int arraySize = static_cast<unsigned int>(rows);
    mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &arraySize);
    const unsigned long noCursor = CURSOR_TYPE_NO_CURSOR;
    mysql_stmt_attr_set(stmt, STMT_ATTR_CURSOR_TYPE, &noCursor);
    if (mysql_stmt_bind_param(stmt, binds.data()) != 0)
        ThrowStmtError(stmt);
    const int rc = mysql_stmt_execute(stmt);
    const unsigned int noArray = 0;
    mysql_stmt_attr_set(stmt, STMT_ATTR_ARRAY_SIZE, &noArray);
    if (rc != 0)
        ThrowStmtError(stmt);
    return static_cast<int64_t>(mysql_stmt_affected_rows(stmt));
}

std::unique_ptr<IDacResult> TMysqlStatement::Open(int fetchRows) {
    Prepare();
    if (FDirect || !FCursor) {
        // Without a cursor the answer is read whole on the text protocol, where the rows stay
        // while further results (those of a CALL) are drained and other statements run.
        MYSQL* mysql = FConnection->Get();
        const std::string sql = DirectSql(0);
        if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
            FConnection->Fail();
        TMysqlResHandle result(mysql_store_result(mysql));
        if (!result && mysql_field_count(mysql) != 0)
            FConnection->Fail();
        while (mysql_more_results(mysql)) {
            if (mysql_next_result(mysql) > 0)
                FConnection->Fail();
            TMysqlResHandle extra(mysql_store_result(mysql));
        }
        return std::make_unique<TMysqlTextResult>(FConnection, std::move(result));
    }
    ExecutePrepared(0, FCursor, fetchRows);
    MYSQL_STMT* stmt = FState->Stmt.get();
    TMysqlResHandle meta(mysql_stmt_result_metadata(stmt));
    if (!meta)
        return std::make_unique<TMysqlTextResult>(FConnection, nullptr);
    return std::make_unique<TMysqlStmtResult>(FConnection, FState, std::move(meta), nullptr);
}

bool TMysqlStatement::StreamsRows() {
    Prepare();
    return !FDirect && FCursor;
}

std::unique_ptr<IDacResult> TMysqlStatement::OpenStreaming(int fetchRows) {
    if (!StreamsRows())
        return Open(fetchRows);
    ExecutePrepared(0, false, fetchRows);
    MYSQL_STMT* stmt = FState->Stmt.get();
    TMysqlResHandle meta(mysql_stmt_result_metadata(stmt));
    if (!meta)
        return std::make_unique<TMysqlTextResult>(FConnection, nullptr);
    return std::make_unique<TMysqlStmtResult>(FConnection, FState, std::move(meta), &FSql);
}

}  // namespace verrandel::mysqlprov
