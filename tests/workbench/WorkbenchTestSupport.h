#pragma once
// A MariaDB schema of its own for each workbench test, and the text the SQL window shows.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>

#include "dac/MysqlTestSchema.h"
#include "support/gui/GuiTestSupport.h"

namespace verrandel::test {

class WorkbenchTest : public MysqlSchemaTest {
protected:
    void Exec(const std::string& sql) { Connection.ExecSQL(sql); }
    std::string Text(const std::string& sql) { return QueryText(Connection, sql); }
};

}  // namespace verrandel::test
