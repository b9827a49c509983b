/*
 * Tests the data viewer form against the test server. A million-row table is fetched 50 rows at a
 * time while resident memory grows by less than 20 MiB over 5000 rows. Each of the grid's four
 * selection modes is copied as tab- and CRLF-separated text. A statement the dialect cannot count
 * leaves the count text empty. The database information dialog's text and Copy button are checked
 * too. ResidentBytes empties the allocator's caches before each reading so that two readings can
 * be compared.
 */
#include "ui/UDataViewer.h"

#include <malloc.h>
#include <unistd.h>
#include <QAbstractButton>
#include <QClipboard>
#include <QHeaderView>
#include <fstream>

#include "WorkbenchTestSupport.h"
#include "connect/UDBObjectFactory.h"
#include "metadata/UDBDictionary.h"
#include "ui/UResultGrid.h"

namespace verrandel::test {
namespace {

using ui::TResultGrid;
using ui::TViewDataForm;

// A weak declaration: the symbol stays null unless the AddressSanitizer runtime is linked in, so
// the purge below runs only under the sanitizer.
extern "C" void __sanitizer_purge_allocator() __attribute__((weak));

// Resident memory of this process in bytes. Under AddressSanitizer, freed blocks wait in a
// quarantine first; that is emptied so the figure counts what is held.
long ResidentBytes() {
    if (__sanitizer_purge_allocator != nullptr) {
        __sanitizer_purge_allocator();
    }
    // Returns freed heap pages to the system so they no longer count as resident.
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    // statm's first two fields are the total size and the resident set, both in pages. For
    // example, 30000 pages times a 4096-byte page is 122,880,000 bytes.
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

class DataViewerTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        // The viewer is handed a raw pointer to this dictionary; the fixture's unique_ptr keeps it
        // alive for the whole test.
        Dictionary = TDBObjectFactory::CreateDictionary(&Connection);
    }
    // Shows the viewer over the statement and returns its grid.
    TResultGrid* Show(TViewDataForm& viewer, const std::string& sql) {
        viewer.show();
        // ASSERT cannot be used in a function that returns a value, so a failed Open is recorded
        // and the grid is still returned.
        EXPECT_TRUE(viewer.Open(Connection, Dictionary.get(), sql));
        return Control<TResultGrid>(&viewer, "grdData");
    }
    std::unique_ptr<TDBDictionary> Dictionary;
};

TEST_F(DataViewerTest, AMillionRowTableIsRead50RowsAtATimeWithFlatMemory) {
    Exec("create table big (id int primary key, v varchar(40))");
    // MariaDB's sequence table seq_1_to_1000000 yields ids 1 to 1000000 with no loop.
    Exec("insert into big select seq, concat('row number ', seq) from seq_1_to_1000000");
    TViewDataForm viewer;
    TResultGrid* grid = Show(viewer, "select * from big order by id");
    // Only the first page of 50 rows is fetched, while the count text gives the full row count.
    EXPECT_EQ(grid->model()->rowCount(), 50);
    EXPECT_EQ(viewer.CountText(), "1000000 Records");
    SaveScreenshot(&viewer, "data-viewer");
    const long afterFirst = ResidentBytes();
    // Key events reach the grid only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    grid->setFocus();
    // A current cell gives Ctrl+End a position to move from.
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Reaching 5000 rows takes 99 further pages of 50 after the first.
    while (grid->model()->rowCount() < 5000) {
        const int before = grid->model()->rowCount();
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // Waits up to 2000 ms for Ctrl+End to load more rows.
        WaitUntil([&]() { return grid->model()->rowCount() > before; }, 2000);
        ASSERT_GT(grid->model()->rowCount(), before) << "scrolling to the end read no more rows";
        // Each step adds exactly one page, never the rest of the million rows.
        ASSERT_EQ(grid->model()->rowCount() - before, 50);
    }
    const long afterScrolling = ResidentBytes();
    // Index 4999 counts from zero, so it is the row with id 5000.
    EXPECT_EQ(grid->QueryModel()->CellText(4999, 1), "row number 5000");
    std::printf("resident after 50 rows: %ld, after %d rows: %ld\n", afterFirst, grid->model()->rowCount(),
                afterScrolling);
    // 20 MiB is 20,971,520 bytes of growth allowed for the 4950 extra rows.
    EXPECT_LT(afterScrolling - afterFirst, 20L * 1024 * 1024)
        << "after 50 rows " << afterFirst << " bytes, after 5000 rows " << afterScrolling;
}

TEST_F(DataViewerTest, TheFourSelectionModesCopyTabsAndCrLfLines) {
    Exec("create table t (id int, v varchar(10))");
    Exec("insert into t values (1,'a'),(2,'b'),(3,'c')");
    TViewDataForm viewer;
    TResultGrid* grid = Show(viewer, "select id, v from t order by id");
    QClipboard* clipboard = QApplication::clipboard();
    // The clipboard is cleared first, so a copy that puts nothing there reads as "" and not as
    // earlier text.
    const auto copy = [&]() {
        clipboard->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        return clipboard->text();
    };
    // The middle of a header section in viewport coordinates; sectionViewportPosition takes
    // scrolling into account.
    const auto headerPoint = [](QHeaderView* header, int section) {
        const int middle = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
        return header->orientation() == Qt::Horizontal ? QPoint(middle, header->height() / 2)
                                                       : QPoint(header->width() / 2, middle);
    };

    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                      headerPoint(grid->horizontalHeader(), 1));
    EXPECT_EQ(grid->SelectMode(), TResultGrid::TSelectMode::Column);
    EXPECT_EQ(copy(), "v\r\na\r\nb\r\nc\r\n");  // the label and three values: four lines

    QTest::mouseClick(grid->verticalHeader()->viewport(), Qt::LeftButton, {},
                      headerPoint(grid->verticalHeader(), 1));
    EXPECT_EQ(grid->SelectMode(), TResultGrid::TSelectMode::Row);
    // Row 1 is the second row, id 2 and v b; a single row is copied as one tab-separated line with
    // no CRLF.
    EXPECT_EQ(copy(), "2\tb");

    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(2, 0)).center());
    EXPECT_EQ(grid->SelectMode(), TResultGrid::TSelectMode::Cell);
    // Row 2, column 0 is the cell holding 3.
    EXPECT_EQ(copy(), "3");

    QTest::mouseClick(Control<QAbstractButton>(grid, "btnSelectAll"), Qt::LeftButton);
    EXPECT_EQ(grid->SelectMode(), TResultGrid::TSelectMode::All);
    // A header line and the three rows, each ended by CRLF.
    EXPECT_EQ(copy(), "id\tv\r\n1\ta\r\n2\tb\r\n3\tc\r\n");
    EXPECT_EQ(grid->currentIndex().row(), 2);  // the current record is kept
}

TEST_F(DataViewerTest, ARecordCountTheServerCannotGiveOnlyRemovesTheCountText) {
    TViewDataForm viewer;
    // Two selects: the dialect does not count such a statement; the rows still show.
    ASSERT_TRUE(viewer.Open(Connection, Dictionary.get(), "select 1 as a union select 2"));
    // The count text is left empty while Open still succeeds.
    EXPECT_EQ(viewer.CountText(), "");
    EXPECT_EQ(viewer.Grid()->model()->rowCount(), 2);
}

TEST(DatabaseInformationTest, ShowsEachConnectedSideAndCopiesTheText) {
    // An empty target text gives no Target section.
    ui::TDBInfoDlg dialog("DB Type: Mysql\r\nVersion: 10.11", "", nullptr);
    dialog.show();
    // CRLF lines become \n; the side gets a bracketed heading and ends with a blank line.
    const QString expected = "[Source DB]\nDB Type: Mysql\nVersion: 10.11\n\n";
    EXPECT_EQ(dialog.Text(), expected);
    QApplication::clipboard()->clear();
    QTest::mouseClick(Control<QWidget>(&dialog, "btnCopy"), Qt::LeftButton);
    // Copy puts the same text on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), expected);
    ui::TDBInfoDlg both("DB Type: Oracle\r\nVersion: 19", "DB Type: Mysql\r\nVersion: 10.11", nullptr);
    // With both sides given, the source section comes first and then the target.
    EXPECT_EQ(both.Text(),
              "[Source DB]\nDB Type: Oracle\nVersion: 19\n\n[Target DB]\nDB Type: Mysql\nVersion: 10.11\n\n");
}

}  // namespace
}  // namespace verrandel::test
