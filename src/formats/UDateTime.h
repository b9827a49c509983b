#pragma once
// A plain calendar date-time value, its spreadsheet serial-number form and a small layout
// formatter. "Now" comes from the platform clock (platform/UClock.h).
#include <optional>
#include <string>
#include <string_view>

#include "platform/UClock.h"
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

// The clock's current local time as a value.
TDateTimeValue NowFrom(const IClock& clock);

}  // namespace verrandel
