#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/UErrors.h"
#include "reading/UReadAheadReader.h"

namespace verrandel {
namespace {

// Rows 1..Rows of three columns ("<r>", "v<r>", "w<r>"). The value of column 1 fails at
// FailValueAt; Next fails when leaving FailNextAt. Only the read-ahead thread calls it while it
// runs; the record index is atomic so that a test can watch how far ahead it is.
class TFakeReader : public TDataReader {
public:
    std::string ClassName() const override { return "TFakeReader"; }
    int64_t GetRecordIndex() const override { return FIndex.load(); }
    void Open() override { FIndex = 1; }
    void Close() override {}
    void GotoIndex(int64_t index) override { FIndex = index; }
    bool HasNext() override { return FIndex.load() <= Rows; }
    void Next() override {
        if (FIndex.load() == FailNextAt)
            throw EDatabaseError("Lost connection to server during query", 2013);
        ++FIndex;
    }
    std::string GetFieldName(int index) override { return "C" + std::to_string(index); }
    std::string GetValue(int index) override {
        const std::string r = std::to_string(FIndex.load());
        return index == 0 ? r : std::string(index == 1 ? "v" : "w") + r;
    }
    std::string FilteredValue(int index) override {
        if (index == 1 && FIndex.load() == FailValueAt)
            throw EFileError("no value at " + std::to_string(FailValueAt));
        return GetValue(index);
    }
    bool FilteredIsRaw(int index) override { return index != 2; }
    int64_t GetRecordCount() override { return Rows; }
    int GetFieldCount() override { return 3; }
    std::string GetDesc() override { return "fake"; }
    std::string GetBadFileName() override { return "fake_bad.csv"; }

    int64_t Rows = 0;
    int64_t FailValueAt = -1;
    int64_t FailNextAt = -1;

private:
    std::atomic<int64_t> FIndex{0};
};

// The caller gets every row, value, value error, raw value and record number as the inner reader
// gives them, and a failure to move on after the rows before it.
TEST(ReadAheadReader, DeliversTheInnerRowsTheirErrorsAndThenTheReadError) {
    TFakeReader inner;
    inner.Rows = 100;
    inner.FailValueAt = 7;
    inner.FailNextAt = 50;
    inner.Open();
    TReadAheadReader reader(inner, 4, 1 << 20);
    reader.Start();
    EXPECT_EQ(reader.GetRecordCount(), 100);
    EXPECT_EQ(reader.GetFieldName(2), "C2");
    int64_t rows = 0;
    std::string error;
    try {
        while (reader.HasNext()) {
            ++rows;
            const std::string r = std::to_string(rows);
            EXPECT_EQ(reader.GetRecordIndex(), rows);
            EXPECT_EQ(reader.GetPositionText(), " Row " + r);
            EXPECT_EQ(reader.FilteredValue(0), r);
            if (rows == 7) {
                EXPECT_THROW(reader.FilteredValue(1), EFileError);
                EXPECT_THROW(reader.FilteredValue(2), EVerrandelError) << "not read after a failed value";
            } else {
                EXPECT_EQ(reader.FilteredValue(1), "v" + r);
                EXPECT_EQ(reader.FilteredValue(2), "w" + r);
            }
            EXPECT_EQ(reader.GetValue(1), "v" + r) << "the raw value also where the value failed";
            EXPECT_EQ(reader.GetValue(2), "w" + r);
            reader.Next();
        }
    } catch (const EDatabaseError& e) {
        error = e.what();
    }
    EXPECT_EQ(rows, 50);
    EXPECT_EQ(error, "Lost connection to server during query");
    reader.Stop();
}

// Rows are reused once taken: nothing of an earlier row, nor of the buffers the caller handed
// back for the raw values, shows in a later one.
TEST(ReadAheadReader, ReusedRowsCarryNothingOfEarlierRows) {
    TFakeReader inner;
    inner.Rows = 500;
    inner.FailValueAt = 300;
    inner.Open();
    TReadAheadReader reader(inner, 8, 1 << 20);
    reader.Start();
    std::vector<std::string> raw(3);
    int64_t rows = 0;
    while (reader.HasNext()) {
        ++rows;
        const std::string r = std::to_string(rows);
        EXPECT_EQ(reader.FilteredValueRef(0), r);
        if (rows == 300) {
            EXPECT_THROW(reader.FilteredValueRef(1), EFileError);
            EXPECT_THROW(reader.FilteredValueRef(2), EVerrandelError);
        } else {
            EXPECT_EQ(reader.FilteredValueRef(1), "v" + r);
            EXPECT_EQ(reader.FilteredValueRef(2), "w" + r);
        }
        for (std::string& text : raw) text = "a stale text handed back by the caller, row " + r;
        reader.TakeRawValues(raw);
        EXPECT_EQ(raw, (std::vector<std::string>{r, "v" + r, "w" + r})) << "row " << r;
        reader.Next();
    }
    EXPECT_EQ(rows, 500);
    reader.Stop();
}

// The thread stays within the bounds: a few rows ahead by count, one row at a time when a row
// is larger than the byte bound; a stop ends it while it waits for room.
TEST(ReadAheadReader, ReadsAheadWithinItsBoundsAndStops) {
    struct TCase {
        size_t MaxRows;
        size_t MaxBytes;
        int64_t MostAhead;  // rows read beyond the caller's current one, at most
    };
    // Two queues' worth of rows can wait: the one the caller took and the one refilled.
    const TCase cases[] = {{4, 1 << 20, 2 * 4 + 1}, {1000, 1, 2 + 1}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.MaxRows);
        TFakeReader inner;
        inner.Rows = 10000;
        inner.Open();
        TReadAheadReader reader(inner, c.MaxRows, c.MaxBytes);
        reader.Start();
        for (int64_t row = 1; row <= 30; ++row) {
            ASSERT_TRUE(reader.HasNext());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            EXPECT_LE(inner.GetRecordIndex() - reader.GetRecordIndex(), c.MostAhead);
            reader.Next();
        }
        reader.Stop();
        EXPECT_LT(inner.GetRecordIndex(), 30 + c.MostAhead + 2);
        EXPECT_FALSE(reader.HasNext()) << "a stopped reader has no rows";
    }
}

}  // namespace
}  // namespace verrandel
