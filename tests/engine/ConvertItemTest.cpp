// A TableToTable session against the MariaDB test server: ConfigOne points the item at the
// session's options, PrepareConvert builds reader (with the row window) and writer in order,
// DoAfterDataReaderOpen checks the column counts.
#include <gtest/gtest.h>

#include <functional>

#include "app/ULog.h"
#include "engine/UConvertSession.h"
#include "platform/UErrors.h"
#include "reading/UDataReader.h"
#include "session/SessionTestEnv.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UTableSourceOptions.h"
#include "writing/UDataWriter.h"

namespace verrandel::test {
namespace {

// The source table people has 5 columns and 3 rows. Destination four lacks score, and five has all
// 5 columns.
class ConvertItemTest : public SessionDBTest {
protected:
    void SetUp() override {
        SessionDBTest::SetUp();
        ExecSource(
            "CREATE TABLE people (id INT PRIMARY KEY, name VARCHAR(40), born DATE, note VARCHAR(20), "
            "score INT)");
        ExecSource(
            "INSERT INTO people VALUES (1,'Ann','1990-01-02','a',10),(2,'Bob','1991-02-03','b',20),"
            "(3,'Cy','1992-03-04','c',30)");
        ExecDest("CREATE TABLE four (id INT, name VARCHAR(40), born DATE, note VARCHAR(20))");
        ExecDest("CREATE TABLE five (id INT, name VARCHAR(40), born DATE, note VARCHAR(20), score INT)");
    }

    // A TableToTable session from people into the destination table; every source column unless
    // columns are named.
    std::unique_ptr<TConvertSession> NewSession(const std::string& destTable,
                                                const std::vector<std::string>& columns = {}) {
        // The dynamic_cast throws std::bad_cast if this convert type yields other option classes.
        auto session = Factory.NewSession(*TConvertTypeOptions::NewFromConvertType("TableToTable"));
        auto& source = dynamic_cast<TTableSourceOptions&>(session->SourceSetOptions().Inner());
        source.SetSchemaName(SourceSchema);
        source.SetItemName("people");
        if (!columns.empty()) {
            // Refresh loads the table's columns so IndexOfColumn can resolve names. ColumnIndexes
            // is rebuilt in the order given, parallel to SelectedColumnNames.
            source.Refresh();
            source.ColumnIndexes.clear();
            source.SelectedColumnNames = columns;
            for (const std::string& column : columns)
                source.ColumnIndexes.push_back(source.IndexOfColumn(column));
        }
        auto& dest = dynamic_cast<TTableDestOptions&>(session->DestSetOptions().Inner());
        dest.SetSchemaName(DestSchema);
        dest.SetTableName(destTable);
        dest.Refresh();
        dest.MapAllFields();
        return session;
    }

    // ConfigOne(0) points the item at the session's options, and PrepareConvert then builds reader
    // and writer from them, so the order matters.
    static void Prepare(TConvertSession& session) {
        session.ConfigOne(0);
        session.Item().PrepareConvert();
    }

    // The ids the item's reader delivers, read the way the record loop does (open, the item's
    // after-open checks, first position, rows up to the total), or the error on the way.
    static std::string ReadIds(TConvertSession& session) {
        // A negative record count leaves the loop unbounded, and a positive one starts at index 1.
        // An EVerrandelError is returned as its message, so a case expects either ids or error
        // text.
        try {
            Prepare(session);
            TDataReader& reader = *session.Item().DataReader();
            reader.Open();
            session.Item().DoAfterDataReaderOpen();
            const int64_t total = reader.GetRecordCount();
            if (total > 0)
                reader.GotoIndex(1);
            std::string ids;
            for (; reader.HasNext() && (total < 0 || reader.GetRecordIndex() <= total); reader.Next())
                ids += (ids.empty() ? "" : ",") + reader.GetValue(0);
            reader.Close();
            return ids;
        } catch (const EVerrandelError& e) {
            return e.what();
        }
    }
};

TEST_F(ConvertItemTest, PreparesReaderAndWriterInOrderAndPointsTheItemAtTheSession) {
    const auto session = NewSession("five");
    // The log is cleared first so it holds only this preparation's steps.
    TDebugHelper::ClearLog();
    Prepare(*session);
    TConvertItem& item = session->Item();
    EXPECT_FALSE(item.IsMultiItem);
    EXPECT_EQ(item.SourceOptions(), &session->SourceSetOptions().Inner());
    EXPECT_EQ(item.DestOptions(), &session->DestSetOptions().Inner());
    EXPECT_EQ(item.MaxErrorCount(), session->MiscOptions().ErrorsToAllow);
    EXPECT_TRUE(session->NeedConvert());
    EXPECT_EQ(session->GetItemSourceText(), "people");
    EXPECT_EQ(session->GetItemDestText(), "five");
    ASSERT_NE(item.DataReader(), nullptr);
    ASSERT_NE(item.DataWriter(), nullptr);

    const std::string log = TDebugHelper::GetLogText();
    size_t at = 0;
    for (const char* step :
         {"DataConvertModel class TConvertTypeOptions", "SourceOptions.PrepareConvert",
          "SourceOptions.DataReader", "DestOptions.PrepareConvert", "DestOptions.DataWriter",
          "ConfigDataReaderWithConvertRowsSelectOptions", "DataReader class ", "DataWriter class "}) {
        // Each step is searched from the previous match, so the steps must appear in the listed
        // order.
        const size_t found = log.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after position " << at << " in\n" << log;
        at = found;
    }
    EXPECT_EQ(log.find("FDataWriter.ReadSourceSample"), std::string::npos) << "one item: no samples";

    // DoAfterDataReaderOpen compares column counts, so the reader must be open first.
    item.DataReader()->Open();
    EXPECT_NO_THROW(item.DoAfterDataReaderOpen()) << "5 reader columns into 5 writer columns";
    item.DataReader()->Close();
}

// More reader columns than writer columns is an error that reports both counts. Fewer, 4 into 5,
// is accepted.
TEST_F(ConvertItemTest, ColumnCountsOfReaderAndWriter) {
    {
        const auto session = NewSession("four");
        Prepare(*session);
        session->Item().DataReader()->Open();
        EXPECT_EQ(ErrorOf([&] { session->Item().DoAfterDataReaderOpen(); }),
                  "ReadColumnCount: 5 > WriteColumnCount: 4, SourceOptions.SelectedColumnCount: 5, "
                  "SourceOptions.OriginColumnCount: 5. ");
        session->Item().DataReader()->Close();
    }
    {
        const auto session = NewSession("five", {"id", "name", "born", "note"});
        Prepare(*session);
        session->Item().DataReader()->Open();
        EXPECT_NO_THROW(session->Item().DoAfterDataReaderOpen()) << "4 reader columns into 5 writer columns";
        session->Item().DataReader()->Close();
    }
}

// The type matches regardless of case ("pART"), and "All" ignores skip and rows. With 3 rows: skip
// 2 leaves id 3; skip 1 with rows 1 gives id 2; skip 3 fails because skip must be below the total.
TEST_F(ConvertItemTest, RowWindowOfPartialLoads) {
    struct TCase {
        const char* Type;
        int Skip;
        int Rows;
        const char* Expected;  // ids read, or the error
    };
    const TCase cases[] = {
        {"Part", 0, 10, "1,2,3"},
        {"pART", 2, 10, "3"},
        {"Part", 1, 1, "2"},
        {"All", 5, 1, "1,2,3"},
        {"Part", 3, 10, "Error: Skip rows (3) >= Total rows (3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Type) + " skip " + std::to_string(c.Skip));
        const auto session = NewSession("five");
        // The window is set before ReadIds, whose Prepare builds the reader with these options.
        session->RowsSelectOptions().LoadRowsType = c.Type;
        session->RowsSelectOptions().SkipRows = c.Skip;
        session->RowsSelectOptions().LoadRows = c.Rows;
        EXPECT_EQ(ReadIds(*session), c.Expected);
    }
}

// ConfigOne is rerun after each load type so the item picks up the change. Only "Struct Only"
// turns NeedConvert off for both session and item.
TEST_F(ConvertItemTest, StructOnlyCopiesNoRows) {
    const auto session = NewSession("five");
    auto& dest = dynamic_cast<TTableDestOptions&>(session->DestSetOptions().Inner());
    for (const auto& [loadType, needed] :
         std::initializer_list<std::pair<const char*, bool>>{{"Append", true},
                                                             {"Replace", true},
                                                             {"Update", true},
                                                             {"Upsert", true},
                                                             {"Struct Only", false}}) {
        dest.DestTableOptions().LoadType = loadType;
        session->ConfigOne(0);
        EXPECT_EQ(session->NeedConvert(), needed) << loadType;
        EXPECT_EQ(session->Item().NeedConvert(), needed) << loadType;
    }
}

}  // namespace
}  // namespace verrandel::test
