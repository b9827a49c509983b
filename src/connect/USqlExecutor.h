#pragma once
// Runs SQL scripts on one connection: every statement in order, stopping at the first failure.
#include <memory>
#include <string>

namespace verrandel {

class TUniConnection;
class TUniScript;

class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    // Runs the script; throws EVerrandelError with the failing statement's message.
    virtual bool ExecuteScript(const std::string& sql) = 0;
};

class TUniSqlExecutor : public TSqlExecutor {
public:
    explicit TUniSqlExecutor(TUniConnection* connection);
    ~TUniSqlExecutor() override;

    bool ExecuteScript(const std::string& sql) override;

    TUniConnection* Connection = nullptr;  // not owned
    bool Succeeded = false;
    TUniScript& Script() { return *FScript; }

private:
    std::unique_ptr<TUniScript> FScript;
};

}  // namespace verrandel
