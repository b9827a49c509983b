#pragma once
// Sessions under test reach the databases and the session object factory through the global
// stores: these fixtures set them for the test's duration and restore them afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "dac/MysqlTestSchema.h"
#include "dac/UUniConnection.h"
#include "platform/UErrors.h"
#include "reading/UDBConvertObjectFactory.h"
#include "session/USessionObjectFactory.h"
#include "support/TestEnv.h"

namespace verrandel::test {

// The message of the error the action throws, or "(no error)".
inline std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EVerrandelError& e) {
        return e.what();
    }
    return "(no error)";
}

class TScopedSessionGlobals {
public:
    TScopedSessionGlobals(TSessionObjectFactory* session, TDBObjectFactory* source, TDBObjectFactory* dest,
                          TDBConvertObjectFactory* sourceConvert, TDBConvertObjectFactory* destConvert)
        : FSession(GSessionObjectFactory),
          FSource(GSourceDBObjectFactory),
          FDest(GDestDBObjectFactory),
          FSourceConvert(GSourceConvertObjectFactory),
          FDestConvert(GDestConvertObjectFactory) {
        GSessionObjectFactory = session;
        GSourceDBObjectFactory = source;
        GDestDBObjectFactory = dest;
        GSourceConvertObjectFactory = sourceConvert;
        GDestConvertObjectFactory = destConvert;
    }
    ~TScopedSessionGlobals() {
        GSessionObjectFactory = FSession;
        GSourceDBObjectFactory = FSource;
        GDestDBObjectFactory = FDest;
        GSourceConvertObjectFactory = FSourceConvert;
        GDestConvertObjectFactory = FDestConvert;
    }
    TScopedSessionGlobals(const TScopedSessionGlobals&) = delete;
    TScopedSessionGlobals& operator=(const TScopedSessionGlobals&) = delete;

private:
    TSessionObjectFactory* FSession;
    TDBObjectFactory* FSource;
    TDBObjectFactory* FDest;
    TDBConvertObjectFactory* FSourceConvert;
    TDBConvertObjectFactory* FDestConvert;
};

// The product's session object factory as the global one; no database.
class SessionFactoryTest : public ::testing::Test {
protected:
    TDBToDBSessionObjectFactory Factory;
    TScopedSessionGlobals Globals{&Factory, nullptr, nullptr, nullptr, nullptr};
};

// A source schema and a destination schema of their own on the MariaDB test server, each side's
// stores bound to its schema, and the product's session object factory.
class SessionDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        SourceSchema = UniqueName("ses_src");
        DestSchema = UniqueName("ses_dst");
        TUniConnection admin;
        ConfigureMysql(admin);
        admin.Connect();
        admin.ExecSQL("CREATE DATABASE `" + SourceSchema + "` CHARACTER SET utf8mb4");
        admin.ExecSQL("CREATE DATABASE `" + DestSchema + "` CHARACTER SET utf8mb4");
        ConfigureMysql(*Source.GetConnection(), SourceSchema);
        Source.GetConnection()->Connect();
        ConfigureMysql(*Dest.GetConnection(), DestSchema);
        Dest.GetConnection()->Connect();
        SourceConvert.SetConnection(Source.GetConnection());
        DestConvert.SetConnection(Dest.GetConnection());
        Globals =
            std::make_unique<TScopedSessionGlobals>(&Factory, &Source, &Dest, &SourceConvert, &DestConvert);
    }
    void TearDown() override {
        Globals.reset();
        Source.GetConnection()->Disconnect();
        Dest.GetConnection()->Disconnect();
        TUniConnection admin;
        ConfigureMysql(admin);
        admin.Connect();
        admin.ExecSQL("DROP DATABASE IF EXISTS `" + SourceSchema + "`");
        admin.ExecSQL("DROP DATABASE IF EXISTS `" + DestSchema + "`");
    }

    void ExecSource(const std::string& sql) { Source.GetConnection()->ExecSQL(sql); }
    void ExecDest(const std::string& sql) { Dest.GetConnection()->ExecSQL(sql); }

    std::string SourceSchema;
    std::string DestSchema;
    TDBObjectFactory Source{"Mysql"};
    TDBObjectFactory Dest{"Mysql"};
    TDBConvertObjectFactory SourceConvert;
    TDBConvertObjectFactory DestConvert;
    TDBToDBSessionObjectFactory Factory;
    std::unique_ptr<TScopedSessionGlobals> Globals;
};

}  // namespace verrandel::test
