/*
 * Turns a table structure into SQL for the writers. Prepare copies the target's schema, table,
 * load type and update key, classifies each column as date, number, binary LOB or text LOB, and
 * works out the head and tail text that wrap each column's value in the dialect's expression.
 * Insert, update and upsert templates then carry one slot per column, and the literal methods turn
 * raw source text into what fills a slot: null, the current-date keyword, a converted date, a
 * checked exact number, a boolean or an escaped quoted string. SetTableStruct and then Prepare
 * must run before any template or literal call. Each column caches its detected number notation
 * until the next Prepare, and its detected date format until ClearDateFormats or the next Prepare.
 */
#include "writing/USqlCreator.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/ULog.h"
#include "formats/UDateTime.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

// A space or any character of kChars. MakeParamNames turns each of them into '_'.
bool IsParamSeparator(char c) {
    static constexpr std::string_view kChars = ".-:\"\\?|`~!@#$%^&*()[]<>'";
    return c == ' ' || kChars.find(c) != std::string_view::npos;
}

// Where number text's exponent begins, or npos. A plain loop: find_first_of("eE") calls memchr once
// per character, and this runs for every number written.
size_t ExponentAt(std::string_view number) {
    for (size_t i = 0; i < number.size(); ++i) {
        if (number[i] == 'e' || number[i] == 'E')
            return i;
    }
    return std::string_view::npos;
}

// Database type texts of whole-number columns.
bool IsIntegerTypeText(std::string_view typeText) {
    // A prefix must end the text or be followed by '(' or a blank. So "int" matches "int(11)" and
    // "int unsigned" but not "integer", which its own prefix then matches.
    const std::string t = LowerCase(Trim(typeText));
    for (std::string_view prefix : {"tinyint", "smallint", "mediumint", "int", "integer", "bigint"}) {
        if (t.compare(0, prefix.size(), prefix) == 0 &&
            (t.size() == prefix.size() || t[prefix.size()] == '(' || t[prefix.size()] == ' '))
            return true;
    }
    // These types hold whole numbers only when their scale is absent or zero. "number(10)" and
    // "decimal(10, 0)" count as whole; "decimal(10,2)" and a bare "decimal" do not.
    for (std::string_view prefix : {"decimal", "numeric", "number"}) {
        if (t.compare(0, prefix.size(), prefix) != 0)
            continue;
        const size_t open = t.find('(', prefix.size());
        if (open == std::string::npos)
            return false;  // NUMBER without precision holds fractions
        const size_t close = t.find(')', open);
        const std::string inside =
            t.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        const size_t comma = inside.find(',');
        // The scale is the text after the comma, trimmed. A missing ')' leaves the rest of the
        // text inside.
        return comma == std::string::npos || Trim(inside.substr(comma + 1)) == "0";
    }
    return false;
}

// The digits after the point a fixed-point MySQL column keeps (decimal(10,2) keeps 2, decimal alone
// 0); -1 for any other type, whose values the server does not round to a scale.
int FixedPointScale(std::string_view typeText) {
    const std::string t = LowerCase(Trim(typeText));
    for (std::string_view prefix : {"decimal", "numeric", "dec", "fixed"}) {
        // As in IsIntegerTypeText, a prefix counts only when it ends the text or is followed by
        // '(' or a blank.
        if (t.compare(0, prefix.size(), prefix) != 0 ||
            (t.size() > prefix.size() && t[prefix.size()] != '(' && t[prefix.size()] != ' '))
            continue;
        const size_t open = t.find('(', prefix.size());
        const size_t comma = t.find(',', prefix.size());
        const size_t close = t.find(')', prefix.size());
        // With no parentheses or no comma, the scale is 0: "decimal" and "decimal(10)" keep no
        // digits after the point. A comma that comes after the ')' gives 0 too.
        if (open == std::string::npos || comma == std::string::npos || close == std::string::npos ||
            comma > close)
            return 0;
        long long scale = 0;
        // For "decimal(10, 2)", the text between ',' and ')' trims to "2", so the scale is 2. A
        // scale that does not parse or is negative gives -1, which ExactNumber treats as
        // unchecked.
        return TryStrToInt64(Trim(t.substr(comma + 1, close - comma - 1)), scale) && scale >= 0 ? int(scale)
                                                                                                : -1;
    }
    return -1;
}

// The digits after the point that plain number text needs to show its value exactly ("1.50"
// needs 1, "1e-7" 7, "1.5E+2" none).
long long FractionDigitsNeeded(std::string_view number) {
    const size_t e = ExponentAt(number);
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    // An exponent that is not a whole number gives 0.
    if (e != std::string_view::npos && !TryStrToInt64(number.substr(e + 1), exponent))
        return 0;
    const size_t dot = mantissa.find('.');
    long long digits = 0;
    if (dot != std::string_view::npos) {
        // The count runs to the last non-zero digit, so trailing zeros after the point need no
        // digits. In "1.50", last is the '5' and dot is 1, so digits is 1. In "1.0", last is the
        // point itself, so digits is 0.
        const size_t last = mantissa.find_last_not_of('0');
        digits = last > dot ? static_cast<long long>(last - dot) : 0;
    }
    // "0.000e5", "-0" and "." all need no fraction.
    if (digits == 0 && mantissa.find_first_not_of("+-0.") == std::string_view::npos)
        return 0;  // zero needs no fraction whatever its exponent
    if (digits == 0) {
        // Trailing zeros of the whole part absorb a negative exponent first.
        const std::string_view whole = mantissa.substr(0, dot);
        const size_t last = whole.find_last_not_of('0');
        // Digits goes negative by the trailing zeros of the whole part. For "1200e-3", the whole
        // part "1200" has two, so digits is -2 and the result is -2-(-3) = 1, matching 1.2.
        digits = -static_cast<long long>(whole.size() - (last == std::string_view::npos ? 0 : last + 1));
    }
    // For "1e-7": 0-(-7) = 7. For "1.5E+2": 1-2 is below zero, so 0.
    return std::max(digits - exponent, 0LL);
}

// Prepare treats a number column as whole when either this or IsIntegerTypeText says so.
bool IsIntegerFieldType(TFieldType t) {
    switch (t) {
        case TFieldType::ftSmallint:
        case TFieldType::ftInteger:
        case TFieldType::ftWord:
        case TFieldType::ftAutoInc:
        case TFieldType::ftLargeint:
        case TFieldType::ftShortint:
        case TFieldType::ftByte:
        case TFieldType::ftLongWord:
            return true;
        default:
            return false;
    }
}

// Splits an expression at the first occurrence of its parameter text.
void SplitAround(const std::string& expression, const std::string& param, std::string& head,
                 std::string& tail) {
    // Without the parameter text, both parts come back empty. Otherwise head is everything before
    // its first occurrence and tail everything after.
    const size_t pos = expression.find(param);
    if (pos == std::string::npos) {
        head.clear();
        tail.clear();
        return;
    }
    head = expression.substr(0, pos);
    tail = expression.substr(pos + param.size());
}

// The value in decimal, zero-padded to width characters with any sign first (as "%0*d" gives it).
void AppendDigits(std::string& out, int value, int width) {
    // Twelve characters hold any int, with its sign, as decimal text.
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const char* first = digits;
    // The sign goes out before the padding, and written counts it. For value -5 and width 4,
    // to_chars gives "-5" (2 characters), so "-", two zeros and "5" make "-005".
    if (value < 0)
        out += *first++;
    const auto written = static_cast<int>(r.ptr - digits);
    if (written < width)
        out.append(static_cast<size_t>(width - written), '0');
    out.append(first, static_cast<size_t>(r.ptr - first));
}

// Whether value is a valid date and time laid out exactly as pattern writes it, for the patterns
// of the text the readers give: "yyyy-mm-dd hh24:mi:ss", with or without "." and one to six "f".
// Such a value reads as itself, so it is checked here instead of going through the date parser.
bool IsStandardDateTime(std::string_view value, std::string_view pattern) {
    constexpr std::string_view kPattern = "yyyy-mm-dd hh24:mi:ss";
    constexpr std::string_view kShape = "0000-00-00 00:00:00";
    // Only patterns that begin with the standard layout qualify. Anything else goes to the date
    // parser.
    if (pattern.substr(0, kPattern.size()) != kPattern)
        return false;
    const std::string_view fraction = pattern.substr(kPattern.size());
    // The optional fraction must be "." followed by one to six "f", so its length is 2 to 7.
    if (!fraction.empty() && (fraction.size() < 2 || fraction.size() > 7 || fraction[0] != '.' ||
                              fraction.find_first_not_of('f', 1) != std::string_view::npos))
        return false;
    if (value.size() != kShape.size() + fraction.size())
        return false;
    for (size_t i = 0; i < value.size(); ++i) {
        // Past the shape, the first position must be '.' and the rest digits. A '0' in the shape
        // stands for any digit.
        const char shape = i < kShape.size() ? kShape[i] : (i == kShape.size() ? '.' : '0');
        if (shape == '0' ? value[i] < '0' || value[i] > '9' : value[i] != shape)
            return false;
    }
    const auto number = [value](size_t at, size_t length) {
        int n = 0;
        for (size_t i = at; i < at + length; ++i) n = n * 10 + (value[i] - '0');
        return n;
    };
    // Only the calendar and clock fields are validated. The fraction's digits have been checked
    // above and are passed as 0.
    return IsValidDateTime(TDateTimeValue{number(0, 4), number(5, 2), number(8, 2), number(11, 2),
                                          number(14, 2), number(17, 2), 0});
}

// "yyyy-mm-dd" or "hh:nn:ss" of the parts of a value the parser has checked.
void AppendParts(std::string& out, int first, int firstWidth, char separator, int second, int third) {
    // The parts come from the parser. The first is padded to firstWidth, the others to two digits.
    AppendDigits(out, first, firstWidth);
    out += separator;
    AppendDigits(out, second, 2);
    out += separator;
    AppendDigits(out, third, 2);
}

// Each CR and each LF becomes one blank, so "\r\n" becomes two blanks and the length does not
// change.
std::string ReplaceLineBreaks(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

}  // namespace

// Returns the text between the first '(' and the next ')', or to the end when no ')' follows. Text
// without '(' comes back whole, and "(12.5)" gives "12.5".
std::string InsideParentheses(std::string_view text) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos)
        return std::string(text);
    const size_t close = text.find(')', open + 1);
    return std::string(
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1));
}

// Gives one name per column, in column order. Line breaks are dropped, separators become '_', the
// text is cut at the first '/', and "p_" goes in front. The result is cut to 28 characters before
// "_0" is added, so a first name has at most 30.
std::vector<std::string> MakeParamNames(const std::vector<std::string>& columnNames) {
    std::vector<std::string> names;
    names.reserve(columnNames.size());
    for (const std::string& column : columnNames) {
        std::string base;
        for (char c : column) {
            if (c == '\r' || c == '\n')
                continue;
            base += IsParamSeparator(c) ? '_' : c;
        }
        if (const size_t slash = base.find('/'); slash != std::string::npos)
            base.resize(slash);
        std::string name = ("p_" + base).substr(0, 28) + "_0";
        auto taken = [&](const std::string& candidate) {
            for (const std::string& n : names) {
                if (SameText(n, candidate))
                    return true;
            }
            return false;
        };
        // Names are compared without regard to case against every name given so far, and renaming
        // repeats until the name is free.
        while (taken(name)) {
            int counter = 1;
            // A name of 30 characters whose index 26 is not '_' becomes its first 26 characters
            // plus "_001". On the next clash, the "001" after index 27 is read, giving "_002".
            if (name.size() > 26 && name[26] == '_') {
                int previous = 0;
                if (TryStrToInt(std::string_view(name).substr(27), previous))
                    counter = previous + 1;
            }
            char digits[16];
            std::snprintf(digits, sizeof digits, "%03d", counter);
            name = name.substr(0, 26) + "_" + digits;
        }
        names.push_back(std::move(name));
    }
    return names;
}

TSqlCreator::TSqlCreator() = default;
TSqlCreator::~TSqlCreator() = default;

// The helper is rebuilt for each structure, chosen by its database type. A null structure leaves
// no helper, so Helper() throws until another structure is set.
void TSqlCreator::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FHelper.reset();
    if (FTableStruct != nullptr) {
        FHelperDBType = FTableStruct->GetDBType();
        FHelper = CreateByDBType<TDBHelper>(FHelperDBType, "DBHelper", "TDBHelper");
    }
}

TDBHelper& TSqlCreator::Helper() const {
    if (!FHelper)
        throw EVerrandelError("TSqlCreator: the table structure is not set");
    return *FHelper;
}

TDateFormatParser& TSqlCreator::DateParser() const {
    if (FTableStruct == nullptr)
        throw EVerrandelError("TSqlCreator: the table structure is not set");
    return FTableStruct->DateFormatParser();
}

void TSqlCreator::Prepare() {
    // FTableStruct must be set: it is dereferenced before any check. A helper that is missing, or
    // was made for another database type, is rebuilt.
    TTableStruct& ts = *FTableStruct;
    if (FHelper == nullptr || FHelperDBType != ts.GetDBType())
        SetTableStruct(FTableStruct);
    DateParser().ResetLocaleCaches();
    FSchema = ts.SchemaName;
    FTable = ts.TableName;
    FLoadType = ts.LoadType;
    FUpdateKey = ts.UpdateKey;
    // Kept in lower case. LiteralValueTo compares values to it without case and writes it in this
    // form.
    FCurrentDateKeyword = LowerCase(FHelper->GetCurrentDateFunction());
    // Booleans are written as True/False for a database type whose name contains "postgres".
    FPostgres = ContainsText(FHelperDBType, "postgres");
    const std::vector<std::string>& names = ts.FieldNames;
    // Names are made in one pass over all columns, so clashes resolve in column order.
    const std::vector<std::string> params = MakeParamNames(names);
    const bool typed = !ts.FieldTypes.IsEmpty();
    // Every column starts from a default TColumn, so an old class, format or cached notation
    // cannot carry over.
    FColumns.assign(names.size(), TColumn{});
    FHasLob = FHasBinaryLob = false;
    for (size_t i = 0; i < names.size(); ++i) {
        TColumn& c = FColumns[i];
        // A name holding the template's marker is refused before any statement is built.
        if (names[i].find(TSqlStatementTemplate::kMarker) != std::string::npos)
            throw EVerrandelError("Column name holds a control character: " + names[i]);
        c.Name = names[i];
        c.ParamName = params[i];
        c.DBType = ts.FieldDBTypes.Value(c.Name);
        c.FieldType = ts.FieldTypes.Get(c.Name);
        c.DateFormat = ts.DateFormats.Value(c.Name);
        c.NullText = ts.NullValues.Value(c.Name);
        // Without field types, a column is a date when it has a date format, and a number when it
        // is listed. The list is the one from SetNumberFieldTypes when it is not empty, and
        // NumberFields otherwise.
        if (!typed) {
            if (ts.DateFormats.Contains(c.Name)) {
                c.Class = TClass::Date;
            } else {
                const std::vector<std::string>& numbers =
                    FExtraNumberColumns.empty() ? ts.NumberFields : FExtraNumberColumns;
                for (const std::string& n : numbers) {
                    if (SameText(n, c.Name))
                        c.Class = TClass::Number;
                }
            }
        } else if (IsDateFieldType(c.FieldType)) {
            c.Class = TClass::Date;
        } else if (IsNumberFieldType(c.FieldType)) {
            c.Class = TClass::Number;
        } else if (IsBlobFieldType(c.FieldType)) {
            c.Class = TClass::BinaryLob;
            FHasLob = FHasBinaryLob = true;
        } else if (IsMemoFieldType(c.FieldType)) {
            c.Class = TClass::TextLob;
            FHasLob = true;
        }
        // Integer and Scale apply only to numbers. A whole column gets no scale, and -1 means the
        // scale check is skipped.
        c.Integer =
            c.Class == TClass::Number && (IsIntegerFieldType(c.FieldType) || IsIntegerTypeText(c.DBType));
        c.Scale = c.Class == TClass::Number && !c.Integer ? FixedPointScale(c.DBType) : -1;
        // The notation is detected again from the first value after each Prepare.
        c.NumberFormat = TNumberFormat::nfUndefined;
        BuildValueExpression(c);
    }
}

bool TSqlCreator::IsLobColumn(size_t column) const {
    const TClass k = FColumns.at(column).Class;
    return k == TClass::TextLob || k == TClass::BinaryLob;
}

void TSqlCreator::BuildValueExpression(TColumn& column) const {
    const std::string param = ":" + column.ParamName;
    std::string expression;
    // A column without a database type gets its parameter bare, so both head and tail come out
    // empty.
    if (column.DBType.empty()) {
        expression = param;
    } else if (column.Class == TClass::TextLob || column.Class == TClass::BinaryLob) {
        expression = FHelper->GetLobValueExpression(column.ParamName, column.DBType);
    } else if (column.Class == TClass::Date) {
        // Date columns get their head and tail written directly by DateExpression, not by
        // splitting an expression.
        DateExpression(column, column.ExprHead, column.ExprTail);
        return;
    } else {
        expression = FHelper->GetValueExpression(column.ParamName, column.DBType);
    }
    // The helper's expression is split at ":" plus the parameter name. An expression such as
    // "f(:p_a_0)" gives head "f(" and tail ")".
    SplitAround(expression, param, column.ExprHead, column.ExprTail);
}

std::string TSqlCreator::DateExpression(const TColumn& column, std::string& head, std::string& tail) const {
    head.clear();
    tail.clear();
    // With no database type, or a dialect that does not convert text to a date through a function,
    // there is no wrapper. The quoted date text goes in as it is.
    if (column.DBType.empty() || !FHelper->UsesStringToDateFunction())
        return {};
    // Without field types, every date column is treated as ftDateTime.
    const TFieldType fieldType =
        FTableStruct->FieldTypes.IsEmpty() ? TFieldType::ftDateTime : column.FieldType;
    // Values of "detect per record" are read here and sent in the database's own text.
    if (SameText(Trim(column.DateFormat), kDetectPerRecord))
        return {};
    const std::string format = DateParser().GetStatementFormat(column.DateFormat, fieldType);
    const std::string trimmed = Trim(format);
    if (trimmed.empty() || SameText(trimmed, "auto detect"))
        return {};
    // A statement format holding the word ParamName marks where the value goes. The text before it
    // becomes the head, and the text after its 9 characters the tail.
    if (const size_t pos = format.find("ParamName"); pos != std::string::npos) {
        head = format.substr(0, pos);
        tail = format.substr(pos + 9);
        return {};
    }
    // Otherwise the value goes into the dialect's conversion function as its first argument, with
    // the format as its second.
    head = FHelper->GetStringToDateFunction(fieldType) + "(";
    // The format text is a literal of its own and is escaped like any other.
    tail = ",'" + FHelper->EscapeString(format) + "')";
    return {};
}

std::string TSqlCreator::GetQualifiedTableName() const {
    return Helper().GetQualifiedName(FTableStruct->SchemaName, FTableStruct->TableName);
}

TStatementKind TSqlCreator::StatementKindOfLoadType() const {
    // Compared without case. Any other load type, including an empty one, builds an insert.
    const std::string lower = LowerCase(FLoadType);
    if (lower == "update")
        return TStatementKind::skUpdate;
    if (lower == "upsert")
        return TStatementKind::skUpsert;
    return TStatementKind::skInsert;
}

std::string TSqlCreator::StatementWithSlots(TStatementKind kind) const {
    const std::string qualified = FHelper->GetQualifiedName(FSchema, FTable);
    std::vector<std::string> names, slots;
    // Column i gets slot i. MakeTemplate passes the heads and tails indexed the same way.
    for (size_t i = 0; i < FColumns.size(); ++i) {
        names.push_back(FColumns[i].Name);
        slots.push_back(TSqlStatementTemplate::Slot(i));
    }
    switch (kind) {
        case TStatementKind::skUpdate: {
            int key = -1;
            for (size_t i = 0; i < FColumns.size(); ++i) {
                // If several columns match, the last one is the key.
                if (SameText(FColumns[i].Name, FUpdateKey))
                    key = static_cast<int>(i);
            }
            // Without a key column the statement would have no condition and change every row.
            if (key < 0)
                throw EVerrandelError("Update key \"" + FUpdateKey + "\" matches no column of " + qualified);
            std::string sql = "update " + qualified + " set ";
            bool first = true;
            for (size_t i = 0; i < FColumns.size(); ++i) {
                // Every column that matches the key without regard to case is left out of the set
                // list, not only the one chosen.
                if (static_cast<int>(i) == key || SameText(FColumns[i].Name, FUpdateKey))
                    continue;
                if (!first)
                    sql += ",";
                first = false;
                sql += FHelper->QuoteName(FColumns[i].Name) + "=" + slots[i];
            }
            const auto k = static_cast<size_t>(key);
            // Gives "update T set a=<slot 0>", then CRLF and "where id=<slot 1> " when column 1 is
            // the key.
            return sql + "\r\nwhere " + FHelper->QuoteName(FColumns[k].Name) + "=" + slots[k] + " ";
        }
        case TStatementKind::skUpsert: {
            // The key is matched without regard to case; the dialect gets the column's own name.
            std::string key = FUpdateKey;
            for (const TColumn& c : FColumns) {
                if (SameText(c.Name, FUpdateKey))
                    key = c.Name;
            }
            // The dialect builds its upsert from the slots and column names in column order.
            return FHelper->GetUpsertSql(FSchema, FTable, slots, names, key);
        }
        case TStatementKind::skInsert:
            break;
    }
    std::string values;
    // The values list has one slot per column, separated by commas with no blanks.
    for (size_t i = 0; i < slots.size(); ++i) values += (i ? "," : "") + slots[i];
    return "insert into " + qualified + " (" + FHelper->JoinQuotedNames(names) + ") \r\n  values (" + values +
           ") ";
}

// The head of a multi-row insert, without a values row. ValuesRowTemplate gives each row's " (...)
// ".
std::string TSqlCreator::InsertValuesHead() const {
    std::vector<std::string> names;
    for (const TColumn& c : FColumns) names.push_back(c.Name);
    return "insert into " + Helper().GetQualifiedName(FSchema, FTable) + " (" +
           FHelper->JoinQuotedNames(names) + ") \r\n  values";
}

// Uses the same slot numbering and the same heads and tails as MakeTemplate, but only for one
// parenthesised row.
TSqlStatementTemplate TSqlCreator::ValuesRowTemplate() const {
    std::string row = " (";
    std::vector<std::string> heads, tails;
    for (size_t i = 0; i < FColumns.size(); ++i) {
        row += (i ? "," : "") + TSqlStatementTemplate::Slot(i);
        heads.push_back(FColumns[i].ExprHead);
        tails.push_back(FColumns[i].ExprTail);
    }
    return TSqlStatementTemplate(row + ") ", std::move(heads), std::move(tails));
}

TSqlStatementTemplate TSqlCreator::MakeTemplate(TStatementKind kind) const {
    std::vector<std::string> heads, tails;
    for (const TColumn& c : FColumns) {
        heads.push_back(c.ExprHead);
        tails.push_back(c.ExprTail);
    }
    return TSqlStatementTemplate(StatementWithSlots(kind), std::move(heads), std::move(tails));
}

TSqlStatementTemplate TSqlCreator::BuildTemplate(TStatementKind kind) const {
    // Helper() is called only for its error, so a missing structure fails with that message. No
    // Prepare is done here: the caller must have prepared.
    if (!FHelper)
        Helper();
    return MakeTemplate(kind);
}

std::string TSqlCreator::BuildStatement() {
    // Prepares again, then fills each slot with ":" and the parameter name, with the column's own
    // head and tail.
    Prepare();
    std::vector<std::string> params;
    for (const TColumn& c : FColumns) params.push_back(":" + c.ParamName);
    return MakeTemplate(StatementKindOfLoadType()).Render(params);
}

std::string TSqlCreator::BuildInsertWithParams() {
    Prepare();
    std::vector<std::string> heads(FColumns.size()), tails(FColumns.size()), params;
    for (const TColumn& c : FColumns) params.push_back(":" + c.ParamName);
    // Unlike BuildStatement, this passes empty heads and tails, and it always builds an insert
    // whatever the load type.
    return TSqlStatementTemplate(StatementWithSlots(TStatementKind::skInsert), heads, tails).Render(params);
}

bool TSqlCreator::IsNullValue(size_t column, std::string_view value) const {
    const TColumn& c = FColumns.at(column);
    // An empty null text, or one that is exactly "NULL", never matches here. Any other matches
    // without case, so a null text "none" matches "NONE".
    return !c.NullText.empty() && c.NullText != "NULL" && SameText(c.NullText, value);
}

bool TSqlCreator::IsNullToken(size_t column, std::string_view value) const {
    if (IsNullValue(column, value))
        return true;
    // Generic null texts count only for number, date and boolean columns. A text column keeps them
    // as strings.
    if (!IsNullText(value))
        return false;
    const TColumn& c = FColumns[column];
    return c.Class == TClass::Number || c.Class == TClass::Date || c.FieldType == TFieldType::ftBoolean;
}

bool TSqlCreator::IsEmptyDateValue(size_t column, std::string_view value) const {
    if (!IsEmptyDate(value))
        return false;
    // When the source column is not a date type, or its type is unknown, the 1899-12-31 and
    // 1900-01-01 texts count as empty. From a date-typed source they are real dates and are kept.
    if (column >= FSourceTypes.size() || !IsDateFieldType(FSourceTypes[column]))
        return true;
    for (std::string_view date : {"1899-12-31", "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00"}) {
        if (value == date)
            return false;
    }
    return true;
}

bool TSqlCreator::IsEmptyDate(std::string_view value) {
    // Only "N/A" is matched without case. The rest must match exactly.
    if (value.empty() || SameText(value, "N/A"))
        return true;
    for (std::string_view empty :
         {"-", "--", "null", "1899-12-31", "1899-12-31 00:00:00", "1900-01-01", "1900-01-01 00:00:00",
          "0000-00-00 00:00:00.0", "00-00-0000", "0/0/0 0:0:0.0"}) {
        if (value == empty)
            return true;
    }
    return false;
}

bool TSqlCreator::HasFieldDBType(std::string_view typeText) const {
    for (const TColumn& c : FColumns) {
        // Compared exactly, with case.
        if (c.DBType == typeText)
            return true;
    }
    return false;
}

bool TSqlCreator::DetectsPerRecord(size_t column) const {
    return SameText(Trim(FColumns.at(column).DateFormat), kDetectPerRecord);
}

std::string TSqlCreator::ConvertDate(size_t column, std::string_view value) {
    // A per-record column gets the canonical text. Other columns are converted by the date parser
    // with the column's format.
    if (DetectsPerRecord(column)) {
        std::string text;
        CanonicalDateTo(column, value, text);
        return text;
    }
    return DateParser().ConvertValue(value, FColumns.at(column).DateFormat);
}

void TSqlCreator::CanonicalDateTo(size_t column, std::string_view value, std::string& out) {
    const TColumn& c = FColumns.at(column);
    // A value already in the standard shape of its own format is copied unchanged. Date-only and
    // time-only columns are always reparsed so they can be reshaped.
    if (c.FieldType != TFieldType::ftTime && c.FieldType != TFieldType::ftDate &&
        IsStandardDateTime(value, c.DateFormat)) {
        out.assign(value);
        return;
    }
    // A buffer reused from call to call to receive the pattern that ReadDate chose.
    std::string& pattern = FDatePattern;
    const TDateTimeValue dt = ReadDate(column, value, pattern);
    out.clear();
    if (c.FieldType != TFieldType::ftTime) {
        AppendParts(out, dt.Year, 4, '-', dt.Month, dt.Day);
        // A date column at midnight keeps only its date. Any time part makes it a full date and
        // time.
        if (c.FieldType == TFieldType::ftDate && dt.Hour == 0 && dt.Minute == 0 && dt.Second == 0 &&
            dt.Millisecond == 0)
            return;
        out += ' ';
    }
    AppendParts(out, dt.Hour, 2, ':', dt.Minute, dt.Second);
    // The parsed value keeps milliseconds; a format with a fraction keeps every digit given (no
    // other token of a pattern or of its database notation holds an "f").
    if (pattern.find('f') != std::string::npos) {
        const size_t dot = value.rfind('.');
        const size_t first = dot == std::string_view::npos ? value.size() : dot + 1;
        size_t last = first;
        while (last < value.size() && last - first < 6 && value[last] >= '0' && value[last] <= '9') ++last;
        if (last > first) {
            out += '.';
            out.append(value.substr(first, last - first));
        }
    } else if (dt.Millisecond != 0) {
        // Otherwise nonzero milliseconds are written with three digits.
        out += FormatDateTime(".zzz", dt);
    }
}

std::string TSqlCreator::ParseNumber(size_t column, std::string_view value, std::string_view target) {
    TColumn& c = FColumns.at(column);
    // The notation is detected from the first value that reaches here and kept for the column
    // until the next Prepare. Later values are converted with it whatever they look like.
    if (c.NumberFormat == TNumberFormat::nfUndefined) {
        c.NumberFormat = FNumberParser.DetectNumberFormat(value);
        TLog::Global().Debug("In TSqlCreator.ParseNumber, " + c.Name + " => " +
                             std::string(NumberFormatName(c.NumberFormat)));
    }
    return FNumberParser.ConvertNumber(value, c.NumberFormat, target);
}

namespace {

bool HasLineBreak(std::string_view text) {
    return text.find('\n') != std::string_view::npos || text.find('\r') != std::string_view::npos;
}

// Digits with an optional leading "-" and at most one "." between digits: a text that the normal
// notation gives back unchanged.
bool IsSimpleDecimal(std::string_view text) {
    // "-12.5" and "7" qualify. "12.", ".5", "+1" and "-" do not.
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t first = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == first)
        return false;
    if (i == text.size())
        return true;
    if (text[i] != '.' || ++i == text.size())
        return false;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i == text.size();
}

}  // namespace

std::string TSqlCreator::ExactNumber(size_t column, std::string_view value, std::string_view target) {
    // The usual database value skips the notation's parser, which would give it back as it is.
    std::string number = FColumns.at(column).NumberFormat == TNumberFormat::nfNormal && IsSimpleDecimal(value)
                             ? std::string(value)
                             : ParseNumber(column, value, target);
    if (!IsPlainNumber(number))
        throw EConvertError("'" + std::string(value) + "' is not a valid number");
    const TColumn& c = FColumns[column];
    if (c.Integer) {
        const size_t dot = number.find('.');
        const bool exponent = ExponentAt(number) != std::string_view::npos;
        // With an exponent, the value is checked as a long double. "1.5e1" passes, since 15 is
        // whole, but the text keeps its exponent.
        if (exponent) {
            const long double v = std::strtold(number.c_str(), nullptr);
            if (v != std::floor(v))
                throw EConvertError("'" + std::string(value) + "' has a fractional part; " + c.Name +
                                    " holds whole numbers");
        } else if (dot != std::string::npos) {
            // "12.000" becomes "12", while "12.50" fails its row.
            if (number.find_first_not_of('0', dot + 1) != std::string::npos)
                throw EConvertError("'" + std::string(value) + "' has a fractional part; " + c.Name +
                                    " holds whole numbers");
            number.resize(dot);
            // A number with nothing before the point is completed: ".0" becomes "0" and "-.0"
            // becomes "-0".
            if (number.empty() || number == "-" || number == "+")
                number += "0";
        }
    } else if (c.Scale >= 0 && FractionDigitsNeeded(number) > c.Scale) {
        // The server would round it with no more than a note: a value that does not fit its
        // column fails its row.
        throw EConvertError("'" + std::string(value) + "' has more digits after the point than " + c.Name +
                            " (" + c.DBType + ") holds; it would be rounded");
    }
    return number;
}

TDateTimeValue TSqlCreator::ReadDate(size_t column, std::string_view value, std::string& pattern) {
    TColumn& c = FColumns.at(column);
    if (DetectsPerRecord(column)) {
        // A per-record column detects each value's format without storing it. Any other column
        // stores the format it detects from its first value and reuses it until ClearDateFormats.
        pattern = DateParser().DetectValueFormat(value);
    } else {
        if (c.DateFormat.empty())
            c.DateFormat = DateParser().DetectValueFormat(value);
        pattern = c.DateFormat;
    }
    // An offset or the ISO "Z" is matched and dropped: the value keeps its date and time as
    // written, as the formats with a time zone do.
    return DateParser().ParseDateTimeStrict(value, pattern);
}

TDateTimeValue TSqlCreator::ParseDateTime(size_t column, std::string_view value) {
    std::string pattern;
    return ReadDate(column, value, pattern);
}

void TSqlCreator::ClearDateFormats() {
    for (size_t i = 0; i < FColumns.size(); ++i) {
        // Configured formats are cleared as well, so every such column detects its format again
        // from its next value.
        if (!DetectsPerRecord(i))
            FColumns[i].DateFormat.clear();
    }
}

std::string TSqlCreator::NumberLiteral(size_t column, std::string_view value) {
    // Copies only when line breaks must become blanks or the number stands in parentheses.
    std::string copy;
    std::string_view v = value;
    if (HasLineBreak(v)) {
        copy = ReplaceLineBreaks(v);
        v = copy;
    }
    const std::string_view r = TrimView(v);
    // The trimmed text is compared, and blank and the listed placeholders become SQL null, without
    // regard to case.
    if (r.empty() || r == "-" || r == "--" || SameText(r, "null") || SameText(r, "n/a") ||
        SameText(r, "na") || SameText(r, "nan"))
        return "null";
    // Parentheses are found on the trimmed text, but their contents are taken from the untrimmed
    // text: "(12)" gives "12".
    if (r.find('(') != std::string_view::npos) {
        copy = InsideParentheses(v);
        v = copy;
    }
    return ExactNumber(column, v, "SQL");
}

TColumnLiteral TSqlCreator::LiteralValue(size_t column, std::string_view value) {
    TColumnLiteral literal;
    LiteralValueTo(column, value, literal);
    return literal;
}

void TSqlCreator::QuotedLiteralTo(std::string_view text, std::string& out) {
    // text never points into out: out is a row's literal, text a value or a converted date.
    out.assign(1, '\'');
    // Escaping is the dialect helper's, applied between the quotes.
    FHelper->AppendEscaped(text, out);
    out += '\'';
}

void TSqlCreator::LiteralValueTo(size_t column, std::string_view value, TColumnLiteral& out) {
    const TColumn& c = FColumns.at(column);
    // Null tokens are tested first, on the untrimmed value and before any class is considered.
    if (IsNullToken(column, value)) {
        NullLiteralTo(out);
        return;
    }
    const std::string_view v = value;
    out.WholeExpression = false;
    switch (c.Class) {
        case TClass::Date: {
            // Line breaks count as blanks; the value is copied only when it has some.
            std::string copy;
            std::string_view text = v;
            if (HasLineBreak(text)) {
                copy = ReplaceLineBreaks(text);
                text = copy;
            }
            // Case matters to neither test: the only empty-date texts with letters are "null"
            // and "N/A", and the current-date keyword is kept in lower case.
            const std::string_view r = TrimView(text);
            // An empty-date text or "null" becomes a bare null and is marked as a whole
            // expression.
            if (IsEmptyDateValue(column, r) || SameText(r, "null")) {
                out.Text.assign("null");
                out.WholeExpression = true;
                return;
            }
            // The current-date keyword is written in its lower-case form and marked as a whole
            // expression.
            if (!FCurrentDateKeyword.empty() && SameText(r, FCurrentDateKeyword)) {
                out.Text.assign(FCurrentDateKeyword);
                out.WholeExpression = true;
                return;
            }
            // Any other date is converted first, then quoted and escaped.
            QuotedLiteralTo(ConvertDate(column, text), out.Text);
            return;
        }
        case TClass::Number:
            // A boolean field that is classed as a number is handled by the boolean branch below.
            if (c.FieldType == TFieldType::ftBoolean)
                break;
            out.Text = NumberLiteral(column, v);
            // A literal without an exponent is an exact decimal, whose fraction the server cuts
            // at a fixed number of digits (a double of 1e-300 would arrive as 0); with one it is
            // read as the floating-point number it is.
            if ((c.FieldType == TFieldType::ftFloat || c.FieldType == TFieldType::ftSingle ||
                 c.FieldType == TFieldType::ftExtended) &&
                out.Text != "null" && ExponentAt(out.Text) == std::string_view::npos)
                out.Text += "e0";
            return;
        default:
            break;
    }
    if (c.FieldType == TFieldType::ftBoolean) {
        // A blank boolean becomes null, with WholeExpression left false.
        if (Trim(v).empty()) {
            out.Text.assign("null");
            return;
        }
        const std::string number = ParseNumber(column, Trim(v), "SQL");
        if (!IsPlainNumber(number))
            throw EConvertError("'" + std::string(v) + "' is not a valid boolean");
        // Any nonzero value is true. "0.5" is true, so it is written as '1' outside PostgreSQL.
        const bool truth = std::strtod(number.c_str(), nullptr) != 0;
        long long whole = 0;
        if (FPostgres) {
            out.Text.assign(truth ? "True" : "False");
        } else if (TryStrToInt64(number, whole)) {
            // A whole number is kept: MySQL's boolean is a TINYINT that holds any of them.
            out.Text = std::to_string(whole);
        } else {
            out.Text.assign(1, truth ? '1' : '0');
        }
        return;
    }
    // Text and LOB columns, and columns of any other class, are written as quoted, escaped
    // strings.
    QuotedLiteralTo(v, out.Text);
}

void TSqlCreator::SetNumberFieldTypes(const std::map<std::string, TFieldType>& fieldTypes) {
    // Replaces the list. If no type given is a number type, Prepare falls back to the structure's
    // NumberFields, and the list is read only when the structure has no field types.
    FExtraNumberColumns.clear();
    for (const auto& [name, type] : fieldTypes) {
        if (IsNumberFieldType(type))
            FExtraNumberColumns.push_back(name);
    }
}

void TSqlCreator::DetectDateFormatsForFile(const TSampleRows& rows) {
    FTableStruct->ReadSourceSampleForToFile(rows);
}

}  // namespace verrandel
