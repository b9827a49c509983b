// Queries read as a stream (TUniQuery::Streaming): rows come off the connection as they are read,
// and anything else run on the connection meanwhile must neither fail nor disturb the stream.
#include <gtest/gtest.h>

#include <functional>

#include "MysqlTestSchema.h"
#include "dac/UUniQuery.h"

namespace verrandel::test {
namespace {

constexpr int kRows = 5000;

class MysqlStreamingTest : public MysqlSchemaTest {
protected:
    // Table s: id 1..kRows, v = "v<id>", d = a date-time that moves by id seconds, n NULL on
    // every tenth row.
    void SetUp() override {
        MysqlSchemaTest::SetUp();
        Connection.ExecSQL("create table s (id int primary key, v varchar(20), d datetime(3), n int)");
        Connection.ExecSQL(
            "insert into s select seq, concat('v', seq), timestampadd(second, seq, '2020-01-01 "
            "00:00:00.250'), "
            "if(seq % 10 = 0, null, seq) from seq_1_to_" +
            std::to_string(kRows));
        Connection.ExecSQL("create table side (n int)");
    }

    // Cursor block fetches the server has served on this session so far.
    int64_t CursorFetches() {
        return std::stoll(QueryText(Connection,
                                    "select variable_value from information_schema.session_status where "
                                    "variable_name = 'Com_stmt_fetch'"));
    }

    static void OpenStream(TUniQuery& query,
                           const std::string& sql = "select id, v, d, n from s order by id") {
        query.Streaming = true;
        query.FetchRows = 50;
        query.SetSql(sql);
        query.Open();
    }
};

// Checks the current row of a stream over s against its number.
::testing::AssertionResult IsRow(const TUniQuery& query, int id) {
    const std::string v = std::string(query.Value(1).Data);
    const TDacFieldView d = query.Value(2);
    const TDacFieldView n = query.Value(3);
    const int seconds = id % 60, minutes = id / 60 % 60, hours = id / 3600;
    const bool ok = query.Value(0).Data == std::to_string(id) && v == "v" + std::to_string(id) && !d.IsNull &&
                    d.DateTime.Hour == hours && d.DateTime.Minute == minutes &&
                    d.DateTime.Second == seconds && d.DateTime.Nanosecond == 250000000u &&
                    (id % 10 == 0 ? n.IsNull : (!n.IsNull && n.Data == std::to_string(id)));
    if (ok)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "row " << id << " read as " << query.Value(0).Data << ", " << v << ", " << d.Data << ", "
           << (n.IsNull ? "NULL" : std::string(n.Data));
}

TEST_F(MysqlStreamingTest, RowsStreamWithoutACursorAfterTheCountAndFreeTheSessionAtTheEnd) {
    const int64_t fetchesBefore = CursorFetches();
    TUniQuery query(&Connection);
    query.RecordCountOnOpen = true;
    bool countedFirst = false;
    query.BeforeStream = [&] { countedFirst = query.RecordCount() == kRows; };
    OpenStream(query);
    EXPECT_TRUE(countedFirst);
    EXPECT_EQ(query.RecordCount(), kRows);
    int id = 0;
    while (!query.Eof()) {
        ++id;
        if (!IsRow(query, id)) {
            ADD_FAILURE() << IsRow(query, id).message();
            break;
        }
        query.Next();
    }
    EXPECT_EQ(id, kRows);
    // Block fetches of a cursor would be kRows / 50; only the status queries themselves count.
    EXPECT_LT(CursorFetches() - fetchesBefore, 5);
    EXPECT_EQ(Connection.ExecSQL("insert into side values (1)"), 1);

    // Statements that answer without a cursor are not streamed and leave the session free.
    TUniQuery show(&Connection);
    show.Streaming = true;
    show.SetSql("SHOW TABLES");
    show.Open();
    EXPECT_EQ(QueryText(Connection, "select count(*) from side"), "1");
    EXPECT_FALSE(show.Eof());
}

// Whatever runs on the connection while a stream is half read: the stream keeps its current row
// and delivers the rest in order; the other statement runs normally.
TEST_F(MysqlStreamingTest, AStatementInTheMiddleOfAStreamRunsAndTheStreamGoesOn) {
    struct TCase {
        const char* Name;
        std::function<void(TUniConnection&)> Interlude;
    };
    const TCase cases[] = {
        {"insert", [](TUniConnection& c) { EXPECT_EQ(c.ExecSQL("insert into side values (7), (8)"), 2); }},
        {"cursor query",
         [](TUniConnection& c) { EXPECT_EQ(QueryText(c, "select count(*) from s"), "5000"); }},
        {"second stream on the connection",
         [](TUniConnection& c) {
             TUniQuery other(&c);
             OpenStream(other, "select id, v, d, n from s where id > 4990 order by id");
             int id = 4990;
             while (!other.Eof()) {
                 EXPECT_TRUE(IsRow(other, ++id));
                 other.Next();
             }
             EXPECT_EQ(id, kRows);
         }},
        {"second stream left open",
         [](TUniConnection& c) {
             TUniQuery other(&c);
             OpenStream(other, "select id, v, d, n from s order by id desc");
             EXPECT_TRUE(IsRow(other, kRows));
             // A statement in between takes this stream's rest into memory; it still ends with
             // every row.
             TUniQuery count(&c);
             count.SetSql("select 1");
             count.Open();
             int id = kRows;
             while (!other.Eof()) {
                 EXPECT_TRUE(IsRow(other, id--)) << id;
                 other.Next();
             }
             EXPECT_EQ(id, 0);
         }},
        {"transaction", [](TUniConnection& c) {
             c.StartTransaction();
             c.ExecSQL("insert into side values (9)");
             c.Commit();
         }}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TUniQuery query(&Connection);
        OpenStream(query);
        for (int id = 1; id < 1000; ++id) query.Next();
        ASSERT_TRUE(IsRow(query, 1000));
        c.Interlude(Connection);
        EXPECT_TRUE(IsRow(query, 1000));
        int id = 1000;
        for (query.Next(); !query.Eof(); query.Next()) {
            if (!IsRow(query, ++id)) {
                ADD_FAILURE() << IsRow(query, id).message();
                break;
            }
        }
        EXPECT_EQ(id, kRows);
        EXPECT_EQ(query.RecNo(), kRows);
    }
    EXPECT_EQ(QueryText(Connection, "select group_concat(n order by n) from side"), "7,8,9");
}

TEST_F(MysqlStreamingTest, AStreamClosedEarlyLeavesTheSessionReady) {
    const std::function<void(std::unique_ptr<TUniQuery>&)> endings[] = {
        [](std::unique_ptr<TUniQuery>& q) { q->Close(); },
        [](std::unique_ptr<TUniQuery>& q) { q.reset(); },
        // Opened again: the old stream ends and the new one starts at the first row.
        [](std::unique_ptr<TUniQuery>& q) {
            q->Open();
            EXPECT_TRUE(IsRow(*q, 1));
        },
        [](std::unique_ptr<TUniQuery>& q) { q->SetSql("select 1"); },
    };
    for (size_t i = 0; i < std::size(endings); ++i) {
        SCOPED_TRACE(i);
        auto query = std::make_unique<TUniQuery>(&Connection);
        OpenStream(*query);
        for (int id = 1; id < 10; ++id) query->Next();
        ASSERT_TRUE(IsRow(*query, 10));
        endings[i](query);
        EXPECT_EQ(Connection.ExecSQL("insert into side values (1)"), 1);
        EXPECT_EQ(QueryText(Connection, "select count(*) from side"), std::to_string(i + 1));
        TUniQuery next(&Connection);
        OpenStream(next, "select id, v, d, n from s where id >= 4999 order by id");
        EXPECT_TRUE(IsRow(next, 4999));
    }
}

// The server fails on row 3000 (its subquery finds two rows): the rows before it arrive, then an
// EDatabaseError that names the statement, also when the rows were taken into memory first.
TEST_F(MysqlStreamingTest, AnErrorInTheMiddleOfAStreamNamesTheStatement) {
    Connection.ExecSQL("create table dup (k int)");
    Connection.ExecSQL("insert into dup values (3000), (3000)");
    const std::string sql = "select id, v, d, n, (select k from dup where k = s.id) as k from s order by id";
    for (const bool interlude : {false, true}) {
        SCOPED_TRACE(interlude ? "rows taken into memory by a statement in between"
                               : "read off the connection");
        TUniQuery query(&Connection);
        OpenStream(query, sql);
        int id = 0;
        try {
            while (!query.Eof()) {
                ASSERT_TRUE(IsRow(query, ++id));
                if (interlude && id == 100) {
                    EXPECT_EQ(Connection.ExecSQL("insert into side values (1)"), 1);
                }
                query.Next();
            }
            ADD_FAILURE() << "no error after " << id << " rows";
        } catch (const EDatabaseError& e) {
            EXPECT_NE(std::string(e.what()).find("Subquery returns more than 1 row"), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(sql), std::string::npos) << e.what();
        }
        EXPECT_EQ(id, 2999);
        EXPECT_TRUE(query.Eof() || query.RecNo() == 2999);
        EXPECT_EQ(QueryText(Connection, "select count(*) from s"), "5000");
    }
}

}  // namespace
}  // namespace verrandel::test
