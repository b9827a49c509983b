#include "formats/URegex.h"

#include "platform/UErrors.h"

#include <fmt/format.h>

namespace verrandel {

TRegex::TRegex(std::string_view expression) : FExpression(expression) {
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    FCode.reset(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(FExpression.data()), FExpression.size(), 0,
                              &errorCode, &errorOffset, nullptr));
    if (!FCode) {
        PCRE2_UCHAR buffer[256];
        pcre2_get_error_message(errorCode, buffer, sizeof buffer);
        throw EVerrandelError(fmt::format("Invalid regular expression \"{}\" at offset {}: {}", FExpression,
                                          errorOffset, reinterpret_cast<const char*>(buffer)));
    }
    FJit = pcre2_jit_compile(FCode.get(), PCRE2_JIT_COMPLETE) == 0;
    uint32_t count = 0;
    pcre2_pattern_info(FCode.get(), PCRE2_INFO_CAPTURECOUNT, &count);
    FGroupCount = static_cast<int>(count);
    FMatchData.reset(pcre2_match_data_create_from_pattern(FCode.get(), nullptr));
    if (!FMatchData) {
        throw EVerrandelError("Out of memory creating regular expression match data");
    }
}

bool TRegex::Search(std::string_view subject) const {
    const auto* text = reinterpret_cast<PCRE2_SPTR>(subject.data());
    int rc = FJit ? pcre2_jit_match(FCode.get(), text, subject.size(), 0, 0, FMatchData.get(), nullptr)
                  : pcre2_match(FCode.get(), text, subject.size(), 0, 0, FMatchData.get(), nullptr);
    if (rc <= 0) {
        FLastGroups = 0;
        return false;
    }
    FSubject = subject;
    FLastGroups = rc - 1;
    return true;
}

std::string_view TRegex::Group(int i) const {
    if (i < 1 || i > FLastGroups) {
        return {};
    }
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(FMatchData.get());
    PCRE2_SIZE start = ovector[2 * i];
    PCRE2_SIZE end = ovector[2 * i + 1];
    if (start == PCRE2_UNSET || end < start) {
        return {};
    }
    return FSubject.substr(start, end - start);
}

size_t TRegex::MatchStart() const {
    return pcre2_get_ovector_pointer(FMatchData.get())[0];
}

size_t TRegex::MatchEnd() const {
    return pcre2_get_ovector_pointer(FMatchData.get())[1];
}

}  // namespace verrandel
