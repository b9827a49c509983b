// Sessions saved from the wizard and opened again: the file equals the golden file byte for
// byte, opening it shows the summary with the same settings and the same screens behind it, a
// multi-line query survives, and "Save && Make Batch File" writes a script that runs the session.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QHeaderView>
#include <QTableView>
#include <Qsci/qsciscintilla.h>

#include "../app/RunProgram.h"
#include "WizardTestSupport.h"
#include "app/ULogonBatchFileCreator.h"
#include "engine/UConvertSession.h"
#include "session/UQuerySourceOptions.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "ui/UFieldMapController.h"
#include "ui/UGuiCommands.h"
#include "ui/ULogonBatchFileCreateDlg.h"

namespace verrandel::test {
namespace {

namespace fs = std::filesystem;

// Each test starts from three employees in the source, two with no hire date, and an empty target
// whose id is a unique key instead of a primary key.
class WizardSessionFileTest : public WizardDBTest {
protected:
    void SetUp() override {
        WizardDBTest::SetUp();
        ExecSource("CREATE TABLE emp (id INT PRIMARY KEY, name VARCHAR(40), hired DATETIME)");
        ExecSource("INSERT INTO emp VALUES (1, 'Ann', '2020-01-02 03:04:05'), (2, 'Bob', NULL), (3, 'Cy', NULL)");
        ExecDest("CREATE TABLE emp_copy (id INT NOT NULL, name VARCHAR(40), hired DATETIME, UNIQUE KEY (id))");
        // Files the batch dialog would open are only recorded in Opened.
        ui::TLogonBatchFileCreateDlg::SetFileOpener([this](const std::string& file) { Opened.push_back(file); });
    }

    // Destination emp_copy with the load type (and key), then the summary with the log file.
    void DestAndSummary(const std::string& loadType, const std::string& key) {
        // Next leaves the source step; the update key is chosen only when one is given.
        Click("btnNext");
        ASSERT_EQ(Step(), 1);
        Choose("cbbDestTable", "emp_copy");
        Choose("cbbLoadType", loadType);
        if (!key.empty()) {
            Choose("cbbUpdateKey", key);
        }
        Click("btnNext");
        ASSERT_EQ(Step(), 2);
        QLineEdit* log = Ctl<QLineEdit>("edtLogFile");
        log->setText(QString::fromStdString(LogFile()));
        // Marked modified and its editing ended, so the wizard takes this log file as a user's
        // edit would.
        log->setModified(true);
        emit log->editingFinished();
    }

    // Runs, then "Save Session" (or "Save && Make Batch File") under the typed name; the
    // batch-file dialog, when it opens, is answered by onBatch.
    void RunAndSave(const std::string& typedName, bool makeBatch = false,
                    std::function<void(QWidget*)> onBatch = {}) {
        // Next on the summary runs the conversion before the session is saved.
        Click("btnNext");
        ASSERT_EQ(Step(), 3);
        // Registered before the Save Session click so it answers the dialog that click opens.
        WhenModalShown([typedName, makeBatch, onBatch](QWidget* dialog) {
            ASSERT_EQ(dialog->objectName(), "TSessionSaveDlg");
            EXPECT_EQ(dialog->windowTitle(), "Save Session");
            auto* edit = Control<QLineEdit>(dialog, "edtSessionFile");
            edit->clear();
            // The typed name is turned into a file name on saving: "emp job" is saved as
            // emp_job.uld for a table source, query_job.ulq for a query.
            QTest::keyClicks(edit, QString::fromStdString(typedName));
            SaveScreenshot(dialog, "wizard_save_dialog");
            QTest::mouseClick(Control<QAbstractButton>(dialog, makeBatch ? "btnSaveAndMakeBatch" : "btnOK"),
                              Qt::LeftButton);
            // Registered inside the save dialog handler, before OK, so it catches the batch dialog
            // that opens after OK.
            if (onBatch) {
                WhenModalShown(onBatch);
            }
        });
        Click("btnSaveSession");
    }

    // The golden file with this test's schemas and folders in place of its placeholders.
    std::string Golden(const std::string& name) {
        // The golden file is read as raw bytes so line endings survive the comparison.
        std::string text = ReadFileBytes(TestDataDir() / "ui" / name);
        text = ReplaceAll(text, "${SOURCE_SCHEMA}", SourceSchema);
        text = ReplaceAll(text, "${DEST_SCHEMA}", DestSchema);
        return ReplaceAll(text, "${LOG_FILE}", LogFile());
    }

    std::string LogFile() const { return (Home / "emp.log").string(); }
    // Saved("") is the folder itself.
    fs::path Saved(const std::string& name) const { return Home / "Documents" / "Verrandel" / name; }
    // Every path passed to the batch dialog's file opener, in order.
    std::vector<std::string> Opened;
};

TEST_F(WizardSessionFileTest, SavedTableSessionMatchesTheGoldenFileAndReopensAtTheSameSummary) {
    NewWizard("TableToTable");
    Choose("cbbSourceTable", "emp");
    DestAndSummary("Upsert", "id");
    // Part of the rows, 100 at most, skipping 1 and allowing 7 errors; all of these must reappear
    // after reopening.
    Choose("cbbConvertRows", "Part");
    Ctl<QSpinBox>("edtConvertRows")->setValue(100);
    Ctl<QSpinBox>("edtSkipRows")->setValue(1);
    Ctl<QSpinBox>("edtErrorsToAllow")->setValue(7);
    RunAndSave("emp job");
    const fs::path file = Saved("emp_job.uld");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadFileBytes(file), Golden("emp_job.uld"));
    // Skipping one of three rows leaves ids 2 and 3; the limit of 100 is never reached.
    EXPECT_EQ(DestText("SELECT GROUP_CONCAT(id ORDER BY id) FROM emp_copy"), "2,3") << "one row skipped";
    // Kept to compare with the summary of the reopened session.
    const std::string summary = Ctl<QPlainTextEdit>("memSummary")->toPlainText().toStdString();
    // Saving clears the modified state.
    EXPECT_FALSE(Wizard->Session().IsModified());
    // The first wizard is destroyed before the session is opened from the workspace.
    Wizard.reset();

    // Opened from the main window: the summary first, with the same settings.
    TLoggedOnWorkspace workspace;
    bool checked = false;
    // Checks the wizard that OpenSessionFile shows modally, then rejects it so the command can
    // return.
    WhenModalShown([&](QWidget* modal) {
        auto* window = qobject_cast<ui::TWizardWindow*>(modal);
        ASSERT_NE(window, nullptr);
        // Index 2 is the summary step.
        EXPECT_EQ(window->CurrentIndex(), 2);
        EXPECT_EQ(Control<QPlainTextEdit>(window, "memSummary")->toPlainText().toStdString(), summary);
        EXPECT_EQ(Control<QComboBox>(window, "cbbConvertRows")->currentText(), "Part");
        EXPECT_EQ(Control<QSpinBox>(window, "edtConvertRows")->value(), 100);
        EXPECT_EQ(Control<QSpinBox>(window, "edtSkipRows")->value(), 1);
        EXPECT_EQ(Control<QSpinBox>(window, "edtErrorsToAllow")->value(), 7);
        EXPECT_EQ(Control<QLineEdit>(window, "edtLogFile")->text().toStdString(), LogFile());
        SaveScreenshot(window, "wizard_3_summary_opened");
        // Back shows the destination and the source as they were saved.
        QTest::mouseClick(Control<QAbstractButton>(window, "btnBack"), Qt::LeftButton);
        EXPECT_EQ(Control<QComboBox>(window, "cbbDestTable")->currentText(), "emp_copy");
        EXPECT_EQ(Control<QComboBox>(window, "cbbLoadType")->currentText(), "Upsert");
        EXPECT_EQ(Control<QComboBox>(window, "cbbUpdateKey")->currentText(), "id");
        auto* map = Control<QTableView>(window, "grdFields")->model();
        ASSERT_EQ(map->rowCount(), 3);
        EXPECT_EQ(map->index(1, ui::TFieldMapModel::colField).data().toString(), "name");
        QTest::mouseClick(Control<QAbstractButton>(window, "btnBack"), Qt::LeftButton);
        EXPECT_EQ(Control<QComboBox>(window, "cbbSourceTable")->currentText(), "emp");
        checked = true;
        // Closing the modal window lets RunGuiCommand return.
        window->reject();
    });
    EXPECT_TRUE(ui::RunGuiCommand("OpenSessionFile", workspace, file.string()));
    EXPECT_TRUE(checked);
    // The workspace records exactly one line, naming the opened file.
    EXPECT_EQ(workspace.Lines, std::vector<std::string>{"Load session file: " + file.string()});
}

TEST_F(WizardSessionFileTest, SessionWrittenWithoutFieldMapOpensWithTheAutomaticMapAndRunsEveryColumn) {
    const fs::path file = Home / "no map.uld";
    // The file name has a space in it.
    std::ofstream(file, std::ios::binary) << Golden("no_map.uld");
    Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType("TableToTable"), nullptr);
    // Loading from the file puts the wizard straight on the summary.
    Wizard->StartFromFile(file.string());
    Wizard->Window()->show();
    ASSERT_EQ(Step(), 2);
    Click("btnBack");
    auto* map = Ctl<QTableView>("grdFields")->model();
    ASSERT_EQ(map->rowCount(), 3);
    // With no saved map every column is included.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(map->index(row, ui::TFieldMapModel::colInclude).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    }
    EXPECT_EQ(map->index(2, ui::TFieldMapModel::colField).data().toString(), "hired");
    // Next twice: to the summary, then the run.
    Click("btnNext");
    Click("btnNext");
    ASSERT_EQ(Step(), 3);
    // NULL hire dates print as '-' so they show up in the comparison.
    EXPECT_EQ(DestText("SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, IFNULL(hired, '-')) ORDER BY id) FROM emp_copy"),
              SourceText("SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, IFNULL(hired, '-')) ORDER BY id) FROM emp"));
}

// The rows the field-map grid shows (as many as its row header has): "x|source|field" for an
// included row, "-|source|field" for a left-out one.
std::vector<std::string> ShownFieldMap(QTableView* grid) {
    std::vector<std::string> rows;
    // Bound by the row header's count, so only rows the grid displays are read.
    for (int row = 0; row < grid->verticalHeader()->count(); ++row) {
        const auto cell = [&](int column) { return grid->model()->index(row, column); };
        rows.push_back(std::string(cell(ui::TFieldMapModel::colInclude).data(Qt::CheckStateRole).toInt() == Qt::Checked
                                       ? "x|"
                                       : "-|") +
                       cell(ui::TFieldMapModel::colSource).data().toString().toStdString() + "|" +
                       cell(ui::TFieldMapModel::colField).data().toString().toStdString());
    }
    return rows;
}

TEST_F(WizardSessionFileTest, FieldMapGridShowsTheOpenedMapAndFollowsTheDestinationTable) {
    // A saved map that is not the automatic one: "name" left out, "hired" into the field "name".
    std::string text = Golden("emp_job.uld");
    // Drops column 2 and the "hired" destination field, so the saved map pairs source "hired" with
    // the destination field "name" while source "name" is left out.
    text = ReplaceAll(text, "Columns=1|2|3", "Columns=1|3");
    text = ReplaceAll(text, "SelectedColumnNames=id|name|hired", "SelectedColumnNames=id|hired");
    text = ReplaceAll(text, "|hired;datetime;%Y-%m-%d %H:%i:%s;", "");
    // Makes sure the edits took: only id and name remain as destination fields.
    ASSERT_NE(text.find("DestFields=id;int(11);;|name;varchar(40);;\r\n"), std::string::npos) << text;
    const fs::path file = Home / "own map.uld";
    std::ofstream(file, std::ios::binary) << text;
    // Same columns as emp_copy in another order, so a match by name differs from one by position.
    ExecDest("CREATE TABLE emp_other (hired DATETIME, id INT, name VARCHAR(40))");

    Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType("TableToTable"), nullptr);
    Wizard->StartFromFile(file.string());
    Wizard->Window()->show();
    ASSERT_EQ(Step(), 2);
    Click("btnBack");
    ASSERT_EQ(Step(), 1);
    auto* grid = Ctl<QTableView>("grdFields");
    EXPECT_EQ(ShownFieldMap(grid), (std::vector<std::string>{"x|id|id", "-|name|", "x|hired|name"}));
    SaveScreenshot(Wizard->Window(), "wizard_2_dest_opened_map");

    // Another destination table: the grid shows its automatic map.
    Choose("cbbDestTable", "emp_other");
    // Choosing another table replaces the opened map with one matched by name.
    EXPECT_EQ(ShownFieldMap(grid), (std::vector<std::string>{"x|id|id", "x|name|name", "x|hired|hired"}));
    // Back to the saved one: its automatic map, not the old rows.
    Choose("cbbDestTable", "emp_copy");
    // Returning to the saved table also gives the automatic map; the opened rows are not restored.
    EXPECT_EQ(ShownFieldMap(grid), (std::vector<std::string>{"x|id|id", "x|name|name", "x|hired|hired"}));
}

TEST_F(WizardSessionFileTest, MultiLineQuerySessionRoundTrips) {
    // CRLF line breaks and leading spaces inside the query must survive saving and opening.
    const std::string query = "select id,\r\n       name\r\n  from emp\r\n where id > 1";
    NewWizard("QueryToTable");
    Ctl<QsciScintilla>("edtSql")->setText(QString::fromStdString(query));
    DestAndSummary("Append", "");
    RunAndSave("query job");
    const fs::path file = Saved("query_job.ulq");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ReadFileBytes(file), Golden("query_job.ulq"));
    // The query's "id > 1" leaves Bob and Cy.
    EXPECT_EQ(DestText("SELECT GROUP_CONCAT(name ORDER BY id) FROM emp_copy"), "Bob,Cy");
    Wizard.reset();

    Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType("QueryToTable"), nullptr);
    Wizard->StartFromFile(file.string());
    Wizard->Window()->show();
    // A reopened query session also starts on the summary.
    EXPECT_EQ(Step(), 2);
    Click("btnBack");
    // Two steps back reach the query editor.
    Click("btnBack");
    // Line breaks are normalized before comparing, so only their form may differ from the saved
    // query.
    EXPECT_EQ(NormalizeLineBreaks(Ctl<QsciScintilla>("edtSql")->text().toStdString()), query);
    // Opening a file leaves the session unmodified.
    EXPECT_FALSE(Wizard->Session().IsModified());
}

TEST_F(WizardSessionFileTest, CloseAsksToSaveAChangedSessionAndNotAnUnchangedOne) {
    NewWizard("TableToTable");
    Choose("cbbSourceTable", "emp");
    DestAndSummary("Append", "");
    Click("btnNext");
    ASSERT_EQ(Step(), 3);
    SaveScreenshot(Wizard->Window(), "wizard_4_convert_done_small");
    // Closes after a run with no save, so the changed session is asked about.
    const std::string question = ClickForMessage("btnClose");
    // The question ends with the session's description after a CRLF.
    EXPECT_EQ(question, "Save changed session now?\r\n" + Wizard->Session().GetDescription());
    EXPECT_FALSE(Wizard->Window()->isVisible()) << "No closes the wizard without saving";
    // The save folder may not exist at all; if it does, it must be empty.
    if (fs::exists(Saved(""))) {
        EXPECT_TRUE(fs::is_empty(Saved(""))) << "nothing saved";
    }

    // Saved and unchanged: Close asks nothing.
    Wizard->Window()->show();
    RunAndSave("close job");
    ASSERT_TRUE(fs::exists(Saved("close_job.uld")));
    // An empty string means no message box was shown.
    EXPECT_EQ(ClickForMessage("btnClose"), "");
    EXPECT_FALSE(Wizard->Window()->isVisible());
}

TEST_F(WizardSessionFileTest, SaveAndMakeBatchFileWritesAScriptThatRunsTheSession) {
    // Cast to the concrete creator so the batch script calls the built binary.
    auto& creator = static_cast<TLogonBatchFileCreator&>(*App->LogonBatchFileCreator());
    creator.SetExecutablePath(kVerrandelBinary);
    NewWizard("TableToTable");
    Choose("cbbSourceTable", "emp");
    DestAndSummary("Replace", "");
    std::string created;
    RunAndSave("batch job", true, [&created](QWidget* dialog) {
        ASSERT_EQ(dialog->objectName(), "TLogonBatchFileCreateDlg");
        EXPECT_EQ(dialog->windowTitle(), "Create Batch File");
        EXPECT_EQ(Control<QLabel>(dialog, "lblSourceType")->text(), "Mysql (Source DB)");
        EXPECT_EQ(Control<QLabel>(dialog, "lblTargetType")->text(), "Mysql (Target DB)");
        EXPECT_FALSE(Control<QAbstractButton>(dialog, "btnCreateAndSchedule")->isVisible());
        // Log and batch file names come from the session path with its 4-character extension
        // replaced: ".../batch_job.uld" gives ".../batch_job.log" and ".../batch_job.sh".
        const std::string session = Control<QLineEdit>(dialog, "edtSessionFile")->text().toStdString();
        EXPECT_EQ(Control<QLineEdit>(dialog, "edtLogFile")->text().toStdString(),
                  session.substr(0, session.size() - 4) + ".log");
        EXPECT_EQ(Control<QLineEdit>(dialog, "edtBatchFile")->text().toStdString(),
                  session.substr(0, session.size() - 4) + ".sh");
        SaveScreenshot(dialog, "wizard_batch_file_dialog");
        // Records and accepts the confirmation box that OK brings up.
        WhenModalShown([&created](QWidget* box) {
            created = qobject_cast<QMessageBox*>(box)->text().toStdString();
            qobject_cast<QMessageBox*>(box)->accept();
        });
        QTest::mouseClick(Control<QAbstractButton>(dialog, "btnOK"), Qt::LeftButton);
    });
    const fs::path script = Saved("batch_job.sh");
    EXPECT_EQ(created, "File " + script.string() + " Created.");
    // The script was passed to the file opener exactly once.
    EXPECT_EQ(Opened, std::vector<std::string>{script.string()});
    ASSERT_TRUE(fs::exists(script));
    const std::string password = MysqlTestServer().Password;
    // Skipped without a password, as an empty string is found at position 0 of any text.
    if (!password.empty()) {
        EXPECT_EQ(ReadFileBytes(script).find(password), std::string::npos);
    }

    // The scheduler's view: a shell, the script, no logon argument and no password around.
    ExecDest("DELETE FROM emp_copy");
    // A fresh home whose config names only the source database type and holds no logon data.
    const fs::path runHome = ScratchDir(UniqueName("batch_run_home"));
    fs::create_directories(runHome / "config" / "Verrandel");
    std::ofstream(runHome / "config" / "Verrandel" / "config.ini") << "[Databases]\r\nSourceDBType=Mysql\r\n";
    // VERRANDEL_MYSQL_PASSWORD is given with an empty value, so the run gets no password from it.
    const TRunResult run = RunProgram("/bin/sh", {script.string()}, runHome, {"VERRANDEL_MYSQL_PASSWORD="});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The script's run must copy every row unchanged.
    EXPECT_EQ(DestText("SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, IFNULL(hired, '-')) ORDER BY id) FROM emp_copy"),
              SourceText("SELECT GROUP_CONCAT(CONCAT_WS('|', id, name, IFNULL(hired, '-')) ORDER BY id) FROM emp"));
}

}  // namespace
}  // namespace verrandel::test
