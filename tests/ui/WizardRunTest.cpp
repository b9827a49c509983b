// Runs from the wizard's last step against the test server: every row arrives unchanged, Stop
// ends a run early with only written rows in the target, and a run does not start while a
// connection or the log file cannot be used. The log file is taken when its editing ends.
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

#include "WizardTestSupport.h"
#include "platform/UTextFile.h"
#include "engine/UConvertSessionExecutor.h"
#include "ui/UConvertExecuteController.h"

namespace verrandel::test {
namespace {

// Also the count expected in the run output, on the progress bar and in the target after a full
// run.
constexpr int kRows = 10000;

class WizardRunTest : public WizardDBTest {
protected:
    void SetUp() override {
        WizardDBTest::SetUp();
        // Both tables share this column list, so Checksum can compare them column by column.
        const char* columns = "(id INT PRIMARY KEY, name VARCHAR(40), amount DECIMAL(12,2), born DATETIME, note TEXT)";
        ExecSource(std::string("CREATE TABLE big ") + columns);
        // The recursive CTE below needs one iteration per row, so the server's limit must exceed
        // kRows.
        ExecSource("SET SESSION max_recursive_iterations = 100000");
        // Every 7th name gets a quoted suffix (n=7 gives name 7 'q'), amount is n*1.25 (n=3 gives
        // 3.75), born moves one minute per row, and note is NULL for every 5th row, otherwise n%50
        // 'x' characters (n=3 gives xxx).
        ExecSource("INSERT INTO big WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM s WHERE n < " +
                   std::to_string(kRows) +
                   ") SELECT n, CONCAT('name ', n, IF(n % 7 = 0, ' \\'q\\'', '')), n * 1.25, "
                   "DATE_ADD('2020-01-01', INTERVAL n MINUTE), IF(n % 5 = 0, NULL, REPEAT('x', n % 50)) FROM s");
        ExecDest(std::string("CREATE TABLE big_copy ") + columns);
    }

    // Source table, destination table, summary; the log file set without ending its editing.
    void ToSummary(const std::string& logFile) {
        NewWizard("TableToTable");
        Choose("cbbSourceTable", "big");
        Click("btnNext");
        ASSERT_EQ(Step(), 1);
        Choose("cbbDestTable", "big_copy");
        Click("btnNext");
        ASSERT_EQ(Step(), 2);
        // Only setText: editingFinished is not emitted, so the wizard has not yet taken the log
        // file.
        Ctl<QLineEdit>("edtLogFile")->setText(QString::fromStdString(logFile));
    }

    // "count/sum" of CRC32 over each row's values joined by '|'; the sum ignores row order, and
    // IFNULL keeps a NULL note distinct, since CONCAT_WS skips NULLs.
    std::string Checksum(bool source, const std::string& table) {
        const std::string sql = "SELECT CONCAT(COUNT(*), '/', SUM(CRC32(CONCAT_WS('|', id, name, amount, born, "
                                "IFNULL(note, '<null>'))))) FROM " + table;
        return source ? SourceText(sql) : DestText(sql);
    }

    std::string Output() { return Ctl<QPlainTextEdit>("memOutput")->toPlainText().toStdString(); }
    std::string LogPath() { return (Home / "run.log").string(); }
};

TEST_F(WizardRunTest, TableToTableRunCopiesEveryRowAndStopEndsASecondRunEarly) {
    ToSummary(LogPath());
    SaveScreenshot(Wizard->Window(), "wizard_3_summary_table");
    // Next on the summary runs the conversion; the checks below assume the run has finished when
    // Click returns.
    Click("btnNext");
    ASSERT_EQ(Step(), 3);
    EXPECT_EQ(Checksum(false, "big_copy"), Checksum(true, "big"));
    EXPECT_EQ(DestText("SELECT COUNT(*) FROM big_copy"), std::to_string(kRows));
    const std::string output = Output();
    // rfind with position 0 matches only at the start, so the output must begin with these two
    // lines.
    EXPECT_EQ(output.rfind("Converting...\nStart Convert\n", 0), 0u) << output;
    EXPECT_NE(output.find("Total Convert Records: 10000\nEnd Convert"), std::string::npos) << output;
    EXPECT_EQ(Ctl<QProgressBar>("pbConvert")->value(), kRows);
    EXPECT_EQ(Ctl<QLabel>("lblPercent")->text(), "100 %");
    EXPECT_TRUE(Ctl<QAbstractButton>("btnClose")->isEnabled());
    EXPECT_FALSE(Ctl<QAbstractButton>("btnStop")->isEnabled());
    // The lines also went to the log file.
    const std::string log = ReadTextFile(LogPath());
    EXPECT_NE(log.find("] Converting...\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find("] End Convert\r\n"), std::string::npos) << log;
    SaveScreenshot(Wizard->Window(), "wizard_4_convert_done");

    // A second run, stopped once the bar moved: "Stopped", the title, Close enabled, and the
    // target holds exactly the rows the run reports as written, each equal to its source row.
    ExecDest("TRUNCATE TABLE big_copy");
    Click("btnBack");
    ASSERT_EQ(Step(), 2);
    bool stopClicked = false;
    bool responsive = false;
    // The tick fires only when the event loop runs, so responsive tells whether the run handed
    // control back.
    QTimer tick;  // runs only when the run hands control to the event loop
    QObject::connect(&tick, &QTimer::timeout, [&] { responsive = true; });
    tick.start(10);
    // The first nonzero value queues one Stop click; singleShot(0) delivers it from the event loop
    // during the run instead of inside this handler, and stopClicked keeps it from being queued
    // twice.
    QObject::connect(Ctl<QProgressBar>("pbConvert"), &QProgressBar::valueChanged, [&](int value) {
        if (value > 0 && !stopClicked) {
            stopClicked = true;
            QTimer::singleShot(0, [this] { Click("btnStop"); });
        }
    });
    // Starts the second run, which returns only after Stop has ended it.
    Click("btnNext");
    ASSERT_TRUE(stopClicked);
    EXPECT_TRUE(responsive);
    const std::string stopped = Output();
    EXPECT_NE(stopped.find("\nStopped\n"), std::string::npos) << stopped;
    EXPECT_EQ(Wizard->Window()->windowTitle(), "VerrandelConvert Stop");
    EXPECT_TRUE(Ctl<QAbstractButton>("btnClose")->isEnabled());
    // The converter's status holds the number of records the run wrote.
    const auto& status = Wizard->Configuration().Execute().Executor().Converter().Status();
    const int64_t written = status.ConvertedRecords();
    EXPECT_GT(written, 0);
    EXPECT_LT(written, kRows);
    // The target holds exactly the rows the status reports, so none were written after the count.
    EXPECT_EQ(DestText("SELECT COUNT(*) FROM big_copy"), std::to_string(written));
    // Compares the target with only the source rows whose ids reached it; the subquery names the
    // destination schema because the query runs through the source connection.
    EXPECT_EQ(Checksum(false, "big_copy"),
              Checksum(true, "big WHERE id IN (SELECT id FROM `" + DestSchema + "`.big_copy)"));
    SaveScreenshot(Wizard->Window(), "wizard_4_convert_stopped");
}

TEST_F(WizardRunTest, RunDoesNotStartWhileAConnectionOrTheLogFileCannotBeUsed) {
    // A log path whose directory does not exist.
    ToSummary("/nonexistent_dir/run.log");
    EXPECT_EQ(ClickForMessage("btnNext"),
              "Can not create log file \"/nonexistent_dir/run.log\": No such file or directory, please select "
              "another file.");
    // The output pane stays empty, so the run never began.
    EXPECT_EQ(Output(), "");

    // A usable log path; Back then Next passes through the summary again.
    Ctl<QLineEdit>("edtLogFile")->setText(QString::fromStdString(LogPath()));
    Click("btnBack");
    Click("btnNext");
    ASSERT_EQ(Step(), 2);
    // The target drops its session and cannot log on again.
    TUniConnection* target = App->DestDBObjectFactory()->GetConnection();
    Admin("KILL " + DestText("SELECT CONNECTION_ID()"));
    target->Password = "wrong password";
    const std::string message = ClickForMessage("btnNext");
    EXPECT_EQ(message.rfind("Target database is not usable: ", 0), 0u) << message;
    EXPECT_NE(message.find("Access denied"), std::string::npos) << message;
    EXPECT_EQ(Output(), "");
    // The wizard stays on the summary after the refusal.
    EXPECT_EQ(Step(), 2);
}

TEST_F(WizardRunTest, LogFileIsTakenWhenItsEditingEndsAndAFullOneIsEmptiedOnlyWhenAgreed) {
    // Starts with an empty log file name.
    ToSummary("");
    QLineEdit* edit = Ctl<QLineEdit>("edtLogFile");
    const std::string fresh = (Home / "fresh.log").string();
    edit->clear();
    edit->setFocus();
    // Typed key by key; no file may appear during typing.
    QTest::keyClicks(edit, QString::fromStdString(fresh));
    EXPECT_FALSE(std::filesystem::exists(fresh)) << "nothing is created while typing";
    // Ending the edit takes the file: a new log file holds just CRLF.
    emit edit->editingFinished();
    EXPECT_EQ(ReadTextFile(fresh), "\r\n");

    const std::string full = (Home / "full.log").string();
    std::ofstream(full, std::ios::binary | std::ios::trunc) << "earlier run\r\n";
    // First the question is declined, then agreed to, on the same pre-filled file.
    for (const bool agree : {false, true}) {
        std::string question;
        // Answers the question box Yes or No and keeps its text for the check below.
        WhenModalShown([&question, agree](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = box->text().toStdString();
            box->button(agree ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        edit->setText(QString::fromStdString(full));
        // setText clears QLineEdit's modified flag, so it is set again before editingFinished is
        // emitted.
        edit->setModified(true);
        emit edit->editingFinished();
        EXPECT_EQ(question, "The log file \"" + full + "\" is not empty. Empty it now?");
        // Declining keeps the earlier text; agreeing empties it down to a single CRLF.
        EXPECT_EQ(ReadTextFile(full), agree ? "\r\n" : "earlier run\r\n");
        // Refills the file for the next pass.
        std::ofstream(full, std::ios::binary | std::ios::trunc) << "earlier run\r\n";
    }

    // A name that cannot be created is reported and cleared.
    std::string shown;
    // Records the error box text and closes the box.
    WhenModalShown([&shown](QWidget* modal) {
        shown = qobject_cast<QMessageBox*>(modal)->text().toStdString();
        qobject_cast<QMessageBox*>(modal)->accept();
    });
    edit->setText("/nonexistent_dir/x.log");
    edit->setModified(true);
    emit edit->editingFinished();
    EXPECT_EQ(shown,
              "Can not create log file \"/nonexistent_dir/x.log\": No such file or directory, please select another file.");
    // The uncreatable name is removed from the edit.
    EXPECT_EQ(edit->text(), "");
}

}  // namespace
}  // namespace verrandel::test
