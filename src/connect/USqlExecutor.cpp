#include "connect/USqlExecutor.h"

#include "app/ULog.h"

#include "dac/UUniConnection.h"
#include "dac/UUniScript.h"

namespace verrandel {

TUniSqlExecutor::TUniSqlExecutor(TUniConnection* connection)
    : Connection(connection), FScript(std::make_unique<TUniScript>(connection)) {
    // The first failing statement ends the script and its message reaches the caller.
    FScript->OnError = [this](const std::string&, const std::string&, TUniScript::TErrorAction& action) {
        Succeeded = false;
        action = TUniScript::TErrorAction::Fail;
    };
}

TUniSqlExecutor::~TUniSqlExecutor() = default;

bool TUniSqlExecutor::ExecuteScript(const std::string& sql) {
    TLog::Global().Debug(sql);
    Succeeded = true;
    FScript->SetConnection(Connection);
    FScript->SQL = sql;
    FScript->Execute();
    // A DBF connection sees the files the script wrote only after it is opened again.
    if (Connection != nullptr && Connection->ProviderName == "DBF") {
        Connection->Disconnect();
        Connection->Connect();
    }
    return Succeeded;
}

}  // namespace verrandel
