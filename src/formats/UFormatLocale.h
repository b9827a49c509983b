#pragma once
// The parts of the user's locale that value conversion depends on, behind an interface so tests
// can pin them. SQL literals never take their decimal separator from here: they always use ".".
#include <array>
#include <string>

namespace verrandel {

class IFormatLocale {
public:
    virtual ~IFormatLocale() = default;
    virtual char DecimalSeparator() const = 0;
    // The texts the locale prints for 11:00 and 13:00.
    virtual std::string AmDesignator() const = 0;
    virtual std::string PmDesignator() const = 0;
    // Short month name, month 1 to 12.
    virtual std::string ShortMonthName(int month) const = 0;
};

// Fixed values, English by default; tests and callers set the fields they need.
class TFixedFormatLocale final : public IFormatLocale {
public:
    char FDecimalSeparator = '.';
    std::string FAmDesignator = "AM";
    std::string FPmDesignator = "PM";
    std::array<std::string, 12> FShortMonthNames{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

    char DecimalSeparator() const override { return FDecimalSeparator; }
    std::string AmDesignator() const override { return FAmDesignator; }
    std::string PmDesignator() const override { return FPmDesignator; }
    std::string ShortMonthName(int month) const override;
};

// The process locale (LC_ALL / LC_NUMERIC / LC_TIME / LANG), read once on first use; the "C"
// locale when the environment names a locale the system does not have.
const IFormatLocale& SystemFormatLocale();

}  // namespace verrandel
