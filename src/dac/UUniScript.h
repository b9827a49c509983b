#pragma once
// Runs a text of several statements one after the other on a connection.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace verrandel {

class TUniConnection;
class TUniQuery;

// Splitting rules: statements end at ";" outside quotes ('', "", ``), quoted identifiers and
// comments (--, #, /* */); MySQL "DELIMITER xx" lines change the terminator; Oracle PL/SQL blocks
// (CREATE [OR REPLACE] PROCEDURE/FUNCTION/PACKAGE/TRIGGER/TYPE, DECLARE, BEGIN) end at a line
// holding only "/". Empty statements are dropped. Throws EDatabaseError on an unterminated quote
// or comment, naming the line where it starts.
enum class TScriptDialect { Generic, MySQL, Oracle };
std::vector<std::string> SplitSqlScript(const std::string& text, TScriptDialect dialect);

class TUniScript {
public:
    explicit TUniScript(TUniConnection* connection = nullptr);

    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }
    std::string SQL;

    // The statement that returns rows (the last one that does) is opened on this query instead
    // of being executed; nullptr: every statement is executed.
    TUniQuery* DataSet = nullptr;

    enum class TErrorAction { Fail, Abort, Continue };
    // Called when a statement fails: the statement, the error message, and the action to take.
    // Fail (the default with no handler) and Abort stop the script; Fail rethrows the error,
    // Abort stops silently. Continue goes on with the next statement.
    std::function<void(const std::string& statement, const std::string& message, TErrorAction& action)>
        OnError;

    // Called after each statement that ran without error, with the rows it affected (-1 for a
    // statement that returned rows).
    std::function<void(const std::string& statement, int64_t rowsAffected)> AfterExecute;

    // Runs every statement in order. Returns the number of statements run without error.
    size_t Execute();

private:
    TUniConnection* FConnection = nullptr;  // not owned
};

}  // namespace verrandel
