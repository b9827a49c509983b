/*
 * Runs SQL on an Oracle session through the client library: preparing, binding by name, executing
 * once or as an array, and fetching query results. Describe turns each select-list column into a
 * TDacColumn plus the buffer type and width that TOracleResult defines; the result fetches whole
 * batches into those buffers and hands out one row at a time, reading LOBs on demand.
 * TOracleStatement::Prepare creates the statement handle, which a result shares through a
 * shared_ptr, so the statement stays valid while any result lives. Run sends values bound by Bind,
 * and Open runs a query with no rows executed before building the result. The TOciConnection's
 * CancelRequested, InTransaction, LoggedOn and Dead flags steer cancellation, commit mode and
 * cleanup.
 */
#include "dac/oracle/UOracleStatement.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {

using namespace oci;

namespace {

// Upper bound of the define buffers of one fetch; the rows per fetch shrink to stay below it.
constexpr size_t kMaxFetchBytes = 32u << 20;
// LONG and LONG RAW values are fetched into buffers of this size; a longer value is an error.
constexpr sb8 kLongBufferBytes = 1 << 20;
// LOB bytes the client may deliver together with the locators.
constexpr ub4 kLobPrefetchBytes = 64 * 1024;
// Return code that FetchBatch, together with the indicators, treats as a truncated value.
constexpr ub2 kTruncatedCode = 1406;

// How a column's fetched buffer is read back in TOracleResult::Value: LOB kinds hold locators,
// BinaryFloat holds a double, and the rest hold text.
enum class TColumnKind {
    Text,
    Number,
    BinaryFloat,
    Date,
    Timestamp,
    TimestampTz,
    Raw,
    LongText,
    LongRaw,
    Clob,
    Blob,
    Bfile
};

// What Describe learns of one column: the public column description plus the buffer type, width
// and charset form used to define it.
struct TDescribed {
    TDacColumn Column;
    TColumnKind Kind = TColumnKind::Text;
    // External type the client converts the value to; text columns keep SQLT_CHR.
    ub2 Dty = SQLT_CHR;
    // Bytes per row in the define buffer; TOracleResult sums these to bound the rows per fetch.
    sb8 Width = 0;
    // Passed to LOB reads so that NCLOB data is converted from the national character set.
    ub1 CharsetForm = SQLCS_IMPLICIT;
    bool SinglePrecision = false;  // BINARY_FLOAT: fetched as double, shown as the float it is
};

// A binary floating-point value as text: the shortest digits that read back as the same value of
// the column's own precision, and Oracle's spelling of the non-finite values.
std::string BinaryFloatText(double value, bool singlePrecision) {
    if (std::isnan(value)) {
        return "Nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Inf" : "Inf";
    }
    // fmt prints the shortest round-trip form; narrowing to float first keeps a BINARY_FLOAT value
    // from showing double-only digits.
    return singlePrecision ? fmt::format("{}", static_cast<float>(value)) : fmt::format("{}", value);
}

// UTF-16 code units of UTF-8 text: four-byte characters take two.
ub8 Utf16Units(std::string_view text) {
    ub8 units = 0;
    for (unsigned char c : text) {
        // Each byte that is not a continuation byte starts a character, and lead bytes 0xF0 and
        // above add a second unit; "é😀" (C3 A9 F0 9F 98 80) gives 1 + 2 = 3.
        units += (c & 0xC0) != 0x80 ? 1 : 0;
        units += c >= 0xF0 ? 1 : 0;
    }
    return units;
}

// Declared parameter types that Run binds as LONG text whatever their length.
bool IsTextType(TFieldType t) {
    return t == TFieldType::ftMemo || t == TFieldType::ftOraClob || t == TFieldType::ftWideMemo ||
           t == TFieldType::ftFmtMemo;
}

// Declared parameter types that make Run bind as raw bytes, and as LONG RAW whatever their length
// for the LOB-like ones.
bool IsBinaryType(TFieldType t) {
    return t == TFieldType::ftBlob || t == TFieldType::ftOraBlob || t == TFieldType::ftGraphic ||
           t == TFieldType::ftBytes || t == TFieldType::ftVarBytes || t == TFieldType::ftTypedBinary;
}

// Formats "YYYY-MM-DD HH:MM:SS" with optional nine-digit fraction and zone, the text form Run
// sends for date and time parameters.
std::string DateTimeBindText(const TDacDateTime& v, TFieldType type) {
    std::string text = fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}", v.Year, v.Month, v.Day,
                                   v.Hour, v.Minute, v.Second);
    // A value's own zone or a declared offset type forces the fraction too, because the zone
    // follows the fraction.
    const bool zone = v.HasTimeZone || type == TFieldType::ftTimeStampOffset;
    // An untyped value shows its fraction only when it has one, so plain seconds stay short.
    if (zone || type == TFieldType::ftTimeStamp || (type == TFieldType::ftUnknown && v.Nanosecond != 0)) {
        text += fmt::format(".{:09d}", v.Nanosecond);
    }
    if (zone) {
        // Either negative part marks a zone west of UTC, and both are printed as magnitudes:
        // TzHour -3, TzMinute -30 gives " -03:30".
        const bool west = v.TzHour < 0 || v.TzMinute < 0;
        text += fmt::format(" {}{:02d}:{:02d}", west ? '-' : '+', std::abs(v.TzHour), std::abs(v.TzMinute));
    }
    return text;
}

// The bytes sent for one value; texts travel in the session's standard formats.
std::string BindBytes(const TDacValue& v, TFieldType type) {
    // Run marks null values with the indicator, so the bytes of a null are never sent.
    switch (v.Kind) {
        case TDacValue::TKind::Null:
            return {};
        case TDacValue::TKind::Text:
        case TDacValue::TKind::Bytes:
            return v.Text;
        case TDacValue::TKind::Integer:
            return std::to_string(v.Integer);
        case TDacValue::TKind::Float:
            return fmt::format("{}", v.Float);
        case TDacValue::TKind::Boolean:
            return v.Boolean ? "1" : "0";
        case TDacValue::TKind::DateTime:
            return DateTimeBindText(v.DateTime, type);
    }
    return {};
}

// The bind arrays of one parameter: Data holds one fixed-width slot per row, Ind and Len the
// per-row null marker and actual length; they must stay alive until StmtExecute returns, which Run
// ensures by keeping them in scope.
struct TBindBuffer {
    std::vector<char> Data;
    std::vector<sb2> Ind;
    std::vector<ub4> Len;
};

// Text attribute of a parameter descriptor; a failed read or missing text gives an empty string
// instead of an error.
std::string ParamText(const TOciLibrary& lib, OCIParam* param, ub4 attr, OCIError* err) {
    OraText* text = nullptr;
    ub4 size = 0;
    // The client returns a pointer and byte length, not a terminated string, so the size is taken
    // as given.
    if (lib.AttrGet(param, OCI_DTYPE_PARAM, &text, &size, attr, err) != OCI_SUCCESS || text == nullptr) {
        return {};
    }
    return std::string(reinterpret_cast<const char*>(text), size);
}

template <typename T>
T ParamValue(const TOciLibrary& lib, OCIParam* param, ub4 attr, OCIError* err) {
    T value{};
    // The return code is ignored: an attribute the client cannot give leaves the value-initialised
    // zero.
    lib.AttrGet(param, OCI_DTYPE_PARAM, &value, nullptr, attr, err);
    return value;
}

// Reads the 1-based column position of a described statement and picks field type, database type
// spelling, buffer type and width; Check throws when the parameter cannot be fetched.
TDescribed Describe(TOciConnection& c, OCIStmt* stmt, ub4 position) {
    const TOciLibrary& lib = c.Lib();
    void* raw = nullptr;
    c.Check(lib.ParamGet(stmt, OCI_HTYPE_STMT, c.Err(), &raw, position), "OCIParamGet");
    // Owns the parameter descriptor so it is freed on every return and throw below.
    TOciHandle holder(&lib, raw, OCI_DTYPE_PARAM, TOciHandle::TKind::Descriptor);
    auto* param = static_cast<OCIParam*>(raw);
    TDescribed d;
    TDacColumn& col = d.Column;
    col.Name = ParamText(lib, param, OCI_ATTR_NAME, c.Err());
    const ub2 type = ParamValue<ub2>(lib, param, OCI_ATTR_DATA_TYPE, c.Err());
    const ub2 dataSize = ParamValue<ub2>(lib, param, OCI_ATTR_DATA_SIZE, c.Err());
    const sb2 precision = ParamValue<sb2>(lib, param, OCI_ATTR_PRECISION, c.Err());
    const sb1 scale = ParamValue<sb1>(lib, param, OCI_ATTR_SCALE, c.Err());
    col.Nullable = ParamValue<ub1>(lib, param, OCI_ATTR_IS_NULL, c.Err()) != 0;
    d.CharsetForm = ParamValue<ub1>(lib, param, OCI_ATTR_CHARSET_FORM, c.Err());
    const ub2 charSize = ParamValue<ub2>(lib, param, OCI_ATTR_CHAR_SIZE, c.Err());
    const bool national = d.CharsetForm == SQLCS_NCHAR;
    const bool wide = national || c.UseUnicode;
    // Character semantics report CHAR_SIZE; byte semantics leave it zero, and the byte size then
    // stands in for the character count.
    const int chars = charSize > 0 ? charSize : dataSize;
    // Every character may take 4 bytes in the UTF-8 client environment.
    const sb8 textWidth = std::max<sb8>(1, std::max<sb8>(dataSize, sb8(chars) * 4));
    // Scales outside 0..9 (what the describe returns when none applies) fall back to six fraction
    // digits.
    const int fraction = scale >= 0 && scale <= 9 ? scale : 6;

    switch (type) {
        case SQLT_CHR:
            d.Width = textWidth;
            col.Size = chars;
            col.FieldType = wide ? TFieldType::ftWideString : TFieldType::ftString;
            col.DatabaseType = fmt::format("{}({})", national ? "NVARCHAR2" : "VARCHAR2", chars);
            break;
        case SQLT_AFC:
            d.Width = textWidth;
            col.Size = chars;
            col.FieldType = wide ? TFieldType::ftFixedWideChar : TFieldType::ftFixedChar;
            col.DatabaseType = fmt::format("{}({})", national ? "NCHAR" : "CHAR", chars);
            break;
        case SQLT_NUM:
            d.Kind = TColumnKind::Number;
            d.Width = 172;
            col.Precision = precision;
            col.Scale = scale;
            // Scale -127 with a precision is how a FLOAT(p) describes itself; precision 0 is a
            // NUMBER with no precision, which can hold any value and so maps to float.
            if (scale == -127 && precision > 0) {
                col.FieldType = TFieldType::ftFloat;
                col.DatabaseType = fmt::format("FLOAT({})", precision);
                col.Scale = 0;
            } else if (precision == 0) {
                col.FieldType = TFieldType::ftFloat;
                col.DatabaseType = "NUMBER";
                col.Scale = 0;
            } else {
                // Whole numbers pick the smallest integer type that holds every value: NUMBER(9)
                // becomes ftInteger, NUMBER(10) to NUMBER(18) ftLargeint, wider ones and any scale
                // ftFloat.
                col.FieldType = scale != 0        ? TFieldType::ftFloat
                                : precision <= 9  ? TFieldType::ftInteger
                                : precision <= 18 ? TFieldType::ftLargeint
                                                  : TFieldType::ftFloat;
                col.DatabaseType = scale != 0 ? fmt::format("NUMBER({},{})", precision, scale)
                                              : fmt::format("NUMBER({})", precision);
            }
            break;
        case SQLT_IBFLOAT:
        case SQLT_IBDOUBLE:
        case SQLT_BFLOAT:
        case SQLT_BDOUBLE:
            d.Kind = TColumnKind::BinaryFloat;
            // All four binary float types are fetched as an 8-byte double, so Value can always
            // memcpy a double.
            d.Dty = SQLT_BDOUBLE;
            d.Width = sizeof(double);
            d.SinglePrecision = type == SQLT_IBFLOAT || type == SQLT_BFLOAT;
            col.FieldType = TFieldType::ftFloat;
            col.DatabaseType = type == SQLT_IBFLOAT || type == SQLT_BFLOAT ? "BINARY_FLOAT" : "BINARY_DOUBLE";
            break;
        case SQLT_LNG:
            d.Kind = TColumnKind::LongText;
            d.Width = kLongBufferBytes;
            col.FieldType = wide ? TFieldType::ftWideMemo : TFieldType::ftMemo;
            col.DatabaseType = "LONG";
            break;
        case SQLT_DAT:
        case SQLT_DATE:
            d.Kind = TColumnKind::Date;
            d.Width = 64;
            col.FieldType = TFieldType::ftDateTime;
            col.DatabaseType = "DATE";
            break;
        case SQLT_BIN:
            d.Kind = TColumnKind::Raw;
            d.Dty = SQLT_BIN;
            // RAW(0) would give an empty buffer, so at least one byte is defined.
            d.Width = std::max<sb8>(1, dataSize);
            col.Size = dataSize;
            col.FieldType = TFieldType::ftVarBytes;
            col.DatabaseType = fmt::format("RAW({})", dataSize);
            break;
        case SQLT_LBI:
            d.Kind = TColumnKind::LongRaw;
            d.Dty = SQLT_LBI;
            d.Width = kLongBufferBytes;
            col.FieldType = TFieldType::ftBlob;
            col.DatabaseType = "LONG RAW";
            break;
        case SQLT_RDD:
        case SQLT_RID:
        case ORA_TYPE_ROWID:
        case ORA_TYPE_UROWID:
            d.Width = 4001;
            col.FieldType = TFieldType::ftString;
            col.DatabaseType = "ROWID";
            break;
        case SQLT_CLOB:
            d.Kind = TColumnKind::Clob;
            d.Dty = SQLT_CLOB;
            // LOB columns define one locator pointer per row; the data itself is read later by
            // ReadLob.
            d.Width = sizeof(void*);
            col.FieldType = TFieldType::ftOraClob;
            col.DatabaseType = national ? "NCLOB" : "CLOB";
            break;
        case SQLT_BLOB:
            d.Kind = TColumnKind::Blob;
            d.Dty = SQLT_BLOB;
            d.Width = sizeof(void*);
            col.FieldType = TFieldType::ftOraBlob;
            col.DatabaseType = "BLOB";
            break;
        case SQLT_BFILE:
            d.Kind = TColumnKind::Bfile;
            d.Dty = SQLT_BFILE;
            d.Width = sizeof(void*);
            col.FieldType = TFieldType::ftBlob;
            col.DatabaseType = "BFILE";
            break;
        case SQLT_TIMESTAMP:
        case ORA_TYPE_TIMESTAMP:
            d.Kind = TColumnKind::Timestamp;
            d.Width = 64;
            col.Scale = fraction;
            col.FieldType = TFieldType::ftTimeStamp;
            col.DatabaseType = fmt::format("TIMESTAMP({})", fraction);
            break;
        case SQLT_TIMESTAMP_TZ:
        case ORA_TYPE_TIMESTAMP_TZ:
            d.Kind = TColumnKind::TimestampTz;
            d.Width = 64;
            col.Scale = fraction;
            col.FieldType = TFieldType::ftTimeStampOffset;
            col.DatabaseType = fmt::format("TIMESTAMP({}) WITH TIME ZONE", fraction);
            break;
        case SQLT_TIMESTAMP_LTZ:
        case ORA_TYPE_TIMESTAMP_LTZ:
            d.Kind = TColumnKind::Timestamp;
            d.Width = 64;
            col.Scale = fraction;
            col.FieldType = TFieldType::ftTimeStamp;
            col.DatabaseType = fmt::format("TIMESTAMP({}) WITH LOCAL TIME ZONE", fraction);
            break;
        case SQLT_INTERVAL_YM:
        case ORA_TYPE_INTERVAL_YM:
            d.Width = 64;
            col.FieldType = TFieldType::ftString;
            col.DatabaseType = "INTERVAL YEAR TO MONTH";
            break;
        case SQLT_INTERVAL_DS:
        case ORA_TYPE_INTERVAL_DS:
            d.Width = 64;
            col.FieldType = TFieldType::ftString;
            col.DatabaseType = "INTERVAL DAY TO SECOND";
            break;
        default:
            // Other kinds (objects, JSON, ...) are asked for as text; the server refuses what it
            // cannot convert.
            d.Width = 4001 * 4;
            col.FieldType = TFieldType::ftString;
            col.DatabaseType = ParamText(lib, param, 8 /* OCI_ATTR_TYPE_NAME */, c.Err());
            if (col.DatabaseType.empty()) {
                col.DatabaseType = fmt::format("TYPE {}", type);
            }
            break;
    }
    return d;
}

// Iterates the rows of an executed query: the constructor defines the buffers, Fetch moves the
// cursor, Value converts the current row's fields.
class TOracleResult : public IDacResult {
public:
    TOracleResult(std::shared_ptr<TOciStatementHandle> handle, int fetchRows);
    ~TOracleResult() override;

    const std::vector<TDacColumn>& Columns() const override { return FColumns; }
    bool Fetch() override;
    TDacFieldView Value(size_t column) const override;

private:
    // Define arrays of one column: one slot per fetched row in Data, Ind, Len and Code, or one
    // locator per row for LOB columns.
    struct TDefine {
        TDescribed Info;
        std::vector<char> Data;
        std::vector<sb2> Ind;
        std::vector<ub4> Len;
        std::vector<ub2> Code;
        // Locators own the descriptors; LocatorPtrs is the contiguous pointer array that the
        // define writes into.
        std::vector<TOciHandle> Locators;
        std::vector<void*> LocatorPtrs;
    };

    void FetchBatch();
    std::string ReadLob(const TDefine& d, size_t row) const;
    // Frees the temporary LOBs (TO_CLOB, concatenations) of a row once it has been read: the
    // server keeps them until the session ends otherwise.
    void FreeTemporaryLobs(size_t row);
    // Set only by CLOB or BLOB columns; BFILEs are never temporary, so they alone leave it false.
    bool FHasLobs = false;

    std::shared_ptr<TOciStatementHandle> FHandle;
    TOciConnection& FConn;
    std::vector<TDacColumn> FColumns;
    std::vector<TDefine> FDefines;
    // Fixed by the constructor; also bounds FRowsInBatch so indexing stays inside the define
    // arrays.
    ub4 FRowsPerFetch = 1;
    // Stays at 0 before the first Fetch, when FRowsInBatch is also 0, so Value reports no current
    // row.
    size_t FRow = 0;  // index in the current batch
    size_t FRowsInBatch = 0;
    bool FStarted = false;
    // Set when the last fetch returned OCI_NO_DATA; Fetch then stops after the batch's rows
    // instead of fetching again.
    bool FLastBatch = false;
    // Converted text per column, valid for the current row only; Fetch clears FCached before
    // moving.
    mutable std::vector<std::string> FCache;
    mutable std::vector<bool> FCached;
};

// Describes every column, sizes the batch and defines a buffer per column; any client error throws
// from Check before the result is usable.
TOracleResult::TOracleResult(std::shared_ptr<TOciStatementHandle> handle, int fetchRows)
    : FHandle(std::move(handle)), FConn(*FHandle->Connection) {
    const TOciLibrary& lib = FConn.Lib();
    OCIStmt* stmt = FHandle->Stmt;
    ub4 count = 0;
    FConn.Check(lib.AttrGet(stmt, OCI_HTYPE_STMT, &count, nullptr, OCI_ATTR_PARAM_COUNT, FConn.Err()),
                "OCIAttrGet");
    FDefines.resize(count);
    size_t rowBytes = 0;
    for (ub4 i = 0; i < count; ++i) {
        FDefines[i].Info = Describe(FConn, stmt, i + 1);
        FColumns.push_back(FDefines[i].Info.Column);
        rowBytes += size_t(FDefines[i].Info.Width);
    }
    // The requested rows are clamped to 1..65535 before the byte limit applies.
    size_t rows = size_t(std::clamp(fetchRows, 1, 65535));
    if (rowBytes > 0) {
        // Limits the batch to kMaxFetchBytes: columns of 400 and 172 bytes give 572 per row and
        // 33554432 / 572 = 58661 rows; one LONG column of 1 MiB alone allows 32.
        rows = std::max<size_t>(1, std::min(rows, kMaxFetchBytes / rowBytes));
    }
    FRowsPerFetch = ub4(rows);
    for (ub4 i = 0; i < count; ++i) {
        TDefine& d = FDefines[i];
        // Rows never fetched read as null until a fetch overwrites them.
        d.Ind.assign(rows, OCI_IND_NULL);
        d.Len.assign(rows, 0);
        d.Code.assign(rows, 0);
        void* buffer = nullptr;
        const bool lob = d.Info.Kind == TColumnKind::Clob || d.Info.Kind == TColumnKind::Blob ||
                         d.Info.Kind == TColumnKind::Bfile;
        if (lob) {
            // Only CLOB and BLOB columns can carry temporary LOBs to free.
            FHasLobs = FHasLobs || d.Info.Kind != TColumnKind::Bfile;
            const ub4 type = d.Info.Kind == TColumnKind::Bfile ? OCI_DTYPE_FILE : OCI_DTYPE_LOB;
            for (size_t r = 0; r < rows; ++r) {
                void* locator = nullptr;
                FConn.Check(lib.DescriptorAlloc(FConn.Env(), &locator, type, 0, nullptr),
                            "OCIDescriptorAlloc");
                d.Locators.emplace_back(&lib, locator, type, TOciHandle::TKind::Descriptor);
                d.LocatorPtrs.push_back(locator);
            }
            // The define writes each row's locator into the array slot of that row.
            buffer = d.LocatorPtrs.data();
        } else {
            // One fixed-width slot per row; Value finds row r at r * Width.
            d.Data.assign(rows * size_t(d.Info.Width), 0);
            buffer = d.Data.data();
        }
        OCIDefine* define = nullptr;
        FConn.Check(lib.DefineByPos2(stmt, &define, FConn.Err(), i + 1, buffer, d.Info.Width, d.Info.Dty,
                                     d.Ind.data(), d.Len.data(), d.Code.data(), OCI_DEFAULT),
                    "OCIDefineByPos2");
        if (lob && d.Info.Kind != TColumnKind::Bfile) {
            // Lengths and the first bytes of each value come with the locators: small values need no
            // extra round trip. Clients that do not know these attributes read through the locator.
            boolean withLength = 1;
            ub4 prefetch = kLobPrefetchBytes;
            lib.AttrSet(define, OCI_HTYPE_DEFINE, &withLength, 0, OCI_ATTR_LOBPREFETCH_LENGTH, FConn.Err());
            lib.AttrSet(define, OCI_HTYPE_DEFINE, &prefetch, 0, OCI_ATTR_LOBPREFETCH_SIZE, FConn.Err());
        }
    }
    FCache.resize(count);
    FCached.assign(count, false);
}

// Fetches the next batch of up to FRowsPerFetch rows into the define buffers and resets the cursor
// to its first row.
void TOracleResult::FetchBatch() {
    const TOciLibrary& lib = FConn.Lib();
    FConn.RequireOpen();
    if (FConn.CancelRequested) {
        // The operation was cancelled in another call (a row count beside this query): its
        // results end too, rather than start waiting anew.
        throw EDatabaseError("ORA-01013: user requested cancel of current operation", 1013);
    }
    const sword rc =
        lib.StmtFetch2(FHandle->Stmt, FConn.Err(), FRowsPerFetch, OCI_FETCH_NEXT, 0, OCI_DEFAULT);
    // OCI_NO_DATA only marks the end, and the rows it delivered are still counted below.
    if (rc != OCI_NO_DATA) {
        FConn.Check(rc, "OCIStmtFetch2");
    }
    ub4 fetched = 0;
    FConn.Check(
        lib.AttrGet(FHandle->Stmt, OCI_HTYPE_STMT, &fetched, nullptr, OCI_ATTR_ROWS_FETCHED, FConn.Err()),
        "OCIAttrGet");
    FLastBatch = rc == OCI_NO_DATA;
    // The attribute counts rows of this call; the min keeps indexing inside the arrays.
    FRowsInBatch = std::min<size_t>(fetched, FRowsPerFetch);
    FRow = 0;
    for (const TDefine& d : FDefines) {
        for (size_t r = 0; r < FRowsInBatch; ++r) {
            // A positive indicator, an indicator of -2 or the truncated code means the value did
            // not fit; a LONG longer than kLongBufferBytes ends here.
            if (d.Ind[r] > 0 || d.Ind[r] == -2 || d.Code[r] == kTruncatedCode) {
                throw EDatabaseError(
                    fmt::format("Value of column {} is longer than the fetch buffer of {} bytes",
                                d.Info.Column.Name, d.Info.Width));
            }
        }
    }
}

// Frees the temporary LOBs of the current row and of the rows of the batch not yet reached.
TOracleResult::~TOracleResult() {
    try {
        for (size_t row = FRow; row < FRowsInBatch; ++row) {
            FreeTemporaryLobs(row);
        }
    } catch (const EDatabaseError&) {
        // A lost connection took the temporary LOBs with it.
    }
}

// Temporary CLOB or BLOB values of one row are freed through their locators; null values and
// BFILEs are skipped.
void TOracleResult::FreeTemporaryLobs(size_t row) {
    // Nothing is freed after the session is gone, or for a row outside the batch such as before
    // the first Fetch.
    if (!FHasLobs || FConn.Dead || !FConn.LoggedOn || row >= FRowsInBatch) {
        return;
    }
    const TOciLibrary& lib = FConn.Lib();
    for (const TDefine& d : FDefines) {
        if ((d.Info.Kind != TColumnKind::Clob && d.Info.Kind != TColumnKind::Blob) ||
            d.Ind[row] == OCI_IND_NULL) {
            continue;
        }
        auto* locator = static_cast<OCILobLocator*>(d.LocatorPtrs[row]);
        boolean temporary = 0;
        FConn.Check(lib.LobIsTemporary(FConn.Env(), FConn.Err(), locator, &temporary), "OCILobIsTemporary");
        if (temporary) {
            FConn.Check(lib.LobFreeTemporary(FConn.Svc(), FConn.Err(), locator), "OCILobFreeTemporary");
        }
    }
}

// Moves to the next row: within the batch, or by fetching a new batch; returns false once all rows
// are read.
bool TOracleResult::Fetch() {
    // Cached texts belong to the row being left.
    std::fill(FCached.begin(), FCached.end(), false);
    if (FStarted) {
        // The row being left is freed before its locator slot can be reused by the next batch.
        FreeTemporaryLobs(FRow);
    }
    if (FStarted && FRow + 1 < FRowsInBatch) {
        ++FRow;
        return true;
    }
    // Clearing FRowsInBatch makes Value throw "No current row" after the end.
    if (FStarted && FLastBatch) {
        FRowsInBatch = 0;
        return false;
    }
    FStarted = true;
    FetchBatch();
    // A batch may come back empty without OCI_NO_DATA only at the very end.
    while (FRowsInBatch == 0 && !FLastBatch) {
        FetchBatch();
    }
    return FRowsInBatch > 0;
}

// Reads a whole LOB of the given row into bytes: UTF-8 text for CLOB and NCLOB, raw bytes for BLOB
// and BFILE.
std::string TOracleResult::ReadLob(const TDefine& d, size_t row) const {
    const TOciLibrary& lib = FConn.Lib();
    auto* locator = static_cast<OCILobLocator*>(d.LocatorPtrs[row]);
    const bool file = d.Info.Kind == TColumnKind::Bfile;
    const bool chars = d.Info.Kind == TColumnKind::Clob;
    if (file) {
        FConn.Check(lib.LobFileOpen(FConn.Svc(), FConn.Err(), locator, OCI_FILE_READONLY), "OCILobFileOpen");
    }
    // Closes an opened BFILE on every exit, including a throw from a read below.
    struct TFileCloser {
        const TOciConnection& Conn;
        OCILobLocator* Locator;
        bool Open;
        ~TFileCloser() {
            if (Open) {
                Conn.Lib().LobFileClose(Conn.Svc(), Conn.Err(), Locator);
            }
        }
    } closer{FConn, locator, file};
    ub8 length = 0;
    FConn.Check(lib.LobGetLength2(FConn.Svc(), FConn.Err(), locator, &length), "OCILobGetLength2");
    // Lengths, offsets and amounts count bytes for BLOB and BFILE, and for CLOB and NCLOB UTF-16
    // code units (a character outside the Basic Multilingual Plane counts 2), whatever the
    // client character set. Each read says how much it delivered; the next one starts there.
    constexpr ub8 kChunkUnits = 1u << 20;
    std::string out;
    std::vector<char> buffer;
    // LOB offsets start at 1; the loop ends when the offset passes the length or a read delivers
    // nothing.
    ub8 offset = 1;
    while (offset <= length) {
        const ub8 amount = std::min(kChunkUnits, length - offset + 1);
        // A UTF-16 code unit becomes at most 3 UTF-8 bytes, a surrogate pair 4: 4 per unit holds
        // any text.
        const ub8 capacity = chars ? amount * 4 : amount;
        buffer.resize(size_t(capacity));
        ub8 byteAmount = chars ? 0 : amount;
        ub8 charAmount = chars ? amount : 0;
        const sword rc = lib.LobRead2(FConn.Svc(), FConn.Err(), locator, &byteAmount, &charAmount, offset,
                                      buffer.data(), capacity, OCI_ONE_PIECE, nullptr, nullptr,
                                      chars ? OCI_AL32UTF8 : 0, chars ? d.Info.CharsetForm : 0);
        // A read that asks for more pieces is treated as delivering nothing, which ends the loop
        // with what was read.
        if (rc == OCI_NEED_DATA) {
            byteAmount = 0;
        } else {
            FConn.Check(rc, "OCILobRead2");
        }
        // Never appends more than the buffer holds, even if the client reports more.
        byteAmount = std::min(byteAmount, capacity);
        if (byteAmount == 0) {
            break;
        }
        out.append(buffer.data(), size_t(byteAmount));
        ub8 advanced = byteAmount;
        if (chars) {
            // For text the next offset moves by code units: "é😀" read as 6 bytes with charAmount 3
            // moves from 1 to 4; without a reported count the units are counted from the bytes.
            advanced = charAmount > 0 ? charAmount : Utf16Units(std::string_view(buffer.data(), byteAmount));
        }
        offset += advanced;
    }
    return out;
}

// Returns the field of the current row as a view into a define buffer or the per-row cache; the
// view stays valid until the next Fetch.
TDacFieldView TOracleResult::Value(size_t column) const {
    if (column >= FDefines.size()) {
        throw EDatabaseError(fmt::format("Column index {} out of range", column));
    }
    if (FRow >= FRowsInBatch) {
        throw EDatabaseError("No current row");
    }
    const TDefine& d = FDefines[column];
    TDacFieldView view;
    // A default view is null, so null fields return at once.
    if (d.Ind[FRow] == OCI_IND_NULL) {
        return view;
    }
    view.IsNull = false;
    switch (d.Info.Kind) {
        case TColumnKind::Clob:
        case TColumnKind::Blob:
        case TColumnKind::Bfile:
            // A LOB is read once per row however many times its field is asked for.
            if (!FCached[column]) {
                FCache[column] = ReadLob(d, FRow);
                FCached[column] = true;
            }
            view.Data = FCache[column];
            return view;
        case TColumnKind::BinaryFloat: {
            double value = 0;
            // The double is read on each call, but its text is formatted only once per row.
            std::memcpy(&value, d.Data.data() + FRow * size_t(d.Info.Width), sizeof(value));
            if (!FCached[column]) {
                FCache[column] = BinaryFloatText(value, d.Info.SinglePrecision);
                FCached[column] = true;
            }
            view.Data = FCache[column];
            return view;
        }
        default:
            break;
    }
    // The client-reported length is capped at the buffer width.
    view.Data = std::string_view(d.Data.data() + FRow * size_t(d.Info.Width),
                                 std::min<size_t>(d.Len[FRow], size_t(d.Info.Width)));
    if (d.Info.Kind == TColumnKind::Number) {
        // The server writes fractions below one without the leading zero (".5", "-.5").
        const bool negative = view.Data.starts_with("-.");
        if (view.Data.starts_with(".") || negative) {
            if (!FCached[column]) {
                FCache[column] =
                    std::string(negative ? "-0" : "0") + std::string(view.Data.substr(negative ? 1 : 0));
                FCached[column] = true;
            }
            view.Data = FCache[column];
        }
        return view;
    }
    if (d.Info.Kind == TColumnKind::Date || d.Info.Kind == TColumnKind::Timestamp ||
        d.Info.Kind == TColumnKind::TimestampTz) {
        // The year comes with its sign: a blank for dates of our era, "-" before it.
        if (view.Data.starts_with("-")) {
            throw EDatabaseError(
                fmt::format("Column {}: the date {} BC lies before the year 1; MySQL cannot hold it",
                            d.Info.Column.Name, view.Data.substr(1)));
        }
        if (view.Data.starts_with(" ")) {
            view.Data.remove_prefix(1);
        }
        if (!ParseOracleDateTimeText(view.Data, view.DateTime)) {
            throw EDatabaseError(
                fmt::format("Column {}: unexpected date text \"{}\"", d.Info.Column.Name, view.Data));
        }
    }
    return view;
}

}  // namespace

// Releases the statement while the session lasts; the shared_ptr makes this run only after the
// statement and every result using it are gone.
TOciStatementHandle::~TOciStatementHandle() {
    // After the session ended the client frees its statements with the service context.
    if (Stmt != nullptr && Connection->LoggedOn) {
        Connection->Lib().StmtRelease(Stmt, Connection->Err(), nullptr, 0, OCI_DEFAULT);
    }
}

TOracleStatement::TOracleStatement(std::shared_ptr<TOciConnection> connection, std::string sql)
    : FConnection(std::move(connection)), FSql(std::move(sql)) {}

// Prepares once; FHandle is set only after success, so a failed prepare is tried again on the next
// call.
void TOracleStatement::Prepare() {
    if (FHandle) {
        return;
    }
    FConnection->RequireOpen();
    auto handle = std::make_shared<TOciStatementHandle>();
    handle->Connection = FConnection;
    FConnection->Check(
        FConnection->Lib().StmtPrepare2(FConnection->Svc(), &handle->Stmt, FConnection->Err(),
                                        reinterpret_cast<const OraText*>(FSql.data()), ub4(FSql.size()),
                                        nullptr, 0, OCI_NTV_SYNTAX, OCI_DEFAULT),
        "OCIStmtPrepare2");
    FHandle = std::move(handle);
}

// Keeps one source per distinct name, compared with SameText, so "ID" and "id" bind once; null
// entries are skipped.
void TOracleStatement::Bind(const std::vector<const TDacParam*>& occurrences) {
    // Oracle binds by name: every occurrence of a name takes the value of its first occurrence.
    std::vector<TOracleBindSource> sources;
    for (const TDacParam* param : occurrences) {
        if (param == nullptr) {
            continue;
        }
        const bool seen = std::any_of(sources.begin(), sources.end(), [&](const TOracleBindSource& s) {
            return SameText(s.Name, param->Name());
        });
        if (seen) {
            continue;
        }
        TOracleBindSource s;
        s.Name = param->Name();
        s.DataType = param->DataType;
        s.Size = param->ArraySize();
        // The source keeps a raw pointer, so each parameter must stay alive until the statement
        // runs.
        s.At = [param](size_t row) { return &param->Element(row); };
        sources.push_back(std::move(s));
    }
    FSources = std::move(sources);
}

// Prepares if needed and asks the server's parse result whether the statement is a SELECT.
bool TOracleStatement::IsQuery() {
    Prepare();
    ub2 type = 0;
    FConnection->Check(FConnection->Lib().AttrGet(FHandle->Stmt, OCI_HTYPE_STMT, &type, nullptr,
                                                  OCI_ATTR_STMT_TYPE, FConnection->Err()),
                       "OCIAttrGet");
    return type == OCI_STMT_SELECT;
}

// Binds every source for the given number of rows, executes, and returns the affected row count,
// or 0 for a query, whose rows Open fetches.
int64_t TOracleStatement::Run(size_t iterations) {
    Prepare();
    FConnection->RequireOpen();
    // A new statement starts after any cancel.
    FConnection->CancelRequested = false;
    const TOciLibrary& lib = FConnection->Lib();
    const bool query = IsQuery();
    // A query binds one row of values whatever it fetches.
    const size_t bindRows = std::max<size_t>(iterations, 1);
    std::vector<TBindBuffer> buffers(FSources.size());
    for (size_t i = 0; i < FSources.size(); ++i) {
        const TOracleBindSource& s = FSources[i];
        TBindBuffer& b = buffers[i];
        // The bytes of each row are kept until the copy into the fixed-width buffer.
        std::vector<std::string> values(bindRows);
        b.Ind.assign(bindRows, OCI_IND_NULL);
        b.Len.assign(bindRows, 0);
        bool bytes = IsBinaryType(s.DataType);
        // Starts at 1 so that a parameter that is null in every row still has a one-byte slot.
        size_t width = 1;
        for (size_t row = 0; row < bindRows; ++row) {
            const TDacValue* v = row < s.Size ? s.At(row) : nullptr;
            if (v == nullptr || v->IsNull()) {
                continue;
            }
            bytes = bytes || v->Kind == TDacValue::TKind::Bytes;
            values[row] = BindBytes(*v, s.DataType);
            b.Ind[row] = OCI_IND_NOTNULL;
            b.Len[row] = ub4(values[row].size());
            width = std::max(width, values[row].size());
        }
        // Long values use the LONG kinds, which the server converts to CLOB/BLOB columns as well.
        ub2 dty = SQLT_CHR;
        if (bytes) {
            dty = width > 2000 || IsBinaryType(s.DataType) ? SQLT_LBI : SQLT_BIN;
        } else if (width > 4000 || IsTextType(s.DataType)) {
            dty = SQLT_LNG;
        }
        // Every row gets a slot of the widest value: rows "ab" and "abcdef" give width 6 and 12
        // bytes, while Len keeps 2 and 6.
        b.Data.assign(bindRows * width, 0);
        for (size_t row = 0; row < bindRows; ++row) {
            std::memcpy(b.Data.data() + row * width, values[row].data(), values[row].size());
        }
        const std::string placeholder = ":" + s.Name;
        OCIBind* bind = nullptr;
        FConnection->Check(lib.BindByName2(FHandle->Stmt, &bind, FConnection->Err(),
                                           reinterpret_cast<const OraText*>(placeholder.data()),
                                           sb4(placeholder.size()), b.Data.data(), sb8(width), dty,
                                           b.Ind.data(), b.Len.data(), nullptr, 0, nullptr, OCI_DEFAULT),
                           "OCIBindByName2");
    }
    // Outside a transaction each DML statement commits itself; a query never asks for a commit.
    const ub4 mode = query || FConnection->InTransaction ? OCI_DEFAULT : OCI_COMMIT_ON_SUCCESS;
    const sword rc = lib.StmtExecute(FConnection->Svc(), FHandle->Stmt, FConnection->Err(),
                                     query ? 0 : ub4(iterations), 0, nullptr, nullptr, mode);
    // OCI_NO_DATA is accepted from DML, not from a query.
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO && !(rc == OCI_NO_DATA && !query)) {
        // For arrays the error names the failing row: ROW_COUNT gives the rows done before it, so
        // row done + 1 failed.
        if (iterations > 1) {
            std::string text = OciErrorText(lib, FConnection->Err(), OCI_HTYPE_ERROR);
            ub4 done = 0;
            lib.AttrGet(FHandle->Stmt, OCI_HTYPE_STMT, &done, nullptr, OCI_ATTR_ROW_COUNT,
                        FConnection->Err());
            if (!text.empty()) {
                throw EDatabaseError(fmt::format("{} (array row {})", text, done + 1));
            }
        }
        FConnection->Check(rc, "OCIStmtExecute");
    }
    if (query) {
        return 0;
    }
    // The 8-byte count is tried first; a client without it gives the 4-byte count instead.
    ub8 rows = 0;
    if (lib.AttrGet(FHandle->Stmt, OCI_HTYPE_STMT, &rows, nullptr, OCI_ATTR_UB8_ROW_COUNT,
                    FConnection->Err()) != OCI_SUCCESS) {
        ub4 small = 0;
        lib.AttrGet(FHandle->Stmt, OCI_HTYPE_STMT, &small, nullptr, OCI_ATTR_ROW_COUNT, FConnection->Err());
        rows = small;
    }
    return int64_t(rows);
}

int64_t TOracleStatement::Execute() {
    return Run(1);
}

// Runs the bound values for the given number of rows in one call, all or nothing.
int64_t TOracleStatement::ExecuteArray(size_t rows) {
    // The client runs at most this many rows per call.
    constexpr size_t kMaxIterations = 32767;
    // No rows runs nothing, and one row runs as a single execute without the savepoint.
    if (rows == 0) {
        return 0;
    }
    if (rows > kMaxIterations) {
        throw EDatabaseError(
            fmt::format("Array execution of {} rows exceeds {} rows per call", rows, kMaxIterations));
    }
    if (rows == 1) {
        return Run(1);
    }
    // The rows before a failing one stay applied by the server; undo them so that the array counts
    // as a whole or not at all, and a caller that retries row by row writes nothing twice.
    const bool transaction = FConnection->InTransaction;
    // Inside a transaction a savepoint marks the start, so the undo below keeps the caller's
    // earlier work.
    if (transaction) {
        TOracleStatement(FConnection, "SAVEPOINT VERRANDEL_ARRAY").Run(1);
    }
    try {
        return Run(rows);
    } catch (const EDatabaseError&) {
        try {
            if (transaction) {
                TOracleStatement(FConnection, "ROLLBACK TO SAVEPOINT VERRANDEL_ARRAY").Run(1);
            } else if (FConnection->LoggedOn && !FConnection->Dead) {
                FConnection->Lib().TransRollback(FConnection->Svc(), FConnection->Err(), OCI_DEFAULT);
            }
        } catch (const EDatabaseError&) {
            // The array's own error is the one to report.
        }
        throw;
    }
}

// Runs a query and returns its rows; throws for a statement that is not a SELECT.
std::unique_ptr<IDacResult> TOracleStatement::Open(int fetchRows) {
    Prepare();
    if (!IsQuery()) {
        throw EDatabaseError("The statement returns no rows");
    }
    FConnection->RequireOpen();
    const TOciLibrary& lib = FConnection->Lib();
    // Row prefetch and the rows per fetch are clamped to the same 1..65535 range.
    ub4 prefetch = ub4(std::clamp(fetchRows, 1, 65535));
    lib.AttrSet(FHandle->Stmt, OCI_HTYPE_STMT, &prefetch, 0, OCI_ATTR_PREFETCH_ROWS, FConnection->Err());
    // Zero iterations parses and executes the query without fetching, so the result can define its
    // buffers first.
    Run(0);
    // The result takes its own reference to the handle, keeping the statement alive after this
    // object goes.
    return std::make_unique<TOracleResult>(FHandle, fetchRows);
}

// Parses "YYYY-MM-DD HH:MM:SS", an optional fraction and an optional " ±HH:MM" zone; returns false
// on any other text, and the value is reset first either way.
bool ParseOracleDateTimeText(std::string_view text, TDacDateTime& value) {
    value = TDacDateTime{};
    size_t pos = 0;
    auto number = [&](size_t digits, int& out) {
        // Each field must be exactly that many digits; from_chars stopping early also fails.
        if (pos + digits > text.size()) {
            return false;
        }
        auto [end, ec] = std::from_chars(text.data() + pos, text.data() + pos + digits, out);
        if (ec != std::errc() || end != text.data() + pos + digits) {
            return false;
        }
        pos += digits;
        return true;
    };
    auto expect = [&](char c) {
        if (pos < text.size() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    if (!(number(4, value.Year) && expect('-') && number(2, value.Month) && expect('-') &&
          number(2, value.Day) && expect(' ') && number(2, value.Hour) && expect(':') &&
          number(2, value.Minute) && expect(':') && number(2, value.Second))) {
        return false;
    }
    if (expect('.')) {
        uint32_t nanos = 0;
        int digits = 0;
        while (pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos]))) {
            // Digits after the ninth are skipped, not rounded.
            if (digits < 9) {
                nanos = nanos * 10 + uint32_t(text[pos] - '0');
            }
            ++digits;
            ++pos;
        }
        if (digits == 0) {
            return false;
        }
        // Pads to nanoseconds: ".5" gives 500000000.
        for (; digits < 9; ++digits) {
            nanos *= 10;
        }
        value.Nanosecond = nanos;
    }
    // A west zone makes both parts negative, matching what DateTimeBindText expects.
    if (expect(' ')) {
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) {
            return false;
        }
        const bool west = text[pos] == '-';
        ++pos;
        if (!(number(2, value.TzHour) && expect(':') && number(2, value.TzMinute))) {
            return false;
        }
        if (west) {
            value.TzHour = -value.TzHour;
            value.TzMinute = -value.TzMinute;
        }
        value.HasTimeZone = true;
    }
    // Trailing text of any kind makes the parse fail.
    return pos == text.size();
}

}  // namespace verrandel
