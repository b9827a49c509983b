#pragma once
// A plain calendar date-time value, its spreadsheet serial-number form, a small layout formatter,
// and the clock that supplies "now". Kept minimal: the platform clock can replace IClock later.
#include <optional>
#include <string>
#include <string_view>

#include "platform/UErrors.h"

namespace verrandel {

// A text that cannot be turned into the value asked for (a date-time, an integer).
class EConvertError : public EVerrandelError {
public:
    using EVerrandelError::EVerrandelError;
};

struct TDateTimeValue {
    int Year = 1900;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;

    bool operator==(const TDateTimeValue&) const = default;
};

// Checks the parts; throws EConvertError "Invalid argument to date encode" or
// "Invalid argument to time encode" when they do not form a date-time (years 1 to 9999).
TDateTimeValue EncodeDateTime(int year, int month, int day, int hour, int minute, int second,
                              int millisecond);
bool IsValidDateTime(const TDateTimeValue& value);

// Spreadsheet serial number: days since 1899-12-30, the fraction being the time of day (rounded
// to the millisecond; the fraction of a negative number counts forward from midnight as well).
// Empty when the number is outside years 1 to 9999 or not finite.
std::optional<TDateTimeValue> DateTimeFromSerial(double serial);

// Formats by a layout of these tokens (case-insensitive): yyyy, yy, mm/m (month), dd/d, hh/h
// (24-hour), nn/n (minutes), ss/s, zzz/z (milliseconds); text in double or single quotes is
// copied without the quotes; every other character is copied as it stands.
std::string FormatDateTime(std::string_view layout, const TDateTimeValue& value);

// The source of the current local time. Tests pass a fixed clock.
class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTimeValue Now() const = 0;
};

// Local wall-clock time of the process.
const IClock& SystemClock();

}  // namespace verrandel
