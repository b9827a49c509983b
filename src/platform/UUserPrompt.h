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
};

}  // namespace verrandel
