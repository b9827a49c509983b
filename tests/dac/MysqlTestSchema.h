#pragma once
// A connection to the MariaDB test server inside a schema of its own, dropped afterwards.
#include <gtest/gtest.h>

#include <string>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "support/TestEnv.h"

namespace verrandel::test {

inline void ConfigureMysql(TUniConnection& connection, const std::string& database = "") {
    const TMysqlTestServer& server = MysqlTestServer();
    connection.ProviderName = "MySQL";
    connection.Server = server.Host;
    connection.Port = server.Port;
    connection.Username = server.User;
    connection.Password = server.Password;
    connection.Database = database;
}

// The first column of the first row as text ("" for NULL or no row).
inline std::string QueryText(TUniConnection& connection, const std::string& sql) {
    TUniQuery query(&connection);
    query.SetSql(sql);
    query.Open();
    return query.Eof() ? std::string() : std::string(query.Value(0).Data);
}

class MysqlSchemaTest : public ::testing::Test {
protected:
    void SetUp() override {
        Schema = UniqueName("dac");
        ConfigureMysql(Connection);
        Connection.Connect();
        Connection.ExecSQL("CREATE DATABASE `" + Schema + "` CHARACTER SET utf8mb4");
        Connection.Disconnect();
        Connection.Database = Schema;
        Connection.Connect();
    }
    void TearDown() override {
        TUniConnection cleanup;
        ConfigureMysql(cleanup);
        cleanup.Connect();
        cleanup.ExecSQL("DROP DATABASE IF EXISTS `" + Schema + "`");
    }

    std::string Schema;
    TUniConnection Connection;
};

}  // namespace verrandel::test
