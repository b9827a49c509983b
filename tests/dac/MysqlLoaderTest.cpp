/*
 * Tests bulk loading on a live server. 600 rows with hard-to-escape text, NULLs, datetimes,
 * integers and raw bytes go through TUniLoader. The same rows go through bound inserts, and the
 * two tables must hash alike. Every value is then read back and compared. A second test checks
 * that a duplicate key and a missing table are reported as errors, and that the pending rows are
 * cleared.
 */
#include <gtest/gtest.h>

#include <optional>

#include "MysqlTestSchema.h"
#include "dac/UUniLoader.h"

namespace verrandel::test {
namespace {

using TRow = std::vector<std::optional<std::string>>;

// Returns 600 rows of id, text, varchar, datetime, int and blob, cycling through twelve awkward
// texts. For example, row i=9 takes texts[9], which is nullopt, so t and v are NULL. Its date is
// set because 9%5 is not 0, n is "-9", and b is bytes.substr(9), which is 247 bytes.
std::vector<TRow> AwkwardRows() {
    const std::vector<std::optional<std::string>> texts = {
        "tab\there",
        "new\nline",
        "cr\r\nlf",
        "back\\slash",
        "\\N is not null",
        "ends with backslash\\",
        "\\t stays two characters",
        "quote ' and \" double",
        "",
        std::nullopt,
        "4-byte \xF0\x9F\x98\x80 \xF0\x9D\x84\x9E",
        std::string("NUL\0inside", 10),
    };
    std::string bytes;
    // All 256 byte values. Row i takes the suffix starting at i%200, so blob lengths run from 256
    // down to 57 bytes.
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
    std::vector<TRow> rows;
    for (int i = 0; i < 600; ++i) {
        const auto& t = texts[static_cast<size_t>(i) % texts.size()];
        // The varchar value appends "#" and the row index, so values differ even where the text
        // repeats.
        rows.push_back({std::to_string(i + 1), t,
                        t ? std::optional<std::string>(*t + "#" + std::to_string(i)) : std::nullopt,
                        i % 5 == 0 ? std::nullopt : std::optional<std::string>("2024-02-29 12:34:56"),
                        i % 7 == 0 ? std::nullopt : std::optional<std::string>(std::to_string(-i)),
                        i % 4 == 0 ? std::nullopt
                                   : std::optional<std::string>(bytes.substr(static_cast<size_t>(i) % 200))});
    }
    return rows;
}

const char* kColumnsDdl = "(id int primary key, t text, v varchar(100), d datetime, n int, b blob)";
// Builds one hash over every column of every row in id order. Text and blobs are hex-encoded and
// NULL becomes N, so two tables can be compared by a single 64-character value.
const char* kChecksum =
    "select sha2(group_concat(concat_ws('|', id, coalesce(hex(t), 'N'), coalesce(hex(v), 'N'), coalesce(d, "
    "'N'), "
    "coalesce(n, 'N'), coalesce(hex(b), 'N')) order by id separator ','), 256) from ";

TEST_F(MysqlSchemaTest, LoaderLoadsTabsNewlinesBackslashesQuotesNullsAndFourByteTextExactly) {
    Connection.ExecSQL(std::string("create table loaded ") + kColumnsDdl);
    Connection.ExecSQL(std::string("create table bound ") + kColumnsDdl);
    // The group_concat limit is raised so the long concatenation that kChecksum hashes is not cut
    // short.
    Connection.ExecSQL("set session group_concat_max_len = 1073741824");
    const std::vector<TRow> rows = AwkwardRows();

    TUniLoader loader(&Connection);
    // The table name is qualified with the backquoted test schema.
    loader.TableName = "`" + Schema + "`.loaded";
    loader.Columns = {{"id", TFieldType::ftInteger}, {"t", TFieldType::ftMemo},
                      {"v", TFieldType::ftString},   {"d", TFieldType::ftDateTime},
                      {"n", TFieldType::ftInteger},  {"b", TFieldType::ftBlob}};
    for (const TRow& row : rows) loader.AddRow(row);
    EXPECT_EQ(loader.Load(), static_cast<int64_t>(rows.size()));
    EXPECT_EQ(loader.PendingRows(), 0u);

    // The same rows through bound parameters, an independent path, must give the same checksum.
    TUniQuery insert(&Connection);
    insert.SetSql("insert into bound values (:id, :t, :v, :d, :n, :b)");
    for (const TRow& row : rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            TDacParam& p = insert.Params()[c];
            if (!row[c]) {
                // NULL is bound as ftString in every column. Column 5 (the blob) is bound as
                // bytes, and all other columns as text.
                p.SetNull(TFieldType::ftString);
            } else if (c == 5) {
                p.SetBytes(*row[c]);
            } else {
                p.SetText(*row[c]);
            }
        }
        insert.Execute();
    }
    const std::string loadedSum = QueryText(Connection, std::string(kChecksum) + "loaded");
    EXPECT_EQ(loadedSum.size(), 64u);
    EXPECT_EQ(loadedSum, QueryText(Connection, std::string(kChecksum) + "bound"));

    // And every value reads back as it was given.
    TUniQuery read(&Connection);
    read.SetSql("select id, t, v, d, n, b from loaded order by id");
    read.Open();
    size_t index = 0;
    for (; !read.Eof(); read.Next(), ++index) {
        // Stops the test before rows is indexed past its end if the table returns extra rows.
        ASSERT_LT(index, rows.size());
        for (size_t c = 0; c < 6; ++c) {
            const TDacFieldView v = read.Value(c);
            EXPECT_EQ(v.IsNull, !rows[index][c].has_value()) << "row " << index << " column " << c;
            if (!v.IsNull && rows[index][c]) {
                EXPECT_TRUE(v.Data == *rows[index][c]) << "row " << index << " column " << c;
            }
        }
    }
    EXPECT_EQ(index, rows.size());
}

// Checks that a duplicate key and a missing table each raise the server's message from Load,
// rather than letting the server skip rows without an error.
TEST_F(MysqlSchemaTest, LoaderReportsRowsTheServerSkippedInsteadOfSucceeding) {
    Connection.ExecSQL("create table t (id int primary key, v varchar(5))");
    TUniLoader loader(&Connection);
    loader.TableName = "t";
    loader.Columns = {{"id", TFieldType::ftInteger}, {"v", TFieldType::ftString}};
    loader.AddRow({"1", "a"});
    loader.AddRow({"1", "b"});
    try {
        loader.Load();
        ADD_FAILURE() << "duplicate not reported";
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Duplicate entry '1' for key 'PRIMARY'");
    }
    // A failed load still leaves no rows pending.
    EXPECT_EQ(loader.PendingRows(), 0u);
    // A row with fewer values than Columns is rejected when it is added.
    EXPECT_THROW(loader.AddRow({"only one value"}), EDatabaseError);

    loader.TableName = "nosuch";
    loader.AddRow({"2", "c"});
    try {
        loader.Load();
        ADD_FAILURE() << "missing table not reported";
    } catch (const EDatabaseError& e) {
        // The server names the missing table with the schema in front.
        EXPECT_EQ(std::string(e.what()), "Table '" + Schema + ".nosuch' doesn't exist");
    }
    // The session goes on working after failed loads.
    EXPECT_EQ(QueryText(Connection, "select count(*) from t"), "1");
}

}  // namespace
}  // namespace verrandel::test
