// What a real Oracle client and server do that is easy to get wrong, against the client-library
// double that behaves the same way: CLOB lengths in UTF-16 code units, temporary LOBs that stay
// until freed, SIDs that are service names, dates before the year 1, several error records, lost
// connections and calls that do not come back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "OciDoubleClient.h"
#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "dac/UDacProvider.h"

namespace verrandel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Column type codes handed to the double's AddColumn as its third argument, named so the table
// definitions below read as types.
enum : int { kVarchar = 1, kNumber = 2, kDate = 12, kClob = 112, kBlob = 113, kTimestamp = 187 };

// Each test gets its own double through Double. Tests that loop over cases call Double.Reset() and
// then set up again whatever the case needs: tables, routes, listeners and failures.
class OracleServerBehaviourTest : public ::testing::Test {
protected:
    // Logs on as scott through the provider registered as "Oracle". An empty callTimeout leaves
    // the CallTimeout option unset. The stuck-call test expects "1" to appear in the journal as a
    // 1000 ms call timeout.
    std::unique_ptr<IDacSession> Connect(const std::string& server = "SALES",
                                         const std::string& callTimeout = "") {
        TDacConnectParams params;
        params.Server = server;
        params.Username = "scott";
        params.Password = "tiger";
        if (!callTimeout.empty()) {
            params.Options["CallTimeout"] = callTimeout;
        }
        return CreateDacProvider("Oracle")->Connect(params);
    }

    // Every row of "select * from <table>" as texts; "<null>" for NULL.
    std::vector<std::vector<std::string>> ReadAll(IDacSession& session, const std::string& table,
                                                  int fetchRows) {
        // The route tells the double which of its tables answers a statement containing "from
        // <table>". It is set here, before the statement is opened.
        Double.Route(("from " + table).c_str(), table.c_str());
        // fetchRows is the number of rows asked for in each fetch, so small values make a table's
        // rows span several fetches.
        auto result = session.CreateStatement("select * from " + table)->Open(fetchRows);
        std::vector<std::vector<std::string>> rows;
        while (result->Fetch()) {
            auto& row = rows.emplace_back();
            for (size_t c = 0; c < result->Columns().size(); ++c) {
                const TDacFieldView v = result->Value(c);
                // NULL becomes the text "<null>" so it stays distinct from an empty string, which
                // the CLOB test expects back as "".
                row.push_back(v.IsNull ? "<null>" : std::string(v.Data));
            }
        }
        return rows;
    }

    test::TOciDouble Double;
};

// Appends whole copies of unit until the text has at least bytes bytes, so the result can
// overshoot. For example, an 11-byte unit and 2u << 20 (2097152) give 190651 copies, which is
// 2097161 bytes.
std::string Repeat(const std::string& unit, size_t bytes) {
    std::string text;
    while (text.size() < bytes) {
        text += unit;
    }
    return text;
}

// Six texts: one emoji; one emoji between ASCII letters; about 2 MB mixing 1- to 4-byte UTF-8
// characters, framed by 𝄞; 300000 bytes of emoji (75000 characters, 150000 UTF-16 units); the
// empty text; and plain ASCII. Each must come back byte for byte.
TEST_F(OracleServerBehaviourTest, ClobsWithCharactersOutsideTheBmpArriveOnceAndWhole) {
    // Oracle counts these lengths and offsets in UTF-16 code units: 😀 and 𝄞 count 2 each.
    const std::string texts[] = {"😀", "a😀b",  "𝄞" + Repeat("x😀ÿ€\n", 2u << 20) + "𝄞", Repeat("😀", 300000),
                                 "",  "plain"};
    // Every text is read twice, once for each value of the form argument that AddColumn gets for
    // BODY. Reset drops the previous pass's DOCS table.
    for (const int form : {1, 2}) {
        Double.Reset();
        Double.AddColumn("DOCS", "ID", kNumber, 22, 10, 0);
        Double.AddColumn("DOCS", "BODY", kClob, 4000, 0, 0, form);
        for (size_t i = 0; i < std::size(texts); ++i) {
            Double.AddRow("DOCS");
            Double.SetCell("DOCS", 0, std::to_string(i));
            Double.SetCell("DOCS", 1, texts[i]);
        }
        auto session = Connect();
        // Two rows per fetch makes the six rows take three fetches, so CLOBs are read while later
        // rows are still unfetched.
        const auto rows = ReadAll(*session, "DOCS", 2);
        ASSERT_EQ(rows.size(), std::size(texts));
        for (size_t i = 0; i < std::size(texts); ++i) {
            // Comparing sizes first gives a short message on a mismatch. The byte comparison uses
            // EXPECT_TRUE so gtest does not print two multi-megabyte strings.
            EXPECT_EQ(rows[i][1].size(), texts[i].size()) << "form " << form << " row " << i;
            EXPECT_TRUE(rows[i][1] == texts[i]) << "form " << form << " row " << i;
        }
    }
}

// Seven rows. PIC is NULL on rows 0, 3 and 6 (i % 3 == 0) and three bytes of char(i) otherwise, so
// some rows carry one LOB and others two.
TEST_F(OracleServerBehaviourTest, TemporaryLobsAreFreedAfterEachRow) {
    Double.AddColumn("TMP", "ID", kNumber, 22, 10, 0);
    Double.AddColumn("TMP", "DOC", kClob, 4000);
    Double.AddColumn("TMP", "PIC", kBlob, 4000);
    for (int i = 0; i < 7; ++i) {
        Double.AddRow("TMP");
        Double.SetCell("TMP", 0, std::to_string(i));
        Double.SetCell("TMP", 1, "doc " + std::to_string(i));
        i % 3 == 0 ? Double.SetNull("TMP", 2) : Double.SetCell("TMP", 2, std::string(3, char(i)));
    }
    // From here the double hands out TO_CLOB results as temporary LOBs and counts them in
    // LiveTemporaryLobs.
    Double.TemporaryLobs("TO_CLOB");
    Double.Route("from TMP", "TMP");
    auto session = Connect();
    {
        // Read to the end: every row's temporary LOBs are freed once the next row is asked for.
        auto result = session->CreateStatement("select ID, TO_CLOB(DOC), PIC from TMP")->Open(3);
        int rows = 0;
        while (result->Fetch()) {
            EXPECT_EQ(result->Value(1).Data, "doc " + std::to_string(rows));
            // Three rows per fetch times two LOB columns bounds the live count at 6. A result that
            // never freed them would pass 6 once the second fetch, rows 3 to 5, arrives.
            EXPECT_LE(Double.LiveTemporaryLobs(), 2 * 3) << "no more than one fetch's worth";
            ++rows;
        }
        EXPECT_EQ(rows, 7);
        EXPECT_EQ(Double.LiveTemporaryLobs(), 0);
    }
    {
        // A result closed in the middle frees what its last fetch brought.
        auto result = session->CreateStatement("select ID, TO_CLOB(DOC), PIC from TMP")->Open(3);
        // Two rows of the first three-row fetch are read. The result is then destroyed at the
        // closing brace with the third row and its LOBs still unread.
        ASSERT_TRUE(result->Fetch());
        ASSERT_TRUE(result->Fetch());
    }
    // Checked after the scope ends, so it is the result's destruction that must have freed them.
    EXPECT_EQ(Double.LiveTemporaryLobs(), 0);
    // The session is closed first so the journal check covers everything up to logoff.
    session.reset();
    EXPECT_THAT(Double.Journal(), Not(HasSubstr("TEMPORARY LOBS NOT FREED")));
}

// A host:port:name server is tried first with the name as a SID and, only when that fails, again
// as a service name. host:port/name and alias names are attached once, exactly as given.
TEST_F(OracleServerBehaviourTest, HostPortSidFallsBackToServiceNameAndSaysWhichConnected) {
    Double.Listen("service", "PDB1");
    struct TCase {
        std::string Server;
        std::string Attaches;  // the connect strings tried, in order
        std::string Error;     // "" when the logon succeeds
        std::string Log;
    };
    const std::string sid = "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=";
    const std::string service =
        "(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SERVICE_NAME=";
    const TCase cases[] = {
        {"db1:1521:ORCL", sid + "ORCL)))", "", "connected to db1:1521:ORCL with ORCL as a SID"},
        {"db1:1521:PDB1", sid + "PDB1)))\n" + service + "PDB1)))", "",
         "connected to db1:1521:PDB1 with PDB1 as a service name"},
        {"db1:1521:NONE", sid + "NONE)))\n" + service + "NONE)))", "ORA-12514", ""},
        {"db1:1522/pdb1", "db1:1522/pdb1", "", ""},
        {"db1:1522/nothere", "db1:1522/nothere", "ORA-12514", ""},
        {"SALES", "SALES", "", ""},
        {"NOALIAS", "NOALIAS", "ORA-12154", ""},
    };
    for (const TCase& c : cases) {
        // Each case starts from a reset double, with PDB1 known to the listener only as a service
        // name.
        Double.Reset();
        Double.Listen("service", "PDB1");
        // Captures info-level log lines only while this case connects, to see which way the logon
        // succeeded.
        TMemoryLogAppender log(llInfo);
        TLog::Global().AddAppender(&log);
        std::string error;
        try {
            // The returned session is discarded at once, so its handles are released before
            // LiveHandles is checked.
            Connect(c.Server);
        } catch (const EDatabaseError& e) {
            error = e.what();
        }
        TLog::Global().RemoveAppender(&log);
        std::string attaches;
        std::string journal = Double.Journal();
        // Collects the rest of each "ATTACH " journal line, skipping its 7 characters, into a
        // newline-joined list. For db1:1521:NONE this is the SID attempt followed by the
        // SERVICE_NAME attempt.
        for (size_t at = journal.find("ATTACH "); at != std::string::npos;
             at = journal.find("ATTACH ", at + 1)) {
            attaches +=
                (attaches.empty() ? "" : "\n") + journal.substr(at + 7, journal.find('\n', at) - at - 7);
        }
        EXPECT_EQ(attaches, c.Attaches) << c.Server;
        if (c.Error.empty()) {
            EXPECT_EQ(error, "") << c.Server;
        } else {
            EXPECT_THAT(error, HasSubstr(c.Error)) << c.Server;
        }
        std::string lines;
        for (const std::string& line : log.Lines()) {
            lines += line + "\n";
        }
        if (!c.Log.empty()) {
            EXPECT_THAT(lines, HasSubstr(c.Log)) << c.Server;
        }
        // Failed logons, including the two-attempt ORA-12514 case, must leave no client handles
        // behind.
        EXPECT_EQ(Double.LiveHandles(), 0) << c.Server;
    }
}

// Row 2 holds a DATE written as -4712 and row 3 a TIMESTAMP written as -0044. Years 1 and 99 must
// keep their numbers.
TEST_F(OracleServerBehaviourTest, DatesKeepTheirEraAndDatesBeforeTheYearOneFailTheirValue) {
    Double.AddColumn("DAYS", "ID", kNumber, 22, 10, 0);
    Double.AddColumn("DAYS", "D", kDate, 7);
    Double.AddColumn("DAYS", "TS", kTimestamp, 11, 0, 9);
    const char* values[][2] = {{"2021-03-04 05:06:07", "2021-03-04 05:06:07.123456789"},
                               {"0001-01-01 00:00:00", "0099-12-31 23:59:59.000000001"},
                               {"-4712-01-01 00:00:00", "2000-01-01 00:00:00.000000000"},
                               {"2000-01-01 00:00:00", "-0044-03-15 12:00:00.000000000"}};
    for (size_t i = 0; i < std::size(values); ++i) {
        Double.AddRow("DAYS");
        Double.SetCell("DAYS", 0, std::to_string(i));
        Double.SetCell("DAYS", 1, values[i][0]);
        Double.SetCell("DAYS", 2, values[i][1]);
    }
    Double.Route("from DAYS", "DAYS");
    auto session = Connect();
    auto result = session->CreateStatement("select * from DAYS")->Open(10);
    for (size_t i = 0; i < std::size(values); ++i) {
        // The fetch itself succeeds for every row. Only reading a negative-year value throws, so
        // the other column of the same row is still read.
        ASSERT_TRUE(result->Fetch());
        for (size_t c = 1; c <= 2; ++c) {
            const std::string value = values[i][c - 1];
            if (value.starts_with("-")) {
                try {
                    (void)result->Value(c);
                    ADD_FAILURE() << value << " was read as a date of our era";
                } catch (const EDatabaseError& e) {
                    // For "-4712-01-01 00:00:00", substr(1, 4) is "4712", so the message must show
                    // the year digits without the sign, followed by "-".
                    EXPECT_THAT(e.what(), HasSubstr(value.substr(1, 4) + "-")) << value;
                    EXPECT_THAT(e.what(), HasSubstr("BC lies before the year 1; MySQL cannot hold it"))
                        << value;
                }
            } else {
                const TDacFieldView v = result->Value(c);
                EXPECT_EQ(v.Data, value);
                // Year must be the plain number from the text: "0001" gives 1 and "0099" gives 99.
                EXPECT_EQ(v.DateTime.Year, std::stoi(value.substr(0, 4)));
            }
        }
    }
}

// The failure carries three lines. The message must be "ORA-" plus the code padded to five digits
// (6502 becomes 06502) before the first line, with both ORA-06512 lines kept in order after it.
TEST_F(OracleServerBehaviourTest, EveryErrorRecordReachesTheMessage) {
    Double.Fail(
        "execute", "BEGIN", 6502,
        "PL/SQL: numeric or value error\nORA-06512: at \"SCOTT.LOADER\", line 12\nORA-06512: at line 1", -1);
    auto session = Connect();
    try {
        session->ExecuteDirect("BEGIN loader; END;");
        ADD_FAILURE() << "the block ran";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "ORA-06502: PL/SQL: numeric or value error\nORA-06512: at \"SCOTT.LOADER\", line 12\n"
                  "ORA-06512: at line 1");
    }
}

// Each of the four codes must be treated as a lost connection. The fetch fails, the session
// refuses further work, and closing it makes no server call.
TEST_F(OracleServerBehaviourTest, LostConnectionEndsTheSessionWithoutFurtherServerCalls) {
    for (const int code : {3113, 3114, 3135, 28}) {
        Double.Reset();
        Double.AddColumn("BIG", "ID", kNumber, 22, 10, 0);
        for (int i = 0; i < 10; ++i) {
            Double.AddRow("BIG");
            Double.SetCell("BIG", 0, std::to_string(i));
        }
        Double.Route("from BIG", "BIG");
        Double.Fail("fetch", "BIG", code, "connection gone", 4);
        auto session = Connect();
        // A transaction is open when the connection goes, so even a session in a transaction must
        // be closed without server calls.
        session->StartTransaction();
        auto result = session->CreateStatement("select * from BIG")->Open(2);
        std::string error;
        try {
            while (result->Fetch()) {
            }
        } catch (const EDatabaseError& e) {
            error = e.what();
        }
        EXPECT_THAT(error, HasSubstr("Oracle connection lost; log on again")) << code;
        EXPECT_THAT(error, HasSubstr("connection gone")) << code;
        // Ping must report false without reaching the server, which the CallsAfterLost check below
        // confirms.
        EXPECT_FALSE(session->Ping());
        EXPECT_THROW(session->CreateStatement("select 1 from dual"), EDatabaseError);
        // The result goes first, then the session is closed and destroyed. Only after that are the
        // double's counters read.
        result.reset();
        session->Close();
        session.reset();
        EXPECT_EQ(Double.CallsAfterLost(), 0) << code;
        EXPECT_EQ(Double.LiveHandles(), 0) << code;
    }
}

TEST_F(OracleServerBehaviourTest, StuckCallEndsByCancelOrByTheCallTimeout) {
    Double.AddColumn("SLOW", "ID", kNumber, 22, 10, 0);
    Double.AddRow("SLOW");
    Double.SetCell("SLOW", 0, "1");
    Double.Route("from SLOW", "SLOW");
    // Makes a fetch from SLOW block until it is cancelled or the call timeout ends it.
    Double.Fail("hang", "SLOW", 0, "", -1);
    {
        auto session = Connect();
        EXPECT_THAT(Double.Journal(), Not(HasSubstr("CALL TIMEOUT")));  // none unless set
        auto result = session->CreateStatement("select * from SLOW")->Open(10);
        // The lambda holds session by reference, so the thread is joined before the block ends.
        // Cancel comes from another thread because Fetch blocks this one.
        std::thread stopper([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            session->Cancel();
        });
        EXPECT_THROW(
            try { result->Fetch(); } catch (const EDatabaseError& e) {
                EXPECT_THAT(e.what(), HasSubstr("ORA-01013"));
                throw;
            },
            EDatabaseError);
        stopper.join();
        EXPECT_TRUE(session->Ping()) << "a cancelled call leaves the session usable";
    }
    {
        // A CallTimeout of "1" must reach the client as 1000 ms.
        auto session = Connect("SALES", "1");
        EXPECT_THAT(Double.Journal(), HasSubstr("CALL TIMEOUT 1000\n"));
        auto result = session->CreateStatement("select * from SLOW")->Open(10);
        EXPECT_THROW(
            try { result->Fetch(); } catch (const EDatabaseError& e) {
                EXPECT_THAT(e.what(), HasSubstr("Oracle call timed out after 1000 ms"));
                EXPECT_THAT(e.what(), HasSubstr("ORA-03156"));
                throw;
            },
            EDatabaseError);
        result.reset();
        session->Close();
        // A timed-out call ends the session like a lost connection: Close makes no further server
        // calls.
        EXPECT_EQ(Double.CallsAfterLost(), 0);
    }
}

}  // namespace
}  // namespace verrandel
