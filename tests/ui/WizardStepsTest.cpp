// The steps of the Table To Table and Query To Table wizards against the test server, driven
// through their controls: validation messages and focus, the update-key controls, the automatic
// field map and its checks. Each step is also written out as a screenshot.
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>
#include <Qsci/qsciscintilla.h>

#include "WizardTestSupport.h"
#include "ddl/UCreateTableCommand.h"
#include "metadata/UTableInfo.h"
#include "ui/UGuiCommands.h"
#include "ui/UFieldMapController.h"
#include "ui/UWizardGrids.h"

namespace verrandel::test {
namespace {

using ui::TFieldMapModel;

class WizardStepsTest : public WizardDBTest {
protected:
    void SetUp() override {
        WizardDBTest::SetUp();
        ExecSource("CREATE TABLE emp (id INT PRIMARY KEY, name VARCHAR(40), hired DATETIME)");
        ExecSource("INSERT INTO emp VALUES (1, 'Ann', '2020-01-02 03:04:05'), (2, 'Bob', NULL)");
        ExecDest("CREATE TABLE emp_copy (id INT NOT NULL, name VARCHAR(40), hired DATETIME, note TEXT, "
                 "code INT, UNIQUE KEY (code))");
    }

    TFieldMapModel& FieldMap() {
        // Precondition: the wizard's field map controller is a TTableFieldMapController. This
        // holds for Table To Table and Query To Table, and static_cast does not check it.
        return static_cast<ui::TTableFieldMapController&>(Wizard->Configuration().FieldMap()).Model();
    }
    // Target field names of the map's rows in row order, included or not, so a test can see which
    // target columns the automatic map picked and in what order.
    std::vector<std::string> MappedFields() {
        std::vector<std::string> fields;
        for (const auto& row : FieldMap().Rows()) {
            fields.push_back(row.Field);
        }
        return fields;
    }
    // Every entry of the named combo box in list order, so a vector comparison checks both the
    // entries and their order.
    std::vector<std::string> Items(const char* combo) {
        std::vector<std::string> items;
        QComboBox* box = Ctl<QComboBox>(combo);
        for (int i = 0; i < box->count(); ++i) {
            items.push_back(box->itemText(i).toStdString());
        }
        return items;
    }
    // The control that last took the focus in the wizard (the window need not be active).
    bool IsFocused(const char* name) {
        QWidget* control = Ctl<QWidget>(name);
        QWidget* focused = Wizard->Window()->focusWidget();
        // A composite control can pass its focus to an inner child widget, so a focused descendant
        // also counts. focusWidget is null while nothing in the window has had the focus.
        return focused != nullptr && (focused == control || control->isAncestorOf(focused));
    }
};

TEST_F(WizardStepsTest, EmptyOrUnknownChoicesShowTheirMessageAndFocusTheControl) {
    NewWizard("TableToTable");
    // The schema box starts on the source connection's schema, the one the fixture created.
    EXPECT_EQ(Ctl<QComboBox>("cbbSourceSchema")->currentText().toStdString(), SourceSchema);
    SaveScreenshot(Wizard->Window(), "wizard_1_source_table_empty");

    // An empty table name is refused before anything else, and the table box takes the focus.
    EXPECT_EQ(ClickForMessage("btnNext"), "choice or input table name");
    EXPECT_TRUE(IsFocused("cbbSourceTable"));
    TypeInto("cbbSourceTable", "nope");
    // The typed name is quoted back in the message.
    EXPECT_EQ(ClickForMessage("btnNext"), "Source DB Table: \"nope\" not exists.");
    // With a bad schema and the bad table both typed, the schema is named in the message and gets
    // the focus.
    TypeInto("cbbSourceSchema", "no_such_schema");
    EXPECT_EQ(ClickForMessage("btnNext"), "Source DB Schema: \"no_such_schema\" not exists.");
    EXPECT_TRUE(IsFocused("cbbSourceSchema"));
    // setEditText clears the box without the editingFinished signal that TypeInto sends.
    Ctl<QComboBox>("cbbSourceSchema")->setEditText("");
    EXPECT_EQ(ClickForMessage("btnNext"), "choice or input schema name");
    // None of the four refusals moved the wizard off its first step.
    EXPECT_EQ(Step(), 0);

    Choose("cbbSourceSchema", SourceSchema);
    Choose("cbbSourceTable", "emp");
    auto* preview = Ctl<QTableView>("grdData");
    // The preview holds the two rows inserted in SetUp; column 1 is name, and row 0 reads Ann.
    ASSERT_EQ(preview->model()->rowCount(), 2);
    EXPECT_EQ(preview->model()->headerData(1, Qt::Horizontal).toString(), "name");
    EXPECT_EQ(preview->model()->index(0, 1).data().toString(), "Ann");
    SaveScreenshot(Wizard->Window(), "wizard_1_source_table");
    // An empty string means no message box opened, so the step was accepted.
    EXPECT_EQ(ClickForMessage("btnNext"), "");
    ASSERT_EQ(Step(), 1);
    EXPECT_EQ(Wizard->Window()->windowTitle(), "Target");

    // On the target step an empty table choice is refused and focuses the table box.
    EXPECT_EQ(ClickForMessage("btnNext"), "select table name");
    EXPECT_TRUE(IsFocused("cbbDestTable"));
    Choose("cbbDestTable", "emp_copy");
    // Update needs a key; with none given the step is refused, the key box takes the focus and the
    // wizard stays on step 1.
    Choose("cbbLoadType", "Update");
    EXPECT_EQ(ClickForMessage("btnNext"), "select update key");
    EXPECT_TRUE(IsFocused("cbbUpdateKey"));
    EXPECT_EQ(Step(), 1);

    // Back follows the list of steps.
    Click("btnBack");
    EXPECT_EQ(Step(), 0);
}

TEST_F(WizardStepsTest, UpdateShowsTheKeyControlsUniqueColumnsFirstAndAppendHidesThem) {
    NewWizard("TableToTable");
    Choose("cbbSourceTable", "emp");
    Click("btnNext");
    ASSERT_EQ(Step(), 1);
    // isVisible is meaningful here because NewWizard showed the window; under a hidden parent
    // every control reports false.
    EXPECT_FALSE(Ctl<QComboBox>("cbbUpdateKey")->isVisible());
    EXPECT_FALSE(Ctl<QLabel>("lblUpdateKey")->isVisible());
    EXPECT_EQ(Items("cbbLoadType"), (std::vector<std::string>{"Append", "Replace", "Update", "Upsert"}));
    EXPECT_EQ(Ctl<QComboBox>("cbbLoadType")->currentText(), "Append");
    // emp_copy is the only table in the target schema at this point.
    EXPECT_EQ(Items("cbbDestTable"), std::vector<std::string>{"emp_copy"});

    Choose("cbbDestTable", "emp_copy");
    // code comes first although it is the table's last column, because it carries the UNIQUE key;
    // the rest follow in table order: id, name, hired, note.
    EXPECT_EQ(Items("cbbUpdateKey"), (std::vector<std::string>{"code", "id", "name", "hired", "note"}));
    // Only the three target columns named like a source column are mapped; note and code appear in
    // no row.
    EXPECT_EQ(MappedFields(), (std::vector<std::string>{"id", "name", "hired"}));
    for (const char* loadType : {"Update", "Upsert"}) {
        Choose("cbbLoadType", loadType);
        // The streamed load type tells which of the two loops failed.
        EXPECT_TRUE(Ctl<QComboBox>("cbbUpdateKey")->isVisible()) << loadType;
        EXPECT_TRUE(Ctl<QLabel>("lblUpdateKey")->isVisible()) << loadType;
    }
    SaveScreenshot(Wizard->Window(), "wizard_2_dest_update_key");
    // A key that no included row maps to is refused with the typed text.
    TypeInto("cbbUpdateKey", "id,name");
    // The message quotes the typed text as it stands, comma included.
    EXPECT_EQ(ClickForMessage("btnNext"), "Please check Update Key: id,name");

    // Going back to Append hides the key box again, and the same typed key no longer blocks Next.
    Choose("cbbLoadType", "Append");
    EXPECT_FALSE(Ctl<QComboBox>("cbbUpdateKey")->isVisible());
    EXPECT_EQ(ClickForMessage("btnNext"), "") << "Append asks for no key";
    EXPECT_EQ(Step(), 2);
}

TEST_F(WizardStepsTest, QuerySourceMapsDottedColumnsToUnderscoredFieldsAndChecksDuplicates) {
    // Created before the wizard so it is in the target list; its columns carry the converted names
    // the map should find.
    ExecDest("CREATE TABLE q_dest (a_b INT, c_d VARCHAR(10), e_f VARCHAR(10), plain INT)");
    NewWizard("QueryToTable");
    EXPECT_EQ(ClickForMessage("btnNext"), "Please input query.");
    auto* editor = Ctl<QsciScintilla>("edtSql");
    EXPECT_TRUE(IsFocused("edtSql"));
    // keyClicks goes to the focused widget, so the editor takes the focus first.
    editor->setFocus();
    QTest::keyClicks(editor, "select 1");  // QTest cannot type back quotes: the rest is pasted
    editor->selectAll();
    // In C++ "\\f" is a single backslash, so the third label is e\f.
    editor->replaceSelectedText("select id as `a.b`, name as `c:d`,\nname as `e\\f`, 7 as plain from emp");
    Click("chkWordWrap");
    EXPECT_EQ(editor->wrapMode(), QsciScintilla::WrapWord);
    // Get Fields runs the query; its two result rows come from emp's two rows.
    Click("btnGetFields");
    ASSERT_EQ(Ctl<QTableView>("grdData")->model()->rowCount(), 2);
    SaveScreenshot(Wizard->Window(), "wizard_1_source_query");
    Click("btnNext");
    ASSERT_EQ(Step(), 1);

    Choose("cbbDestTable", "q_dest");
    // Each label's separator becomes an underscore: a.b to a_b, c:d to c_d, e\f to e_f; plain
    // stays as it is.
    EXPECT_EQ(MappedFields(), (std::vector<std::string>{"a_b", "c_d", "e_f", "plain"}));
    auto* grid = Ctl<QTableView>("grdFields");
    EXPECT_TRUE(grid->isColumnHidden(TFieldMapModel::colNullIf));
    EXPECT_EQ(grid->model()->headerData(TFieldMapModel::colSource, Qt::Horizontal).toString(), "File Column");
    SaveScreenshot(Wizard->Window(), "wizard_2_dest_field_map");

    // Rows 1 and 3 on one field: the later row is named first and gets the focus.
    FieldMap().setData(FieldMap().index(2, TFieldMapModel::colField), "a_b", Qt::EditRole);
    // The message numbers from 1: row index 2 is field #3 and row index 0 is field #1.
    EXPECT_EQ(ClickForMessage("btnNext"), "field #3 should not same as field #1 please change it.");
    // The grid's current row moves to the duplicate, index 2.
    EXPECT_EQ(grid->currentIndex().row(), 2);
    EXPECT_TRUE(IsFocused("grdFields"));

    // Unticking a row (a real click on its check box) leaves it out of the map.
    const QRect cell = grid->visualRect(FieldMap().index(2, TFieldMapModel::colInclude));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    if (FieldMap().Rows()[2].Include) {  // the style's check box sits at the cell's left edge
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 10, cell.center().y()));
    }
    // Whichever click took effect, row 2 is now excluded.
    EXPECT_FALSE(FieldMap().Rows()[2].Include);
    Click("btnSelectNone");
    // Once every row is excluded, Next is refused.
    EXPECT_EQ(ClickForMessage("btnNext"), "please select table fields.");
    // Select All includes row 2 again while it still points at a_b, so it is put back on e_f to
    // clear the duplicate.
    Click("btnSelectAll");
    FieldMap().setData(FieldMap().index(2, TFieldMapModel::colField), "e_f", Qt::EditRole);
    EXPECT_EQ(ClickForMessage("btnNext"), "");
    ASSERT_EQ(Step(), 2);

    // The summary previews the rows under the fields they go to.
    auto* preview = Ctl<QTableView>("grdPreview");
    // The preview's headers are target field names: column 0 reads a_b, not the source label a.b.
    EXPECT_EQ(preview->model()->headerData(0, Qt::Horizontal).toString(), "a_b");
    EXPECT_EQ(preview->model()->rowCount(), 2);
    EXPECT_TRUE(Ctl<QPlainTextEdit>("memSummary")->toPlainText().startsWith("From : "));
    SaveScreenshot(Wizard->Window(), "wizard_3_summary");
    const auto* steps = Wizard->Window()->StepList();
    // The step list has four entries; only the current one, index 2, is bold.
    ASSERT_EQ(steps->count(), 4);
    EXPECT_TRUE(steps->item(2)->font().bold());
    EXPECT_FALSE(steps->item(0)->font().bold());
}

// The create-table dialog as the wizard's "Create New Table" sees it: prefilled from the source
// table, it creates the table it was given.
class TFakeCreateTableDialog : public TCreateTableDialog {
public:
    // ShowModal runs its CREATE TABLE on this connection, so the connection must outlive the
    // dialog. In the test it is the application's destination connection.
    explicit TFakeCreateTableDialog(TUniConnection& target) : FTarget(target) {}
    // Creator and dictionary are ignored, because ShowModal writes fixed DDL of its own.
    void SetTableCreator(TTableCreator*) override {}
    void SetDictionary(TDBDictionary*) override {}
    void SetSchema(const std::string& schema) override { FSchema = schema; }
    void SetTableName(const std::string& name) override { FName = name; }
    void LoadFromFieldList(const std::vector<std::string>& fields) override { FFields = fields; }
    // The table info also sets the schema and name that ShowModal uses. FInfoSchema keeps the
    // passed schema so the test can read it.
    void LoadFromTableInfo(const TTableInfo& info) override {
        FFields = info.FieldNames;
        FSchema = info.SchemaName;
        FName = info.TableName;
        FInfoSchema = info.SchemaName;
    }
    // Appends _new to the prefilled name, so emp becomes emp_new, created with emp's three columns
    // in FSchema; returning true reports the dialog as accepted.
    bool ShowModal() override {
        FName += "_new";
        FTarget.ExecSQL("CREATE TABLE `" + FSchema + "`.`" + FName + "` (id INT, name VARCHAR(40), hired DATETIME)");
        return true;
    }
    std::string GetTableName() const override { return FName; }

    // Static so the test can read what the wizard passed after the dialog object is gone; nothing
    // resets them, so the values stay for later tests in the same process.
    static inline std::vector<std::string> FFields;
    static inline std::string FInfoSchema;

private:
    TUniConnection& FTarget;
    std::string FSchema;
    std::string FName;
};

TEST_F(WizardStepsTest, CreateNewTableOpensTheDialogPrefilledFromTheSourceAndChoosesTheNewTable) {
    // The factory is process-wide, so the previous one is kept to be restored once the fake has
    // run.
    const ui::TCreateTableDialogFactory previous = ui::CurrentCreateTableDialogFactory();
    // With an empty factory the command reports that it is not available.
    ui::SetCreateTableDialogFactory({});
    NewWizard("TableToTable");
    Choose("cbbSourceTable", "emp");
    Click("btnNext");
    ASSERT_EQ(Step(), 1);
    EXPECT_EQ(ClickForMessage("btnNewTable"), "This command is not available yet.");

    // The destination side's connection, the one the wizard's target step lists tables from.
    TUniConnection& target = *App->DestDBObjectFactory()->GetConnection();
    ui::SetCreateTableDialogFactory(
        [&target](QWidget*) { return std::make_unique<TFakeCreateTableDialog>(target); });
    EXPECT_EQ(ClickForMessage("btnNewTable"), "");
    // Restored before the checks below, so a failed EXPECT does not leave the fake installed.
    ui::SetCreateTableDialogFactory(previous);
    EXPECT_EQ(TFakeCreateTableDialog::FFields, (std::vector<std::string>{"id", "name", "hired"}));
    // The schema passed is the target's DestSchema, not emp's own SourceSchema.
    EXPECT_EQ(TFakeCreateTableDialog::FInfoSchema, DestSchema) << "the table goes into the chosen schema";
    // The name from GetTableName becomes the chosen target, and the map is built on its three
    // columns.
    EXPECT_EQ(Ctl<QComboBox>("cbbDestTable")->currentText(), "emp_new");
    EXPECT_EQ(MappedFields(), (std::vector<std::string>{"id", "name", "hired"}));
}

}  // namespace
}  // namespace verrandel::test
