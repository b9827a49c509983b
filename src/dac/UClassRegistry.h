#pragma once
// Objects whose class depends on a database type are created by qualified class name
// ("UMysqlDBHelper.TMysqlDBHelper"). Each class registers a constructor under its name from a
// static registrar in its source file.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/UErrors.h"

namespace verrandel {

// Root of every class created by name.
class TRegisteredObject {
public:
    virtual ~TRegisteredObject() = default;
    virtual std::string ClassName() const = 0;
};

using TObjectConstructor = std::function<std::unique_ptr<TRegisteredObject>()>;

// Registers (or replaces) the constructor for a qualified name; names compare exactly.
void RegisterClass(const std::string& qualifiedName, TObjectConstructor constructor);
bool IsClassRegistered(const std::string& qualifiedName);

// Creates the object registered under the name. Unknown name: logs at error level and throws
// EVerrandelError "Can not find class type: " + name.
std::unique_ptr<TRegisteredObject> CreateObjectByName(const std::string& qualifiedName);

// Throws EVerrandelError "Cast Error: " + generalKind + " to " + requiredClass + ", Real type: " +
// the created class name.
[[noreturn]] void ThrowCastError(std::string_view generalKind, std::string_view requiredClass,
                                 std::string_view realClass);

// Creates by name and checks the class: T is the required base, requiredClass its name.
template <class T>
std::unique_ptr<T> CreateObjectAs(const std::string& qualifiedName, std::string_view requiredClass,
                                  std::string_view generalKind = "TObject") {
    std::unique_ptr<TRegisteredObject> object = CreateObjectByName(qualifiedName);
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    ThrowCastError(generalKind, requiredClass, object->ClassName());
}

// Database type spellings.
// Lower-cases and tests in order: "postgres" -> "Postgres", "sql server" -> "MsSql",
// "mysql" -> "Mysql", "sqlite" -> "Sqlite", "dbf" -> "DBF"; otherwise the name unchanged.
std::string NormalizeDBType(const std::string& name);
// "MsSql" -> "SQL Server", "Mysql" -> "MySQL", "Postgres" -> "PostgreSQL", "Sqlite" -> "SQLite".
std::string DBTypeToProviderName(const std::string& identifier);
// "My" -> "Mysql", "Ora" -> "Oracle", "PG" -> "Postgres", "Sql" -> "MsSql", "Mdb" -> "Access".
std::string ShortCodeToDBType(const std::string& code);
// "U" + N + key + ".T" + N + key with N = NormalizeDBType(dbType).
std::string QualifiedClassName(const std::string& dbType, const std::string& roleKey);

// Creates the class registered for a database type and role key ("DBHelper", "DBDictionary",
// "TableCreator", "Writer", "DateFormatParser", "DBLogonOption", ...).
template <class T>
std::unique_ptr<T> CreateByDBType(const std::string& dbType, const std::string& roleKey,
                                  std::string_view requiredClass) {
    return CreateObjectAs<T>(QualifiedClassName(dbType, roleKey), requiredClass);
}

// Static registrar: `static TClassRegistrar<TMysqlDBHelper> reg("UMysqlDBHelper.TMysqlDBHelper");`
template <class T>
struct TClassRegistrar {
    explicit TClassRegistrar(const std::string& qualifiedName) {
        RegisterClass(qualifiedName, [] { return std::unique_ptr<TRegisteredObject>(std::make_unique<T>()); });
    }
};

}  // namespace verrandel
