/*
 * Runs a source statement on a database connection and turns each column value of its rows into
 * text for a conversion. Open runs Sql through the script, bound to a fresh streaming query;
 * OpenFirst opens a row-limited sample directly on the current query. Both then fill the field
 * names and a record count, taken from the provider or from a count(1) wrapper. Column caches one
 * text kind per result column on first use, and GetValue and FilteredValueTo render each value by
 * that kind. FRecordIndex counts rows from 1, and Open, OpenFirst and Close drop the cached
 * columns.
 */
#include "reading/UUniDBReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "dac/UClassRegistry.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "dac/UUniScript.h"
#include "metadata/UDBHelper.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/ULobConvertOptions.h"

namespace verrandel {
namespace {

constexpr int kMaxFractionDigits = 6;  // what MySQL keeps of a fraction of a second
// Longest plain decimal a number text is written out to: MySQL's decimal limits.
constexpr long long kMaxPlainFractionDigits = 30;
constexpr long long kMaxPlainIntegerDigits = 65;

// Pads the nanoseconds to nine digits and keeps the leading ones: 5000000 ns (5 ms) with 3 digits
// gives "005", and 123456789 ns with 2 digits gives "12".
std::string Fraction(uint32_t nanoseconds, int digits) {
    return fmt::format("{:09d}", nanoseconds % 1000000000u).substr(0, static_cast<size_t>(digits));
}

// These are the types, beyond those of IsNumberFieldType, that Column marks as TKind::Number.
bool IsTextNumberType(TFieldType type) {
    return IsNumberFieldType(type) || type == TFieldType::ftFMTBcd || type == TFieldType::ftSingle ||
           type == TFieldType::ftExtended || type == TFieldType::ftLongWord || type == TFieldType::ftByte;
}

// Infinity and NaN of binary floating-point columns ("Inf", "-Inf", "Nan" and the like).
bool IsNonFiniteNumberText(std::string_view text) {
    // The sign is dropped so that "-Inf" and "+nan" compare like "inf".
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    // Every finite number text starts with a digit or a point.
    if (text.empty() || (text.front() != 'i' && text.front() != 'I' && text.front() != 'n' && text.front() != 'N')) {
        return false;
    }
    // The first-letter test above lets ordinary numbers skip these three comparisons.
    return SameText(text, "inf") || SameText(text, "infinity") || SameText(text, "nan");
}

// Writes exactly width low digits with leading zeros (7 at width 2 gives "07") and drops any
// higher digits; width must not exceed 10, the buffer's size. The callers check the ranges first,
// so no digit is lost.
void AppendDigits(std::string& out, unsigned value, int width) {
    char digits[10];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    out.append(digits, static_cast<size_t>(width));
}

// The standard text of a date, a date and time or a time stamp whose parts fit their widths,
// appended to out; false (nothing appended) for any other value.
bool AppendStandardDateTime(TFieldType fieldType, const TDacDateTime& d, int digits, std::string& out) {
    // A time stamp always gets at least one fraction digit, while a date-time with 0 digits gets
    // none.
    const bool stamp = fieldType == TFieldType::ftTimeStamp;
    // Only the widths of the parts are checked, not the calendar, so a month of 13 still passes. A
    // negative year, an hour above 99 or a time makes the caller take its slower path.
    if ((fieldType != TFieldType::ftDate && fieldType != TFieldType::ftDateTime && !stamp) || d.Year < 0 ||
        d.Year > 9999 || d.Month < 0 || d.Month > 99 || d.Day < 0 || d.Day > 99 || d.Hour < 0 || d.Hour > 99 ||
        d.Minute < 0 || d.Minute > 99 || d.Second < 0 || d.Second > 99)
        return false;
    AppendDigits(out, static_cast<unsigned>(d.Year), 4);
    out += '-';
    AppendDigits(out, static_cast<unsigned>(d.Month), 2);
    out += '-';
    AppendDigits(out, static_cast<unsigned>(d.Day), 2);
    // A date ends after its day: year 7, month 3, day 9 gives "0007-03-09".
    if (fieldType == TFieldType::ftDate)
        return true;
    out += ' ';
    AppendDigits(out, static_cast<unsigned>(d.Hour), 2);
    out += ':';
    AppendDigits(out, static_cast<unsigned>(d.Minute), 2);
    out += ':';
    AppendDigits(out, static_cast<unsigned>(d.Second), 2);
    // With a scale of 0, a time stamp still ends in ".d", where d is the first digit of the
    // nanoseconds.
    const int fraction = stamp ? std::max(digits, 1) : digits;
    if (fraction > 0) {
        out += '.';
        char nine[10];
        // All nine digits are built with leading zeros and the first fraction of them are kept:
        // 120000000 ns with 3 digits gives ".120". fraction never exceeds 9, because callers clamp
        // it to kMaxFractionDigits.
        unsigned ns = d.Nanosecond % 1000000000u;
        for (int i = 8; i >= 0; --i) {
            nine[i] = static_cast<char>('0' + ns % 10);
            ns /= 10;
        }
        out.append(nine, static_cast<size_t>(fraction));
    }
    return true;
}

// Position of the exponent mark of a number text, npos when it has none. (A plain loop: the
// two-character find_first_of calls memchr once per character.)
size_t ExponentMark(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 'e' || text[i] == 'E') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

// Rewrites an exponent-form number as a plain decimal. For "1.25E+3" the mantissa is "1.25" and
// the exponent 3, so point = 1 + 3 = 4 and the digits are "125", giving "1250". For "-1.5e-3",
// point = 1 - 3 = -2 and the digits are "15", giving "-0.0015".
std::string PlainNumberText(std::string_view text) {
    const size_t e = ExponentMark(text);
    // A text with no mark, or with a mark as its last character, is returned as it stands.
    if (e == std::string_view::npos || e + 1 >= text.size()) {
        return std::string(text);
    }
    std::string_view mantissa = text.substr(0, e);
    std::string_view exponentText = text.substr(e + 1);
    if (exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    long long exponent = 0;
    // An unreadable exponent, or one beyond ±4000, leaves the text unchanged; the bound keeps the
    // zero runs built below short.
    if (!TryStrToInt64(exponentText, exponent) || exponent > 4000 || exponent < -4000) {
        return std::string(text);
    }
    std::string sign;
    if (!mantissa.empty() && (mantissa.front() == '-' || mantissa.front() == '+')) {
        if (mantissa.front() == '-') {
            sign = "-";
        }
        mantissa.remove_prefix(1);
    }
    const size_t dot = mantissa.find('.');
    std::string digits(mantissa.substr(0, dot));
    // point counts the digits that stand before the decimal point once the exponent has shifted
    // it.
    long long point = static_cast<long long>(digits.size()) + exponent;
    if (dot != std::string_view::npos) {
        digits += mantissa.substr(dot + 1);
    }
    // A second point, a letter or an empty mantissa leaves the text unchanged.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) {
        return std::string(text);
    }
    // Leading zeros of the digits move the point; trailing zeros after the point go.
    while (digits.size() > 1 && digits.front() == '0') {
        digits.erase(0, 1);
        --point;
    }
    const long long fractionDigits = std::max<long long>(0, static_cast<long long>(digits.size()) - point);
    // "1e-40" has point -39 and 40 fraction digits, so it comes back as "1e-40". "123e70" has
    // point 73, so it comes back as "1.23e+72". A zero never takes this branch: "0e-50" is written
    // out plain and ends as "0".
    if ((fractionDigits > kMaxPlainFractionDigits || point > kMaxPlainIntegerDigits) && digits != "0") {
        // Written out, such a number is no longer a decimal the target reads back: MySQL takes an
        // unquoted literal with more fraction digits as a decimal and cuts it to zero. It keeps a
        // normalised exponent (always signed, so that it never reads as hexadecimal).
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
        }
        const long long exponent10 = point - 1;
        return sign + digits.substr(0, 1) + (digits.size() > 1 ? "." + digits.substr(1) : std::string()) +
               (exponent10 < 0 ? "e-" : "e+") + std::to_string(std::llabs(exponent10));
    }
    std::string result;
    if (point <= 0) {
        result = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else if (static_cast<size_t>(point) >= digits.size()) {
        result = digits + std::string(static_cast<size_t>(point) - digits.size(), '0');
    } else {
        result =
            digits.substr(0, static_cast<size_t>(point)) + "." + digits.substr(static_cast<size_t>(point));
    }
    // Trailing zeros go only after a point, so the integer "1250" keeps its zero.
    if (result.find('.') != std::string::npos) {
        while (result.back() == '0') {
            result.pop_back();
        }
        if (result.back() == '.') {
            result.pop_back();
        }
    }
    // A zero carries no sign: "-0e5" gives "0".
    return result == "0" ? result : sign + result;
}

// A NULL value gives "". The fast path is tried first, and each type it rejects is rendered below.
std::string StandardDateTimeText(TFieldType fieldType, const TDacFieldView& value, int fractionDigits) {
    if (value.IsNull) {
        return {};
    }
    const TDacDateTime& d = value.DateTime;
    // A scale of 9 is clamped to 6 digits, and a negative scale to 0.
    const int digits = std::clamp(fractionDigits, 0, kMaxFractionDigits);
    if (std::string text; AppendStandardDateTime(fieldType, d, digits, text)) {
        return text;
    }
    // Reached by times, by dates and date-times whose parts are out of range, and by every time
    // stamp with an offset.
    switch (fieldType) {
        case TFieldType::ftTime:
        case TFieldType::ftDateTime: {
            std::string text = FieldValueText(fieldType, value);
            // A negative time of less than an hour has no sign in its hour part.
            if (fieldType == TFieldType::ftTime && d.Hour == 0 && !value.Data.empty() &&
                value.Data[0] == '-') {
                text.insert(0, 1, '-');
            }
            if (digits > 0) {
                text += "." + Fraction(d.Nanosecond, digits);
            }
            return text;
        }
        case TFieldType::ftTimeStamp:
        case TFieldType::ftTimeStampOffset: {
            // fmt widths are minimums, so an out-of-range part prints in full instead of being
            // cut.
            std::string text =
                fmt::format("{:04d}-{:02d}-{:02d} {:02d}:{:02d}:{:02d}.{}", d.Year, d.Month, d.Day, d.Hour,
                            d.Minute, d.Second, Fraction(d.Nanosecond, std::max(digits, 1)));
            if (fieldType == TFieldType::ftTimeStampOffset) {
                // The offset is west when either part is negative, and both parts are printed as
                // absolute values: TzHour -5 with TzMinute -30 gives " -05:30", and 0 with -30
                // gives " -00:30".
                const bool west = d.TzHour < 0 || d.TzMinute < 0;
                text += fmt::format(" {}{:02d}:{:02d}", west ? "-" : "+", std::abs(d.TzHour),
                                    std::abs(d.TzMinute));
            }
            return text;
        }
        default:
            return FieldValueText(fieldType, value);
    }
}

TUniDBReader::TUniDBReader()
    : FQuery(std::make_unique<TUniQuery>()), FScript(std::make_unique<TUniScript>()) {
    // Fixed-width text keeps its padding here, and FixedWidth columns pad values to their size
    // later on.
    FQuery->TrimFixedChar = false;
    FQuery->UniDirectional = true;
    FQuery->FetchRows = kDefaultFetchRows;
    FQuery->RecordCountOnOpen = true;
    // The script fills FQuery; NewQuery later points it at each replacement query.
    FScript->DataSet = FQuery.get();
    // Every script error is logged twice, once at debug level and once to the "cmdline" logger,
    // and the action is set to Fail.
    FScript->OnError = [](const std::string& statement, const std::string& message,
                          TUniScript::TErrorAction& action) {
        TLog::Global().Debug("Script Error: " + statement + "\r\n" + message);
        TLog::GetLogger("cmdline").Error("Run sql error: " + statement + "\r\n" + message);
        action = TUniScript::TErrorAction::Fail;
    };
}

TUniDBReader::~TUniDBReader() = default;

void TUniDBReader::SetConnection(TUniConnection* connection) {
    FConnection = connection;
    FQuery->SetConnection(connection);
    FScript->SetConnection(connection);
    FQuery->SpecificOptions["FetchAll"] = "False";
    FQuery->RecordCountOnOpen = true;
    // A null connection also clears the helper, so Open and OpenFirst throw until a connection is
    // set again.
    FHelper = connection == nullptr
                  ? nullptr
                  : CreateByDBType<TDBHelper>(connection->ProviderName, "DBHelper", "TDBHelper");
}

void TUniDBReader::SetFetchRows(int rows) {
    FQuery->FetchRows = rows;
}

int TUniDBReader::GetFetchRows() const {
    return FQuery->FetchRows;
}

// Each Open gets a new query that copies the fetch size and the count-on-open setting of the
// previous one.
void TUniDBReader::NewQuery() {
    auto query = std::make_unique<TUniQuery>(FConnection);
    query->TrimFixedChar = false;
    query->UniDirectional = true;
    query->FetchRows = FQuery->FetchRows;
    query->RecordCountOnOpen = FQuery->RecordCountOnOpen;
    query->SpecificOptions["FetchAll"] = "False";
    // Rows stream from the server where the provider can; nothing else may run on the
    // connection until the last row, so the count goes first.
    query->Streaming = true;
    // Setting FCounted tells Open that the count was taken before streaming began, so it is not
    // taken twice.
    query->BeforeStream = [this] {
        CalcRecordCount();
        FCounted = true;
    };
    // The script is pointed at the new query before the move below destroys the old one, so its
    // DataSet is never left pointing at a destroyed query.
    FScript->DataSet = query.get();
    FQuery = std::move(query);
}

void TUniDBReader::Open() {
    TLogger& log = TLog::Global();
    log.Debug("TUniDBReader.Open");
    log.Debug(Sql);
    if (FConnection == nullptr || FHelper == nullptr) {
        throw EVerrandelError("TUniDBReader: no connection is set");
    }
    FQuery->Close();
    NewQuery();
    const std::string lower = LowerCase(Sql);
    // The test runs on lower-cased text, so "DECLARE " also turns one-way fetching off.
    FQuery->UniDirectional = !Contains(lower, "declare ");
    // The provider counts on open only where its count will be used.
    FQuery->RecordCountOnOpen = !Contains(lower, " pivot") && !Contains(lower, " unpivot") &&
                                FHelper->CanCountRecords(FConnection, Sql);
    FColumns.clear();
    FScript->SQL = Sql;
    // FCounted is reset before Execute so that BeforeStream can set it during the run.
    FCounted = false;
    FSampling = false;
    FScript->Execute();
    // Names are filled only when empty. Open does not clear them, so names from an earlier result
    // stay until Close.
    if (FFieldNames.empty()) {
        FillFieldNames();
    }
    if (!FCounted) {
        CalcRecordCount();
    }
    // 1 means the reader stands on the first row.
    FRecordIndex = 1;
}

// Opens Sql on the current query without the script.
void TUniDBReader::ExecuteDirect() {
    FQuery->SetSql(Sql);
    FQuery->Open();
}

void TUniDBReader::OpenFirst(int rowLimit) {
    // A query source is opened whole through Open, with no row limit.
    if (SourceKind == kSourceKindQuery) {
        Open();
        return;
    }
    if (FConnection == nullptr || FHelper == nullptr) {
        throw EVerrandelError("TUniDBReader: no connection is set");
    }
    // Sql itself is overwritten with the limited text, so a later Open of this reader runs the
    // limited statement.
    Sql = FHelper->AddRowLimit(Sql, rowLimit);
    TLogger& log = TLog::Global();
    log.Debug("TUniDBReader.OpenFirst");
    log.Debug(Sql);
    FQuery->Close();
    FQuery->UniDirectional = true;
    FColumns.clear();
    FCounted = false;
    // While sampling, GetValue turns a column's EDatabaseError into empty text.
    FSampling = true;
    try {
        ExecuteDirect();
    } catch (const EVerrandelError& e) {
        // A sample that cannot be read leaves the reader without rows; only this message is
        // worth a second attempt.
        if (Trim(e.Message()) == "Invalid expression") {
            // Only this retry can fail past this point. Every other EVerrandelError from the first
            // attempt is dropped, leaving the reader without rows.
            ExecuteDirect();
        }
    }
    if (FFieldNames.empty()) {
        FillFieldNames();
    }
    if (!FCounted) {
        CalcRecordCount();
    }
}

void TUniDBReader::FillFieldNames() {
    FFieldNames.clear();
    for (size_t i = 0; i < FQuery->FieldCount(); ++i) {
        FFieldNames.push_back(FQuery->Column(i).Name);
    }
}

// The provider's count is used when the helper allows it and reading it does not throw. Otherwise
// Sql is wrapped, so "select * from t" becomes "select count(1) from (select * from t) a" and runs
// on its own one-row query.
void TUniDBReader::CalcRecordCount() {
    if (FHelper != nullptr && FHelper->CanCountRecords(FConnection, Sql)) {
        try {
            FRecordCount = FQuery->RecordCount();
            return;
        } catch (const EVerrandelError&) {
            // The explicit count below decides.
        }
    }
    const std::string countSql = "select count(1) from (" + Sql + ") a";
    try {
        TUniQuery count(FConnection);
        count.RecordCountOnOpen = false;
        count.FetchRows = 1;
        count.SetSql(countSql);
        count.Open();
        const TDacFieldView value = count.Value(0);
        long long rows = 0;
        // No row, a NULL, or a text that is not an integer raises EDatabaseError.
        if (count.Eof() || value.IsNull || !TryStrToInt64(value.Data, rows)) {
            throw EDatabaseError("The count query returned no number");
        }
        FRecordCount = rows;
    } catch (const EVerrandelError& e) {
        TLog::Global().Debug("count query error: " + countSql + "\r\n" + e.Message());
        // A count query that fails is logged only at debug level and leaves the count at -1.
        FRecordCount = -1;
    }
}

void TUniDBReader::GotoIndex(int64_t index) {
    TLog::Global().Debug(fmt::format("TUniDBReader.GotoIndex, param index: {}, self index: {}, RecNo: {}",
                                     index, FRecordIndex, FQuery ? FQuery->RecNo() : 0));
    // These checks only throw on a bad query state. The loop below moves forward only, so an index
    // at or below FRecordIndex leaves the position where it is.
    if (index == 1 && FRecordIndex != 1) {
        if (!FQuery) {
            throw EVerrandelError("Query is nil");
        }
        if (!FQuery->Active()) {
            throw EVerrandelError("Query is not active");
        }
        if (FQuery->Eof()) {
            throw EVerrandelError("Query is end");
        }
    }
    while (FRecordIndex < index) {
        Next();
    }
}

bool TUniDBReader::HasNext() {
    return !FQuery->Eof();
}

void TUniDBReader::Next() {
    // The index grows before the query moves, so it counts the step that reaches the end as well.
    ++FRecordIndex;
    FQuery->Next();
}

void TUniDBReader::Close() {
    FFieldNames.clear();
    FColumns.clear();
    FQuery->Close();
    // The count becomes 0, not -1, and FRecordIndex keeps its value.
    FRecordCount = 0;
}

std::string TUniDBReader::GetFieldName(int index) {
    // Reads the query's own column description, not FFieldNames, with no range check.
    return FQuery->Column(static_cast<size_t>(index)).Name;
}

const TUniDBReader::TColumnInfo& TUniDBReader::Column(int index) {
    // The cache is built once per result and lasts until Open, OpenFirst or Close clears it. With
    // no fields it stays empty, and every index throws.
    if (FColumns.empty() && FQuery->FieldCount() > 0) {
        FColumns.reserve(FQuery->FieldCount());
        for (size_t i = 0; i < FQuery->FieldCount(); ++i) {
            const TDacColumn& column = FQuery->Column(i);
            TColumnInfo info;
            info.FieldType = column.FieldType;
            using TKind = TColumnInfo::TTextKind;
            if (column.FieldType == TFieldType::ftBytes || column.FieldType == TFieldType::ftVarBytes) {
                info.Kind = TKind::Hex;
            } else if (IsDateFieldType(column.FieldType)) {
                info.Kind = TKind::Date;
                // Providers give the digits of a fraction of a second as the scale.
                info.FractionDigits = std::clamp(column.Scale, 0, kMaxFractionDigits);
            } else if (IsTextNumberType(column.FieldType)) {
                info.Kind = TKind::Number;
            } else if (column.FieldType == TFieldType::ftFixedChar ||
                       column.FieldType == TFieldType::ftFixedWideChar) {
                info.FixedWidth = std::max(column.Size, 0);
                // A fixed-width column with a size of 0 or less becomes Plain and gets no padding.
                info.Kind = info.FixedWidth > 0 ? TKind::FixedWidth : TKind::Plain;
            }
            FColumns.push_back(info);
        }
    }
    if (index < 0 || static_cast<size_t>(index) >= FColumns.size()) {
        throw EDatabaseError("Field index out of range: " + std::to_string(index));
    }
    return FColumns[static_cast<size_t>(index)];
}

void TUniDBReader::ValueTextTo(const TColumnInfo& column, const TDacFieldView& value, std::string& out) {
    out.clear();
    if (value.IsNull) {
        return;
    }
    using TKind = TColumnInfo::TTextKind;
    switch (column.Kind) {
        case TKind::Hex:
            AppendHex(value.Data, out);
            return;
        case TKind::Date:
            // With the global setting off, the provider's date text is copied unchanged.
            if (!GUseStandardDateTimeText) {
                out.assign(value.Data);
            } else if (!AppendStandardDateTime(column.FieldType, value.DateTime, column.FractionDigits, out)) {
                // A failed append has added nothing, so out is still empty before the full
                // rendering replaces it.
                out = StandardDateTimeText(column.FieldType, value, column.FractionDigits);
            }
            return;
        case TKind::Number:
            // Nearly every number comes without an exponent and is copied as it stands.
            if (ExponentMark(value.Data) == std::string_view::npos) {
                out.assign(value.Data);
            } else {
                out = PlainNumberText(value.Data);
            }
            return;
        case TKind::FixedWidth: {
            out.assign(value.Data);
            // Padding counts UTF-8 characters, not bytes: with FixedWidth 5, "abé" gets two
            // spaces. Longer values are kept whole.
            const size_t width = Utf8Length(out);
            if (width < static_cast<size_t>(column.FixedWidth)) {
                out.append(static_cast<size_t>(column.FixedWidth) - width, ' ');
            }
            return;
        }
        case TKind::Plain:
            out.assign(value.Data);
            return;
    }
}

void TUniDBReader::ReadValueTextTo(int index, const TColumnInfo& column, std::string& out) {
    const auto at = static_cast<size_t>(index);
    // The standard text of a date needs the provider's date parts alone; a value those cannot
    // render (out of range, a time) is read again whole.
    if (column.Kind == TColumnInfo::TTextKind::Date && GUseStandardDateTimeText &&
        (column.FieldType == TFieldType::ftDate || column.FieldType == TFieldType::ftDateTime ||
         column.FieldType == TFieldType::ftTimeStamp)) {
        // Only the date parts are read here, not the whole value.
        const TDacFieldView value = FQuery->DateTimeValue(at);
        out.clear();
        if (value.IsNull ||
            AppendStandardDateTime(column.FieldType, value.DateTime, column.FractionDigits, out)) {
            return;
        }
    }
    // out was cleared above, and ValueTextTo clears it again before writing.
    ValueTextTo(column, FQuery->Value(at), out);
}

std::string TUniDBReader::GetValue(int index) {
    std::string text;
    // While sampling, a bad value or an index out of range gives "" and a debug line; outside
    // sampling the EDatabaseError propagates.
    if (FSampling) {
        try {
            ReadValueTextTo(index, Column(index), text);
        } catch (const EDatabaseError& e) {
            TLog::Global().Debug(fmt::format("TUniDBReader.GetValue sample column {}: {}", index, e.what()));
            text.clear();
        }
        return text;
    }
    ReadValueTextTo(index, Column(index), text);
    return text;
}

bool TUniDBReader::IsNull(int index) {
    return FQuery->Value(static_cast<size_t>(index)).IsNull;
}

bool TUniDBReader::UnloadsToFile(TFieldType type) const {
    // Files are used only when LobOptions are unload options with ToSeparateFile set, and never
    // for ftVarBytes.
    const auto* unload = dynamic_cast<const TBlobUnloadOptions*>(LobOptions);
    return unload != nullptr && unload->ToSeparateFile && IsLobFieldType(type) && type != TFieldType::ftVarBytes;
}

bool TUniDBReader::FilteredIsRaw(int index) {
    // false exactly when a value of this column would be written out to a file and replaced by the
    // file's name.
    return !UnloadsToFile(Column(index).FieldType);
}

std::string TUniDBReader::FilteredValue(int index) {
    std::string text;
    FilteredValueTo(index, text);
    return text;
}

void TUniDBReader::FilteredValueTo(int index, std::string& out) {
    const TColumnInfo& column = Column(index);
    // Number columns are handled first, so they never unload to files.
    if (column.Kind == TColumnInfo::TTextKind::Number) {
        const TDacFieldView value = FQuery->Value(static_cast<size_t>(index));
        // No decimal text stands for infinity or NaN: the row fails here rather than reach a
        // target that would store another value (a NaN text is taken for NULL there).
        if (!value.IsNull && IsNonFiniteNumberText(value.Data)) {
            throw EDatabaseError(
                fmt::format("Column {}: {} is not a finite number", GetFieldName(index), value.Data));
        }
        ValueTextTo(column, value, out);
        return;
    }
    if (UnloadsToFile(column.FieldType)) {
        const TDacFieldView value = FQuery->Value(static_cast<size_t>(index));
        // A NULL LOB is not unloaded; it falls through and gives "".
        if (!value.IsNull) {
            out = UnloadBlob(index, value);
            return;
        }
    }
    ReadValueTextTo(index, column, out);
}

std::string TUniDBReader::UnloadBlob(int index, const TDacFieldView& value) {
    // Callers reach this only after UnloadsToFile, so the cast finds unload options; otherwise a
    // reference cast throws std::bad_cast.
    const auto& unload = dynamic_cast<const TBlobUnloadOptions&>(*LobOptions);
    const std::string fileName = unload.GetBlobFileName(FRecordIndex, GetFieldName(index));
    // The folder for the row is made before the write, and an existing file of the same name is
    // truncated.
    unload.EnsureBlobFolder(FRecordIndex);
    std::ofstream file(fileName, std::ios::binary | std::ios::trunc);
    file.write(value.Data.data(), static_cast<std::streamsize>(value.Data.size()));
    file.close();
    // The stream's state is checked after close, so a failed write or a failed flush both raise
    // EFileError; on success the file name becomes the cell text.
    if (!file) {
        throw EFileError("Cannot write \"" + fileName + "\"");
    }
    return fileName;
}

}  // namespace verrandel
