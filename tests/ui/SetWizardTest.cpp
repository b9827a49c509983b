// The wizards over sets of tables driven through their controls against the test server:
// choosing tables, the item map with "To Be Created" and "Map Fields", runs with per-table
// results, the saved session and opening it again.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTableView>
#include <QHeaderView>

#include "WizardTestSupport.h"
#include "engine/UConvertSession.h"
#include "platform/UIniFile.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "session/UDestOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "ui/UGridBatchOutputer.h"
#include "ui/UItemMapController.h"
#include "ui/USetGrids.h"
#include "ui/USetWizards.h"
#include "ui/UResultGrid.h"
#include "workbench/USqlForm.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// Fixture for the set wizards: its SetUp gives the source schema four tables and the target a cust
// with its columns in another order, and its helpers drive the wizard through named controls. Some
// helpers assert the step they leave the wizard on: ToItemMap ends on step 2 and Run ends on step
// 4, so later helpers find the right page.
class SetWizardTest : public WizardDBTest {
protected:
    // The base setup runs first, and the tables are made after it. later and skip_me each hold one
    // row, so a test can tell a table that was converted from one that was left alone.
    void SetUp() override {
        WizardDBTest::SetUp();
        ExecSource("CREATE TABLE cust (id INT PRIMARY KEY, name VARCHAR(30), city VARCHAR(30))");
        // Row 3 has a NULL city. DestRows uses CONCAT_WS, which skips NULLs, so this row reads
        // back as "3,Cy" with no trailing field.
        ExecSource("INSERT INTO cust VALUES (1, 'Ann', 'Oslo'), (2, 'Bob', 'Rome'), (3, 'Cy', NULL)");
        // The ix_cust key is what the first test looks for in information_schema.STATISTICS after
        // the wizard creates orders on the target.
        ExecSource("CREATE TABLE orders (id INT PRIMARY KEY, cust_id INT, total DECIMAL(10,2), KEY ix_cust (cust_id))");
        ExecSource("INSERT INTO orders VALUES (10, 1, 5.50), (11, 2, 7.25)");
        ExecSource("CREATE TABLE later (id INT)");
        ExecSource("INSERT INTO later VALUES (1)");
        ExecSource("CREATE TABLE skip_me (id INT)");
        ExecSource("INSERT INTO skip_me VALUES (1)");
        // The target's cust has the same columns in another order.
        ExecDest("CREATE TABLE cust (city VARCHAR(30), id INT, name VARCHAR(30))");
    }

    // Names such as grdTableList and grdTables repeat across pages, so the lookup is limited to
    // the page of the current Step(). Call it only after the step has been asserted.
    QTableView* Grid(const char* name) {
        // Each page has its own grdTableList: the one of the page shown.
        QWidget* page = Wizard->Window()->Page(Step());
        return Control<QTableView>(page, name);
    }

    // Scans the rows in order and compares the display text of one column. It returns the first
    // match, or -1 when no row matches; callers assert the result is not negative.
    int RowOf(QAbstractItemModel* model, int column, const std::string& text) {
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->index(row, column).data().toString().toStdString() == text) {
                return row;
            }
        }
        return -1;
    }

    // Toggles a check cell with the space key, as a person does.
    void ToggleCheck(QTableView* grid, int row, int column) {
        // Focus goes to the grid first so that the key press reaches it rather than another
        // control.
        grid->setFocus();
        // The current index picks the cell that the space key toggles.
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, Qt::Key_Space);
    }

    // Clicks the button drawn in a cell.
    void ClickCellButton(QTableView* grid, int row, int column) {
        // Only a column drawn by TCellButtonDelegate has a button rect; the assert stops this
        // helper when the column has some other delegate.
        auto* delegate = qobject_cast<ui::TCellButtonDelegate*>(grid->itemDelegateForColumn(column));
        ASSERT_NE(delegate, nullptr);
        const QModelIndex index = grid->model()->index(row, column);
        // Scrolling first keeps visualRect inside the viewport, so the click lands on the cell's
        // button rather than outside the visible area.
        grid->scrollTo(index);
        // The delegate maps the cell rect to its button rect, and the click goes to the centre of
        // that rect.
        const QPoint at = delegate->ButtonRect(grid->visualRect(index)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    // Picks a destination in the item map's list cell.
    void ChooseDest(int row, const std::string& dest) {
        QTableView* grid = Grid("grdTables");
        const QModelIndex index = grid->model()->index(row, ui::TItemMapModel::colDest);
        grid->setCurrentIndex(index);
        // Opening the editor creates the combo as a child of the viewport; findChild then picks it
        // up.
        grid->edit(index);
        auto* combo = grid->viewport()->findChild<QComboBox*>();
        ASSERT_NE(combo, nullptr);
        // findText needs the exact item text, for example "To Be Created" or a target table name;
        // -1 fails the assert and prints the name that was sought.
        const int at = combo->findText(QString::fromStdString(dest));
        ASSERT_GE(at, 0) << dest;
        combo->setCurrentIndex(at);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user picks, so
        // the signal is sent by hand as a person's choice would send it.
        emit combo->activated(at);
        QApplication::processEvents();
    }

    // The source step with the tables ticked.
    void ChooseSourceTables(const std::vector<std::string>& tables) {
        // The source schema is chosen first, because the table list shows that schema's tables.
        Choose("cbbSourceSchema", SourceSchema);
        QTableView* grid = Grid("grdTableList");
        for (const auto& table : tables) {
            // Rows are found by their text, not by position, so the order of the list does not
            // matter. The first missing table stops the helper.
            const int row = RowOf(grid->model(), ui::TSourceItemsModel::colTable, table);
            ASSERT_GE(row, 0) << table;
            ToggleCheck(grid, row, ui::TSourceItemsModel::colInclude);
        }
    }

    // Source tables, the target schema with the import type, the item map shown.
    void ToItemMap(const std::vector<std::string>& tables, const std::string& importType = "Append") {
        // Leaves the wizard on step 2. If no radio text equals importType, nothing is clicked and
        // the group keeps its preset choice.
        NewWizard("TableSetToTableSet");
        ChooseSourceTables(tables);
        SaveScreenshot(Wizard->Window(), "set_wizard_source");
        Click("btnNext");
        ASSERT_EQ(Step(), 1);
        Choose("cbbDestSchema", DestSchema);
        auto* group = Ctl<QWidget>("rgConvertType");
        for (auto* radio : group->findChildren<QAbstractButton*>()) {
            if (radio->text().toStdString() == importType) {
                QTest::mouseClick(radio, Qt::LeftButton);
            }
        }
        SaveScreenshot(Wizard->Window(), "set_wizard_dest");
        Click("btnNext");
        ASSERT_EQ(Step(), 2);
    }

    // The model of step 2's grid. Tests keep the reference across Run and read the per-table
    // Result and Rows from it afterwards.
    ui::TItemMapModel& ItemMap() {
        return *qobject_cast<ui::TItemMapModel*>(Grid("grdTables")->model());
    }

    // Reads the field map kept in the session, not the one the grid shows. The value is one entry
    // per field, joined by "|", in source column order, so cust gives id, name, city even though
    // the target order is city, id, name.
    std::string StoredMap(const std::string& source) {
        auto& map = dynamic_cast<TNToNItemMapOptions&>(Wizard->Session().ItemMapOptions());
        return dynamic_cast<TTableItemMapDestColumnOptions&>(map.DestColumns()).FieldsMaps.Value(source);
    }

    // Summary with the log file, then the run.
    void Run() {
        // Step 3 is the summary page; its log file box has to be set before the run.
        Click("btnNext");
        ASSERT_EQ(Step(), 3);
        QLineEdit* log = Ctl<QLineEdit>("edtLogFile");
        log->setText(QString::fromStdString((Home / "set.log").string()));
        // setText clears the modified flag, so it is set again before editingFinished is sent by
        // hand, as typing into the box would leave it.
        log->setModified(true);
        emit log->editingFinished();
        SaveScreenshot(Wizard->Window(), "set_wizard_summary");
        Click("btnNext");
        ASSERT_EQ(Step(), 4);
    }

    // Result rows of the run page: "table rows result" per row.
    std::vector<std::string> Results() {
        std::vector<std::string> lines;
        auto* model = Grid("grdTables")->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            std::string line;
            for (int column = 0; column < model->columnCount(); ++column) {
                line += (column ? " " : "") + model->index(row, column).data().toString().toStdString();
            }
            lines.push_back(line);
        }
        return lines;
    }

    // A button of the page shown (several pages have a "btnSelectAll").
    void ClickOnPage(const char* name) {
        // Several pages have a button with the same name, so the lookup is limited to the page
        // shown.
        QTest::mouseClick(Control<QAbstractButton>(Wizard->Window()->Page(Step()), name), Qt::LeftButton);
    }

    std::string Output() { return Ctl<QPlainTextEdit>("memOutput")->toPlainText().toStdString(); }

    // "Save Session" under the name; the saved file's path.
    fs::path SaveAs(const std::string& name) {
        // The save dialog is modal and blocks inside Click, so its handler is registered
        // beforehand. The handler clears the box and types the name.
        WhenModalShown([name](QWidget* dialog) {
            auto* edit = Control<QLineEdit>(dialog, "edtSessionFile");
            edit->clear();
            QTest::keyClicks(edit, QString::fromStdString(name));
            QTest::mouseClick(Control<QAbstractButton>(dialog, "btnOK"), Qt::LeftButton);
        });
        Click("btnSaveSession");
        // The path is built from Home, not read back from the dialog; the test checks fs::exists
        // on it.
        return Home / "Documents" / "Verrandel" / name;
    }

    std::string DestRows(const std::string& table, const std::string& columns) {
        // GROUP_CONCAT ordered by id, with "|" between rows and "," between columns. The column
        // list is inserted as given and the table name is quoted in backticks, so for cust the
        // result is "1,Ann,Oslo|2,Bob,Rome|3,Cy".
        return DestText("SELECT GROUP_CONCAT(CONCAT_WS(',', " + columns + ") ORDER BY id SEPARATOR '|') FROM `" +
                        table + "`");
    }
};

// The whole set-to-set path: the preset map, Map Fields, unticking a row, the run, the target
// data, the golden session file, and opening that file again.
TEST_F(SetWizardTest, TablesToTablesConvertsTheChosenTablesMapsByNameCreatesMissingTablesAndSavesTheGoldenSession) {
    ToItemMap({"cust", "orders", "later"});

    // Preset destinations: the same name exists, else "To Be Created"; cust got its automatic map.
    ui::TItemMapModel& map = ItemMap();
    // Three rows, one per ticked source table; skip_me was never ticked and is not listed.
    ASSERT_EQ(map.rowCount(), 3);
    const int cust = RowOf(&map, ui::TItemMapModel::colSource, "cust");
    const int later = RowOf(&map, ui::TItemMapModel::colSource, "later");
    const int orders = RowOf(&map, ui::TItemMapModel::colSource, "orders");
    ASSERT_TRUE(cust >= 0 && later >= 0 && orders >= 0);
    EXPECT_EQ(map.Rows()[cust].Dest, "cust");
    EXPECT_EQ(map.Rows()[later].Dest, "To Be Created");
    EXPECT_EQ(map.Rows()[orders].Dest, "To Be Created");
    // cust has a same-name target, so its field map is already stored before any dialog opens,
    // paired by column name.
    EXPECT_EQ(StoredMap("cust"), "-1;id;id;;0|-1;name;name;;0|-1;city;city;;0");

    // "Map Fields" on cust shows the map by name; OK stores the grid.
    std::vector<std::string> shown;
    // Map Fields is modal, so the handler is set before the click. It records each row as
    // "source->dest" from columns 1 and 2.
    WhenModalShown([&shown](QWidget* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Map Fields");
        auto* grid = Control<QTableView>(dialog, "grdFields");
        for (int row = 0; row < grid->model()->rowCount(); ++row) {
            shown.push_back(grid->model()->index(row, 1).data().toString().toStdString() + "->" +
                            grid->model()->index(row, 2).data().toString().toStdString());
        }
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal).toString(), "Source Field");
        // Events are processed so that the view has caught up with its model before the header
        // rows are counted.
        QApplication::processEvents();
        // The grid shows what its model holds.
        EXPECT_EQ(grid->verticalHeader()->count(), 3);
        SaveScreenshot(dialog, "set_wizard_map_fields");
        QTest::mouseClick(Control<QAbstractButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    ClickCellButton(Grid("grdTables"), cust, ui::TItemMapModel::colFields);
    EXPECT_EQ(shown, (std::vector<std::string>{"id->id", "name->name", "city->city"}));
    // Pressing OK without any change stores the same map as before.
    EXPECT_EQ(StoredMap("cust"), "-1;id;id;;0|-1;name;name;;0|-1;city;city;;0");

    // later is unticked in the item map.
    ToggleCheck(Grid("grdTables"), later, ui::TItemMapModel::colInclude);
    // Unticking later makes the run skip it; it is neither created nor filled.
    EXPECT_FALSE(map.Rows()[later].Include);
    SaveScreenshot(Wizard->Window(), "set_wizard_item_map");

    Run();
    // Only the two ticked rows appear on the run page, each with its row count and result.
    EXPECT_EQ(Results(), (std::vector<std::string>{"cust 3 Success", "orders 2 Success"}));
    EXPECT_EQ(map.Rows()[cust].Result, "Success");
    EXPECT_EQ(map.Rows()[orders].Rows, "2");
    // The unticked row gets no result text.
    EXPECT_EQ(map.Rows()[later].Result, "");
    EXPECT_EQ(Ctl<QAbstractButton>("btnView")->text(), "View Last");

    // Every value in its column, whatever the column order of the target.
    EXPECT_EQ(DestRows("cust", "id, name, city"), "1,Ann,Oslo|2,Bob,Rome|3,Cy");
    EXPECT_EQ(DestRows("orders", "id, cust_id, total"), "10,1,5.50|11,2,7.25");
    // The created table got the index of its source table; the unticked and the excluded table
    // were not touched.
    EXPECT_EQ(DestText("SELECT COUNT(*) FROM information_schema.STATISTICS WHERE TABLE_SCHEMA = '" + DestSchema +
                       "' AND TABLE_NAME = 'orders' AND INDEX_NAME = 'ix_cust'"),
              "1");
    // Neither later, which was unticked, nor skip_me, which was never chosen, exists on the
    // target.
    EXPECT_EQ(DestText("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '" + DestSchema +
                       "' AND TABLE_NAME IN ('later', 'skip_me')"),
              "0");

    const fs::path file = SaveAs("tables.ula");
    ASSERT_TRUE(fs::exists(file));
    const std::string saved = ReadFileBytes(file);
    // A table that was never chosen leaves no trace in the saved session.
    EXPECT_EQ(saved.find("skip_me"), std::string::npos);
    std::string golden = ReadFileBytes(TestDataDir() / "ui" / "tables.ula");
    // The golden file holds placeholders for the per-run schema names and the log path. Once they
    // are replaced, the comparison is byte for byte.
    golden = ReplaceAll(golden, "${SOURCE_SCHEMA}", SourceSchema);
    golden = ReplaceAll(golden, "${DEST_SCHEMA}", DestSchema);
    golden = ReplaceAll(golden, "${LOG_FILE}", (Home / "set.log").string());
    EXPECT_EQ(saved, golden);
    // TableMaps still lists later, with a leading field that differs from the ticked rows; on
    // reopening, only the two ticked rows come back.
    EXPECT_EQ(TIniFile(file.string()).ReadString("Load", "TableMaps", ""),
              "-1;cust;cust|0;later;To Be Created|-1;orders;To Be Created");

    // Opened again: the summary, and behind it the item map as saved (unticked rows are not
    // kept by the file).
    Wizard.reset();
    // The old wizard is destroyed first. The new one gets its options from the file, and
    // StartFromFile opens it on the summary page, step 3.
    Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromFile(file.string()), nullptr);
    Wizard->StartFromFile(file.string());
    Wizard->Window()->show();
    EXPECT_EQ(Step(), 3);
    Click("btnBack");
    ASSERT_EQ(Step(), 2);
    ui::TItemMapModel& reopened = ItemMap();
    ASSERT_EQ(reopened.rowCount(), 2);
    EXPECT_EQ(Grid("grdTables")->verticalHeader()->count(), 2);
    SaveScreenshot(Wizard->Window(), "set_wizard_item_map_reopened");
    EXPECT_TRUE(reopened.Rows()[0].Include);
    EXPECT_EQ(reopened.Rows()[0].Source + ">" + reopened.Rows()[0].Dest, "cust>cust");
    EXPECT_EQ(reopened.Rows()[1].Source + ">" + reopened.Rows()[1].Dest, "orders>To Be Created");
    // The cust field map comes back from the file unchanged.
    EXPECT_EQ(StoredMap("cust"), "-1;id;id;;0|-1;name;name;;0|-1;city;city;;0");
}

TEST_F(SetWizardTest, StepsRefuseWhatCannotRunWithTheirMessages) {
    NewWizard("TableSetToTableSet");
    Choose("cbbSourceSchema", SourceSchema);
    // With no table ticked, Next refuses and stays on step 0.
    EXPECT_EQ(ClickForMessage("btnNext"), "Please select items.");
    EXPECT_EQ(Step(), 0);
    ClickOnPage("btnSelectAll");
    // Select All followed by Select None leaves nothing ticked, so the same message comes back.
    ClickOnPage("btnSelectNone");
    EXPECT_EQ(ClickForMessage("btnNext"), "Please select items.");
    ChooseSourceTables({"cust", "orders"});
    Click("btnNext");
    Choose("cbbDestSchema", DestSchema);
    Click("btnNext");
    ASSERT_EQ(Step(), 2);

    // "Map Fields" needs an existing destination.
    std::string message;
    WhenModalShown([&message](QWidget* box) {
        message = qobject_cast<QMessageBox*>(box)->text().toStdString();
        qobject_cast<QMessageBox*>(box)->accept();
    });
    // Row 1 is used as a table without a same-name target. Its destination is "To Be Created", and
    // that is what triggers the message.
    ClickCellButton(Grid("grdTables"), 1, ui::TItemMapModel::colFields);
    EXPECT_EQ(message, "You need choice a destination item before config fields.");

    // A column the target lacks is taken without a field: the row and the column are named.
    ExecDest("ALTER TABLE cust DROP COLUMN city");
    // Choosing another destination and then cust again makes the row's field map built anew
    // against the altered table.
    ChooseDest(0, "To Be Created");
    ChooseDest(0, "cust");
    // Table and field are numbered from 1: cust is row 0 and city is its third column.
    EXPECT_EQ(ClickForMessage("btnNext"), "please config table #1 cust field #3 city");
    ClickOnPage("btnSelectNone");
    // At this step an empty selection gives a message of its own, different from the source
    // step's.
    EXPECT_EQ(ClickForMessage("btnNext"), "please select tables");
    EXPECT_EQ(Step(), 2);
}

TEST_F(SetWizardTest, ATableThatFailsShowsFailedInItsRowAndTheTotalSaysSo) {
    ToItemMap({"cust", "orders"});
    // The source table is gone by the time it is read: cust fails.
    ExecSource("DROP TABLE cust");
    Run();
    const auto results = Results();
    ASSERT_EQ(results.size(), 2u);
    // Only the name and the word "Failed" are checked in the failed row; the rest of its text is
    // not pinned down.
    EXPECT_EQ(results[0].substr(0, 4), "cust");
    EXPECT_NE(results[0].find("Failed"), std::string::npos) << results[0];
    EXPECT_EQ(results[1], "orders 2 Success");
    auto* grid = Grid("grdTables");
    // The result cell colours follow the text: red for Failed, green for Success.
    EXPECT_EQ(grid->model()->index(0, ui::TItemResultsModel::colResult).data(Qt::ForegroundRole).value<QColor>(),
              QColor(255, 0, 0));
    EXPECT_EQ(grid->model()->index(1, ui::TItemResultsModel::colResult).data(Qt::ForegroundRole).value<QColor>(),
              QColor(0, 128, 0));
    EXPECT_NE(Output().find("Failed (partly) 1 tables"), std::string::npos) << Output();
    // A source table missing when its item is made current is listed by its item index.
    EXPECT_NE(Output().find("Failed (partly) tables:\nItem on index: 0"), std::string::npos) << Output();
    // The bar of all tables counts the one that did not fail.
    EXPECT_EQ(Ctl<QProgressBar>("pbBatch")->value(), 1);
    EXPECT_EQ(Ctl<QProgressBar>("pbBatch")->maximum(), 2);
    // The total counts only the two orders rows.
    EXPECT_NE(Ctl<QLabel>("lblBatchMessage")->text().toStdString().find("Total Records: 2"), std::string::npos);
    EXPECT_EQ(DestRows("orders", "id, cust_id, total"), "10,1,5.50|11,2,7.25");
    // The target cust exists but stays empty.
    EXPECT_EQ(DestText("SELECT COUNT(*) FROM cust"), "0");
    // The window is resized before the screenshot so the picture has a fixed size.
    Wizard->Window()->resize(820, 600);
    SaveScreenshot(Wizard->Window(), "set_wizard_convert_failed");
}

// Many-to-one: two source tables with the same columns are appended into one target table.
TEST_F(SetWizardTest, SimilarTablesGoIntoOneTable) {
    ExecSource("CREATE TABLE part1 (id INT, v VARCHAR(10))");
    ExecSource("CREATE TABLE part2 (id INT, v VARCHAR(10))");
    ExecSource("INSERT INTO part1 VALUES (1, 'a'), (2, 'b')");
    ExecSource("INSERT INTO part2 VALUES (3, 'c')");
    ExecDest("CREATE TABLE parts (id INT, v VARCHAR(10))");
    NewWizard("TableSetToTable");
    // The convert type alone sets the many-to-one flag, before any page has been filled in.
    EXPECT_TRUE(Wizard->Session().DestSetOptions().Inner().IsManyToOneItem);
    ChooseSourceTables({"part1", "part2"});
    Click("btnNext");
    ASSERT_EQ(Step(), 1);
    // Step 1 picks a single target table instead of a schema. Step 2 is then the summary and step
    // 3 the run, one step fewer than set-to-set.
    Choose("cbbDestTable", "parts");
    Click("btnNext");
    ASSERT_EQ(Step(), 2);
    QLineEdit* log = Ctl<QLineEdit>("edtLogFile");
    log->setText(QString::fromStdString((Home / "parts.log").string()));
    log->setModified(true);
    emit log->editingFinished();
    Click("btnNext");
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(Results(), (std::vector<std::string>{"part1 2 Success", "part2 1 Success"}));
    // The view button is labelled "View" here and "View Last" after a set-to-set run.
    EXPECT_EQ(Ctl<QAbstractButton>("btnView")->text(), "View");
    // The rows of both sources end up in one table, read back in id order.
    EXPECT_EQ(DestRows("parts", "id, v"), "1,a|2,b|3,c");
}

// The grid outputer finds the row of an item by its exact source text, else without regard to
// case, else stays; the result colours follow the text.
TEST(GridBatchOutputerTest, FindsRowsByExactThenCaselessNameAndColoursResults) {
    // A results model with three source names that differ only by case, driven through an attached
    // outputer.
    ui::TItemResultsModel grid;
    grid.SetSources({"Emp", "emp", "DEPT"});
    ui::TGridBatchOutputer outputer;
    outputer.Attach(&grid);
    const struct {
        const char* Source;
        int Row;
    } cases[] = {{"emp", 1}, {"Emp", 0}, {"dept", 2}, {"none", 2}};
    for (const auto& c : cases) {
        outputer.SetItemSource(c.Source);
        EXPECT_EQ(outputer.CurrentRow(), c.Row) << c.Source;
    }
    // The status and the record count go to the current row, row 1, and the count is stored as the
    // text "42".
    outputer.SetItemSource("emp");
    outputer.SetItemStatus("Partly");
    outputer.SetItemRecords(42);
    EXPECT_EQ(grid.Rows()[1].Status, "Partly");
    EXPECT_EQ(grid.Rows()[1].Records, "42");
    const struct {
        const char* Status;
        QColor Colour;
    } colours[] = {{"Failed", QColor(255, 0, 0)},
                   {"Partly", QColor(128, 0, 128)},
                   {"Success", QColor(0, 128, 0)},
                   {"Waiting", QColor(128, 128, 0)}};
    // Each status text sets the colour of row 0's result cell, checked one status at a time.
    for (const auto& c : colours) {
        grid.SetStatusText(0, c.Status);
        EXPECT_EQ(grid.index(0, ui::TItemResultsModel::colResult).data(Qt::ForegroundRole).value<QColor>(), c.Colour)
            << c.Status;
    }
    // Clear empties the status and the record count of the rows.
    outputer.Clear();
    EXPECT_EQ(grid.Rows()[1].Status, "");
    EXPECT_EQ(grid.Rows()[1].Records, "");
    outputer.Detach();
    // Once the outputer is detached, the result cell returns no foreground colour at all.
    EXPECT_FALSE(grid.index(0, ui::TItemResultsModel::colResult).data(Qt::ForegroundRole).isValid());
}

// The rows of the source-set list: "x|name" ticked, "-|name" not.
std::vector<std::string> ListedTables(QAbstractItemModel* model) {
    std::vector<std::string> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        const bool ticked =
            model->index(row, ui::TSourceItemsModel::colInclude).data(Qt::CheckStateRole).toInt() == Qt::Checked;
        rows.push_back((ticked ? "x|" : "-|") +
                       model->index(row, ui::TSourceItemsModel::colTable).data().toString().toStdString());
    }
    return rows;
}

TEST_F(SetWizardTest, ShowViewsAddsTheSchemasViewsToTheSourceListAndKeepsTheTicks) {
    ExecSource("CREATE VIEW cust_names AS SELECT id, name FROM cust");
    NewWizard("TableSetToTableSet");
    ChooseSourceTables({"cust"});
    QAbstractItemModel* list = Grid("grdTableList")->model();
    // The tables are listed in name order; only cust is ticked.
    EXPECT_EQ(ListedTables(list), (std::vector<std::string>{"x|cust", "-|later", "-|orders", "-|skip_me"}));
    QTest::mouseClick(Ctl<QCheckBox>("chkShowViews"), Qt::LeftButton);
    // Showing views appends the view after the tables and keeps cust's tick.
    EXPECT_EQ(ListedTables(list),
              (std::vector<std::string>{"x|cust", "-|later", "-|orders", "-|skip_me", "-|cust_names"}));
    SaveScreenshot(Wizard->Window(), "set_wizard_source_views");
    QTest::mouseClick(Ctl<QCheckBox>("chkShowViews"), Qt::LeftButton);
    // Hiding the views again removes only the view; the ticks stay as they were.
    EXPECT_EQ(ListedTables(list), (std::vector<std::string>{"x|cust", "-|later", "-|orders", "-|skip_me"}));
}

TEST_F(SetWizardTest, DataButtonOfASourceTableShowsItsRowsInTheMainWindow) {
    // A workspace is given to the wizard; the data button opens its forms there.
    TLoggedOnWorkspace workspace;
    Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType("TableSetToTableSet"), nullptr,
                                        &workspace);
    Wizard->StartEmpty();
    Wizard->Window()->show();
    Choose("cbbSourceSchema", SourceSchema);
    QTableView* grid = Grid("grdTableList");
    // The button in the table name cell of orders opens a form instead of changing the wizard.
    ClickCellButton(grid, RowOf(grid->model(), ui::TSourceItemsModel::colTable, "orders"),
                    ui::TSourceItemsModel::colTable);
    ASSERT_EQ(workspace.Children.size(), 1u);
    auto* form = qobject_cast<ui::TSqlForm*>(workspace.Children[0].get());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->SqlText().toStdString(), "select * from `" + SourceSchema + "`.`orders`");
    // The query runs in the background, so the rows are read only once the form has stopped
    // running.
    ASSERT_TRUE(WaitUntil([&] { return !form->IsRunning(); }));
    std::vector<std::string> shown;
    QAbstractItemModel* rows = form->Grid()->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        std::string line;
        for (int column = 0; column < rows->columnCount(); ++column) {
            line += (column ? "|" : "") + rows->index(row, column).data().toString().toStdString();
        }
        shown.push_back(line);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"10|1|5.50", "11|2|7.25"}));
    EXPECT_EQ(Step(), 0) << "the wizard stays where it was";
    // Wizard is a fixture member and outlives the local workspace it was given, so it is destroyed
    // here while that workspace still exists.
    Wizard.reset();
}

}  // namespace
}  // namespace verrandel::test
