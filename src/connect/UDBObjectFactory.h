#pragma once
// Creates the objects whose class depends on a database type (by qualified class name, see
// dac/UClassRegistry.h), and, as an instance, bundles one database side: its logon (which owns
// the connection), its dictionary and its SQL executor.
#include <memory>
#include <string>

#include "dac/UClassRegistry.h"

namespace verrandel {

class TUniConnection;
class TDBHelper;
class TDBDictionary;
class TDBLogon;
class TDBLogonOption;
class TUniSqlExecutor;
class TTableCreator;

class TDBObjectFactory {
public:
    // Throws the registry's "Can not find class type: " / "Cast Error: " texts when the type
    // lacks a logon option or dictionary class.
    explicit TDBObjectFactory(const std::string& dbType);
    virtual ~TDBObjectFactory();
    TDBObjectFactory(const TDBObjectFactory&) = delete;
    TDBObjectFactory& operator=(const TDBObjectFactory&) = delete;

    virtual std::string GetDBType() const { return FDBType; }
    virtual TDBDictionary* GetDictionary() const { return FDictionary.get(); }
    virtual TDBLogon* GetLogon() const { return FLogon.get(); }
    virtual TUniSqlExecutor* GetSqlExecutor() const { return FSqlExecutor.get(); }
    // The logon's connection.
    TUniConnection* GetConnection() const;

    // A closed connection with the provider name of the type ("Mysql" -> "MySQL").
    static std::unique_ptr<TUniConnection> CreateConnection(const std::string& dbType);
    static std::unique_ptr<TDBHelper> CreateDBHelper(const std::string& dbType);
    static std::unique_ptr<TDBLogonOption> CreateDBLogonOption(const std::string& dbType);
    // T is TTableCreator where the table creators are known; the class is found by the key
    // "TableCreator" and must derive from T.
    template <class T = TTableCreator>
    static std::unique_ptr<T> CreateTableCreator(const std::string& dbType) {
        return CreateByDBType<T>(dbType, "TableCreator", "TTableCreator");
    }
    static std::unique_ptr<TDBLogon> CreateDBLogon(const std::string& dbType);
    // The dictionary of the connection's provider, bound to the connection (not owned).
    static std::unique_ptr<TDBDictionary> CreateDictionary(TUniConnection* connection);
    static std::unique_ptr<TUniSqlExecutor> CreateSqlExecutor(TUniConnection* connection);

private:
    std::string FDBType;
    std::unique_ptr<TDBLogon> FLogon;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TUniSqlExecutor> FSqlExecutor;
};

}  // namespace verrandel
