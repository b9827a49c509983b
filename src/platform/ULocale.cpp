/*
 * Supplies the program's locale facts through one process-wide pointer: Locale returns the
 * installed ILocale or, when none is installed, a TProcessLocale built on first use.
 * TProcessLocale reads the decimal and time separators from the locale the environment names, and
 * derives a display name for the language from the locale name. TScopedLocale installs another
 * locale for its lifetime and then restores the previous pointer.
 */
#include "platform/ULocale.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cstdlib>
#include <utility>

#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// Null means the process locale. Loads and stores of the pointer are atomic, but the locale it
// points to is owned by the caller.
std::atomic<const ILocale*> GLocale{nullptr};

// Returns the first variable that is set and not empty, so the order of names gives the
// precedence, LC_ALL first.
const char* EnvFirst(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') {
            return value;
        }
    }
    return "";
}

struct TLanguage {
    const char* Code;
    const char* Name;
};

// Codes map to English names; a code missing from this table is shown as the code itself.
constexpr TLanguage kLanguages[] = {
    {"ar", "Arabic"},     {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"cs", "Czech"},    {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},     {"en", "English"},    {"es", "Spanish"},  {"et", "Estonian"},
    {"fi", "Finnish"},    {"fr", "French"},    {"he", "Hebrew"},     {"hr", "Croatian"}, {"hu", "Hungarian"},
    {"id", "Indonesian"}, {"is", "Icelandic"}, {"it", "Italian"},    {"ja", "Japanese"}, {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},   {"nb", "Norwegian"},  {"nl", "Dutch"},    {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"}, {"ru", "Russian"},
    {"sk", "Slovak"},     {"sl", "Slovenian"}, {"sr", "Serbian"},    {"sv", "Swedish"},  {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"zh", "Chinese"},
};

}  // namespace

const ILocale& Locale() {
    // A function-local static, so the environment is read once, on the first call, even while a
    // test locale is installed.
    static const TProcessLocale processLocale;
    const ILocale* locale = GLocale.load();
    return locale != nullptr ? *locale : processLocale;
}

void SetLocale(const ILocale* locale) {
    GLocale.store(locale);
}

TProcessLocale::TProcessLocale() : FDecimalSeparator("."), FTimeSeparator(":") {
    // newlocale with "" reads LC_ALL / LC_NUMERIC / LC_TIME / LANG; a locale that is not
    // installed leaves the C defaults.
    if (locale_t loc = ::newlocale(LC_NUMERIC_MASK | LC_TIME_MASK, "", static_cast<locale_t>(nullptr))) {
        const char* radix = ::nl_langinfo_l(RADIXCHAR, loc);
        if (radix != nullptr && *radix != '\0') {
            FDecimalSeparator = radix;
        }
        const char* timeFormat = ::nl_langinfo_l(T_FMT, loc);
        if (timeFormat != nullptr) {
            FTimeSeparator = TimeSeparatorOf(timeFormat);
        }
        ::freelocale(loc);
    }
    FLanguageName = LanguageNameOf(EnvFirst({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

std::string TProcessLocale::TimeSeparatorOf(const std::string& timeFormat) {
    for (size_t i = 0; i < timeFormat.size(); ++i) {
        const char c = timeFormat[i];
        if (c == '%') {
            // %E and %O modify the conversion that follows, so both characters are skipped.
            if (i + 1 < timeFormat.size() && (timeFormat[i + 1] == 'E' || timeFormat[i + 1] == 'O')) {
                ++i;
            }
            ++i;
            continue;
        }
        if (c != ' ') {
            // The separator is the run of literal characters between two conversions.
            size_t end = i;
            while (end < timeFormat.size() && timeFormat[end] != '%' && timeFormat[end] != ' ') {
                ++end;
            }
            // Example: "%I.%M.%S %p" gives "."; "%T" has no literal characters and falls through
            // to ":".
            return timeFormat.substr(i, end - i);
        }
    }
    return ":";
}

std::string TProcessLocale::LanguageNameOf(const std::string& localeName) {
    // Drops the codeset and the modifier, so "de_DE.UTF-8" and "de_DE@euro" both become "de_DE".
    const std::string name = localeName.substr(0, localeName.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX") {
        return "English";
    }
    const size_t underscore = name.find('_');
    const std::string code = LowerCase(name.substr(0, underscore));
    std::string language = code;
    for (const auto& entry : kLanguages) {
        if (code == entry.Code) {
            language = entry.Name;
            break;
        }
    }
    if (underscore != std::string::npos && underscore + 1 < name.size()) {
        // The territory is appended as written: "pt_BR" gives "Portuguese (BR)", and an unlisted
        // "xx_YY" gives "xx (YY)".
        language += " (" + name.substr(underscore + 1) + ")";
    }
    return language;
}

// Saves the previous pointer, which may be null, so nested guards restore in reverse order.
TScopedLocale::TScopedLocale(const ILocale& locale) : FPrevious(GLocale.load()) {
    SetLocale(&locale);
}

TScopedLocale::~TScopedLocale() {
    SetLocale(FPrevious);
}

}  // namespace verrandel
