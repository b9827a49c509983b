#include "dac/mysql/UMysqlSession.h"

#include <fmt/format.h>

#include <algorithm>

#include "dac/mysql/UMysqlStatement.h"
#include "platform/UStrUtils.h"

namespace verrandel::mysqlprov {
namespace {

bool OptionIsTrue(const TSpecificOptions& options, const char* name, bool fallback) {
    auto it = options.find(name);
    if (it == options.end())
        return fallback;
    const std::string v = LowerCase(it->second);
    if (v == "true" || v == "1" || v == "-1" || v == "yes")
        return true;
    if (v == "false" || v == "0" || v == "no")
        return false;
    return fallback;
}

// A whole number of seconds from an option; 0 when absent or not a positive number.
unsigned int OptionSeconds(const TSpecificOptions& options, const char* name) {
    auto it = options.find(name);
    long long value = 0;
    if (it == options.end() || !TryStrToInt64(Trim(it->second), value) || value <= 0)
        return 0;
    return static_cast<unsigned int>(std::min<long long>(value, 31536000));
}

class TMysqlProvider : public IDacProvider {
public:
    std::string Name() const override { return "MySQL"; }

    std::unique_ptr<IDacSession> Connect(const TDacConnectParams& params) override {
        auto connection = std::make_shared<TMysqlConnection>();
        connection->Handle.reset(mysql_init(nullptr));
        if (!connection->Handle)
            throw EDatabaseError("MySQL client library could not allocate a connection");
        MYSQL* mysql = connection->Handle.get();
        mysql_optionsv(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const unsigned int localInfile = 1;
        mysql_optionsv(mysql, MYSQL_OPT_LOCAL_INFILE, &localInfile);
        const my_bool reconnect = 0;  // a lost session must surface, not silently lose its state
        mysql_optionsv(mysql, MYSQL_OPT_RECONNECT, &reconnect);
        unsigned int timeout = 15;
        if (auto it = params.Options.find("ConnectionTimeout"); it != params.Options.end()) {
            try {
                timeout = static_cast<unsigned int>(std::max(1, std::stoi(it->second)));
            } catch (const std::exception&) {
            }
        }
        mysql_optionsv(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
        // "MaxAllowedPacket": the largest packet the client accepts, in bytes.
        if (auto it = params.Options.find("MaxAllowedPacket"); it != params.Options.end()) {
            try {
                const unsigned long packet = std::stoul(it->second);
                mysql_optionsv(mysql, MYSQL_OPT_MAX_ALLOWED_PACKET, &packet);
            } catch (const std::exception&) {
            }
        }
        // "ReadTimeout" / "WriteTimeout": seconds the client waits on the server; absent or 0: no
        // limit.
        for (const auto& [name, option] : {std::pair{"ReadTimeout", MYSQL_OPT_READ_TIMEOUT},
                                           std::pair{"WriteTimeout", MYSQL_OPT_WRITE_TIMEOUT}}) {
            const unsigned int seconds = OptionSeconds(params.Options, name);
            if (seconds > 0)
                mysql_optionsv(mysql, option, &seconds);
        }
        InstallInfileHandler(*connection);
        const std::string host = params.Server.empty() ? "localhost" : params.Server;
        // Found rows: an UPDATE that matches a row reports it even when no value changed.
        if (mysql_real_connect(mysql, host.c_str(), params.Username.c_str(), params.Password.c_str(),
                               params.Database.empty() ? nullptr : params.Database.c_str(),
                               static_cast<unsigned int>(std::max(0, params.Port)), nullptr,
                               CLIENT_FOUND_ROWS) == nullptr) {
            connection->Fail();
        }
        RunDirect(*connection, "SET NAMES utf8mb4");
        // Backslash escapes must hold in literals; every other mode stays as the server has it.
        RunDirect(*connection,
                  "SET SESSION sql_mode = TRIM(BOTH ',' FROM REPLACE(CONCAT(',', @@SESSION.sql_mode, ','), "
                  "',NO_BACKSLASH_ESCAPES,', ','))");
        // "LockWaitTimeout": how long a statement waits for a row or table lock before it fails;
        // "NetWriteTimeout": how long the server waits for the program to take streamed rows.
        std::string session;
        if (const unsigned int wait = OptionSeconds(params.Options, "LockWaitTimeout"); wait > 0)
            session += fmt::format("lock_wait_timeout = {0}, innodb_lock_wait_timeout = {0}", wait);
        if (const unsigned int net = OptionSeconds(params.Options, "NetWriteTimeout"); net > 0)
            session += fmt::format("{}net_write_timeout = {}", session.empty() ? "" : ", ", net);
        if (!session.empty())
            RunDirect(*connection, "SET SESSION " + session);
        connection->UseUnicode = OptionIsTrue(params.Options, "UseUnicode", false);
        connection->ArrayBinding = OptionIsTrue(params.Options, "ArrayBinding", true);
        unsigned long capabilities = 0, extended = 0;
        mariadb_get_infov(mysql, MARIADB_CONNECTION_SERVER_CAPABILITIES, &capabilities);
        mariadb_get_infov(mysql, MARIADB_CONNECTION_EXTENDED_SERVER_CAPABILITIES, &extended);
        connection->BulkSupported = (capabilities & CLIENT_MYSQL) == 0 &&
                                    (extended & (MARIADB_CLIENT_STMT_BULK_OPERATIONS >> 32)) != 0;
        return std::make_unique<TMysqlSession>(std::move(connection));
    }
};

struct TRegistrar {
    TRegistrar() {
        RegisterDacProvider("MySQL",
                            [] { return std::unique_ptr<IDacProvider>(std::make_unique<TMysqlProvider>()); });
    }
} gRegistrar;

}  // namespace

void TMysqlConnection::Fail() const {
    if (!Handle)
        throw EDatabaseError("Connection is not open");
    throw EDatabaseError(mysql_error(Handle.get()), static_cast<int>(mysql_errno(Handle.get())));
}

void ThrowStmtError(MYSQL_STMT* stmt) {
    throw EDatabaseError(mysql_stmt_error(stmt), static_cast<int>(mysql_stmt_errno(stmt)));
}

int64_t RunDirect(TMysqlConnection& connection, const std::string& sql) {
    MYSQL* mysql = connection.Get();
    if (mysql_real_query(mysql, sql.data(), static_cast<unsigned long>(sql.size())) != 0)
        connection.Fail();
    int64_t affected = 0;
    bool rows = false;
    for (;;) {
        if (TMysqlResHandle result{mysql_use_result(mysql)}) {
            rows = true;
            while (mysql_fetch_row(result.get()) != nullptr) {
            }
            if (mysql_errno(mysql) != 0)
                connection.Fail();
        } else if (mysql_field_count(mysql) != 0) {
            connection.Fail();
        } else {
            affected += static_cast<int64_t>(mysql_affected_rows(mysql));
        }
        const int next = mysql_next_result(mysql);
        if (next > 0)
            connection.Fail();
        if (next != 0)
            break;
    }
    return rows ? -1 : affected;
}

bool TMysqlSession::Ping() {
    return FConnection->Handle && mysql_ping(FConnection->Get()) == 0;
}

std::string TMysqlSession::ServerVersion() {
    return mysql_get_server_info(FConnection->Peek());
}

std::unique_ptr<IDacStatement> TMysqlSession::CreateStatement(const std::string& sql) {
    FConnection->Peek();
    return std::make_unique<TMysqlStatement>(FConnection, sql);
}

void TMysqlSession::StartTransaction() {
    RunDirect(*FConnection, "START TRANSACTION");
}

void TMysqlSession::Commit() {
    if (mysql_commit(FConnection->Get()) != 0)
        FConnection->Fail();
}

void TMysqlSession::Rollback() {
    if (mysql_rollback(FConnection->Get()) != 0)
        FConnection->Fail();
}

bool TMysqlSession::InTransaction() const {
    if (!FConnection->Handle)
        return false;
    unsigned serverStatus = 0;
    mariadb_get_infov(FConnection->Handle.get(), MARIADB_CONNECTION_SERVER_STATUS, &serverStatus);
    return (serverStatus & SERVER_STATUS_IN_TRANS) != 0;
}

int64_t TMysqlSession::LastWarningCount() const {
    if (!FConnection->Handle)
        return -1;
    return static_cast<int64_t>(mysql_warning_count(FConnection->Handle.get()));
}

std::string TMysqlSession::CurrentSchema() {
    TMysqlStatement statement(FConnection, "SELECT DATABASE()");
    std::unique_ptr<IDacResult> result = statement.Open(1);
    if (!result->Fetch())
        return {};
    const TDacFieldView v = result->Value(0);
    return v.IsNull ? std::string() : std::string(v.Data);
}

}  // namespace verrandel::mysqlprov
