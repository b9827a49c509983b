#pragma once
// The per-side factory of the conversion objects whose class depends on the database type of
// the side's connection: readers, writers and date format parsers. The application keeps one
// for the source and one for the destination (GSourceConvertObjectFactory,
// GDestConvertObjectFactory).
//
// Writers live above this layer: CreateDataWriter is a template that the writer's users
// instantiate with the writer base class, so this folder never includes the writing folder.
#include <memory>
#include <string>
#include <string_view>

#include "dac/UClassRegistry.h"
#include "formats/UDateFormatParser.h"

namespace verrandel {

class TDBReader;
class TUniConnection;

class TDBConvertObjectFactory {
public:
    // Keeps the side's connection (not owned).
    void SetConnection(TUniConnection* connection) { FConnection = connection; }
    TUniConnection* Connection() const { return FConnection; }

    // The normalised database type of the connection's provider ("Mysql", "Oracle"); "" without
    // a connection.
    std::string GetDBTypeName() const;

    // A database reader bound to the connection, its fetch size the configured read buffer
    // (config.ini "ReadBuffer", 0 or less or above 65,535 giving 50). Throws EVerrandelError
    // without a connection.
    std::unique_ptr<TDBReader> CreateDataReader() const;

    // The writer registered for the connection's database type (role "Writer"), checked to be a
    // TWriter ("Cast Error: TObject to <requiredClass>, Real type: <class>") and bound to the
    // connection with TWriter::SetConnection.
    template <class TWriter>
    std::unique_ptr<TWriter> CreateDataWriter(std::string_view requiredClass = "TUniDBWriter") const {
        std::unique_ptr<TWriter> writer =
            CreateObjectAs<TWriter>(QualifiedClassName(GetDBTypeName(), "Writer"), requiredClass);
        writer->SetConnection(RequireConnection());
        return writer;
    }

    // The parser registered for a database type (role "DateFormatParser"); the base parser for
    // an empty type name. Throws EVerrandelError "Can not find class type: ..." when none is
    // registered, and the cast error when the registered class is not a TDateFormatParser.
    static std::unique_ptr<TDateFormatParser> CreateDateFormatParser(const std::string& dbTypeName);

private:
    TUniConnection* RequireConnection() const;

    TUniConnection* FConnection = nullptr;  // not owned
};

}  // namespace verrandel
