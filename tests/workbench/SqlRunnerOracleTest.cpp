// The SQL window's Stop on an Oracle session: the call that waits for the server is broken from
// the window's thread and the run ends with Oracle's cancel error; the session stays usable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "dac/oracle/OciDoubleClient.h"
#include "workbench/USqlRunner.h"

namespace verrandel {
namespace {

using ::testing::HasSubstr;

TEST(SqlRunnerOracle, StopBreaksTheCallThatWaitsForTheServer) {
    test::TOciDouble oracle;
    oracle.AddColumn("SLOW", "ID", 2 /* NUMBER */, 22, 10, 0);
    oracle.AddRow("SLOW");
    oracle.SetCell("SLOW", 0, "1");
    oracle.Route("SLOW", "SLOW");
    oracle.Fail("hang", "SLOW", 0, "", -1);
    oracle.AddColumn("FAST", "ID", 2, 22, 10, 0);
    oracle.AddRow("FAST");
    oracle.SetCell("FAST", 0, "7");
    oracle.Route("FAST", "FAST");
    auto connection = std::make_unique<TUniConnection>();
    connection->ProviderName = "Oracle";
    connection->Server = "SALES";
    connection->Username = "scott";
    connection->Password = "tiger";
    TSqlRunner runner(std::move(connection), nullptr);

    const auto started = std::chrono::steady_clock::now();
    auto run = std::async(std::launch::async, [&] { return runner.Run("select * from SLOW"); });
    // The double gives up by itself only after 30 s; logon and execution take milliseconds.
    ASSERT_EQ(run.wait_for(std::chrono::seconds(1)), std::future_status::timeout) << "the query waits";
    ASSERT_TRUE(runner.Running());
    runner.Cancel();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const TSqlRunResult result = run.get();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(15));
    EXPECT_TRUE(result.Cancelled);
    EXPECT_THAT(result.Error, HasSubstr("ORA-01013"));
    EXPECT_EQ(result.Query, nullptr);
    EXPECT_FALSE(runner.Running());

    // The session goes on: the next run reads its rows.
    const TSqlRunResult next = runner.Run("select * from FAST");
    EXPECT_EQ(next.Error, "");
    EXPECT_FALSE(next.Cancelled);
    ASSERT_NE(next.Query, nullptr);
    EXPECT_EQ(std::string(next.Query->Value(0).Data), "7");
}

}  // namespace
}  // namespace verrandel
