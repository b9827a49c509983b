/*
 * Drives the create-table dialog against a real schema on the MariaDB test server: it types into
 * the columns grid, switches to the SQL view, presses OK and checks what the server then holds.
 * The fixture wires a MySQL table creator, an executor on the schema test's connection and a
 * dictionary into a fresh form for each test. Modal windows the form opens are answered through
 * WhenModalShown, which is registered before the click that opens them.
 */
#include "ui/UCreateTableForm.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "connect/UDBObjectFactory.h"
#include "connect/USqlExecutor.h"
#include "dac/MysqlTestSchema.h"
#include "ddl/UTableCreator.h"
#include "metadata/UDBDictionary.h"
#include "support/gui/GuiTestSupport.h"

namespace verrandel::test {
namespace {

using ui::TCreateTableForm;

class CreateTableFormTest : public MysqlSchemaTest {
protected:
    void SetUp() override {
        // Must run first, because the executor and dictionary below are built on the Connection
        // that the base fixture opens.
        MysqlSchemaTest::SetUp();
        Creator = TDBObjectFactory::CreateTableCreator("Mysql");
        Executor = std::make_unique<TUniSqlExecutor>(&Connection);
        Creator->SetSqlExecutor(Executor.get());
        Dictionary = TDBObjectFactory::CreateDictionary(&Connection);
        Form = std::make_unique<TCreateTableForm>();
        // The fixture keeps ownership of the creator and dictionary and hands the form raw
        // pointers, so these members must outlive the form.
        Form->SetTableCreator(Creator.get());
        Form->SetDictionary(Dictionary.get());
    }
    void TearDown() override {
        // Destroys the form before the base TearDown runs, so no window is left open while the
        // base fixture cleans up.
        Form.reset();
        MysqlSchemaTest::TearDown();
    }
    QStandardItemModel* Columns() { return Form->ColumnsModel(); }
    QString Cell(int row, int column) { return Columns()->item(row, column)->text(); }
    bool Ticked(int row, int column) { return Columns()->item(row, column)->checkState() == Qt::Checked; }
    // Moves to a cell of a grid and presses keys there, as a person edits a cell.
    void TypeInto(QTableView* grid, int row, int column, const QString& text) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // On a focused view, a printable key starts editing and the editor receives that key. So
        // text must not be empty, and only the remaining characters are typed into the editor.
        QTest::keyClick(grid, text.at(0).toLatin1());  // the first key opens the cell's editor
        QWidget* editor = QApplication::focusWidget();
        // If the grid still has focus, no editor opened. ASSERT_NE then returns from this helper
        // only, and the test carries on.
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, text.mid(1));
        // Return commits the editor's text to the model.
        QTest::keyClick(editor, Qt::Key_Return);
    }
    // Clicks the dialog's button and returns the text of the message box it shows.
    QString ClickAndReadBox(const char* button) {
        QString message;
        // Registered before the click, because the message box's nested loop keeps mouseClick from
        // returning until the box is accepted. That is also why capturing message by reference is
        // sound.
        WhenModalShown([&](QWidget* modal) {
            message = qobject_cast<QMessageBox*>(modal)->text();
            qobject_cast<QMessageBox*>(modal)->accept();
        });
        QTest::mouseClick(Control<QPushButton>(Form.get(), button), Qt::LeftButton);
        return message;
    }
    void ShowActive() {
        Form->show();
        Form->activateWindow();
        // Key presses go to the active window. Waiting for activation keeps the first keyClick
        // from being lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void Press(QTableView* grid, int row, int column, Qt::Key key) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, column));
        // Space on a focused checkable cell toggles its tick.
        QTest::keyClick(grid, key);
    }

    std::unique_ptr<TTableCreator> Creator;
    std::unique_ptr<TUniSqlExecutor> Executor;
    std::unique_ptr<TDBDictionary> Dictionary;
    std::unique_ptr<TCreateTableForm> Form;
};

TEST_F(CreateTableFormTest, ATableDesignedInTheDialogIsCreatedOnTheServer) {
    // An empty field list gives an empty grid, which the test then fills by typing, as a user
    // would.
    Form->LoadFromFieldList({});
    ShowActive();
    auto* grid = Control<QTableView>(Form.get(), "grdColumns");
    // The schema box starts on the fixture's schema, and that is where the table gets created.
    EXPECT_EQ(Control<QComboBox>(Form.get(), "cbbSchema")->currentText().toStdString(), Schema);
    QTest::keyClicks(Control<QLineEdit>(Form.get(), "edtTableName"), "orders");
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnInsertColumn"), Qt::LeftButton);
    TypeInto(grid, 0, TCreateTableForm::colName, "id");
    TypeInto(grid, 0, TCreateTableForm::colType, "int");
    // Not null is ticked before the other two. Unticking it would clear primary key and auto
    // increment, as the unticking test shows.
    Press(grid, 0, TCreateTableForm::colNotNull, Qt::Key_Space);
    Press(grid, 0, TCreateTableForm::colPrimaryKey, Qt::Key_Space);
    Press(grid, 0, TCreateTableForm::colAutoIncrement, Qt::Key_Space);
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnInsertColumn"), Qt::LeftButton);
    TypeInto(grid, 1, TCreateTableForm::colName, "note");
    TypeInto(grid, 1, TCreateTableForm::colType, "varchar(20)");
    TypeInto(grid, 1, TCreateTableForm::colDefault, "x");
    EXPECT_EQ(Cell(0, TCreateTableForm::colName), "id");
    EXPECT_EQ(Cell(0, TCreateTableForm::colType), "int");
    EXPECT_TRUE(Ticked(0, TCreateTableForm::colAutoIncrement));
    SaveScreenshot(Form.get(), "create-table-form");

    auto* changeView = Control<QToolButton>(Form.get(), "btnChangeView");
    // The button's text names the view being shown: "View Form" at first, "View SQL" after one
    // click, which is when the SQL editor is read.
    EXPECT_EQ(changeView->text(), "View Form");
    QTest::mouseClick(changeView, Qt::LeftButton);
    EXPECT_EQ(changeView->text(), "View SQL");
    const QString sql = Control<QsciScintilla>(Form.get(), "synSql")->text();
    // The generated script back-quotes the names and qualifies the table with the schema.
    EXPECT_TRUE(sql.contains("create table `" + QString::fromStdString(Schema) + "`.`orders`"))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains("AUTO_INCREMENT"));
    SaveScreenshot(Form.get(), "create-table-sql");
    QTest::mouseClick(changeView, Qt::LeftButton);
    EXPECT_EQ(changeView->text(), "View Form");

    QString message, script;
    // OK opens a result window with a message label, the script that was run and a close button.
    // It is answered before the OK click returns.
    WhenModalShown([&](QWidget* modal) {
        message = Control<QLabel>(modal, "txtMessage")->text();
        script = Control<QsciScintilla>(modal, "edtSql")->text();
        QTest::mouseClick(Control<QPushButton>(modal, "btnClose"), Qt::LeftButton);
    });
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnOK"), Qt::LeftButton);
    EXPECT_EQ(message, "Table created.");
    EXPECT_TRUE(script.startsWith("create table"));
    EXPECT_TRUE(Form->Created());
    // On success the dialog closes and Created() reports true.
    EXPECT_FALSE(Form->isVisible());
    const std::vector<std::string> tables = Dictionary->GetTables(Schema);
    EXPECT_NE(std::find(tables.begin(), tables.end(), "orders"), tables.end());
    // Only note is inserted, so id must come from auto increment. The first row gets 1, and concat
    // gives "1a".
    Connection.ExecSQL("insert into orders (note) values ('a')");
    EXPECT_EQ(QueryText(Connection, "select concat(id, note) from orders"), "1a");
    // information_schema reports the string default with its quotes, so the typed x reads back as
    // 'x'.
    EXPECT_EQ(
        QueryText(Connection, "select column_default from information_schema.columns where table_schema = '" +
                                  Schema + "' and table_name = 'orders' and column_name = 'note'"),
        "'x'");
}

TEST_F(CreateTableFormTest, AFailedCreationKeepsTheDialogOpen) {
    // A table with this name already exists, so the create statement fails on the server.
    Connection.ExecSQL("create table taken (a int)");
    Form->SetTableName("taken");
    Form->LoadFromFieldList({"a=int"});
    Form->show();
    QString message;
    WhenModalShown([&](QWidget* modal) {
        message = Control<QLabel>(modal, "txtMessage")->text();
        QTest::mouseClick(Control<QPushButton>(modal, "btnClose"), Qt::LeftButton);
    });
    // A failure shows the same result window with a failure message and leaves the dialog open for
    // correction.
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnOK"), Qt::LeftButton);
    EXPECT_EQ(message, "Table create failed.");
    EXPECT_TRUE(Form->isVisible());
    EXPECT_FALSE(Form->Created());
}

// Each case passes the checks before the one it targets, so the expected messages show the order
// Validate uses: table name, its syntax, an empty field list, field names, primary key type,
// duplicate columns, then index name, its syntax, index columns and duplicate index names.
TEST_F(CreateTableFormTest, ValidationStopsAtTheFirstProblemInOrder) {
    struct TCase {
        const char* TableName;
        std::vector<std::string> Fields;
        std::vector<std::array<const char*, 3>> Indexes;  // name, columns, type
        int PrimaryKeyRow;
        std::string Expected;
    } cases[] = {
        {"  ", {"a=int"}, {}, -1, "Please input Table Name"},
        {"a;b", {"a=int"}, {}, -1, Creator->CheckTableName("a;b")},
        {"t", {}, {}, -1, "No Field, Please add"},
        {"t", {"a=int", "=int"}, {}, -1, "Please input Field Name, Row: 2"},
        {"t", {"a=int", "=int"}, {}, -1, "Please input Field Name, Row: 2"},
        {"t", {"a=text"}, {}, 0, "can not set primary key to data type text"},
        {"t", {"id=int", "b=int", "id=int"}, {}, -1, "Duplicate column name \"id\" at row 1 and row 3"},
        {"t", {"a=int"}, {{"", "a", "UNIQUE"}}, -1, "Please input Index Name, Row: 1"},
        {"t", {"a=int"}, {{"i x", "a", "UNIQUE"}}, -1, Creator->CheckIndexName("i x") + " Row: 1"},
        {"t", {"a=int"}, {{"ix", "", "UNIQUE"}}, -1, "Please input Columns, Row: 1"},
        {"t",
         {"a=int"},
         {{"ix", "a", "UNIQUE"}, {"ix", "a", "NON_UNIQUE"}},
         -1,
         "Duplicate index name \"ix\" at row 1 and row 2"},
    };
    for (const TCase& c : cases) {
        // The same form is reloaded for every case from that case's own fields.
        Form->LoadFromFieldList(c.Fields);
        Form->SetTableName(c.TableName);
        Control<QLineEdit>(Form.get(), "edtTableName")->setText(c.TableName);
        // The field list rule would clean and rename; the grid takes the names as typed.
        for (size_t r = 0; r < c.Fields.size(); ++r) {
            const std::string& f = c.Fields[r];
            Columns()
                ->item(static_cast<int>(r), 0)
                ->setText(QString::fromStdString(f.substr(0, f.find('='))));
        }
        if (c.PrimaryKeyRow >= 0) {
            // Only the text-column case ticks a key. Validate rejects it and, as checked below,
            // also removes the tick.
            Columns()->item(c.PrimaryKeyRow, TCreateTableForm::colPrimaryKey)->setCheckState(Qt::Checked);
        }
        for (const auto& index : c.Indexes) {
            Form->IndexesModel()->appendRow(
                {new QStandardItem(index[0]), new QStandardItem(index[1]), new QStandardItem(index[2])});
        }
        // Streams the table name so a failing case can be told apart from the others.
        EXPECT_EQ(Form->Validate().toStdString(), c.Expected) << c.TableName;
        if (c.PrimaryKeyRow >= 0) {
            EXPECT_FALSE(Ticked(c.PrimaryKeyRow, TCreateTableForm::colPrimaryKey)) << "the tick is removed";
        }
    }
}

TEST_F(CreateTableFormTest, OkShowsTheDuplicateColumnMessage) {
    Form->SetTableName("t");
    Form->LoadFromFieldList({"a=int", "b=int"});
    // Renaming row 2 to "a" after loading gets past the renaming LoadFromFieldList applies to
    // duplicate names, so the duplicate reaches validation.
    Columns()->item(1, 0)->setText("a");
    Form->show();
    // A validation failure on OK is shown as a plain message box, and the dialog stays open.
    EXPECT_EQ(ClickAndReadBox("btnOK"), "Duplicate column name \"a\" at row 1 and row 2");
    EXPECT_TRUE(Form->isVisible());
}

TEST_F(CreateTableFormTest, UntickingNotNullUnticksPrimaryKeyAndAutoIncreament) {
    Form->LoadFromFieldList({"id=int"});
    ShowActive();
    auto* grid = Control<QTableView>(Form.get(), "grdColumns");
    EXPECT_EQ(Columns()->horizontalHeaderItem(TCreateTableForm::colAutoIncrement)->text(), "Auto Increament");
    for (int column : {TCreateTableForm::colNotNull, TCreateTableForm::colPrimaryKey,
                       TCreateTableForm::colAutoIncrement}) {
        // Each space toggles one tick, so not null, primary key and auto increment end up ticked.
        Press(grid, 0, column, Qt::Key_Space);
    }
    EXPECT_TRUE(Ticked(0, TCreateTableForm::colPrimaryKey));
    // Unticking not null also clears primary key and auto increment.
    Press(grid, 0, TCreateTableForm::colNotNull, Qt::Key_Space);
    EXPECT_FALSE(Ticked(0, TCreateTableForm::colNotNull));
    EXPECT_FALSE(Ticked(0, TCreateTableForm::colPrimaryKey));
    EXPECT_FALSE(Ticked(0, TCreateTableForm::colAutoIncrement));
}

TEST_F(CreateTableFormTest, PrefilledNamesAreCleanedAndMadeUniqueAndAutoDetectRestoresTheirTypes) {
    // "Order Id" cleans to "order_id" (lower case, space to underscore). "order.id" cleans to the
    // same name, so it gets the suffix _2, and its empty type becomes the creator's default type.
    Form->LoadFromFieldList({"Order Id=bigint", "order.id=", "note=text"});
    EXPECT_EQ(Cell(0, 0), "order_id");
    EXPECT_EQ(Cell(1, 0), "order_id_2");
    EXPECT_EQ(Cell(1, 1).toStdString(), Creator->GetDefaultFieldType());
    auto* mode = Control<QComboBox>(Form.get(), "cbbFieldTypeMode");
    EXPECT_EQ(mode->itemText(0), "Auto Detect");
    ASSERT_GT(mode->count(), 1);
    const QString chosen = mode->itemText(1);
    mode->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, so the signal is emitted by hand, as a user's
    // choice would emit it.
    emit mode->activated(1);
    // Any mode other than Auto Detect gives every row the chosen type.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(Cell(r, 1), chosen);
    }
    mode->setCurrentIndex(0);
    // Going back to Auto Detect restores the types the rows were loaded with.
    emit mode->activated(0);
    EXPECT_EQ(Cell(0, 1), "bigint");
    EXPECT_EQ(Cell(2, 1), "text");
}

TEST_F(CreateTableFormTest, InsertAndDeleteFollowTheSelectedRow) {
    Form->LoadFromFieldList({});
    Form->show();
    auto* grid = Control<QTableView>(Form.get(), "grdColumns");
    auto* insert = Control<QPushButton>(Form.get(), "btnInsertColumn");
    QTest::mouseClick(insert, Qt::LeftButton);  // empty grid: at the top
    Columns()->item(0, 0)->setText("first");
    // With row 0 current after the first insert, the next insert goes after it.
    QTest::mouseClick(insert, Qt::LeftButton);  // after the selected row
    Columns()->item(1, 0)->setText("last");
    grid->setCurrentIndex(Columns()->index(0, 0));
    // With row 0 current again, the new empty row lands between "first" and "last".
    QTest::mouseClick(insert, Qt::LeftButton);
    EXPECT_EQ(Cell(0, 0), "first");
    EXPECT_EQ(Cell(1, 0), "");
    EXPECT_EQ(Cell(2, 0), "last");
    grid->setCurrentIndex(Columns()->index(2, 0));
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnDeleteColumn"), Qt::LeftButton);
    EXPECT_EQ(Columns()->rowCount(), 2);
    grid->clearSelection();
    // With neither a selection nor a current index, delete has no row to remove, so it shows a
    // message and the row count stays at 2.
    grid->setCurrentIndex({});
    EXPECT_EQ(ClickAndReadBox("btnDeleteColumn"), "Please select the COLUMN you want to delete.");
    EXPECT_EQ(Columns()->rowCount(), 2);
}

TEST_F(CreateTableFormTest, ReadOnlyOkClosesWithoutCreating) {
    TTableInfo info;
    info.SchemaName = Schema;
    info.TableName = "ghost";
    info.FieldNames = {"a"};
    info.FieldTypes.SetValue("a", "int");
    info.PrimaryKeys.SetValue("a", "-1");
    info.IndexColumns.SetValue("ix_a", "a");
    info.IndexKinds.SetValue("ix_a", "UNIQUE");
    // Loads an existing table's description instead of a field list, including one primary key
    // column and one unique index.
    Form->LoadFromTableInfo(info);
    Form->SetReadOnly(true);
    Form->show();
    EXPECT_TRUE(Ticked(0, TCreateTableForm::colPrimaryKey));
    EXPECT_EQ(Form->IndexesModel()->item(0, 1)->text(), "a");
    // In read-only mode the delete-index button is hidden.
    EXPECT_FALSE(Control<QPushButton>(Form.get(), "btnDeleteIndex")->isVisible());
    QTest::mouseClick(Control<QPushButton>(Form.get(), "btnOK"), Qt::LeftButton);
    EXPECT_FALSE(Form->isVisible());
    EXPECT_FALSE(Form->Created());
    // No table named ghost exists on the server afterwards, so OK only closed the dialog and ran
    // no create script.
    EXPECT_EQ(
        QueryText(Connection, "select count(*) from information_schema.tables where table_name = 'ghost'"),
        "0");
}

}  // namespace
}  // namespace verrandel::test
