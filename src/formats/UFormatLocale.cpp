#include "formats/UFormatLocale.h"

#include <langinfo.h>
#include <locale.h>

namespace verrandel {

std::string TFixedFormatLocale::ShortMonthName(int month) const {
    return (month >= 1 && month <= 12) ? FShortMonthNames[size_t(month - 1)] : std::string();
}

namespace {

class TSystemFormatLocale final : public IFormatLocale {
public:
    TSystemFormatLocale() {
        locale_t loc = newlocale(LC_ALL_MASK, "", locale_t(0));
        if (loc == locale_t(0)) {
            loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
        }
        const char* radix = nl_langinfo_l(RADIXCHAR, loc);
        FValues.FDecimalSeparator = (radix && radix[0] != '\0' && radix[1] == '\0') ? radix[0] : '.';
        FValues.FAmDesignator = nl_langinfo_l(AM_STR, loc);
        FValues.FPmDesignator = nl_langinfo_l(PM_STR, loc);
        static const nl_item months[12] = {ABMON_1, ABMON_2, ABMON_3, ABMON_4,  ABMON_5,  ABMON_6,
                                           ABMON_7, ABMON_8, ABMON_9, ABMON_10, ABMON_11, ABMON_12};
        for (size_t i = 0; i < 12; ++i) {
            FValues.FShortMonthNames[i] = nl_langinfo_l(months[i], loc);
        }
        freelocale(loc);
    }
    char DecimalSeparator() const override { return FValues.DecimalSeparator(); }
    std::string AmDesignator() const override { return FValues.AmDesignator(); }
    std::string PmDesignator() const override { return FValues.PmDesignator(); }
    std::string ShortMonthName(int month) const override { return FValues.ShortMonthName(month); }

private:
    TFixedFormatLocale FValues;
};

}  // namespace

const IFormatLocale& SystemFormatLocale() {
    static const TSystemFormatLocale locale;
    return locale;
}

}  // namespace verrandel
