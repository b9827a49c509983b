// The executor over real sessions opened from session files, copying tables between two schemas
// of the MariaDB test server.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "engine/UOutputer.h"
#include "session/SessionTestEnv.h"

namespace verrandel::test {
namespace {

// Collects each output line instead of logging it, so tests can search the printed lines.
class TRecordingOutputer : public TLogConvertOutputer {
public:
    void Output(const std::string& text) override { Lines.push_back(text); }
    std::vector<std::string> Lines;
};

class ExecutorDBTest : public SessionDBTest {
protected:
    // Creates table name with rows 1..rows in the source schema and an empty copy in the
    // destination schema.
    void MakeTable(const std::string& name, int rows) {
        // Rows 1 to rows get names n1, n2 and so on. The destination copy starts empty, so
        // DestRows counts only copied rows.
        ExecSource("CREATE TABLE `" + name + "` (ID INT PRIMARY KEY, NAME VARCHAR(20))");
        for (int i = 1; i <= rows; ++i)
            ExecSource("INSERT INTO `" + name + "` VALUES (" + std::to_string(i) + ", 'n" +
                       std::to_string(i) + "')");
        ExecDest("CREATE TABLE `" + name + "` (ID INT PRIMARY KEY, NAME VARCHAR(20))");
    }
    int DestRows(const std::string& name) {
        return std::stoi(QueryText(*Dest.GetConnection(), "SELECT COUNT(*) FROM `" + name + "`"));
    }
    // Runs the session file; the lines printed.
    std::vector<std::string> Run(const std::string& extension, const std::string& keys, bool expectAllOk) {
        // The session file is a [Load] section with CR LF lines, opened through the factory.
        // Execute is expected to return true even when an item fails; AllSucceeded carries the
        // per-item outcome.
        const std::string file = (ScratchDir(UniqueName("exec")) / ("job." + extension)).string();
        std::ofstream(file, std::ios::binary) << "[Load]\r\n" << keys;
        std::unique_ptr<TTaskSession> session = Factory.OpenSession(file);
        TConvertSessionExecutor executor;
        TRecordingOutputer outputer;
        executor.SetSession(session.get());
        executor.SetOutputer(&outputer);
        EXPECT_TRUE(executor.Execute());
        EXPECT_EQ(executor.AllSucceeded(), expectAllOk);
        return outputer.Lines;
    }
    // When the marker line is missing, a single "<no ...>" entry appears so the failure message
    // names it, instead of an empty list.
    static std::vector<std::string> After(const std::vector<std::string>& lines, const std::string& line) {
        const auto at = std::find(lines.begin(), lines.end(), line);
        return at == lines.end() ? std::vector<std::string>{"<no " + line + ">"}
                                 : std::vector<std::string>(at + 1, lines.end());
    }
};

// A single-table run prints no summary after "End Convert".
TEST_F(ExecutorDBTest, OneTablePrintsStartItsLinesTotalAndEndWithoutSummary) {
    MakeTable("EMP", 3);
    const auto lines =
        Run("uld",
            "ConvertType=TableToTable\r\nSourceType=Table\r\nDestType=Table\r\nSourceSchema=" + SourceSchema +
                "\r\nSourceTable=EMP\r\nDestSchema=" + DestSchema + "\r\nDestTable=EMP\r\nLoadType=0\r\n",
            true);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "Start Convert");
    EXPECT_EQ(After(lines, "Total Convert Records: 3"), (std::vector<std::string>{"End Convert"}));
    EXPECT_EQ(DestRows("EMP"), 3);
}

// B2 is never created, so only its item fails and the run continues. 2 plus 4 copied rows give the
// total of 6, and the failed item is listed by its 0-based index 1.
TEST_F(ExecutorDBTest, ThreeTablesWithTheSecondFailing) {
    MakeTable("A1", 2);
    MakeTable("C3", 4);
    const auto lines =
        Run("ula",
            "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" +
                SourceSchema +
                "\r\nShowViews=0\r\nSelectedItems=A1,B2,C3\r\nMapColumns=\r\nDestSchema=" + DestSchema +
                "\r\nLoadType=Append\r\nTableMaps=True;A1;A1|True;B2;B2|True;C3;C3\r\nFieldsMaps=A1=True;ID;"
                "ID;;False|True;NAME;NAME;;False,B2=True;ID;ID;;False|True;NAME;NAME;;False,C3=True;ID;ID;;"
                "False|True;NAME;NAME;;False\r\n",
            false);
    const auto summary = After(lines, "End Convert");
    ASSERT_EQ(summary.size(), 6u) << ::testing::PrintToString(lines);
    EXPECT_EQ(std::vector<std::string>(summary.begin(), summary.begin() + 5),
              (std::vector<std::string>{"Total 3 tables", "Converted 3 tables", "Succeeded 2 tables",
                                        "Failed (partly) 1 tables", "Failed (partly) tables:"}));
    // The missing source table fails its item when it is made current, saying which table it is.
    EXPECT_EQ(summary[5], "Item on index: 1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Source table " + SourceSchema + ".B2 does not exist."),
              lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Total Convert Records: 6"), lines.end());
    EXPECT_EQ(DestRows("A1"), 2);
    EXPECT_EQ(DestRows("C3"), 4);
}

// With no rows copied, every table counts as succeeded. The summary then has four lines, without
// the failed-table list.
TEST_F(ExecutorDBTest, StructOnlyCopiesNoRowsAndEveryTableSucceeds) {
    MakeTable("A1", 2);
    MakeTable("B2", 1);
    const auto lines =
        Run("ula",
            "ConvertType=TableSetToTableSet\r\nSourceType=TableSet\r\nDestType=TableSet\r\nSourceSchema=" +
                SourceSchema +
                "\r\nShowViews=0\r\nSelectedItems=A1,B2\r\nMapColumns=\r\nDestSchema=" + DestSchema +
                "\r\nLoadType=Struct "
                "Only\r\nTableMaps=True;A1;A1|True;B2;B2\r\nFieldsMaps=A1=True;ID;ID;;False|True;NAME;NAME;;"
                "False,B2=True;ID;ID;;False|True;NAME;NAME;;False\r\n",
            true);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Total Convert Records: 0"), lines.end())
        << ::testing::PrintToString(lines);
    EXPECT_EQ(After(lines, "End Convert"),
              (std::vector<std::string>{"Total 2 tables", "Converted 2 tables", "Succeeded 2 tables",
                                        "Failed (partly) 0 tables"}));
}

}  // namespace
}  // namespace verrandel::test
