// The generic connection, query and metadata classes on the Oracle provider (through the
// client-library double): named parameters reach the client as ":name" binds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "OciDoubleClient.h"
#include "dac/UUniConnection.h"
#include "dac/UUniMetaData.h"
#include "dac/UUniQuery.h"

namespace verrandel {
namespace {

using ::testing::HasSubstr;

// Twelve EMP rows, with ID and NAME "e1" to "e12", are read through TUniQuery with named
// parameters. Two rows are then inserted as an array. Type codes 2 and 1 are the same as kNumber
// and kVarchar in the behaviour test.
TEST(OracleUniQuery, NamedParametersQueriesAndArraysGoThroughTheProvider) {
    test::TOciDouble oci;
    oci.AddColumn("EMP", "ID", 2, 22, 6, 0);
    oci.AddColumn("EMP", "NAME", 1, 20);
    for (int i = 1; i <= 12; ++i) {
        oci.AddRow("EMP");
        oci.SetCell("EMP", 0, std::to_string(i));
        oci.SetCell("EMP", 1, "e" + std::to_string(i));
    }
    oci.Route("from emp", "EMP");
    oci.Route("insert into emp", "EMP");

    TUniConnection connection;
    connection.ProviderName = "Oracle";
    connection.Server = "db1:1521:ORCL";
    connection.Username = "scott";
    connection.Password = "tiger";
    connection.SpecificOptions["ConnectMode"] = "cmNormal";
    connection.Connect();
    {
        TUniQuery query(&connection);
        // :MIN appears twice but is one parameter. The journal must show the SQL prepared
        // unchanged and MIN bound once by name.
        query.SetSql("select * from emp where id > :MIN or name = :NAME or id = :MIN");
        query.ParamByName("MIN").SetInteger(0);
        query.ParamByName("NAME").SetText("x");
        // Five rows per fetch brings the twelve rows in fetches of 5, 5 and 2, and Eof must turn
        // true only after the last row.
        query.FetchRows = 5;
        query.Open();
        int rows = 0;
        for (; !query.Eof(); query.Next()) {
            ++rows;
            EXPECT_EQ(std::string(query.Value(1).Data), "e" + std::to_string(rows));
        }
        EXPECT_EQ(rows, 12);
        query.Close();
        std::string journal = oci.Journal();
        EXPECT_THAT(journal,
                    HasSubstr("PREPARE select * from emp where id > :MIN or name = :NAME or id = :MIN\n"));
        EXPECT_THAT(journal, HasSubstr("BIND :MIN[0]=0\n"));
        EXPECT_THAT(journal, HasSubstr("BIND :NAME[0]=x\n"));

        TUniQuery insert(&connection);
        insert.SetSql("insert into emp (id, name) values (:ID, :NAME)");
        // Both parameters get two elements. Only ID's are filled; NAME's are left as SetArraySize
        // made them.
        insert.ParamByName("ID").SetArraySize(2);
        insert.ParamByName("NAME").SetArraySize(2);
        insert.ParamByName("ID").Element(0).Kind = TDacValue::TKind::Integer;
        insert.ParamByName("ID").Element(0).Integer = 13;
        insert.ParamByName("ID").Element(1).Kind = TDacValue::TKind::Integer;
        insert.ParamByName("ID").Element(1).Integer = 14;
        // ExecuteArray(2) must report two rows, and the double's EMP grows from 12 to 14 rows.
        EXPECT_EQ(insert.ExecuteArray(2), 2);
        EXPECT_EQ(oci.RowCount("EMP", 1), 14);
        // Disconnect runs while query and insert still exist. Handles are checked only after those
        // leave scope.
        connection.Disconnect();
    }
    // Statements keep the session's handles until the last of them is gone.
    EXPECT_EQ(oci.LiveHandles(), 0);
}

}  // namespace
}  // namespace verrandel
