#pragma once
// The user's locale facts the program shows or uses in stamps: decimal separator, time
// separator and the language's display name. Taken from the process environment (LC_ALL,
// LC_NUMERIC, LC_TIME, LANG); tests pin them with TScopedLocale. SQL literals never use these:
// they always write ".".
#include <string>

namespace verrandel {

class ILocale {
public:
    virtual ~ILocale() = default;
    virtual std::string DecimalSeparator() const = 0;
    virtual std::string TimeSeparator() const = 0;
    // English display name of the language, e.g. "German (DE)" or "English".
    virtual std::string LanguageName() const = 0;
};

// The locale in use (the process locale unless a test replaced it).
const ILocale& Locale();
// Replaces the locale in use; nullptr restores the process locale. Not owned.
void SetLocale(const ILocale* locale);

// The process locale: read once from the environment when first asked.
class TProcessLocale : public ILocale {
public:
    TProcessLocale();
    std::string DecimalSeparator() const override { return FDecimalSeparator; }
    std::string TimeSeparator() const override { return FTimeSeparator; }
    std::string LanguageName() const override { return FLanguageName; }

    // The time separator found in a strftime time format ("%H:%M:%S" gives ":").
    static std::string TimeSeparatorOf(const std::string& timeFormat);
    // "de_DE.UTF-8" gives "German (DE)"; "C", "POSIX" and "" give "English".
    static std::string LanguageNameOf(const std::string& localeName);

private:
    std::string FDecimalSeparator;
    std::string FTimeSeparator;
    std::string FLanguageName;
};

// A locale with given facts; for tests.
class TFixedLocale : public ILocale {
public:
    TFixedLocale(std::string decimalSeparator, std::string timeSeparator, std::string languageName)
        : FDecimal(std::move(decimalSeparator)),
          FTime(std::move(timeSeparator)),
          FLanguage(std::move(languageName)) {}
    std::string DecimalSeparator() const override { return FDecimal; }
    std::string TimeSeparator() const override { return FTime; }
    std::string LanguageName() const override { return FLanguage; }

private:
    std::string FDecimal;
    std::string FTime;
    std::string FLanguage;
};

// Installs a locale for the lifetime of the guard, then restores the previous one.
class TScopedLocale {
public:
    explicit TScopedLocale(const ILocale& locale);
    ~TScopedLocale();
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

private:
    const ILocale* FPrevious;
};

}  // namespace verrandel
