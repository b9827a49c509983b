#pragma once
// Questions the core asks a person: the desktop interface and tests implement it. Code that runs
// without a person (the command line) has no prompt and must decide on its own.
#include <string>

namespace verrandel {

class IUserPrompt {
public:
    virtual ~IUserPrompt() = default;
    // A confirmation box with OK and Cancel; true when the person chose OK.
    virtual bool Confirm(const std::string& text) = 0;
    // An input box titled `caption` asking `prompt`, prefilled with `value`; true and the typed
    // text in `value` when the person chose OK, false when they cancelled. A prompt that cannot
    // ask (no person) cancels.
    virtual bool InputText(const std::string& caption, const std::string& prompt, std::string& value) {
        (void)caption;
        (void)prompt;
        (void)value;
        return false;
    }
};

}  // namespace verrandel
