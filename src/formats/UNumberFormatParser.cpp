#include "formats/UNumberFormatParser.h"

#include <fmt/format.h>

#include "formats/UDateTime.h"
#include "formats/UFormatText.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits, "E", digits: an exponent such as 1E5, although every character is a hexadecimal digit.
bool IsExponentNumber(std::string_view value) {
    size_t e = value.find('E');
    if (e == std::string_view::npos || e == 0 || e + 1 == value.size()) {
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        if (i != e && !IsDigit(value[i])) {
            return false;
        }
    }
    return true;
}

bool IsHexNumber(std::string_view value) {
    bool letter = false;
    for (char c : value) {
        if (!IsHexDigit(c)) {
            return false;
        }
        letter = letter || c >= 'A';
    }
    return letter && !IsExponentNumber(value);
}

bool IsNethedland(std::string_view value, char decimalSeparator) {
    if (value.ends_with('-')) {
        return true;
    }
    size_t comma = value.find(',');
    if (comma == std::string_view::npos) {
        return false;
    }
    std::string_view after = value.substr(comma + 1);
    // A "." after the comma makes the comma a thousands separator (1,234.5).
    if (after.empty() || after.find('.') != std::string_view::npos) {
        return false;
    }
    if (after.size() == 3) {
        return value.substr(0, comma) == "0" || decimalSeparator == ',';
    }
    return after.find(',') == std::string_view::npos;
}

bool AllDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// Digits, plain or in groups of three after a first group of one to three, separated by sep
// ("1234", "1,234", "12,345,678").
bool IsGroupedInteger(std::string_view s, char sep) {
    size_t pos = s.find(sep);
    if (pos == std::string_view::npos) {
        return AllDigits(s);
    }
    if (pos > 3 || !AllDigits(s.substr(0, pos))) {
        return false;
    }
    while (pos != std::string_view::npos) {
        const std::string_view group = s.substr(pos + 1, 3);
        if (group.size() != 3 || !AllDigits(group)) {
            return false;
        }
        pos += 4;
        if (pos == s.size()) {
            return true;
        }
        if (s[pos] != sep) {
            return false;
        }
    }
    return true;
}

// Decimal-point notation with comma groups of three ("1,234.5", "-12,345", "1,000e3"): the
// number without its commas. A comma anywhere else is no number of this notation ("12,5").
bool NormalWithoutGroups(std::string_view value, std::string& out) {
    const std::string_view v = TrimView(value);
    if (v.find(',') == std::string_view::npos) {
        out.assign(v);
        return true;
    }
    size_t start = v.starts_with('-') || v.starts_with('+') ? 1 : 0;
    size_t end = v.find_first_of(".eE", start);
    if (end == std::string_view::npos) {
        end = v.size();
    }
    if (!IsGroupedInteger(v.substr(start, end - start), ',') ||
        v.find(',', end) != std::string_view::npos) {
        return false;
    }
    out.assign(v.substr(0, start));
    for (char c : v.substr(start)) {
        if (c != ',') {
            out += c;
        }
    }
    return true;
}

// Decimal-comma notation ("7.654,32", "12,5", "0,125", "123-", "-1.000"): dot groups of three,
// one decimal comma, a sign in front or a minus at the end. The number with a decimal point.
bool NethedlandToPoint(std::string_view value, std::string& out) {
    std::string_view v = TrimView(value);
    std::string sign;
    if (v.ends_with('-')) {
        sign = "-";
        v.remove_suffix(1);
    } else if (v.starts_with('-') || v.starts_with('+')) {
        sign.assign(1, v.front());
        v.remove_prefix(1);
    }
    const size_t comma = v.find(',');
    const std::string_view whole = v.substr(0, comma);
    if (!IsGroupedInteger(whole, '.')) {
        return false;
    }
    out = sign;
    for (char c : whole) {
        if (c != '.') {
            out += c;
        }
    }
    if (comma != std::string_view::npos) {
        const std::string_view fraction = v.substr(comma + 1);
        if (!AllDigits(fraction)) {
            return false;
        }
        out += '.';
        out.append(fraction);
    }
    return true;
}

// The content of a value in single or double quotes; blanks around are dropped first.
std::string Unquoted(std::string_view value) {
    std::string_view trimmed = TrimView(value);
    if (trimmed.size() >= 2 && (trimmed.front() == '\'' || trimmed.front() == '"') &&
        trimmed.back() == trimmed.front()) {
        std::string inner = formats::Dequote(trimmed, trimmed.front());
        return Trim(inner);
    }
    return std::string(value);
}

std::string TextAfter(std::string_view value, std::string_view marker) {
    size_t pos = value.find(marker);
    return std::string(pos == std::string_view::npos ? value : value.substr(pos + marker.size()));
}

}  // namespace

std::string_view NumberFormatName(TNumberFormat format) {
    switch (format) {
        case TNumberFormat::nfUndefined:
            return "nfUndefined";
        case TNumberFormat::nfNethedland:
            return "nfNethedland";
        case TNumberFormat::nfBoolean:
            return "nfBoolean";
        case TNumberFormat::nfHex:
            return "nfHex";
        case TNumberFormat::nfDollar:
            return "nfDollar";
        case TNumberFormat::nfNumberInt:
            return "nfNumberInt";
        case TNumberFormat::nfNumberLong:
            return "nfNumberLong";
        case TNumberFormat::nfNormal:
            return "nfNormal";
    }
    return "";
}

TNumberFormatParser::TNumberFormatParser(const IFormatLocale& locale)
    : FDecimalSeparator(locale.DecimalSeparator()) {}

TNumberFormat TNumberFormatParser::DetectNumberFormat(std::string_view quoted) const {
    const std::string content = Unquoted(quoted);
    const std::string_view value = content;
    if (IsNethedland(value, FDecimalSeparator)) {
        return TNumberFormat::nfNethedland;
    }
    const std::string_view trimmed = TrimView(value);
    const std::string lower = LowerCase(trimmed);
    for (std::string_view word : {"true", "false", "y", "n", "yes", "no", "\xE6\x98\xAF", "\xE5\x90\xA6"}) {
        if (lower == word) {
            return TNumberFormat::nfBoolean;
        }
    }
    if (IsHexNumber(value)) {
        return TNumberFormat::nfHex;
    }
    if (trimmed.starts_with("$") || trimmed.starts_with("US$")) {
        return TNumberFormat::nfDollar;
    }
    if (trimmed.starts_with("NumberInt")) {
        return TNumberFormat::nfNumberInt;
    }
    if (trimmed.starts_with("NumberLong")) {
        return TNumberFormat::nfNumberLong;
    }
    return TNumberFormat::nfNormal;
}

std::string TNumberFormatParser::ConvertNumber(std::string_view value, TNumberFormat format,
                                               std::string_view target) const {
    std::string result;
    std::string error;
    if (!TryConvertNumber(value, format, target, result, &error)) {
        throw EConvertError(error);
    }
    return result;
}

bool TNumberFormatParser::TryConvertNumber(std::string_view quoted, TNumberFormat format,
                                           std::string_view target, std::string& result,
                                           std::string* error) const {
    const std::string content = Unquoted(quoted);
    const std::string_view value = content;
    // Both targets follow the same rules: the decimal separator of the result is always ".".
    (void)target;
    std::string r;
    switch (format) {
        case TNumberFormat::nfNethedland:
            // A value of another notation is refused, never re-read ("7.65" is no number here).
            if (!NethedlandToPoint(value, r)) {
                if (error) {
                    *error = fmt::format("'{}' is not a valid number with a decimal comma", value);
                }
                return false;
            }
            break;
        case TNumberFormat::nfBoolean: {
            const std::string lower = LowerCase(TrimView(value));
            r = (lower == "true" || lower == "y" || lower == "yes" || lower == "\xE6\x98\xAF") ? "1" : "0";
            break;
        }
        case TNumberFormat::nfHex: {
            // Read as an unsigned 64-bit integer and printed digit for digit (no double).
            uint64_t number = 0;
            std::string_view digits = TrimView(value);
            for (char c : digits) {
                const int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
                if (d < 0 || number > (UINT64_MAX >> 4)) {
                    if (error) {
                        *error = fmt::format("'${}' is not a valid integer value", value);
                    }
                    return false;
                }
                number = (number << 4) | uint64_t(d);
            }
            r = fmt::format("{}", number);
            break;
        }
        case TNumberFormat::nfDollar:
            r = TextAfter(value, "$");
            r = ReplaceAll(r, ",", "");
            break;
        case TNumberFormat::nfNumberInt:
        case TNumberFormat::nfNumberLong: {
            r = TextAfter(value, format == TNumberFormat::nfNumberInt ? "NumberInt(" : "NumberLong(");
            std::string_view t = TrimView(r);
            if (t.ends_with(')')) {
                r = std::string(t.substr(0, t.size() - 1));
            }
            break;
        }
        case TNumberFormat::nfNormal:
        case TNumberFormat::nfUndefined:
            // Commas only as thousands separators: "12,5" is no number of this notation.
            if (!NormalWithoutGroups(value, r)) {
                if (error) {
                    *error = fmt::format("'{}' is not a valid number with a decimal point", value);
                }
                return false;
            }
            break;
    }
    r = formats::Dequote(r, '\'');
    r = formats::Dequote(r, '"');
    result = Trim(r);
    return true;
}

}  // namespace verrandel
