#include "writing/UMysqlWriter.h"

#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

const TClassRegistrar<TMysqlWriter> kRegistrar("UMysqlWriter.TMysqlWriter");

}  // namespace

void TMysqlWriter::InitWriteMethod() {
    FSqlCreator->Prepare();
    const std::string load = LowerCase(FTableStruct->LoadType);
    if (FSqlCreator->HasBinaryLob()) {
        WriteMethod = "one_by_one";
    } else if (load == "append" || load == "replace") {
        WriteMethod = "values_array";
    } else {
        WriteMethod = "one_by_one";
    }
}

}  // namespace verrandel
