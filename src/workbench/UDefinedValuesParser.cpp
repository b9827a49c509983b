/*
 * Expands a script text held by pointer in place, resolving DEFINE lines, "&&name" references and
 * "&name" macros. Apply runs four steps in a fixed order: CollectDefines reads name=value words
 * from DEFINE lines, RemoveDefineLines cuts those lines out, ReplaceReferences puts values in
 * place of references, and ReplaceMacros asks the user once for each distinct macro name.
 * FSubstituted holds one flag per character and travels with the text through Substitute, so text
 * that came from a value or an answer is never scanned again. LexText is the shared scanner that
 * tells code from literals and comments. SetText must come first to size the flags to the text.
 */
#include "workbench/UDefinedValuesParser.h"

#include <algorithm>
#include <cstddef>

#include "platform/UStrUtils.h"
#include "platform/UUserPrompt.h"

namespace verrandel {
namespace {

// Only ASCII letters, digits and underscore count; bytes above 127 never do.
bool IsWordChar(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

// A reference name runs over digits, word characters and the vertical bar.
bool IsReferenceChar(char c) {
    return IsWordChar(c) || c == '|';
}

bool IsBlankOrControl(char c) {
    // The unsigned compare makes space and every control byte blank, but leaves bytes of 128 and
    // up as ordinary characters.
    return static_cast<unsigned char>(c) <= ' ';
}

constexpr std::string_view KDefine = "DEFINE";

// One pass over the text telling code from literals, quoted names and comments. DEFINE lines
// (the word DEFINE in code, to the end of its line) are neither: they are reported through
// `defineLine` and skipped, so a quote inside a DEFINE value does not swallow the text after it.
template <class OnDefine>
std::vector<bool> LexText(const std::string& text, bool backslashEscapes, OnDefine defineLine) {
    // Only characters of plain code end up true; characters in comments, literals, quoted names
    // and DEFINE lines stay false.
    std::vector<bool> code(text.size(), false);
    const size_t n = text.size();
    size_t i = 0;
    while (i < n) {
        const char c = text[i];
        // A "--" comment runs to the line break, and the break itself is then scanned as code.
        if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            i = text.find('\n', i);
            i = i == std::string::npos ? n : i;
        } else if (c == '#' && backslashEscapes) {
            i = text.find('\n', i);
            i = i == std::string::npos ? n : i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            // An unclosed block comment runs to the end of the text.
            const size_t end = text.find("*/", i + 2);
            i = end == std::string::npos ? n : end + 2;
        } else if (c == '\'' || c == '"' || c == '`') {
            ++i;
            while (i < n) {
                if (backslashEscapes && text[i] == '\\' && c != '`') {
                    i += 2;
                } else if (text[i] == c) {
                    if (i + 1 < n && text[i + 1] == c) {
                        i += 2;
                    } else {
                        ++i;
                        break;
                    }
                } else {
                    ++i;
                }
            }
        } else if (c == 'D' && text.compare(i, KDefine.size(), KDefine) == 0 &&
                   (i == 0 || !IsWordChar(text[i - 1])) &&
                   (i + KDefine.size() == n || IsBlankOrControl(text[i + KDefine.size()]))) {
            size_t end = text.find('\n', i);
            end = end == std::string::npos ? n : end;
            size_t lineEnd = end;
            // A trailing carriage return is kept out of the line content, so CRLF text does not
            // leave "\r" on the last value, while `end` still points at the line break.
            if (lineEnd > i && text[lineEnd - 1] == '\r') {
                --lineEnd;
            }
            defineLine(i, lineEnd, end);
            i = end;
        } else {
            code[i] = true;
            ++i;
        }
    }
    if (i > n) {  // a backslash at the very end
        i = n;
    }
    return code;
}

}  // namespace

// Splits on blanks and control bytes. Double quotes join blanks into one word and are dropped, so
// `a "b c" d` gives a, "b c" and d. An empty "" pair between words is skipped and yields no empty
// word.
std::vector<std::string> SplitCommandWords(const std::string& text) {
    std::vector<std::string> words;
    size_t i = 0;
    const size_t n = text.size();
    while (true) {
        while (true) {
            while (i < n && IsBlankOrControl(text[i])) {
                ++i;
            }
            if (i + 1 < n && text[i] == '"' && text[i + 1] == '"') {
                i += 2;
            } else {
                break;
            }
        }
        if (i >= n) {
            break;
        }
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !IsBlankOrControl(text[i]))) {
            if (text[i] == '"') {
                quoted = !quoted;
            } else {
                word += text[i];
            }
            ++i;
        }
        words.push_back(std::move(word));
    }
    return words;
}

// A null text clears the state; otherwise every character starts as not substituted.
void TDefinedValuesParser::SetText(std::string* text) {
    FText = text;
    FSubstituted.assign(text != nullptr ? text->size() : 0, false);
}

// Only entries that had an '=' can match, so a bare name on a DEFINE line never resolves. With
// duplicate names the first one collected wins.
const TDefinedValuesParser::TValue* TDefinedValuesParser::FindValue(const std::string& name) const {
    for (const TValue& value : FValues) {
        if (value.HasValue && SameText(value.Name, name)) {
            return &value;
        }
    }
    return nullptr;
}

void TDefinedValuesParser::CollectDefines() {
    FValues.clear();
    if (FText == nullptr) {
        return;
    }
    // Spaces around '=' are squeezed before splitting, and word 0 (DEFINE itself) is skipped. For
    // example, "DEFINE A = 1 B" gives A with value 1 and B with no value.
    LexText(*FText, BackslashEscapes, [this](size_t begin, size_t lineEnd, size_t) {
        std::string line = FText->substr(begin, lineEnd - begin);
        line = ReplaceAll(line, " =", "=");
        line = ReplaceAll(line, "= ", "=");
        const std::vector<std::string> words = SplitCommandWords(line);
        for (size_t w = 1; w < words.size(); ++w) {
            TValue value;
            const size_t eq = words[w].find('=');
            value.Name = words[w].substr(0, eq);
            if (eq != std::string::npos) {
                value.Value = words[w].substr(eq + 1);
                value.HasValue = true;
            }
            FValues.push_back(std::move(value));
        }
    });
}

void TDefinedValuesParser::RemoveDefineLines() {
    if (FText == nullptr) {
        return;
    }
    std::vector<TSpan> spans;
    LexText(*FText, BackslashEscapes, [&spans](size_t begin, size_t, size_t end) {
        // Each span runs from DEFINE to the line break, so any text before DEFINE on the same line
        // stays.
        spans.push_back({begin, end});
    });
    // The line break after a DEFINE line goes with it, so no empty line is left behind.
    for (TSpan& span : spans) {
        if (span.End < FText->size() && (*FText)[span.End] == '\n') {
            ++span.End;
        }
    }
    // Each DEFINE line is replaced by an empty string.
    Substitute(spans, std::vector<std::string>(spans.size()));
}

// Spans must be ascending and must not overlap. Copied characters keep their flags and inserted
// ones are flagged. For example, "a&&X b" with span [1,4) and value "12" becomes "a12 b" with
// flags F T T F F.
void TDefinedValuesParser::Substitute(const std::vector<TSpan>& spans,
                                      const std::vector<std::string>& values) {
    if (spans.empty()) {
        return;
    }
    std::string text;
    std::vector<bool> substituted;
    size_t at = 0;
    for (size_t s = 0; s < spans.size(); ++s) {
        text.append(*FText, at, spans[s].Begin - at);
        substituted.insert(substituted.end(), FSubstituted.begin() + static_cast<std::ptrdiff_t>(at),
                           FSubstituted.begin() + static_cast<std::ptrdiff_t>(spans[s].Begin));
        text += values[s];
        substituted.insert(substituted.end(), values[s].size(), true);
        at = spans[s].End;
    }
    text.append(*FText, at);
    substituted.insert(substituted.end(), FSubstituted.begin() + static_cast<std::ptrdiff_t>(at),
                       FSubstituted.end());
    *FText = std::move(text);
    FSubstituted = std::move(substituted);
}

void TDefinedValuesParser::ReplaceReferences() {
    if (FText == nullptr || FValues.empty()) {
        return;
    }
    // The names in text order, as the text was before any replacement.
    std::vector<std::string> names;
    const std::string& original = *FText;
    // Names are collected before any replacement. A name runs over reference characters up to the
    // first flagged one, so "&&A|B" yields "A|B".
    for (size_t i = 0; i + 2 < original.size();) {
        if (original[i] == '&' && original[i + 1] == '&' && IsReferenceChar(original[i + 2]) &&
            !FSubstituted[i]) {
            size_t end = i + 2;
            while (end < original.size() && IsReferenceChar(original[end]) && !FSubstituted[end]) {
                ++end;
            }
            names.push_back(original.substr(i + 2, end - i - 2));
            i = end;
        } else {
            ++i;
        }
    }
    for (const std::string& name : names) {
        // References are searched in the whole text without consulting LexText, so "&&name" inside
        // literals and comments is replaced too.
        const TValue* value = FindValue(name);
        if (value == nullptr) {
            continue;
        }
        // Every occurrence of "&&" + name (exact case) outside text that came from a value.
        const std::string reference = "&&" + name;
        std::vector<TSpan> spans;
        for (size_t at = FText->find(reference); at != std::string::npos;
             at = FText->find(reference, at + 1)) {
            bool fromValue = false;
            for (size_t k = at; k < at + reference.size(); ++k) {
                fromValue = fromValue || FSubstituted[k];
            }
            // Occurrences touching substituted text are skipped, and requiring `at` past the
            // previous span keeps the spans in the order Substitute needs.
            if (!fromValue && (spans.empty() || at >= spans.back().End)) {
                spans.push_back({at, at + reference.size()});
            }
        }
        Substitute(spans, std::vector<std::string>(spans.size(), value->Value));
    }
}

// A macro is a single '&' in code, not from substitution, followed by at least one word character.
// A lone '&' as in "a & b" yields nothing, and the span covers the '&' and the name.
std::vector<TDefinedValuesParser::TMacro> TDefinedValuesParser::FindMacros() const {
    std::vector<TMacro> macros;
    if (FText == nullptr) {
        return macros;
    }
    const std::string& text = *FText;
    const std::vector<bool> code = LexText(text, BackslashEscapes, [](size_t, size_t, size_t) {});
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&' || !code[i] || FSubstituted[i]) {
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '&') {  // "&&" is a reference, never a macro
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < text.size() && IsWordChar(text[end]) && !FSubstituted[end]) {
            ++end;
        }
        if (end > i + 1) {
            macros.push_back({{i, end}, text.substr(i + 1, end - i - 1)});
        }
        // The for-loop's increment resumes the scan right after the name.
        i = end - 1;
    }
    return macros;
}

// Names come in order of first appearance and are compared with exact case, so "&t" and "&T" are
// two names.
std::vector<std::string> TDefinedValuesParser::MacroNames() const {
    std::vector<std::string> names;
    for (const TMacro& macro : FindMacros()) {
        if (std::find(names.begin(), names.end(), macro.Name) == names.end()) {
            names.push_back(macro.Name);
        }
    }
    return names;
}

// The user is asked once per distinct name, in order of first appearance, and every repeat reuses
// that answer. For example, "&t ... &t" prompts only once.
void TDefinedValuesParser::ReplaceMacros() {
    const std::vector<TMacro> macros = FindMacros();
    std::vector<std::string> names;
    std::vector<std::string> answers;
    std::vector<TSpan> spans;
    std::vector<std::string> values;
    for (const TMacro& macro : macros) {
        auto known = std::find(names.begin(), names.end(), macro.Name);
        if (known == names.end()) {
            names.push_back(macro.Name);
            answers.push_back(AskValue(macro.Name));
            known = names.end() - 1;
        }
        spans.push_back(macro.Span);
        values.push_back(answers[static_cast<size_t>(known - names.begin())]);
    }
    Substitute(spans, values);
}

// Defines must be collected before their lines are removed. References go before macros so that a
// value containing "&x" is flagged and never offered as a macro.
void TDefinedValuesParser::Apply() {
    CollectDefines();
    RemoveDefineLines();
    ReplaceReferences();
    ReplaceMacros();
}

// Without a prompt, or when the user cancels, the answer is empty and the macro simply disappears
// from the text.
std::string TDefinedValuesParser::AskValue(const std::string& name) const {
    std::string value;
    if (FPrompt == nullptr || !FPrompt->InputText("Set Value", "Enter value for \"" + name + "\"", value)) {
        return {};
    }
    return value;
}

}  // namespace verrandel
