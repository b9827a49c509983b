#pragma once
// Fills the placeholders of a SQL text before the SQL window runs it:
// - DEFINE lines ("DEFINE a=1 b=2", upper case only, as SQL*Plus writes them) give values to
//   references written "&&name"; the DEFINE lines are taken out of the text, since they are
//   commands of this window and not SQL;
// - macros written "&name" get a value typed by the person, asked through IUserPrompt.
// An ampersand inside a string literal, a quoted identifier or a comment is not a macro
// ('AT&T' stays as it is). Values are put in as text: a value that itself holds "&&x" or "&x"
// is never read again as a reference or a macro.
//
// No Qt here: the command line may use it too.
#include <string>
#include <vector>

namespace verrandel {

class IUserPrompt;

class TDefinedValuesParser {
public:
    struct TValue {
        std::string Name;
        std::string Value;
        bool HasValue = false;  // a word without "=" is kept but never matches
    };

    // `prompt` (not owned) answers the macro questions; without one every macro gets "".
    explicit TDefinedValuesParser(IUserPrompt* prompt = nullptr) : FPrompt(prompt) {}

    // The text worked on in place; not owned. Resets the record of substituted characters.
    void SetText(std::string* text);
    // Backslash escapes inside quotes (MySQL) when telling literals from macros.
    bool BackslashEscapes = false;

    // Rebuilds Values from the DEFINE lines of the text.
    void CollectDefines();
    // Takes every DEFINE line (from DEFINE to the end of its line) out of the text.
    void RemoveDefineLines();
    // Replaces the "&&name" references, in the order their first occurrences have in the text,
    // by the collected values; a name without a value stays as written.
    void ReplaceReferences();
    // The distinct macro names of the text in order of first occurrence.
    std::vector<std::string> MacroNames() const;
    // Asks a value for every macro and puts the answers in place of the macros.
    void ReplaceMacros();
    // The whole sequence the SQL window runs: collect, remove the DEFINE lines, replace the
    // references, ask for the macros.
    void Apply();

    // An input box titled "Set Value" asking "Enter value for "name""; "" when cancelled.
    std::string AskValue(const std::string& name) const;

    const std::vector<TValue>& Values() const { return FValues; }
    // The value defined for name (first definition, any letter case); nullptr when none.
    const TValue* FindValue(const std::string& name) const;

private:
    struct TSpan {
        size_t Begin;
        size_t End;
    };
    struct TMacro {
        TSpan Span;
        std::string Name;
    };
    // Every macro occurrence in code, in text order.
    std::vector<TMacro> FindMacros() const;
    // Replaces the ranges, keeping the record of which characters came from values.
    void Substitute(const std::vector<TSpan>& spans, const std::vector<std::string>& values);

    std::string* FText = nullptr;    // not owned
    std::vector<bool> FSubstituted;  // per byte of the text: put in from a value
    std::vector<TValue> FValues;
    IUserPrompt* FPrompt = nullptr;  // not owned
};

// Splits text into words as a command line is split: blanks and control characters separate
// words, a pair of double quotes groups characters (blanks included) and is dropped, an empty
// pair at the start of a word is skipped.
std::vector<std::string> SplitCommandWords(const std::string& text);

}  // namespace verrandel
