/*
 * Registers the Oracle writer under its class name and, before any work starts, stops it with an
 * error if any column's database type is BFILE.
 */
#include "writing/UOracleWriter.h"

#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

const TClassRegistrar<TOracleWriter> kRegistrar("UOracleWriter.TOracleWriter");

}  // namespace

void TOracleWriter::DoBeforeWork() {
    for (const auto& entry : FTableStruct->FieldDBTypes) {
        if (entry.Value == "BFILE") {
            FStop = true;
            throw EVerrandelError("BFILE is not supported now.");
        }
    }
}

}  // namespace verrandel
