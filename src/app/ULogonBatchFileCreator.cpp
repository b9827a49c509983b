/*
 * Builds the shell script that reruns a saved session from the command line. The options check the
 * session, log and script names, write the logon sections into the session file when logon options
 * are set, then write the script as an owner-only executable. Each argument of the script's
 * command line is quoted for the shell, and logon text shown to the user has its password masked.
 * The creators fill an options object and return what the dialog runner returns for it, or false
 * when there is no runner.
 */
#include "app/ULogonBatchFileCreator.h"

#include <system_error>

#include "connect/ULogonOption.h"
#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPasswordKey = "password=\"";
constexpr const char* kPasswordMask = "******";

// Whether two names denote one file: the same file on disk when both exist, else the same
// normalised absolute path.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    // The error_code overloads do not throw. When either name is missing, or equivalent fails, the
    // path comparison below decides.
    if (fs::exists(a, error) && fs::exists(b, error)) {
        const bool same = fs::equivalent(a, b, error);
        if (!error) {
            return same;
        }
    }
    // weakly_canonical resolves the part of the path that exists and normalises the rest, so
    // "a/../x.log" and "x.log" compare equal even before the file exists.
    const fs::path left = fs::weakly_canonical(fs::absolute(a), error);
    const fs::path right = fs::weakly_canonical(fs::absolute(b), error);
    return left == right;
}

// A name the command-line run surely reads back unchanged: it trims blanks and control
// characters at a value's ends and removes a pair of double quotes around it; names with double
// quotes are refused altogether, which keeps the rule simple to state.
bool SurvivesCommandLine(const std::string& name) {
    const auto trimmed = [](unsigned char c) { return c <= ' '; };
    // front and back need a non-empty name; Validate calls this only after checking that both
    // names are filled in.
    return name.find('"') == std::string::npos && !trimmed(static_cast<unsigned char>(name.front())) &&
           !trimmed(static_cast<unsigned char>(name.back()));
}

std::string AbsoluteName(const std::string& name) {
    // An empty name is passed through unchanged rather than turned into a path.
    return name.empty() ? name : fs::absolute(name).string();
}

std::string DerivedName(const std::string& sessionFile, const char* extension) {
    // replace_extension swaps the last extension, e.g. "/w/job.uld" becomes "/w/job.log"; a name
    // without an extension gets one appended.
    return fs::path(sessionFile).replace_extension(extension).string();
}

std::string LogonText(const TLogonOption* option) {
    // With no logon option the text is empty.
    return option == nullptr ? std::string()
                             : MaskLogonPassword(option->GetCmdLineParams(), option->Password);
}

std::string LogonType(const TLogonOption* option) {
    return option == nullptr ? std::string() : option->GetKindName();
}

}  // namespace

// Inside single quotes the shell takes every character literally. Each embedded quote closes the
// quoting, adds an escaped quote and reopens it, e.g. it's becomes 'it'\''s'.
std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    quoted += '\'';
    return quoted;
}

std::string MaskLogonPassword(const std::string& argumentText, const std::string& password) {
    const std::string key = kPasswordKey;
    std::string result;
    size_t from = 0;
    // Each value after password=" is masked. When the known password follows the key and is
    // followed by a quote, exactly that many characters are masked, so a password that contains a
    // quote is hidden whole; otherwise the value ends at the next quote. Example: with password
    // a"b, password="a"b" x becomes password="******" x.
    for (size_t at = argumentText.find(key); at != std::string::npos; at = argumentText.find(key, from)) {
        const size_t valueStart = at + key.size();
        size_t valueEnd = std::string::npos;
        if (!password.empty() && argumentText.compare(valueStart, password.size(), password) == 0 &&
            argumentText.compare(valueStart + password.size(), 1, "\"") == 0) {
            valueEnd = valueStart + password.size();
        } else {
            valueEnd = argumentText.find('"', valueStart);
        }
        // Copies the text between the previous value and this one, key included.
        result.append(argumentText, from, valueStart - from);
        result += kPasswordMask;
        if (valueEnd == std::string::npos) {
            // No closing quote: everything after the key is the value.
            return result;
        }
        result += '"';
        // The search resumes after the closing quote, so text inside a masked value is never
        // searched again.
        from = valueEnd + 1;
    }
    result.append(argumentText, from, std::string::npos);
    return result;
}

bool TBatchOptions::Validate() {
    // The checks run in order and stop at the first failure, so ErrorMessage holds at most one
    // message. Emptiness is checked before SurvivesCommandLine, which reads the first and last
    // characters.
    ErrorMessage.clear();
    if (SessionFile.empty()) {
        ErrorMessage = "Please enter sessoin file name.";
    } else if (LogFile.empty()) {
        ErrorMessage = "Please enter log file name.";
    } else if (BatchFile.empty()) {
        ErrorMessage = "Please enter batch file name.";
    } else if (!SurvivesCommandLine(SessionFile) || !SurvivesCommandLine(LogFile)) {
        ErrorMessage =
            "Session and log file names must not contain double quotes or start or end with a blank.";
    } else if (SameFile(SessionFile, LogFile) || SameFile(SessionFile, BatchFile) ||
               SameFile(LogFile, BatchFile)) {
        // Every pair is compared, so a log or script name that would overwrite another of the
        // three files is refused.
        ErrorMessage = "Session file, log file and batch file must be three different files.";
    }
    return ErrorMessage.empty();
}

std::string TBatchOptions::GetCommandLine() const {
    // Without an explicit path the running program's own path is used; an explicit path is made
    // absolute, like the file names, so the script works from any current directory.
    const std::string program =
        ExecutablePath.empty() ? verrandel::ExecutablePath().string() : AbsoluteName(ExecutablePath.string());
    // Each name=value argument is quoted as one word, so blanks or shell characters in a path
    // reach the program unchanged.
    return ShellQuote(program) + "  " + ShellQuote(SessionParamName + "=" + AbsoluteName(SessionFile)) + " " +
           ShellQuote("logfile=" + AbsoluteName(LogFile));
}

std::string TBatchOptions::GetScriptText() const {
    return "#!/bin/sh\n" + GetCommandLine() + "\n";
}

void TBatchOptions::CreateFile() {
    const std::string text = GetScriptText();
    WriteFileAtomic(BatchFile, text, 0700);
    // A script that replaced an older file is made owner-only and executable as well.
    std::error_code error;
    // replace sets exactly read, write and execute for the owner and drops any group or other bits
    // the old file had.
    fs::permissions(BatchFile, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) {
        throw EFileError("Unable to write to " + BatchFile + ". " + error.message());
    }
}

bool TLogonBatchOptions::Validate() {
    ErrorMessage.clear();
    // Logon options are checked before the file names, and an option's own error message is passed
    // on.
    if (SourceLogonOption != nullptr && !SourceLogonOption->IsValid()) {
        ErrorMessage = SourceLogonOption->ErrorMessage;
        return false;
    }
    if (TargetLogonOption != nullptr && !TargetLogonOption->IsValid()) {
        ErrorMessage = TargetLogonOption->ErrorMessage;
        return false;
    }
    return TBatchOptions::Validate();
}

void TLogonBatchOptions::CreateFile() {
    if (SourceLogonOption != nullptr) {
        // The logon sections go into the session file before the script is written; "SourceDB" and
        // "TargetDB" are the section names the command-line run reads.
        SourceLogonOption->SaveToIniFile(SessionFile, "SourceDB");
    }
    if (TargetLogonOption != nullptr) {
        TargetLogonOption->SaveToIniFile(SessionFile, "TargetDB");
    }
    TBatchOptions::CreateFile();
}

std::string TLogonBatchOptions::GetSourceDBType() const {
    return LogonType(SourceLogonOption);
}

std::string TLogonBatchOptions::GetTargetDBType() const {
    return LogonType(TargetLogonOption);
}

std::string TLogonBatchOptions::GetSourceLogonText() const {
    return LogonText(SourceLogonOption);
}

std::string TLogonBatchOptions::GetTargetLogonText() const {
    return LogonText(TargetLogonOption);
}

bool TBatchFileCreator::CreateBatchFile() {
    const std::unique_ptr<TBatchOptions> options = NewOptions();
    // Without a dialog runner nothing is created and the result is false.
    return FDialogRunner ? FDialogRunner(*options) : false;
}

bool TBatchFileCreator::CreateBatchFileForSession(const std::string& sessionFile) {
    const std::unique_ptr<TBatchOptions> options = NewOptions();
    options->SessionFile = sessionFile;
    // The log and script names are derived from the session name, e.g. "/w/job.uld" gives
    // "/w/job.log" and "/w/job.sh".
    options->LogFile = DerivedLogFile(sessionFile);
    options->BatchFile = DerivedBatchFile(sessionFile);
    return FDialogRunner ? FDialogRunner(*options) : false;
}

std::string TBatchFileCreator::DerivedLogFile(const std::string& sessionFile) {
    return DerivedName(sessionFile, ".log");
}

std::string TBatchFileCreator::DerivedBatchFile(const std::string& sessionFile) {
    return DerivedName(sessionFile, ".sh");
}

TLogonBatchFileCreator::TLogonBatchFileCreator(TLogonOption* sourceLogonOption,
                                               TLogonOption* targetLogonOption)
    : FSourceLogonOption(sourceLogonOption), FTargetLogonOption(targetLogonOption) {}

std::unique_ptr<TBatchOptions> TLogonBatchFileCreator::NewOptions() const {
    // Each options object points at the creator's logon options and copies its executable path.
    auto options = std::make_unique<TLogonBatchOptions>();
    options->SourceLogonOption = FSourceLogonOption;
    options->TargetLogonOption = FTargetLogonOption;
    options->ExecutablePath = FExecutablePath;
    return options;
}

}  // namespace verrandel
