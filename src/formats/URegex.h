#pragma once
// A compiled PCRE2 regular expression with its own reusable match data. Compiled once and
// JIT-compiled when the platform allows; matching allocates nothing.
#include <memory>
#include <string>
#include <string_view>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace verrandel {

class TRegex {
public:
    // Throws EVerrandelError with PCRE2's message when the expression does not compile.
    explicit TRegex(std::string_view expression);

    TRegex(TRegex&&) noexcept = default;
    TRegex& operator=(TRegex&&) noexcept = default;

    const std::string& Expression() const { return FExpression; }

    // Searches the subject; on success the captures of this match can be read until the next
    // call. Not thread-safe: the match data belongs to the object.
    bool Search(std::string_view subject) const;

    // Number of capture groups of the expression.
    int GroupCount() const { return FGroupCount; }
    // Captures the last successful Search reported (up to the highest group that took part).
    int MatchedGroupCount() const { return FLastGroups; }
    // Capture i (1-based) of the last successful Search; empty when the group did not take part.
    std::string_view Group(int i) const;
    // Offset and length of the whole last match.
    size_t MatchStart() const;
    size_t MatchEnd() const;

private:
    struct TCodeDeleter {
        void operator()(pcre2_code* code) const { pcre2_code_free(code); }
    };
    struct TMatchDataDeleter {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };

    std::string FExpression;
    std::unique_ptr<pcre2_code, TCodeDeleter> FCode;
    std::unique_ptr<pcre2_match_data, TMatchDataDeleter> FMatchData;
    bool FJit = false;
    int FGroupCount = 0;
    mutable std::string_view FSubject;
    mutable int FLastGroups = 0;
};

}  // namespace verrandel
