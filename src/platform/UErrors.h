#pragma once
// The one family of failures: every error the program raises carries its English message text.
#include <stdexcept>
#include <string>

namespace verrandel {

// Base of every exception the program throws on purpose. Code that can go on (a record, an
// item, a command) catches this type and turns the message into a count, a log line or a status.
class EVerrandelError : public std::runtime_error {
public:
    explicit EVerrandelError(const std::string& message) : std::runtime_error(message) {}
    const std::string Message() const { return what(); }
};

// A failure reported by a database client library or server; the message is theirs. Code is the
// library's or server's error number when it gave one (0 otherwise).
class EDatabaseError : public EVerrandelError {
public:
    explicit EDatabaseError(const std::string& message, int code = 0)
        : EVerrandelError(message), Code(code) {}
    int Code;
};

// A file that cannot be read or written; the message names the file.
class EFileError : public EVerrandelError {
public:
    using EVerrandelError::EVerrandelError;
};

}  // namespace verrandel

namespace verrandel {

// A silent abort: ends an operation without any message being shown or logged.
class EAbort : public EVerrandelError {
public:
    EAbort() : EVerrandelError("Operation aborted") {}
};

}  // namespace verrandel
