#pragma once
// The Oracle writer: one row at a time; refuses BFILE columns before touching the table.
// Registered as "UOracleWriter.TOracleWriter".
#include "writing/UUniDBWriter.h"

namespace verrandel {

class TOracleWriter : public TUniDBWriter {
public:
    std::string ClassName() const override { return "TOracleWriter"; }

protected:
    void InitWriteMethod() override { WriteMethod = "one_by_one"; }
    // Throws EVerrandelError "BFILE is not supported now." for a BFILE column.
    void DoBeforeWork() override;
};

}  // namespace verrandel
