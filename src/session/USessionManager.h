#pragma once
// The session manager's core: whether a changed session is to be saved, and the rules the save
// dialog applies to the file name a person chose. The dialog itself lives in the desktop
// interface and calls CheckSessionFileName before it saves.
#include <string>

namespace verrandel {

class IUserPrompt;
class TTaskSession;

class TSessionManager {
public:
    // The prompt (not owned) asks the person; without one nobody is asked and nothing is saved.
    explicit TSessionManager(IUserPrompt* prompt = nullptr) : FPrompt(prompt) {}

    void SetUserPrompt(IUserPrompt* prompt) { FPrompt = prompt; }
    IUserPrompt* UserPrompt() const { return FPrompt; }

    // True only when the session is not blank, is modified, and the person agrees to
    // "Save changed session now?" CR LF + the session's caption.
    bool CheckSave(const TTaskSession& session) const;

private:
    IUserPrompt* FPrompt = nullptr;
};

// The question CheckSave asks.
std::string SaveChangedSessionQuestion(const TTaskSession& session);

// The save dialog's description: "Save Session (" + caption with each CR LF as two blanks + ")".
std::string SaveSessionDescription(const std::string& caption);

// The outcome of checking a chosen session file name.
struct TSessionFileNameCheck {
    bool Accepted = false;
    std::string FileName;  // the name to save under (when accepted)
    std::string Message;   // what to tell the person (when not accepted)
};

// The save dialog's name rules: an empty (trimmed) name is refused with "Please choose/enter
// Sessoin file."; a name without a folder has its blanks replaced by "_" and goes into the folder
// "Verrandel" of the documents folder (created when missing); a name without extension gets
// "." + defaultExt. An existing file is accepted; otherwise the file is created (owner-only) with
// one empty line, and when that fails the name is refused with "Can not create Session file
// "<name>": <reason>, please select another file.".
TSessionFileNameCheck CheckSessionFileName(const std::string& name, const std::string& defaultExt);

}  // namespace verrandel
