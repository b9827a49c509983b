#pragma once
// Batch command files: a one-line shell script that starts this program with a session file and
// a log file, so that a saved session can run later without the interface (from cron or any
// scheduler). Creating the script first writes the current source and target logon settings
// into the session file ("SourceDB" / "TargetDB"), so the run logs on without logon arguments.
// The script itself holds no logon setting and no password.
//
// Script form: "#!/bin/sh", then one line ending in LF: the executable, two blanks,
// session=<file>, one blank, logfile=<file>; every argument in single quotes (a ' inside is
// written '\'') so no path can run a command. A new script gets mode 0700; a new session file
// 0600, an existing one keeps its mode.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace verrandel {

class TLogonOption;

// The text in single quotes for a POSIX shell: every ' becomes '\''.
std::string ShellQuote(const std::string& text);

// The logon argument text with each password value shown as "******": after every
// password=" the value up to its closing double quote is replaced. When the clear password is
// known and the value starts with it followed by a double quote, exactly that span is the value
// (a password holding a double quote is still hidden whole).
std::string MaskLogonPassword(const std::string& argumentText, const std::string& password = {});

class TBatchOptions {
public:
    TBatchOptions() = default;
    TBatchOptions(const TBatchOptions&) = delete;
    TBatchOptions& operator=(const TBatchOptions&) = delete;
    virtual ~TBatchOptions() = default;

    std::string SessionParamName = "session";
    std::string SessionFile;
    std::string LogFile;
    std::string BatchFile;
    std::string ErrorMessage;  // the text of the last failed validation
    // The program the script starts; empty: the running executable.
    std::filesystem::path ExecutablePath;

    // False with ErrorMessage set when a file name is missing, when the session or log file name
    // would not reach the run unchanged (a double quote, a blank at either end), or when two of
    // the three names denote the same file (the script or the log would overwrite the session).
    virtual bool Validate();
    // Writes the script (BatchFile); throws EFileError when it cannot be written.
    virtual void CreateFile();

    // The script's command line (no line end). Relative names are made absolute, since a
    // scheduler starts the script in another folder.
    std::string GetCommandLine() const;
    // "#!/bin/sh" LF, the command line, LF.
    std::string GetScriptText() const;
};

class TLogonBatchOptions : public TBatchOptions {
public:
    // Not owned; either may be null.
    TLogonOption* SourceLogonOption = nullptr;
    TLogonOption* TargetLogonOption = nullptr;

    // The logon options' own checks first (source, then target), then the file names.
    bool Validate() override;
    // The source logon settings into SessionFile's "SourceDB", the target's into "TargetDB"
    // (passwords encoded), then the script.
    void CreateFile() override;

    // The logon options' type texts; empty when the side is absent.
    std::string GetSourceDBType() const;
    std::string GetTargetDBType() const;
    // The logon options' argument text with the password masked; empty when the side is absent.
    std::string GetSourceLogonText() const;
    std::string GetTargetLogonText() const;
};

class TBatchFileCreator {
public:
    // Shows the batch-file dialog for the options (the boxes already filled or empty) and
    // returns whether a file was created. Set by the desktop interface.
    using TDialogRunner = std::function<bool(TBatchOptions& options)>;

    TBatchFileCreator() = default;
    TBatchFileCreator(const TBatchFileCreator&) = delete;
    TBatchFileCreator& operator=(const TBatchFileCreator&) = delete;
    virtual ~TBatchFileCreator() = default;

    void SetDialogRunner(TDialogRunner runner) { FDialogRunner = std::move(runner); }

    // Opens the dialog with empty boxes. False without a dialog (no desktop interface).
    bool CreateBatchFile();
    // Opens the dialog for the session file with the log file and script names derived from it.
    bool CreateBatchFileForSession(const std::string& sessionFile);

    // The session file with its extension replaced by ".log" / ".sh" (appended when it has
    // none; only the file name's own extension counts).
    static std::string DerivedLogFile(const std::string& sessionFile);
    static std::string DerivedBatchFile(const std::string& sessionFile);

    // The options the dialog edits, with their fixed parts filled in.
    virtual std::unique_ptr<TBatchOptions> NewOptions() const = 0;

private:
    TDialogRunner FDialogRunner;
};

class TLogonBatchFileCreator : public TBatchFileCreator {
public:
    // The application's logon options; not owned, either may be null.
    TLogonBatchFileCreator(TLogonOption* sourceLogonOption, TLogonOption* targetLogonOption);

    // The program the scripts start; empty (the default): the running executable.
    void SetExecutablePath(std::filesystem::path path) { FExecutablePath = std::move(path); }

    TLogonOption* SourceLogonOption() const { return FSourceLogonOption; }
    TLogonOption* TargetLogonOption() const { return FTargetLogonOption; }

    // A TLogonBatchOptions holding the two logon options and the executable.
    std::unique_ptr<TBatchOptions> NewOptions() const override;

private:
    TLogonOption* FSourceLogonOption;
    TLogonOption* FTargetLogonOption;
    std::filesystem::path FExecutablePath;
};

}  // namespace verrandel
