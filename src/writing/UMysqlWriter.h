#pragma once
// The MySQL/MariaDB writer: multi-row inserts for Append and Replace, one row at a time when the
// table has binary large objects or for Update and Upsert. Registered as
// "UMysqlWriter.TMysqlWriter".
#include "writing/UUniDBWriter.h"

namespace verrandel {

class TMysqlWriter : public TUniDBWriter {
public:
    std::string ClassName() const override { return "TMysqlWriter"; }

protected:
    void InitWriteMethod() override;
};

}  // namespace verrandel
