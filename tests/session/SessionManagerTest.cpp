// The session manager's save question and the save dialog's file-name rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "connect/ScopedEnv.h"
#include "engine/UConvertSession.h"
#include "platform/UTextFile.h"
#include "platform/UUserPrompt.h"
#include "session/USessionManager.h"
#include "support/TestEnv.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// Records every question asked and gives the same answer to each, so a test can check both the
// text and how many times it was asked.
class TRecordingPrompt : public IUserPrompt {
public:
    bool Answer = true;
    std::vector<std::string> Questions;
    bool Confirm(const std::string& text) override {
        Questions.push_back(text);
        return Answer;
    }
};

// A session whose blankness and comparison with its file the test decides.
class TFakeSession : public TTaskSession {
public:
    bool Blank = false;
    bool SameAsFile = true;
    bool IsSameAs(const TTaskSession&) const override { return SameAsFile; }
    // Writing does nothing, so a yes answer that leads to a save touches no file.
    void WriteToFile(const std::string&) override {}
    bool IsBlank() const override { return Blank; }
    // The copy keeps SameAsFile; Blank goes back to its default.
    std::unique_ptr<TTaskSession> CreateEmptyCopy() const override {
        auto copy = std::make_unique<TFakeSession>();
        copy->SameAsFile = SameAsFile;
        return copy;
    }
    std::string GetDescription() const override { return "From : a\r\nTo : b"; }
};

TEST(SessionManager, AsksOnlyForAChangedSessionThatIsNotBlank) {
    struct TCase {
        const char* Name;
        bool Blank;
        const char* FileName;
        bool SameAsFile;
        bool Answer;
        bool Asked;
        bool Save;
    };
    const TCase cases[] = {
        {"new session, yes", false, "", true, true, true, true},
        {"new session, no", false, "", true, false, true, false},
        {"blank session", true, "", true, true, false, false},
        {"loaded, unchanged", false, "s.uld", true, true, false, false},
        {"loaded, changed", false, "s.uld", false, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TRecordingPrompt prompt;
        prompt.Answer = c.Answer;
        TFakeSession session;
        session.Blank = c.Blank;
        session.FileName = c.FileName;
        session.SameAsFile = c.SameAsFile;
        // CheckSave returns true only where the question was asked and answered yes; a blank
        // session, or one with a file it matches, is never asked about.
        EXPECT_EQ(TSessionManager(&prompt).CheckSave(session), c.Save);
        ASSERT_EQ(prompt.Questions.size(), c.Asked ? 1u : 0u);
        if (c.Asked) {
            // The question is a fixed line, CR LF, then the session's caption.
            EXPECT_EQ(prompt.Questions[0], "Save changed session now?\r\n" + session.GetCaption());
        }
    }
    TFakeSession changed;
    // A manager built without a prompt makes CheckSave return false without asking, here for a
    // session whose fields are left at their defaults.
    EXPECT_FALSE(TSessionManager().CheckSave(changed)) << "nobody to ask: nothing is saved";
}

TEST(SessionManager, SaveDescriptionPutsTheCaptionOnOneLine) {
    // The CR LF between the two lines becomes two spaces: "a.b\r\nTo" turns into "a.b  To".
    EXPECT_EQ(SaveSessionDescription("From : DB: x, Table: a.b\r\nTo : c"),
              "Save Session (From : DB: x, Table: a.b  To : c)");
}

TEST(SessionManager, FileNameRulesOfTheSaveDialog) {
    const fs::path home = ScratchDir("session_names");
    const fs::path documents = home / "Documents";
    TScopedEnv docs("XDG_DOCUMENTS_DIR", documents.string());
    const fs::path own = home / "own";
    fs::create_directories(own);
    std::ofstream(own / "kept.uld", std::ios::binary) << "[Load]\r\nConvertType=TableToTable\r\n";

    struct TCase {
        std::string Name;
        bool Accepted;
        std::string FileName;  // or the message
    };
    const TCase cases[] = {
        {"   ", false, "Please choose/enter Sessoin file."},
        {" my session ", true, (documents / "Verrandel" / "my_session.uld").string()},
        {"daily load.v2", true, (documents / "Verrandel" / "daily_load.v2").string()},
        {(own / "with blanks").string(), true, (own / "with blanks.uld").string()},
        {(own / "kept.uld").string(), true, (own / "kept.uld").string()},
        {(home / "missing" / "x").string(), false,
         "Can not create Session file \"" + (home / "missing" / "x.uld").string() +
             "\": No such file or directory, please select another file."},
    };
    // A plain name is trimmed, its inner blanks become underscores and it goes under
    // Documents/Verrandel; a name with a folder keeps its blanks; ".uld" is added only when the
    // name has no extension; a blank name or a folder that does not exist is refused with a
    // message.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const TSessionFileNameCheck check = CheckSessionFileName(c.Name, "uld");
        EXPECT_EQ(check.Accepted, c.Accepted);
        // An accepted name is checked by the file name it resolves to, a refused one by its
        // message.
        EXPECT_EQ(c.Accepted ? check.FileName : check.Message, c.FileName);
    }
    // A new file holds the test write, one empty line, and is the owner's only; an existing file
    // is left alone.
    EXPECT_EQ(ReadFileBytes(documents / "Verrandel" / "my_session.uld"), "\r\n");
    struct stat st {};
    ASSERT_EQ(::stat((documents / "Verrandel" / "my_session.uld").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadFileBytes(own / "kept.uld"), "[Load]\r\nConvertType=TableToTable\r\n");
}

}  // namespace
}  // namespace verrandel::test
