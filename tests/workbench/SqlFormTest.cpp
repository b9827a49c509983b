/*
 * Drives the SQL window against a MariaDB schema made for each test, using keys, actions and
 * buttons the way a user would. SetUp creates table t with rows a, b and c, then shows and
 * activates a TSqlForm on the fixture's Connection. RunTyped fills the editor, presses a key and
 * waits for RunFinished. Tests read the grid, status line and information pane, then check the
 * table's real contents through the fixture's Text query. Dialogs are answered by WhenModalShown
 * callbacks registered before the action that opens them.
 */
#include "workbench/USqlForm.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <fstream>

#include "WorkbenchTestSupport.h"
#include "session/UMruList.h"
#include "ui/UResultGrid.h"

namespace verrandel::test {
namespace {

using ui::TSqlForm;

class SqlFormTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Exec("create table t (id int primary key, v varchar(20))");
        Exec("insert into t values (1,'a'),(2,'b'),(3,'c')");
        Form = std::make_unique<TSqlForm>(Connection, "Mysql");
        Form->show();
        Form->activateWindow();
        // Key clicks only reach the editor once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
    }
    void TearDown() override {
        // The form was built over the fixture's Connection, so it is destroyed before the base
        // teardown runs.
        Form.reset();
        WorkbenchTest::TearDown();
    }
    // Types the text into the editor and presses F8; waits for the run to end.
    void RunTyped(const QString& text, int key = Qt::Key_F8) {
        auto* editor = Control<QsciScintilla>(Form.get(), "synSql");
        editor->setText(text);
        editor->setFocus();
        // The spy exists before the key press, so a run that finishes at once is still counted.
        QSignalSpy finished(Form.get(), &TSqlForm::RunFinished);
        QTest::keyClick(editor, static_cast<Qt::Key>(key));
        ASSERT_TRUE(WaitUntil([&]() { return finished.count() > 0; }, 60000));
    }
    std::unique_ptr<TSqlForm> Form;
};

TEST_F(SqlFormTest, ASelectInCapitalsAfterBlanksShowsTheGridWithItsCount) {
    // Leading blank lines and a capitalised SELECT still take the grid path; F8 is RunTyped's
    // default key.
    RunTyped("  \n  SELECT id, v FROM t ORDER BY id");
    auto* grid = Control<ui::TResultGrid>(Form.get(), "grdResult");
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(grid->model()->rowCount(), 3);
    EXPECT_EQ(grid->QueryModel()->CellText(2, 1), "c");
    // The status text is "N record(s)", two spaces, then the elapsed time ending in " second(s)".
    EXPECT_TRUE(Form->StatusText().startsWith("3 record(s)  ")) << Form->StatusText().toStdString();
    EXPECT_TRUE(Form->StatusText().endsWith(" second(s)"));
    SaveScreenshot(Form.get(), "sql-window-grid");
}

TEST_F(SqlFormTest, AnUpdateRunsAsAScriptAndShowsTheAffectedCount) {
    // F5 runs the text as a script, and the first line of the pane is the affected count: rows 2
    // and 3 match id > 1.
    RunTyped("update t set v = 'z' where id > 1", Qt::Key_F5);
    EXPECT_FALSE(Form->InformationIsError());
    const QStringList lines = Form->InformationText().split('\n');
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[0], "2 Affected");
    EXPECT_TRUE(lines[1].endsWith(" seconds. "));
    EXPECT_EQ(Text("select count(*) from t where v = 'z'"), "2");
}

TEST_F(SqlFormTest, TheFirstErrorStopsTheScriptInRedAndSaysWhatRanBefore) {
    // The second insert fails, the first stays committed and the third never runs, so the ids
    // afterwards are 1,2,3,4.
    RunTyped("insert into t values (4,'d');\ninsert into nosuch values (1);\ninsert into t values (5,'e');");
    EXPECT_TRUE(Form->InformationIsError());
    const QString info = Form->InformationText();
    EXPECT_TRUE(info.contains("nosuch")) << info.toStdString();
    EXPECT_TRUE(info.contains("1 statement(s) ran before it and stay committed")) << info.toStdString();
    EXPECT_EQ(Text("select group_concat(id order by id) from t"), "1,2,3,4");
    auto* memo = Control<QPlainTextEdit>(Form.get(), "memInformation");
    EXPECT_EQ(memo->palette().color(QPalette::Text), QColor(Qt::red));
    SaveScreenshot(Form.get(), "sql-window-error");
}

TEST_F(SqlFormTest, AnUnterminatedQuoteIsRefusedBeforeAnythingRuns) {
    RunTyped("insert into t values (4,'d');\nselect 'abc from t;");
    EXPECT_TRUE(Form->InformationIsError());
    EXPECT_TRUE(Form->InformationText().contains("line 2")) << Form->InformationText().toStdString();
    EXPECT_EQ(Text("select count(*) from t"), "3");
}

TEST_F(SqlFormTest, OnlyTheSelectedTextRuns) {
    auto* editor = Control<QsciScintilla>(Form.get(), "synSql");
    editor->setText("delete from t;\nselect v from t where id = 2");
    // This selects line index 1 from column 0 to 28, exactly "select v from t where id = 2", so
    // the delete on the first line is left out.
    editor->setSelection(1, 0, 1, 28);
    editor->setFocus();
    QSignalSpy finished(Form.get(), &TSqlForm::RunFinished);
    QTest::keyClick(editor, Qt::Key_F8);
    ASSERT_TRUE(WaitUntil([&]() { return finished.count() > 0; }));
    EXPECT_EQ(Form->Grid()->QueryModel()->CellText(0, 0), "b");
    EXPECT_EQ(Text("select count(*) from t"), "3");
}

TEST_F(SqlFormTest, DefineLinesNeverReachTheServerAndKeepTheSelectPath) {
    // The DEFINE lines are removed and the references expanded before the text runs, and the
    // quoted 'AT&T' is not asked for. The text still counts as a select, so a grid row comes back
    // with x=2 and y=1.
    RunTyped("DEFINE a=1\nDEFINE ab=2\nselect &&ab as x, &&a as y, 'AT&T' as z");
    ASSERT_EQ(Form->Grid()->model()->rowCount(), 1) << Form->InformationText().toStdString();
    EXPECT_EQ(Form->Grid()->QueryModel()->CellText(0, 0), "2");
    EXPECT_EQ(Form->Grid()->QueryModel()->CellText(0, 1), "1");
    EXPECT_EQ(Form->Grid()->QueryModel()->CellText(0, 2), "AT&T");
}

TEST_F(SqlFormTest, BinaryValuesShowAsHexadecimalAndLongColumnsAreNarrowed) {
    // x'00ff41' is three bytes, shown as hex; the comparisons ignore the case of the hex digits.
    // The 500-character column is capped at 200 pixels while the one-digit column stays narrower.
    // Clicking a cell opens a text viewer titled "Text".
    RunTyped("select x'00ff41' as b, repeat('x', 500) as wide, 1 as n");
    auto* grid = Form->Grid();
    ASSERT_EQ(grid->model()->rowCount(), 1) << Form->InformationText().toStdString();
    EXPECT_EQ(grid->QueryModel()->CellText(0, 0).toUpper(), "00FF41");
    EXPECT_EQ(grid->columnWidth(1), 200);
    EXPECT_LT(grid->columnWidth(2), 200);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(0, 0)).center());
    EXPECT_TRUE(grid->TextViewer()->isVisible());
    EXPECT_EQ(grid->TextViewer()->windowTitle(), "Text");
    EXPECT_EQ(grid->TextViewer()->Text().toUpper(), "00FF41");
}

TEST_F(SqlFormTest, StopExecuteCancelsTheStatementOnTheServerWhileTheWindowStaysResponsive) {
    auto* editor = Control<QsciScintilla>(Form.get(), "synSql");
    // The insert comes after a 30-second sleep, so it only lands if Stop fails to end the whole
    // run.
    editor->setText("do sleep(30);\ninsert into t values (9,'late');");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&]() { ++ticks; });
    // The 20 ms ticker counts event-loop turns. Stop is pressed after 1.5 s, so more than 20 ticks
    // means the window kept turning while the server slept.
    ticker.start(20);
    auto* stop = Control<QAction>(Form.get(), "actStopExecute");
    EXPECT_FALSE(stop->isEnabled());
    Control<QAction>(Form.get(), "actRun")->trigger();
    EXPECT_TRUE(stop->isEnabled());
    QTest::qWait(1500);
    QTest::mouseClick(Control<QWidget>(Form.get(), "btnStopExecute"), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&]() { return !Form->IsRunning(); }, 15000));
    EXPECT_GT(ticks, 20);  // the event loop ran while the statement did
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(Form->InformationIsError());
    EXPECT_EQ(Text("select count(*) from t where id = 9"), "0");
}

TEST_F(SqlFormTest, ALargeScriptReportsItsProgressWhileTheWindowRepaints) {
    // A 5 MB file of a thousand statements of two rows each: progress shows at 1,000 rows. A one-second
    // pause half way keeps the run long enough to see the event loop turn while it lasts, however fast
    // the server takes the inserts.
    const std::filesystem::path file = ScratchDir("sqlform") / "big.sql";
    {
        std::ofstream out(file);
        const std::string filler(5000, 'x');
        for (int i = 0; i < 1000; ++i) {
            // Each statement inserts two rows; the first row cuts the 5000-character filler to 20
            // characters with left(). A thousand such lines make the file about 5 MB and add 2000
            // rows to the 3 seeded ones, hence 2003.
            out << "insert into t values (" << 10000 + i << ", left('" << filler << "', 20)), (" << 20000 + i
                << ", 'y');\n";
            // The sleep follows the 501st insert, so it falls just after the 1,000-row progress
            // point.
            if (i == 500) {
                out << "do sleep(1);\n";
            }
        }
    }
    Form->LoadSqlFile(QString::fromStdString(file.string()));
    // Every text the information pane shows, in order: a queued progress update and the end of the run can
    // arrive in one turn of the event loop, so a timer sampling the pane could miss the progress text.
    std::vector<QString> seen;
    auto* information = Control<QPlainTextEdit>(Form.get(), "memInformation");
    QObject::connect(information, &QPlainTextEdit::textChanged,
                     [&]() { seen.push_back(information->toPlainText()); });
    int turnsWhileRunning = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&]() {
        if (Form->IsRunning()) {
            ++turnsWhileRunning;
        }
    });
    watcher.start(5);
    Control<QAction>(Form.get(), "actRun")->trigger();
    ASSERT_TRUE(WaitUntil([&]() { return !Form->IsRunning(); }, 120000));
    EXPECT_EQ(Text("select count(*) from t"), "2003");
    // After 500 statements, 1000 rows have been affected, so this progress text must have appeared
    // at least once.
    EXPECT_TRUE(std::find(seen.begin(), seen.end(), QString("Executing... 1000 Affected")) != seen.end());
    EXPECT_GT(turnsWhileRunning, 5);
    EXPECT_TRUE(Form->InformationText().startsWith("2000 Affected")) << Form->InformationText().toStdString();
}

TEST_F(SqlFormTest, SavedFilesJoinTheRecentListAndTheMessageNamesThem) {
    const QString file = QString::fromStdString((ScratchDir("sqlsave") / "saved.sql").string());
    Control<QsciScintilla>(Form.get(), "synSql")->setText("select 1");
    QString message;
    // The file dialog's callback registers the handler for the "Saved" message box before
    // accepting the dialog, because accepting it saves the file and shows that box.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        WhenModalShown([&](QWidget* box) {
            message = qobject_cast<QMessageBox*>(box)->text();
            qobject_cast<QMessageBox*>(box)->accept();
        });
        dialog->selectFile(file);
        QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
    });
    Control<QAction>(Form.get(), "actSaveSql")->trigger();
    EXPECT_EQ(message, QString("Sql File \"%1\" Saved").arg(file));
    ASSERT_FALSE(Form->RecentFiles().empty());
    EXPECT_EQ(Form->RecentFiles().front(), file.toStdString());
    // A second window loads the saved file to prove what was written.
    TSqlForm other(Connection, "Mysql");
    other.LoadSqlFile(file);
    EXPECT_EQ(other.SqlText(), "select 1");
}

TEST_F(SqlFormTest, BracketedObjectTreeSelectsLoseTheirFirstBrackets) {
    // Only the first bracketed name loses its brackets: [db].[t] becomes db.[t]. Brackets inside a
    // string literal are left alone.
    Form->SetSqlText("select * from [db].[t]");
    EXPECT_EQ(Form->SqlText(), "select * from db.[t]");
    Form->SetSqlText("select * from `t` where a = '[x]'");
    EXPECT_EQ(Form->SqlText(), "select * from `t` where a = '[x]'");
    Form->SetSqlText("select * from [t]");
    EXPECT_EQ(Form->SqlText(), "select * from t");
}

}  // namespace
}  // namespace verrandel::test

namespace verrandel::test {
namespace {

TEST_F(SqlFormTest, RunAndShowModalRunsThenShowsTheWindowAsADialog) {
    Form->hide();
    Form->SetSqlText("select v from t where id = 3");
    QString shown;
    QString title;
    WhenModalShown([&](QWidget* modal) {
        title = modal->windowTitle();
        // The run may still be going when the dialog appears, so the callback waits for it before
        // reading the grid.
        WaitUntil([&]() { return !Form->IsRunning(); });
        shown =
            Form->Grid()->model()->rowCount() == 1 ? Form->Grid()->QueryModel()->CellText(0, 0) : QString();
        qobject_cast<QDialog*>(modal)->accept();
    });
    Form->RunAndShowModal();
    EXPECT_EQ(title, "Query");
    EXPECT_EQ(shown, "c");
}

TEST_F(SqlFormTest, ARecentFileEntryOpensTheFile) {
    const std::filesystem::path file = ScratchDir("sqlrecent") / "recent.sql";
    std::ofstream(file) << "select 42";
    // This puts the file into the recent list that the open button's menu shows. Emitting
    // aboutToShow by hand fills the menu without popping it up.
    TMruList("SqlFileList").Add(file.string());
    auto* button = Control<QToolButton>(Form.get(), "btnOpenSqlFile");
    QMenu* menu = button->menu();
    emit menu->aboutToShow();
    ASSERT_FALSE(menu->actions().isEmpty());
    EXPECT_EQ(menu->actions().first()->text().toStdString(), file.string());
    menu->actions().first()->trigger();
    EXPECT_EQ(Form->SqlText(), "select 42");
}

}  // namespace
}  // namespace verrandel::test

namespace verrandel::test {
namespace {

TEST_F(SqlFormTest, ClearEmptiesTheEditorAndFontSetsTheGridFont) {
    Form->SetSqlText("select 1");
    QTest::mouseClick(Control<QWidget>(Form.get(), "btnClear"), Qt::LeftButton);
    EXPECT_EQ(Form->SqlText(), "");
    QFont chosen = Form->Grid()->font();
    chosen.setPointSize(chosen.pointSize() + 5);
    // The font dialog is answered with the grid's font five points larger, so the change is
    // visible.
    WhenModalShown([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFontDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentFont(chosen);
        dialog->accept();
    });
    Control<QAction>(Form->Grid(), "actGridFont")->trigger();
    EXPECT_EQ(Form->Grid()->font().pointSize(), chosen.pointSize());
}

}  // namespace
}  // namespace verrandel::test
