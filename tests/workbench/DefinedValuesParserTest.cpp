/*
 * Tests the parser that takes DEFINE lines out of a script, expands "&&name" references and asks
 * the user for "&name" macros. Applied gives the parser a copy of the text and returns that copy
 * after Apply has rewritten it through the pointer passed to SetText. TScriptedPrompt plays the
 * user, so the macro tests can script answers and check which questions were asked and in what
 * order. The other tests call CollectDefines, Values, FindValue and MacroNames directly to check
 * the word rules and the literal scanner.
 */
#include "workbench/UDefinedValuesParser.h"

#include <gtest/gtest.h>
#include <optional>

#include "platform/UUserPrompt.h"

namespace verrandel {
namespace {

// Answers every input box from a queue (an empty optional cancels) and records what was asked.
class TScriptedPrompt : public IUserPrompt {
public:
    bool Confirm(const std::string&) override { return true; }
    // Each question is recorded as caption|prompt|current value before it is answered, so a test
    // sees the exact wording and the default the parser passed in.
    bool InputText(const std::string& caption, const std::string& prompt, std::string& value) override {
        Asked.push_back(caption + "|" + prompt + "|" + value);
        // Both an empty queue and a nullopt mean cancel, but only a nullopt is used up. With
        // Answers {"emp", nullopt}, the first call sets "emp" and returns true, the second pops
        // and returns false, and any later call returns false without popping.
        if (Answers.empty() || !Answers.front().has_value()) {
            if (!Answers.empty()) {
                Answers.erase(Answers.begin());
            }
            return false;
        }
        value = *Answers.front();
        Answers.erase(Answers.begin());
        return true;
    }
    std::vector<std::optional<std::string>> Answers;
    std::vector<std::string> Asked;
};

// Cases that pass no prompt use only "&&" references; the first test shows that an undefined one
// such as "&&tab" stays in the text unchanged.
std::string Applied(std::string text, TScriptedPrompt* prompt = nullptr) {
    TDefinedValuesParser parser(prompt);
    parser.SetText(&text);
    parser.Apply();
    return text;
}

// Cases two and three show that references resolve in text order. When "&&a" comes first, "&&ab"
// loses its "&&a" prefix and becomes "1b". When "&&ab" comes first, it takes ab's value 2. Names
// ignore case, the first definition wins, and a lowercase "define" is plain text.
TEST(DefinedValuesParserTest, ReplacesReferencesInTextOrderAndTakesTheDefineLinesOut) {
    struct TCase {
        const char* Text;
        const char* Expected;
    } cases[] = {
        {"DEFINE a=1 b=2\n&&a &&ab", "1 1b"},
        {"DEFINE a=1 b=2\nDEFINE ab=2\n&&ab &&a", "2 1"},
        {"DEFINE a=1\nDEFINE ab=2\n&&a &&ab", "1 1b"},
        {"DEFINE tab=emp\nselect * from &&tab", "select * from emp"},
        {"DEFINE tab = emp\r\nselect * from &&tab", "select * from emp"},
        {"DEFINE tab=emp\nDEFINE TAB=dept\nselect * from &&TAB", "select * from emp"},  // first wins
        {"define tab=emp\nselect * from &&tab", "define tab=emp\nselect * from &&tab"},
        {"DEFINE x=1\nselect &&tab, &&x", "select &&tab, 1"},
        {"DEFINE t=\"my table\"\nselect * from &&t", "select * from my table"},
        // a value is text: its own "&&" is not read again
        {"DEFINE a=&&b b=2\nselect &&a, &&b", "select &&b, 2"},
        // DEFINE inside a literal or a longer word is not a DEFINE line
        {"DEFINE a=1\nselect 'DEFINE b=2', UNDEFINED, &&a", "select 'DEFINE b=2', UNDEFINED, 1"},
        // the references of a DEFINE-only text leave an empty text
        {"DEFINE a=1", ""},
    };
    for (const TCase& c : cases) {
        // The case text is streamed so that a failure names the case that failed.
        EXPECT_EQ(Applied(c.Text), c.Expected) << c.Text;
    }
}

TEST(DefinedValuesParserTest, CollectsDefineWordsByTheCommandLineRule) {
    // Words split as on a command line: "tab  =  emp" gives three value-less words. DEFINE need
    // not start the line. The empty quotes before b vanish, and the quoted value keeps its space
    // without its quotes.
    std::string text = "DEFINE tab  =  emp\nx DEFINE a=1 \"\"b=\"two words\" c";
    TDefinedValuesParser parser;
    parser.SetText(&text);
    parser.CollectDefines();
    std::vector<std::string> seen;
    for (const auto& value : parser.Values()) {
        seen.push_back(value.Name + (value.HasValue ? "=" + value.Value : ""));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"tab", "=", "emp", "a=1", "b=two words", "c"}));
    // "tab" was collected with no value, and FindValue gives null for it.
    EXPECT_EQ(parser.FindValue("tab"), nullptr);
    // The lookup ignores case, so "B" finds the word collected as b.
    ASSERT_NE(parser.FindValue("B"), nullptr);
    EXPECT_EQ(parser.FindValue("B")->Value, "two words");
}

TEST(DefinedValuesParserTest, AsksEachMacroOnceOutsideLiteralsAndComments) {
    TScriptedPrompt prompt;
    // Only two answers: "tab" is asked once although it appears twice, and the nullopt cancels the
    // question for "n".
    prompt.Answers = {std::string("emp"), std::nullopt};
    const std::string result = Applied(
        "select 'AT&T', \"A&B\", `c&d` -- x&y\n/* &z */ from &tab where n = &n and m = &tab", &prompt);
    // Single, double and backtick quotes and both comment styles hide their "&". The cancelled
    // "&n" becomes empty text, which leaves two spaces after "=".
    EXPECT_EQ(result, "select 'AT&T', \"A&B\", `c&d` -- x&y\n/* &z */ from emp where n =  and m = emp");
    EXPECT_EQ(prompt.Asked, (std::vector<std::string>{"Set Value|Enter value for \"tab\"|",
                                                      "Set Value|Enter value for \"n\"|"}));
}

TEST(DefinedValuesParserTest, ValuesAreNotAskedAgainAsMacros) {
    TScriptedPrompt prompt;
    // The "&" inside the expanded value AT&T is never read as a macro, and neither is the one in a
    // quoted 'AT&T' in plain SQL, so the prompt is never called.
    EXPECT_EQ(Applied("DEFINE co=AT&T\nselect '&&co', &&co", &prompt), "select 'AT&T', AT&T");
    EXPECT_TRUE(prompt.Asked.empty());
    EXPECT_EQ(Applied("select 'AT&T' from dual", &prompt), "select 'AT&T' from dual");
    EXPECT_TRUE(prompt.Asked.empty());
}

TEST(DefinedValuesParserTest, BackslashEscapesKeepAQuotedAmpersandALiteral) {
    std::string text = R"(select 'it\'s &x' from t)";
    TDefinedValuesParser parser;
    // With escapes, \' does not close the literal, so "&x" stays inside it and no macro is found.
    parser.BackslashEscapes = true;
    parser.SetText(&text);
    EXPECT_TRUE(parser.MacroNames().empty());
    parser.BackslashEscapes = false;
    // without escapes the literal ends at the second quote and &x is code
    EXPECT_EQ(parser.MacroNames(), std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace verrandel
