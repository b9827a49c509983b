// The Oracle provider end to end against the client-library double: logon, fetch loops, value
// texts, NULLs, large objects, errors, binds, transactions and catalog rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "OciDoubleClient.h"
#include "dac/UDacProvider.h"

namespace verrandel {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// SQLT describe codes as the client reports them.
enum : int {
    kVarchar = 1,
    kNumber = 2,
    kLong = 8,
    kDate = 12,
    kRaw = 23,
    kLongRaw = 24,
    kChar = 96,
    kBinaryDouble = 101,
    kRowid = 104,
    kClob = 112,
    kBlob = 113,
    kBfile = 114,
    kTimestamp = 187,
    kTimestampTz = 188,
    kIntervalDs = 190,
    kTimestampLtz = 232,
    // The test expects these two codes to map to the same field types, database type names and
    // texts as kTimestamp and kTimestampTz.
    kWireTimestamp = 180,
    kWireTimestampTz = 181
};

// A fresh Double member is built for each test, and its constructor resets the library, so tables,
// routes and injected failures never carry over between tests.
class OracleProviderTest : public ::testing::Test {
protected:
    std::unique_ptr<IDacSession> Connect(const std::string& server = "SALES",
                                         const std::string& password = "tiger",
                                         const std::string& mode = "") {
        TDacConnectParams params;
        params.Server = server;
        params.Username = "scott";
        params.Password = password;
        // ConnectMode is added only when given, so the empty default exercises the provider's own
        // default mode.
        if (!mode.empty()) {
            params.Options["ConnectMode"] = mode;
        }
        return CreateDacProvider("Oracle")->Connect(params);
    }

    // Opens "select ..." routed to the table and collects every row as texts (nullopt for NULL).
    std::vector<std::vector<std::optional<std::string>>> ReadAll(IDacSession& session,
                                                                 const std::string& table, int fetchRows) {
        // The route is registered under the same "from <table>" text that the statement below
        // contains, which is how the double knows which table to serve for it.
        Double.Route(("from " + table).c_str(), table.c_str());
        auto statement = session.CreateStatement("select * from " + table);
        auto result = statement->Open(fetchRows);
        std::vector<std::vector<std::optional<std::string>>> rows;
        while (result->Fetch()) {
            auto& row = rows.emplace_back();
            for (size_t c = 0; c < result->Columns().size(); ++c) {
                const TDacFieldView v = result->Value(c);
                row.push_back(v.IsNull ? std::nullopt : std::optional<std::string>(std::string(v.Data)));
            }
        }
        return rows;
    }

    // ID is described as NUMBER(10,0) and rows are numbered from 1, so row i holds "i" and "name
    // i".
    void AddTextRows(const char* table, int count) {
        Double.AddColumn(table, "ID", kNumber, 22, 10, 0);
        Double.AddColumn(table, "NAME", kVarchar, 30);
        for (int i = 1; i <= count; ++i) {
            Double.AddRow(table);
            Double.SetCell(table, 0, std::to_string(i));
            Double.SetCell(table, 1, "name " + std::to_string(i));
        }
    }

    test::TOciDouble Double;
};

TEST_F(OracleProviderTest, ConnectsWithAliasSidDescriptorAndEasyConnect) {
    struct TCase {
        std::string Server, Mode, Attach, Logon;
    };
    // Modes map to the logon mode numbers seen in the journal: cmSysDBA gives 2, cmSysOper gives
    // 4, and cmNormal or no option gives 0; "::SALES" attaches as the bare alias.
    const TCase cases[] = {
        {"SALES", "", "ATTACH SALES", "LOGON scott credentials=1 mode=0"},
        {"db1:1521:ORCL", "cmSysDBA",
         "ATTACH (DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=db1)(PORT=1521))(CONNECT_DATA=(SID=ORCL)))",
         "LOGON scott credentials=1 mode=2"},
        {"db1:1522/sales.example.com", "cmSysOper", "ATTACH db1:1522/sales.example.com",
         "LOGON scott credentials=1 mode=4"},
        {"::SALES", "cmNormal", "ATTACH SALES", "LOGON scott credentials=1 mode=0"},
    };
    for (const TCase& c : cases) {
        // Resetting per case keeps each journal to one connection; the tables are not needed here,
        // because only logon and session set-up are checked.
        Double.Reset();
        {
            // The inner block destroys the session before the journal is read, so the ROLLBACK,
            // LOGOFF and DETACH lines written on close are already present.
            auto session = Connect(c.Server, "tiger", c.Mode);
            EXPECT_TRUE(session->Ping());
            EXPECT_EQ(session->Placeholder("ID", 1), ":ID");
        }
        const std::string journal = Double.Journal();
        EXPECT_THAT(journal, HasSubstr(c.Attach + "\n")) << c.Server;
        EXPECT_THAT(journal, HasSubstr(c.Logon + "\n")) << c.Server;
        // These session settings fix the date, timestamp and decimal formats that the provider's
        // text parsing expects.
        EXPECT_THAT(journal, HasSubstr("NLS_DATE_FORMAT = 'SYYYY-MM-DD HH24:MI:SS'"));
        EXPECT_THAT(journal, HasSubstr("NLS_TIMESTAMP_TZ_FORMAT = 'SYYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM'"));
        EXPECT_THAT(journal, HasSubstr("NLS_NUMERIC_CHARACTERS = '.,'"));
        EXPECT_THAT(journal, HasSubstr("ROLLBACK\nLOGOFF\nDETACH\n"));
        // Each handle the provider allocated has been freed by the time the session is gone.
        EXPECT_EQ(Double.LiveHandles(), 0);
    }
}

TEST_F(OracleProviderTest, EnvironmentExchangesUtf8) {
    auto session = Connect();
    // OCI_THREADED | OCI_OBJECT, AL32UTF8 for CHAR and NCHAR data.
    EXPECT_STREQ(Double.Environment(), "mode=3 charset=873 ncharset=873");
    EXPECT_THAT(session->ServerVersion(), HasSubstr("19.3"));
}

TEST_F(OracleProviderTest, LogonFailuresCarryTheOraTextAndFreeEveryHandle) {
    // Only attaches whose text matches NOWHERE fail with the injected ORA-12154; the "wrong"
    // password reaches logon and is refused there with ORA-01017.
    Double.Fail("attach", "NOWHERE", 12154, "TNS:could not resolve the connect identifier specified", -1);
    struct TCase {
        std::string Server, Password, Expected;
    };
    const TCase cases[] = {
        {"SALES", "wrong", "ORA-01017: invalid username/password; logon denied"},
        {"NOWHERE", "tiger", "ORA-12154: TNS:could not resolve the connect identifier specified"},
    };
    for (const TCase& c : cases) {
        try {
            Connect(c.Server, c.Password);
            ADD_FAILURE() << "logon must fail for " << c.Server;
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()), c.Expected);
        }
        // Handles allocated before the failing step must be freed even though no session object
        // was returned.
        EXPECT_EQ(Double.LiveHandles(), 0) << c.Server;
    }
}

TEST_F(OracleProviderTest, StreamsMoreRowsThanTheFetchArray) {
    struct TCase {
        int Rows, FetchRows, Fetches;
    };
    // The last call returns OCI_NO_DATA together with the rows it still delivered; a table that
    // fills the last array exactly needs one more, empty, call.
    const TCase cases[] = {{57, 10, 6}, {60, 10, 7}, {3, 50, 1}, {0, 5, 1}};
    for (const TCase& c : cases) {
        Double.Reset();
        const std::string table = "T" + std::to_string(c.Rows);
        AddTextRows(table.c_str(), c.Rows);
        auto session = Connect();
        const auto rows = ReadAll(*session, table, c.FetchRows);
        ASSERT_EQ(int(rows.size()), c.Rows);
        for (int i = 0; i < c.Rows; ++i) {
            EXPECT_EQ(rows[size_t(i)][0], std::to_string(i + 1));
            EXPECT_EQ(rows[size_t(i)][1], "name " + std::to_string(i + 1));
        }
        EXPECT_EQ(Double.Calls("OCIStmtFetch2"), c.Fetches) << c.Rows << "/" << c.FetchRows;
        // The journal shows that the requested array size reaches the fetch call.
        EXPECT_THAT(Double.Journal(), HasSubstr("FETCH " + std::to_string(c.FetchRows) + " got="));
    }
}

TEST_F(OracleProviderTest, OtherStatementsRunWhileAResultIsOpen) {
    AddTextRows("OUTER_T", 7);
    const char* log = "LOG_T";
    Double.AddColumn(log, "V", kVarchar, 10);
    Double.Route("from outer_t", "OUTER_T");
    Double.Route("insert into log_t", log);
    auto session = Connect();
    auto outer = session->CreateStatement("select * from outer_t");
    auto result = outer->Open(3);
    int rows = 0;
    // Between fetches, the same session executes an insert; the outer cursor must keep its
    // position, so row values still count 1 to 7.
    while (result->Fetch()) {
        ++rows;
        EXPECT_EQ(std::string(result->Value(0).Data), std::to_string(rows));
        EXPECT_EQ(session->ExecuteDirect("insert into log_t values ('x')"), 1);
    }
    EXPECT_EQ(rows, 7);
    // The second argument 1 counts committed rows, so 7 shows that each insert committed on its
    // own outside a transaction.
    EXPECT_EQ(Double.RowCount(log, 1), 7);
    // A query run directly is executed, not read, and gives -1.
    EXPECT_EQ(session->ExecuteDirect("select * from outer_t"), -1);
}

TEST_F(OracleProviderTest, UseUnicodeDescribesTextColumnsAsWideTypes) {
    const char* table = "WIDE";
    Double.AddColumn(table, "V", kVarchar, 10);
    Double.AddColumn(table, "C", kChar, 3);
    Double.AddColumn(table, "L", kLong, 0);
    Double.Route("from wide", table);
    // The option name is matched regardless of case ("usEunicode"), as is the provider name
    // "oracle"; True maps VARCHAR2, CHAR and LONG to wide field types, and False to narrow ones.
    for (const char* option : {"True", "False"}) {
        TDacConnectParams params;
        params.Server = "SALES";
        params.Username = "SCOTT";
        params.Password = "tiger";
        params.Options["usEunicode"] = option;
        auto session = CreateDacProvider("oracle")->Connect(params);
        auto result = session->CreateStatement("select * from wide")->Open(5);
        const bool wide = std::string(option) == "True";
        EXPECT_EQ(result->Columns()[0].FieldType, wide ? TFieldType::ftWideString : TFieldType::ftString);
        EXPECT_EQ(result->Columns()[1].FieldType,
                  wide ? TFieldType::ftFixedWideChar : TFieldType::ftFixedChar);
        EXPECT_EQ(result->Columns()[2].FieldType, wide ? TFieldType::ftWideMemo : TFieldType::ftMemo);
    }
}

TEST_F(OracleProviderTest, EveryColumnKindArrivesWithItsTypeAndText) {
    struct TCase {
        const char* Name;
        int Type, Size, Precision, Scale, Form;
        std::string Stored;
        TFieldType FieldType;
        std::string DatabaseType;
        std::string Text;
        std::optional<TDacDateTime> DateTime;
    };
    // The length argument keeps the embedded zero byte, so RAW and LOB values must survive a zero
    // in the middle.
    const std::string bytes("\x0A\xFF\x00\x41", 4);
    // Mapping examples: NUMBER with precision 9 gives ftInteger, precision 18 gives ftLargeint,
    // and a scale gives ftFloat; precision 0 with scale -127 is plain NUMBER, and 126 with -127 is
    // FLOAT(126); a stored ".5" comes back as "0.5"; form 2 selects NVARCHAR2, NCHAR and NCLOB.
    const TCase cases[] = {
        {"V", kVarchar, 20, 0, 0, 1, "Grüße", TFieldType::ftString, "VARCHAR2(20)", "Grüße", {}},
        {"NV", kVarchar, 10, 0, 0, 2, "日本語", TFieldType::ftWideString, "NVARCHAR2(10)", "日本語", {}},
        {"C", kChar, 5, 0, 0, 1, "ab   ", TFieldType::ftFixedChar, "CHAR(5)", "ab   ", {}},
        {"I", kNumber, 22, 9, 0, 1, "-123456789", TFieldType::ftInteger, "NUMBER(9)", "-123456789", {}},
        {"L",
         kNumber,
         22,
         18,
         0,
         1,
         "123456789012345678",
         TFieldType::ftLargeint,
         "NUMBER(18)",
         "123456789012345678",
         {}},
        {"D", kNumber, 22, 12, 2, 1, "-1234.5", TFieldType::ftFloat, "NUMBER(12,2)", "-1234.5", {}},
        {"N",
         kNumber,
         22,
         0,
         -127,
         1,
         "12345678901234567890.123456789",
         TFieldType::ftFloat,
         "NUMBER",
         "12345678901234567890.123456789",
         {}},
        {"F", kNumber, 22, 126, -127, 1, "0.1", TFieldType::ftFloat, "FLOAT(126)", "0.1", {}},
        {"FR", kNumber, 22, 5, 4, 1, ".5", TFieldType::ftFloat, "NUMBER(5,4)", "0.5", {}},
        {"NFR", kNumber, 22, 5, 4, 1, "-.0625", TFieldType::ftFloat, "NUMBER(5,4)", "-0.0625", {}},
        {"BD", kBinaryDouble, 8, 0, 0, 1, "0.1", TFieldType::ftFloat, "BINARY_DOUBLE", "0.1", {}},
        {"DT", kDate, 7, 0, 0, 1, "2020-03-04 05:06:07", TFieldType::ftDateTime, "DATE",
         "2020-03-04 05:06:07", TDacDateTime{2020, 3, 4, 5, 6, 7, 0, false, 0, 0}},
        {"TS", kTimestamp, 11, 0, 6, 1, "2020-03-04 05:06:07.123456000", TFieldType::ftTimeStamp,
         "TIMESTAMP(6)", "2020-03-04 05:06:07.123456000",
         TDacDateTime{2020, 3, 4, 5, 6, 7, 123456000, false, 0, 0}},
        {"TSW", kWireTimestamp, 11, 0, 3, 1, "2021-01-02 03:04:05.500000000", TFieldType::ftTimeStamp,
         "TIMESTAMP(3)", "2021-01-02 03:04:05.500000000",
         TDacDateTime{2021, 1, 2, 3, 4, 5, 500000000, false, 0, 0}},
        {"TZ", kTimestampTz, 13, 0, 9, 1, "2020-03-04 05:06:07.000000001 -03:30",
         TFieldType::ftTimeStampOffset, "TIMESTAMP(9) WITH TIME ZONE", "2020-03-04 05:06:07.000000001 -03:30",
         TDacDateTime{2020, 3, 4, 5, 6, 7, 1, true, -3, -30}},
        {"TZW", kWireTimestampTz, 13, 0, 6, 1, "2020-03-04 05:06:07.000000000 +05:45",
         TFieldType::ftTimeStampOffset, "TIMESTAMP(6) WITH TIME ZONE", "2020-03-04 05:06:07.000000000 +05:45",
         TDacDateTime{2020, 3, 4, 5, 6, 7, 0, true, 5, 45}},
        {"LTZ", kTimestampLtz, 11, 0, 6, 1, "2020-03-04 05:06:07.000000000", TFieldType::ftTimeStamp,
         "TIMESTAMP(6) WITH LOCAL TIME ZONE", "2020-03-04 05:06:07.000000000",
         TDacDateTime{2020, 3, 4, 5, 6, 7, 0, false, 0, 0}},
        {"IDS",
         kIntervalDs,
         24,
         2,
         6,
         1,
         "+02 03:04:05.000000",
         TFieldType::ftString,
         "INTERVAL DAY TO SECOND",
         "+02 03:04:05.000000",
         {}},
        {"IYM", 189, 5, 2, 0, 1, "+01-02", TFieldType::ftString, "INTERVAL YEAR TO MONTH", "+01-02", {}},
        {"IYMW", 182, 5, 2, 0, 1, "-03-11", TFieldType::ftString, "INTERVAL YEAR TO MONTH", "-03-11", {}},
        {"NC", kChar, 2, 0, 0, 2, "日 ", TFieldType::ftFixedWideChar, "NCHAR(2)", "日 ", {}},
        {"R", kRaw, 16, 0, 0, 1, bytes, TFieldType::ftVarBytes, "RAW(16)", bytes, {}},
        {"LR", kLongRaw, 0, 0, 0, 1, bytes, TFieldType::ftBlob, "LONG RAW", bytes, {}},
        {"LG", kLong, 0, 0, 0, 1, "long text", TFieldType::ftMemo, "LONG", "long text", {}},
        {"RID",
         kRowid,
         10,
         0,
         0,
         1,
         "AAAR3sAAEAAAACXAAA",
         TFieldType::ftString,
         "ROWID",
         "AAAR3sAAEAAAACXAAA",
         {}},
        {"CL", kClob, 4000, 0, 0, 1, "clob ü", TFieldType::ftOraClob, "CLOB", "clob ü", {}},
        {"NCL", kClob, 4000, 0, 0, 2, "nclob 日", TFieldType::ftOraClob, "NCLOB", "nclob 日", {}},
        {"BL", kBlob, 4000, 0, 0, 1, bytes, TFieldType::ftOraBlob, "BLOB", bytes, {}},
        {"BF", kBfile, 4000, 0, 0, 1, bytes, TFieldType::ftBlob, "BFILE", bytes, {}},
    };
    const char* table = "KINDS";
    for (const TCase& c : cases) {
        Double.AddColumn(table, c.Name, c.Type, c.Size, c.Precision, c.Scale, c.Form);
    }
    // Three rows read with arrays of 2 make the second fetch call return a partial array, so
    // conversion is checked after a buffer refill as well.
    for (int row = 0; row < 3; ++row) {  // three rows over two fetches
        Double.AddRow(table);
        for (size_t i = 0; i < std::size(cases); ++i) {
            Double.SetCell(table, int(i), cases[i].Stored);
        }
    }
    auto session = Connect();
    // The route is added after connecting, which still works because it is needed only when the
    // statement executes.
    Double.Route("from kinds", table);
    auto statement = session->CreateStatement("select * from kinds");
    auto result = statement->Open(2);
    ASSERT_EQ(result->Columns().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(result->Columns()[i].Name, cases[i].Name);
        EXPECT_EQ(result->Columns()[i].FieldType, cases[i].FieldType) << cases[i].Name;
        EXPECT_EQ(result->Columns()[i].DatabaseType, cases[i].DatabaseType) << cases[i].Name;
    }
    int rows = 0;
    while (result->Fetch()) {
        ++rows;
        for (size_t i = 0; i < std::size(cases); ++i) {
            const TDacFieldView v = result->Value(i);
            ASSERT_FALSE(v.IsNull) << cases[i].Name;
            EXPECT_EQ(std::string(v.Data), cases[i].Text) << cases[i].Name;
            // Date and time kinds also carry broken-down fields, compared here along with the
            // text.
            if (cases[i].DateTime) {
                const TDacDateTime& e = *cases[i].DateTime;
                const TDacDateTime& a = v.DateTime;
                EXPECT_EQ(std::tie(a.Year, a.Month, a.Day, a.Hour, a.Minute, a.Second, a.Nanosecond,
                                   a.HasTimeZone, a.TzHour, a.TzMinute),
                          std::tie(e.Year, e.Month, e.Day, e.Hour, e.Minute, e.Second, e.Nanosecond,
                                   e.HasTimeZone, e.TzHour, e.TzMinute))
                    << cases[i].Name;
            }
        }
    }
    EXPECT_EQ(rows, 3);
}

TEST_F(OracleProviderTest, NullsOfEveryKindAreNullAndNeighboursStayIntact) {
    const int types[] = {kVarchar, kNumber, kDate, kTimestampTz, kRaw, kClob, kBlob, kBfile, kBinaryDouble};
    const char* table = "NULLS";
    for (int t : types) {
        Double.AddColumn(table, ("C" + std::to_string(t)).c_str(), t, 10, 5, 0, 1);
    }
    const std::string values[] = {
        "x", "1", "2020-01-01 00:00:00", "2020-01-01 00:00:00.000000000 +00:00", "\x01", "c", "b", "f", "2"};
    // A cell is NULL when row plus column is even; for example, row 0 has column 0 NULL and "1" in
    // column 1, and row 1 is the reverse, so every column type sits beside both NULL and non-NULL
    // neighbours.
    for (int row = 0; row < 4; ++row) {  // every other row NULL; values alternate columns too
        Double.AddRow(table);
        for (size_t c = 0; c < std::size(types); ++c) {
            if ((row + int(c)) % 2 == 0) {
                Double.SetNull(table, int(c));
            } else {
                Double.SetCell(table, int(c), values[c]);
            }
        }
    }
    auto session = Connect();
    // Four rows with arrays of 3 put one row in the second array, so NULL indicators are checked
    // across a refill too.
    const auto rows = ReadAll(*session, table, 3);
    ASSERT_EQ(rows.size(), 4u);
    for (size_t row = 0; row < rows.size(); ++row) {
        for (size_t c = 0; c < std::size(types); ++c) {
            if ((row + c) % 2 == 0) {
                EXPECT_EQ(rows[row][c], std::nullopt) << row << "," << c;
            } else {
                EXPECT_EQ(rows[row][c], values[c]) << row << "," << c;
            }
        }
    }
}

TEST_F(OracleProviderTest, LargeObjectsOfTwoMegabytesArriveWhole) {
    std::string text;
    // 2u << 20 is 2097152 bytes; the text mixes two-, three- and four-byte UTF-8 characters, so a
    // chunk cut inside a character would corrupt the comparison.
    while (text.size() < (2u << 20)) {
        text += "Zeile " + std::to_string(text.size()) + " äöü € 𝄞\n";
    }
    std::string bytes(2u << 20, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The i / 251 term keeps the pattern from repeating every 256 bytes, so a chunk placed at
        // the wrong offset does not compare equal.
        bytes[i] = char((i * 7 + i / 251) & 0xFF);
    }
    const char* table = "LOBS";
    Double.AddColumn(table, "DOC", kClob, 4000);
    Double.AddColumn(table, "IMG", kBlob, 4000);
    for (int row = 0; row < 2; ++row) {
        Double.AddRow(table);
        Double.SetCell(table, 0, text);
        Double.SetCell(table, 1, bytes);
    }
    auto session = Connect();
    const auto rows = ReadAll(*session, table, 50);
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        ASSERT_TRUE(row[0] && row[1]);
        EXPECT_TRUE(*row[0] == text) << "CLOB differs, size " << row[0]->size() << " of " << text.size();
        EXPECT_TRUE(*row[1] == bytes) << "BLOB differs, size " << row[1]->size() << " of " << bytes.size();
    }
    // Lengths and the first bytes come with the locators for both columns.
    const std::string journal = Double.Journal();
    // The exact sequence shows a length prefetch set for each LOB column, with a 65536-byte
    // prefetch size between them.
    EXPECT_THAT(journal, HasSubstr("LOBPREFETCH length=1\nLOBPREFETCH size=65536\nLOBPREFETCH length=1\n"));
}

TEST_F(OracleProviderTest, InjectedErrorsSurfaceWithTheirTexts) {
    AddTextRows("ITEMS", 40);
    auto session = Connect();
    Double.Route("from items", "ITEMS");

    // Only execute calls whose text contains "from items where broken" fail, so the later
    // statements on the same table still run.
    Double.Fail("execute", "from items where broken", 904, "\"NOPE\": invalid identifier", -1);
    auto broken = session->CreateStatement("select nope from items where broken");
    try {
        broken->Open(10);
        ADD_FAILURE() << "execute must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-00904: \"NOPE\": invalid identifier");
    }

    try {
        // No route matches missing_table, and the double answers with ORA-00942.
        session->CreateStatement("select * from missing_table")->Open(10);
        ADD_FAILURE() << "unknown table must fail";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "ORA-00942: table or view does not exist");
    }

    // The connection drops while the third array is fetched: two arrays arrive, then the error.
    Double.Fail("fetch", "from items", 3113, "end-of-file on communication channel", 25);
    auto statement = session->CreateStatement("select * from items");
    auto result = statement->Open(10);
    int rows = 0;
    try {
        while (result->Fetch()) {
            ++rows;
        }
        ADD_FAILURE() << "fetch must fail";
    } catch (const EDatabaseError& e) {
        // The lost-connection text is prefixed to the ORA message; after it, Ping reports false
        // and Close must not throw.
        EXPECT_EQ(std::string(e.what()),
                  "Oracle connection lost; log on again:\nORA-03113: end-of-file on communication channel");
    }
    EXPECT_EQ(rows, 20);
    EXPECT_FALSE(session->Ping());
    EXPECT_NO_THROW(session->Close());
}

TEST_F(OracleProviderTest, ValueLongerThanItsDefineBufferIsReportedNotCut) {
    const char* table = "SHORTDESC";
    // The server describes 2 characters but sends 12 bytes (a misreported size).
    Double.AddColumn(table, "CODE", kVarchar, 2);
    Double.AddRow(table);
    Double.SetCell(table, 0, "ABCDEFGHIJKL");
    auto session = Connect();
    try {
        ReadAll(*session, table, 5);
        ADD_FAILURE() << "truncation must be reported";
    } catch (const EDatabaseError& e) {
        // The provider reports the overlong value by column name instead of returning it truncated
        // to the described size.
        EXPECT_THAT(std::string(e.what()), HasSubstr("Value of column CODE is longer than the fetch buffer"));
    }
}

TEST_F(OracleProviderTest, ArrayExecutionBindsEveryRowByName) {
    const char* table = "TARGET";
    Double.AddColumn(table, "NAME", kVarchar, 20);
    Double.AddColumn(table, "PIC", kBlob, 4000);
    Double.AddColumn(table, "WHEN", kDate, 7);
    Double.Route("insert into target", table);
    auto session = Connect();
    TDacParam name("NAME"), pic("PIC"), when("WHEN");
    name.DataType = TFieldType::ftString;
    pic.DataType = TFieldType::ftBlob;
    when.DataType = TFieldType::ftDateTime;
    // All three parameters get three elements; elements never assigned stay NULL, which the
    // journal shows as NAME[1], PIC[0] and the unset WHEN rows.
    for (TDacParam* p : {&name, &pic, &when}) {
        p->SetArraySize(3);
    }
    name.Element(0).Kind = TDacValue::TKind::Text;
    name.Element(0).Text = "first";
    // An integer element in a string parameter is bound as its text, "42".
    name.Element(2).Kind = TDacValue::TKind::Integer;
    name.Element(2).Integer = 42;
    pic.Element(1).Kind = TDacValue::TKind::Bytes;
    pic.Element(1).Text = std::string("\x00\xFF", 2);
    when.Element(0).Kind = TDacValue::TKind::DateTime;
    when.Element(0).DateTime = {2020, 3, 4, 5, 6, 7, 999, false, 0, 0};

    // :NAME occurs twice in the text; Oracle binds it once by name.
    auto statement = session->CreateStatement("insert into target values (:NAME, :PIC, :WHEN) -- :NAME");
    // The parameter list repeats NAME to match its two occurrences in the text, yet the journal
    // holds one set of :NAME binds.
    statement->Bind({&name, &pic, &when, &name});
    EXPECT_EQ(statement->ExecuteArray(3), 3);
    EXPECT_EQ(Double.RowCount(table, 1), 3);
    const std::string journal = Double.Journal();
    for (const char* line :
         {"BIND :NAME[0]=first\n", "BIND :NAME[1]=NULL\n", "BIND :NAME[2]=42\n", "BIND :PIC[0]=NULL\n",
          "BIND :PIC[1]=00FF\n", "BIND :WHEN[0]=2020-03-04 05:06:07\n", "EXECUTE iters=3 mode=32\n"}) {
        EXPECT_THAT(journal, HasSubstr(line));
    }
    const auto rows = ReadAll(*session, table, 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], "first");
    EXPECT_EQ(rows[1][1], std::string("\x00\xFF", 2));
    EXPECT_EQ(rows[2][0], "42");
    // WHEN[1] was never set, so it reads back as NULL.
    EXPECT_EQ(rows[1][2], std::nullopt);

    // A failing row undoes the rows before it, in autocommit mode and inside a transaction.
    Double.Fail("row", "insert into target", 1, "unique constraint (SCOTT.PK_TARGET) violated", 1);
    for (bool transaction : {false, true}) {
        if (transaction) {
            session->StartTransaction();
        }
        try {
            statement->ExecuteArray(3);
            ADD_FAILURE() << "row 2 must fail";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ORA-00001: unique constraint (SCOTT.PK_TARGET) violated (array row 2)");
        }
        // Both counts stay at the earlier 3: the rows before the failing one are undone, whether
        // or not a transaction was open.
        EXPECT_EQ(Double.RowCount(table, 0), 3) << transaction;
        EXPECT_EQ(Double.RowCount(table, 1), 3) << transaction;
        // A failure inside a transaction leaves it open, and outside one none is started.
        EXPECT_EQ(session->InTransaction(), transaction);
    }
}

TEST_F(OracleProviderTest, TransactionsCommitRollBackAndNeverCommitOnClose) {
    const char* table = "TX";
    Double.AddColumn(table, "V", kVarchar, 10);
    Double.Route("insert into tx", table);
    auto insert = [](IDacSession& s, const char* value) {
        TDacParam p("V");
        p.DataType = TFieldType::ftString;
        p.Element(0).Kind = TDacValue::TKind::Text;
        p.Element(0).Text = value;
        auto st = s.CreateStatement("insert into tx values (:V)");
        st->Bind({&p});
        return st->Execute();
    };
    {
        auto session = Connect();
        EXPECT_EQ(insert(*session, "auto"), 1);  // outside a transaction each statement commits
        EXPECT_EQ(Double.RowCount(table, 1), 1);

        session->StartTransaction();
        EXPECT_TRUE(session->InTransaction());
        insert(*session, "undone");
        // The second argument 0 counts every row, including uncommitted ones, so 2 against 1
        // committed shows the insert is pending.
        EXPECT_EQ(Double.RowCount(table, 0), 2);
        EXPECT_EQ(Double.RowCount(table, 1), 1);
        session->Rollback();
        EXPECT_FALSE(session->InTransaction());
        EXPECT_EQ(Double.RowCount(table, 0), 1);

        session->StartTransaction();
        insert(*session, "kept");
        session->Commit();
        EXPECT_EQ(Double.RowCount(table, 1), 2);

        session->StartTransaction();
        insert(*session, "open");
    }
    // Ending a session would commit; the provider rolled back first.
    EXPECT_EQ(Double.RowCount(table, 1), 2);
    // The total is also 2, so the pending "open" row was removed and not merely left uncommitted.
    EXPECT_EQ(Double.RowCount(table, 0), 2);
    EXPECT_EQ(Double.LiveHandles(), 0);
}

TEST_F(OracleProviderTest, BulkLoadInsertsInArraysOfAThousandRows) {
    const char* table = "LOADED";
    Double.AddColumn(table, "ID", kNumber, 22, 10, 0);
    Double.AddColumn(table, "NOTE", kVarchar, 20);
    Double.Route("insert into scott.loaded", table);
    auto session = Connect();
    int next = 0;
    std::string id, note = "n";
    // The callback fills one pointer per column, where nullptr means NULL; returning false ends
    // the load, so exactly 2500 rows are offered.
    const int64_t loaded =
        session->BulkLoad("SCOTT.LOADED", {{"ID", TFieldType::ftInteger}, {"Note col", TFieldType::ftString}},
                          [&](std::vector<const std::string*>& values) {
                              if (next == 2500) {
                                  return false;
                              }
                              id = std::to_string(++next);
                              values[0] = &id;
                              values[1] = next % 2 ? &note : nullptr;
                              return true;
                          });
    EXPECT_EQ(loaded, 2500);
    EXPECT_EQ(Double.RowCount(table, 1), 2500);
    EXPECT_THAT(Double.Journal(),
                HasSubstr("PREPARE INSERT INTO SCOTT.LOADED (ID, \"Note col\") VALUES (:P1, :P2)"));
    // 2500 rows in arrays of 1000 make 1000, 1000 and 500, which is three executes, once the
    // set-up statement is subtracted.
    EXPECT_EQ(Double.Calls("OCIStmtExecute") - 1 /* session set-up */, 3);

    // A failing row is named within the whole load.
    Double.Fail("row", "insert into scott.loaded", 1400,
                "cannot insert NULL into (\"SCOTT\".\"LOADED\".\"ID\")", 4);
    next = 0;
    const std::vector<TDacLoadColumn> columns = {{"ID", TFieldType::ftInteger},
                                                 {"Note col", TFieldType::ftString}};
    try {
        session->BulkLoad("SCOTT.LOADED", columns, [&](std::vector<const std::string*>& values) {
            if (next == 1500) {
                return false;
            }
            id = std::to_string(++next);
            values[0] = &id;
            return true;
        });
        ADD_FAILURE() << "the load must fail";
    } catch (const EDatabaseError& e) {
        // The message adds the 1-based range of the failing array within the whole load, here rows
        // 1 to 1000.
        EXPECT_EQ(std::string(e.what()),
                  "ORA-01400: cannot insert NULL into (\"SCOTT\".\"LOADED\".\"ID\") "
                  "(array row 5) in load rows 1 to 1000");
    }
    // The committed count stays 2500, so the failed array added no rows.
    EXPECT_EQ(Double.RowCount(table, 1), 2500);
}

TEST_F(OracleProviderTest, MetaDataKindsMapCatalogRowsAndBindRestrictions) {
    const char* table = "CAT_COLUMNS";
    const char* names[] = {"TABLE_SCHEMA", "TABLE_NAME",   "COLUMN_NAME",    "COLUMN_POSITION",
                           "DATA_TYPE",    "DATA_LENGTH",  "DATA_PRECISION", "DATA_SCALE",
                           "NULLABLE",     "DEFAULT_VALUE"};
    for (const char* n : names) {
        // DEFAULT_VALUE is described as LONG, so a LONG column reaches the catalog row conversion
        // as well.
        Double.AddColumn(table, n, std::string(n) == "DEFAULT_VALUE" ? kLong : kVarchar, 30);
    }
    const char* row[] = {"HR", "EMP", "SAL", "3", "NUMBER", "22", "8", "2", "0", nullptr};
    Double.AddRow(table);
    for (int i = 0; i < 10; ++i) {
        // A null entry becomes a NULL cell, which the catalog row reports as an empty string.
        row[i] ? Double.SetCell(table, i, row[i]) : Double.SetNull(table, i);
    }
    Double.Route("FROM ALL_TAB_COLUMNS", table);
    auto session = Connect();
    TSpecificOptions restrictions;
    // The lower-case restriction key still binds as :TABLE_SCHEMA, as the journal check below
    // shows.
    restrictions["table_schema"] = "HR";
    restrictions["TABLE_NAME"] = "EMP";
    const char* schema = "CURRENT_SCHEMA_T";
    Double.AddColumn(schema, "S", kVarchar, 30);
    Double.AddRow(schema);
    Double.SetCell(schema, 0, "HR");
    // CurrentSchema runs a query containing this SYS_CONTEXT call, routed here to a one-row table
    // holding HR.
    Double.Route("SYS_CONTEXT('USERENV','CURRENT_SCHEMA')", schema);
    EXPECT_EQ(session->CurrentSchema(), "HR");

    const auto rows = session->MetaData("Columns", restrictions);
    ASSERT_EQ(rows.size(), 1u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[0].at(names[i]), row[i] ? row[i] : "") << names[i];
    }
    const std::string journal = Double.Journal();
    EXPECT_THAT(journal, HasSubstr("BIND :TABLE_SCHEMA[0]=HR\n"));
    EXPECT_THAT(journal, HasSubstr("BIND :TABLE_NAME[0]=EMP\n"));
    EXPECT_THROW(session->MetaData("Procedures", {}), EDatabaseError);

    // These kinds are not routed, so each query fails with ORA-00942, but the journal still shows
    // which catalog view each one queried.
    for (const char* kind : {"Tables", "Indexes", "IndexColumns"}) {
        EXPECT_THROW(session->MetaData(kind, {{"TABLE_SCHEMA", "HR"}}), EDatabaseError)
            << kind;  // not routed: ORA-00942
    }
    EXPECT_THAT(Double.Journal(), HasSubstr("FROM ALL_TABLES"));
    EXPECT_THAT(Double.Journal(), HasSubstr("FROM ALL_INDEXES"));
    EXPECT_THAT(Double.Journal(), HasSubstr("FROM ALL_IND_COLUMNS"));
}

}  // namespace
}  // namespace verrandel
