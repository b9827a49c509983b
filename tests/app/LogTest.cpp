/*
 * Exercises the logging layer. Loggers are found by name without regard to case, and each passes a
 * message to its appenders in the order they were added, each appender filtering by its own
 * threshold. The file appender writes stamped, tagged CRLF lines; the memory appender trims itself
 * to a byte capacity at periodic checks; the stderr appender shortens long messages. Pending-error
 * tracking counts error messages between Start and Stop. The fixture pins clock and locale through
 * scoped objects, so every stamp is exactly kStamp and the separators are fixed.
 */
#include "app/ULog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <stdexcept>

#include "app/UFileLogAppender.h"
#include "app/UMemoryLogAppender.h"
#include "platform/UErrors.h"
#include "platform/ULocale.h"
#include "platform/UTextFile.h"
#include "support/TestEnv.h"

using namespace verrandel;

namespace {

// Fields are year, month, day, hour, minute, second and millisecond, as the expected stamp
// "2020-06-01 09:15:02:007" shows.
const TDateTimeParts kStamp{2020, 6, 1, 9, 15, 2, 7};

// Pins clock and locale so stamped output is exact.
class LogTest : public ::testing::Test {
protected:
    // The clock is declared before its scope so it exists when the scope installs it; members are
    // destroyed in reverse, so the scope goes first.
    TFixedClock FClock{kStamp};
    TScopedClock FClockScope{FClock};
    // The second argument is the time separator in stamps: ':' here, '.' in the German block
    // below.
    TFixedLocale FLocale{".", ":", "English"};
    TScopedLocale FLocaleScope{FLocale};
};

// Keeps each text exactly as the logger hands it over, level tag included. The inherited
// constructor takes the threshold.
class TRecordingAppender : public TLogAppender {
public:
    using TLogAppender::TLogAppender;
    void Append(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;
};

// Throws on every append, so the test can see how a failing appender affects the rest.
class TThrowingAppender : public TLogAppender {
public:
    void Append(const std::string&) override { throw EFileError("I/O error 5"); }
};

}  // namespace

TEST_F(LogTest, FileLinesAreStampedTaggedAndCrLfTerminated) {
    const auto file = (test::ScratchDir("log_format") / "run.log").string();
    TLogger& logger = TLog::GetLogger(test::UniqueName("format"));
    // With an llError threshold, Debug and Info are dropped, and the file is not created until the
    // first accepted line.
    TFileLogAppender appender(file, llError);
    logger.AddAppender(&appender);

    logger.Debug("not written");
    logger.Info("not written");
    EXPECT_FALSE(std::filesystem::exists(file));
    logger.Error("session file: C:\\jobs\\a.uld not exists.");
    logger.Log(llWarn, "below the threshold");
    logger.Log(llFatal, "fatal text");
    // Level 7 passes the llError threshold but is tagged [debug], the fallback tag for unknown
    // levels (third expected line).
    logger.Log(static_cast<TLogLevel>(7), "odd level");
    // AppendLogLine writes a stamped line with no level tag.
    AppendLogLine(file, "Start Convert");
    {
        // Only the time separators change to '.'; the date keeps its dashes.
        TFixedLocale dots(",", ".", "German");
        TScopedLocale scope(dots);
        logger.Error("dotted");
    }
    logger.RemoveAppender(&appender);
    // Nothing reaches the file once the appender is removed.
    logger.Error("after removal");

    EXPECT_EQ(ReadFileBytes(file),
              "[2020-06-01 09:15:02:007] [error]\tsession file: C:\\jobs\\a.uld not exists.\r\n"
              "[2020-06-01 09:15:02:007] [fatal]\tfatal text\r\n"
              "[2020-06-01 09:15:02:007] [debug]\todd level\r\n"
              "[2020-06-01 09:15:02:007] Start Convert\r\n"
              "[2020-06-01 09.15.02.007] [error]\tdotted\r\n");
}

TEST_F(LogTest, StampIsZeroPadded) {
    // Every field is zero-padded to its width: year 987 becomes 0987 and millisecond 6 becomes
    // 006.
    EXPECT_EQ(FormatLogStamp({987, 1, 2, 3, 4, 5, 6}, ":"), "0987-01-02 03:04:05:006");
    EXPECT_EQ(FormatLogStamp({2024, 12, 31, 23, 59, 59, 999}, ":"), "2024-12-31 23:59:59:999");
}

TEST_F(LogTest, LevelTagsAndThresholdsInAppenderOrder) {
    struct Case {
        int level;
        const char* tag;
    };
    // Levels 5 and 255 fall back to the debug tag.
    const Case tags[] = {{0, "[debug]\t"}, {1, "[info]\t"},  {2, "[warn]\t"},   {3, "[error]\t"},
                         {4, "[fatal]\t"}, {5, "[debug]\t"}, {255, "[debug]\t"}};
    for (const auto& c : tags) {
        EXPECT_EQ(LogLevelTag(static_cast<TLogLevel>(c.level)), c.tag) << c.level;
    }

    TLogger& logger = TLog::GetLogger(test::UniqueName("levels"));
    logger.Info("nobody listens");  // no appenders: accepted, nothing happens
    TRecordingAppender all(llDebug);
    TRecordingAppender warnings(llWarn);
    logger.AddAppender(&all);
    logger.AddAppender(&warnings);
    logger.Debug("d");
    logger.Log(llWarn, "w");
    // Each appender applies its own threshold, so "d" reaches only the llDebug appender.
    EXPECT_EQ(all.Messages, (std::vector<std::string>{"[debug]\td", "[warn]\tw"}));
    EXPECT_EQ(warnings.Messages, (std::vector<std::string>{"[warn]\tw"}));

    // An appender's failure reaches the caller; later appenders miss that message.
    TThrowingAppender broken;
    TRecordingAppender late(llDebug);
    TLogger& failing = TLog::GetLogger(test::UniqueName("failing"));
    failing.AddAppender(&broken);
    failing.AddAppender(&late);
    // The exception from the first appender propagates out of Info.
    EXPECT_THROW(failing.Info("x"), EFileError);
    EXPECT_TRUE(late.Messages.empty());
    // Loggers from GetLogger stay registered by name after this test, so these stack appenders
    // must be removed before they go out of scope.
    failing.RemoveAppender(&broken);
    failing.RemoveAppender(&late);
    logger.RemoveAppender(&all);
    logger.RemoveAppender(&warnings);
}

TEST_F(LogTest, LoggersAreFoundByNameWithoutCase) {
    EXPECT_EQ(&TLog::GetLogger("GLOBAL"), &TLog::Global());
    EXPECT_EQ(&TLog::GetLogger("CmdLine"), &TLog::GetLogger("cmdline"));
    EXPECT_NE(&TLog::GetLogger("cmdline"), &TLog::Global());
    EXPECT_EQ(TLog::GetLogger("cmdline").Name(), "cmdline");
}

TEST_F(LogTest, FileFailuresNameTheFileAndTheSystemsReason) {
    const auto dir = test::ScratchDir("log_errors");
    // An appender with an empty file name ignores appends without throwing.
    TFileLogAppender empty("", llDebug);
    EXPECT_NO_THROW(empty.Append("nothing"));
    struct Case {
        std::string file;
        const char* message;
    };
    // Each message is "Cannot create file", the quoted path, then the system's reason text.
    const Case cases[] = {{dir.string(), "Is a directory"},
                          {(dir / "missing" / "a.log").string(), "No such file or directory"}};
    for (const auto& c : cases) {
        try {
            AppendLogLine(c.file, "x");
            ADD_FAILURE() << "no error for " << c.file;
        } catch (const EFileError& e) {
            EXPECT_EQ(e.what(), "Cannot create file \"" + c.file + "\". " + c.message);
        }
    }
}

TEST_F(LogTest, NewLogFileIsOwnerOnlyAndAnExistingOneKeepsItsMode) {
    const auto dir = test::ScratchDir("log_modes");
    // Under umask 022 a default-created file would be 0644, so 0600 shows the log is created
    // owner-only. An existing file keeps its mode and gets the new line after its old content.
    const mode_t oldMask = ::umask(022);
    AppendLogLine((dir / "new.log").string(), "x");
    std::ofstream(dir / "old.log") << "kept\r\n";
    std::filesystem::permissions(dir / "old.log", std::filesystem::perms(0640));
    AppendLogLine((dir / "old.log").string(), "y");
    ::umask(oldMask);
    const auto mode = [&](const char* name) {
        return static_cast<int>(std::filesystem::status(dir / name).permissions());
    };
    EXPECT_EQ(mode("new.log"), 0600);
    EXPECT_EQ(mode("old.log"), 0640);
    EXPECT_EQ(ReadTextFile(dir / "old.log").rfind("kept\r\n[", 0), 0u);
}

TEST_F(LogTest, MemoryLogKeepsDotsAndTailAtEveryThousandAndFirstAppend) {
    // Capacity is 1024 bytes. Trimming is checked only on the 1,001st append, which also resets
    // AppendCount to 0. A trimmed text is exactly the capacity, starts with dots and ends with the
    // newest stamped line plus CRLF.
    TMemoryLogAppender log(llDebug, 1024);
    for (int i = 1; i <= 1000; ++i) {
        log.Append("line " + std::to_string(i));
    }
    EXPECT_EQ(log.Lines().size(), 1000u) << "no check before the 1,001st append";
    EXPECT_EQ(log.Lines().front(), "2020-06-01 09:15:02:007\tline 1");
    log.Append("line 1001");
    const std::string text = log.GetText();
    EXPECT_EQ(text.size(), 1024u);
    EXPECT_EQ(text.substr(0, 6), "......");
    const std::string last = "2020-06-01 09:15:02:007\tline 1001\r\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
    EXPECT_EQ(log.Lines().front().substr(0, 6), "......");
    EXPECT_EQ(log.AppendCount(), 0);

    // 3,000 short lines, then on to the next check: exactly the capacity again.
    TMemoryLogAppender big(llDebug, 1024);
    for (int i = 0; i < 3000; ++i) {
        big.Append("x");
    }
    EXPECT_GT(big.GetText().size(), 1024u) << "lines since the last check are kept";
    // AppendCount returns to 0 only at a check, and that check trims the text back to exactly the
    // capacity.
    while (big.AppendCount() != 0) {
        big.Append("y");
    }
    EXPECT_EQ(big.GetText().size(), 1024u);
    EXPECT_EQ(big.GetText().substr(0, 6), "......");

    // Capacity 0 means no limit: all 1,500 lines stay, even past a check point.
    TMemoryLogAppender unlimited(llDebug, 0);
    for (int i = 0; i < 1500; ++i) {
        unlimited.Append("z");
    }
    EXPECT_EQ(unlimited.Lines().size(), 1500u);
    unlimited.Clear();
    EXPECT_EQ(unlimited.GetText(), "");
}

TEST_F(LogTest, MemoryLogCutNeverSplitsACharacter) {
    // Each line is made of multi-byte UTF-8 characters, so a cut at exactly 100 bytes could fall
    // inside one. The trim stops one byte short instead, which is why 99 is accepted.
    TMemoryLogAppender log(llDebug, 100);
    // kChecksEvery + 1 appends trigger exactly one check.
    for (int i = 0; i <= TMemoryLogAppender::kChecksEvery; ++i) {
        log.Append("\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4\xC3\xA4");
    }
    const std::string text = log.GetText();
    EXPECT_LE(text.size(), 100u);
    EXPECT_GE(text.size(), 99u);
    EXPECT_TRUE(IsValidUtf8(text));
}

TEST_F(LogTest, DebugMemoryLogFollowsGlobal) {
    // Clearing first hides messages other tests sent to the global logger. The debug memory log
    // holds up to 524288 bytes.
    TDebugHelper::ClearLog();
    TLog::Global().Debug("TGridDataConverter.Init DataReader.Open");
    EXPECT_EQ(TDebugHelper::GetLogText(),
              "2020-06-01 09:15:02:007\t[debug]\tTGridDataConverter.Init DataReader.Open\r\n");
    EXPECT_EQ(TDebugHelper::DebugLog().Capacity(), 524288);
    TDebugHelper::ClearLog();
    EXPECT_EQ(TDebugHelper::GetLogText(), "");
}

TEST_F(LogTest, PendingErrorsAreReportedOnceThenCleared) {
    std::vector<std::string> shown;
    SetErrorReportHandler([&](const std::string& message) { shown.push_back(message); });
    EXPECT_FALSE(TExceptionStat::HasPendingErrors());
    TExceptionStat::Start();
    TLog::Global().Info("not an error");
    EXPECT_FALSE(TExceptionStat::HasPendingErrors());
    // With no error counted since Start, reporting shows nothing.
    TExceptionStat::ReportPendingErrors("Convert Has Exception.");
    EXPECT_TRUE(shown.empty());
    TLog::Global().Error("failed");
    EXPECT_TRUE(TExceptionStat::HasPendingErrors());
    // The handler gets the message once, and the pending state is cleared.
    TExceptionStat::ReportPendingErrors("Convert Has Exception.");
    EXPECT_EQ(shown, (std::vector<std::string>{"Convert Has Exception."}));
    EXPECT_FALSE(TExceptionStat::HasPendingErrors());
    // After Stop, error messages are no longer counted.
    TExceptionStat::Stop();
    TLog::Global().Error("after stop");
    EXPECT_FALSE(TExceptionStat::HasPendingErrors());
    // Resetting the handler stops the lambda, which refers to the local vector, being called after
    // this test.
    SetErrorReportHandler(nullptr);
}

TEST_F(LogTest, AppDataFolderIsCreatedOrNamedInTheError) {
    const auto dir = test::ScratchDir("log_appdata");
    // The variable's old state is saved so it can be set back or unset at the end.
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string oldValue = old ? old : "";
    ::setenv("XDG_CONFIG_HOME", (dir / "fresh" / "config").c_str(), 1);
    // The folder is created and returned with a trailing '/'. A second call with the folder
    // already present gives the same path.
    EXPECT_EQ(GetAppDataFolder("MyTool"), (dir / "fresh" / "config" / "MyTool").string() + "/");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "fresh" / "config" / "MyTool"));
    EXPECT_EQ(GetAppDataFolder("MyTool"), (dir / "fresh" / "config" / "MyTool").string() + "/");

    std::ofstream(dir / "blocked") << "a file, not a folder";
    ::setenv("XDG_CONFIG_HOME", (dir / "blocked").c_str(), 1);
    try {
        GetAppDataFolder("MyTool");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot create \"" + (dir / "blocked" / "MyTool").string() + "\"");
    }
    if (old != nullptr) {
        ::setenv("XDG_CONFIG_HOME", oldValue.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(LogTest, StandardErrorCutsLongMessagesAtACharacterAndTheFileKeepsThemWhole) {
    // Stderr keeps at most 1000 bytes. A 1000-byte message is shown whole. A 1001-byte one ending
    // in a two-byte character is cut back to 999 bytes so the character is not split. The count in
    // the note is the message's size() in bytes.
    const std::string statement = "INSERT INTO t VALUES ('" + std::string(990, 'x') + "\xC3\xA9" +
                                  std::string(2000, 'y') + "')";
    struct Case {
        std::string message;
        std::string shown;
    };
    const Case cases[] = {
        {"short", "short"},
        {std::string(1000, 'a'), std::string(1000, 'a')},
        {std::string(999, 'a') + "\xC3\xA9", std::string(999, 'a') + " ... (1001 characters, whole in the log)"},
        {statement, statement.substr(0, 1000) + " ... (" + std::to_string(statement.size()) +
                        " characters, whole in the log)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StdErrText(c.message), c.shown) << c.message.substr(0, 20);
    }
    const auto dir = test::ScratchDir("log_stderr");
    TLogger logger("cut");
    TStdErrLogAppender err(llError);
    // The file appender's llInfo threshold lets the error through, so both appenders get the same
    // message.
    TFileLogAppender file((dir / "r.log").string(), llInfo);
    logger.AddAppender(&err);
    logger.AddAppender(&file);
    ::testing::internal::CaptureStderr();
    logger.Error(statement);
    // Stderr gets the shortened text and a newline, while the file line holds the whole statement.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), StdErrText(statement) + "\n");
    EXPECT_NE(ReadTextFile(dir / "r.log").find("[error]\t" + statement + "\r\n"), std::string::npos);
}
