// The main window: commands and their enabling, logon through the dialog, the object trees,
// captions, the tabbed child windows, the start dialog and the viewers of the logs.
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "ShellTestSupport.h"
#include "app/UAppSettings.h"
#include "app/UDBToDB.h"
#include "app/UFileLogAppender.h"
#include "app/ULog.h"
#include "metadata/UDBDictionary.h"
#include "session/UMruList.h"
#include "ui/UDBObjectView.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/UGuiErrors.h"
#include "ui/UGuiRunner.h"
#include "ui/UHelpViewer.h"
#include "ui/UMDIPager.h"
#include "ui/UMainForm.h"
#include "ui/URenameTabDlg.h"
#include "ui/UStartTaskDlg.h"
#include "ui/UTextViewForm.h"

#include <QFileDialog>
#include <QLabel>
#include <QTextBrowser>
#include <fstream>

namespace verrandel::ui {
namespace {

using test::Click;
using test::Control;
using test::TBoxAnswer;
using test::TypeInto;

// Actions enabled whether logged on or not (Logon itself only while logged off).
const char* const kAlwaysEnabled[] = {"actExit",
                                      "actDatabaseInformation",
                                      "actWindowArrange",
                                      "actWindowCascade",
                                      "actWindowClose",
                                      "actWindowMinimizeAll",
                                      "actWindowTileHorizontal",
                                      "actWindowTileVertical",
                                      "actHelpContent",
                                      "actShowLog",
                                      "actOpenExceptionFile",
                                      "actAbout"};
// Actions that must be enabled exactly when both sides are logged on.
const char* const kNeedLogon[] = {"actLogoff",
                                  "actTableToTable",
                                  "actQueryToTable",
                                  "actTablesToTable",
                                  "actTablesToTables",
                                  "actTableToTableSession",
                                  "actQueryToTableSession",
                                  "actTablesToTableSession",
                                  "actTablesToTablesSession",
                                  "actQuerySource",
                                  "actQueryTarget",
                                  "actOpenSourceSql",
                                  "actOpenTargetSql",
                                  "actSourceViewTableData",
                                  "actTargetViewTableData",
                                  "actCreateBatchFile"};
// Toolbar buttons that follow the logon state the same way as kNeedLogon.
const char* const kLoggedOnButtons[] = {"btnExport", "btnQuery", "btnSession", "btnTaskList"};

// Checks every name in the three lists, plus the session menu, against the logon state. actLogon
// must always be the opposite. Each failure reports the name of the control it concerns.
void ExpectLoggedOnCommands(TMainForm& form, bool loggedOn) {
    for (const char* name : kAlwaysEnabled) {
        EXPECT_TRUE(Control<QAction>(&form, name)->isEnabled()) << name;
    }
    for (const char* name : kNeedLogon) {
        EXPECT_EQ(Control<QAction>(&form, name)->isEnabled(), loggedOn) << name;
    }
    for (const char* name : kLoggedOnButtons) {
        EXPECT_EQ(Control<QToolButton>(&form, name)->isEnabled(), loggedOn) << name;
    }
    EXPECT_EQ(Control<QMenu>(&form, "mnuOpenSession")->isEnabled(), loggedOn);
    EXPECT_EQ(Control<QAction>(&form, "actLogon")->isEnabled(), !loggedOn);
}

// Treats top-level item 0 as the root. It collects the texts of the children of every root child
// whose text equals folder. The result is empty when the tree has no root or no such folder, and
// the children of several same-named folders are joined.
QStringList TreeChildren(QTreeWidget* tree, const char* folder) {
    QStringList names;
    if (tree->topLevelItemCount() == 0) {
        return names;
    }
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(0) == QLatin1String(folder)) {
            for (int j = 0; j < root->child(i)->childCount(); ++j) {
                names << root->child(i)->child(j)->text(0);
            }
        }
    }
    return names;
}

class MainFormTest : public test::ShellDatabaseTest {
protected:
    // SetAutoStart(false) comes before show(). The ShownWithBothSides test builds a form without
    // this call and sees show() log on by itself.
    void SetUp() override {
        test::ShellDatabaseTest::SetUp();
        FForm = std::make_unique<TMainForm>(&FSource, &FTarget);
        FForm->SetAutoStart(false);
        FForm->show();
    }
    void TearDown() override {
        // The form is destroyed before the base teardown, so it never outlives the factories it
        // was built on.
        FForm.reset();
        test::ShellDatabaseTest::TearDown();
    }
    // Fills and connects one page of the logon dialog.
    void ConnectPage(TDBLogonForm* page) {
        test::FillMysql(page, Schema, test::MysqlTestServer().Password);
        Click(Control<QPushButton>(page, "btnConnect"));
    }
    // Logs on through the toolbar's Logon button and the logon dialog.
    void LogonThroughTheDialog() {
        // Registered before the click, because the logon dialog runs modally inside that click.
        // The callback connects both pages, then presses OK.
        test::WhenModalShown([this](QWidget* modal) {
            auto* dialog = qobject_cast<TDBToDBLogonForm*>(modal);
            ASSERT_NE(dialog, nullptr);
            ConnectPage(dialog->SourceForm());
            // Moves to the target page before filling it, as a user would.
            Control<QTabWidget>(dialog, "pgcDB")->setCurrentIndex(1);
            ConnectPage(dialog->TargetForm());
            Click(Control<QPushButton>(dialog, "btConnect"));
        });
        Click(Control<QToolButton>(FForm.get(), "btnLogon"));
    }
    // Returns the newest page, which the pager appends at the back.
    QMdiSubWindow* AddChild(const QString& caption) {
        auto* editor = new QPlainTextEdit;
        FForm->AddChildWindow(editor, caption);
        return FForm->Pager().Pages().back();
    }

    std::unique_ptr<TMainForm> FForm;
};

TEST_F(MainFormTest, LoggedOffOnlyLogonAndTheNonDatabaseCommandsAreEnabled) {
    EXPECT_EQ(FForm->windowTitle(), "Verrandel");
    ExpectLoggedOnCommands(*FForm, false);
    // These actions exist but are hidden in this build, whatever the logon state.
    for (const char* name : {"actScheduledTasks", "actHomepage", "actSupportEmail", "actCheckUpdate"}) {
        EXPECT_FALSE(Control<QAction>(FForm.get(), name)->isVisible()) << name << " is not built here";
    }
    EXPECT_EQ(Control<QToolButton>(FForm.get(), "btnExport")->toolTip(), "Import");
    EXPECT_EQ(Control<QToolButton>(FForm.get(), "btnExport")->popupMode(), QToolButton::InstantPopup);
    auto* pages = Control<QTabWidget>(FForm.get(), "pgDBs");
    EXPECT_EQ(pages->tabText(0), "Source DB");
    EXPECT_EQ(pages->tabText(1), "Target DB");
    // The tab strip stays hidden while there are no child windows.
    EXPECT_FALSE(Control<QTabBar>(FForm.get(), "pgcChild")->isVisible()) << "no child window, no tab strip";
    test::SaveScreenshot(FForm.get(), "main_logged_off");
}

TEST_F(MainFormTest, LogonFillsTheTreesAndCaptionsAndLogoffClosesEveryChildWindow) {
    LogonThroughTheDialog();
    ASSERT_TRUE(FForm->IsLoggedOnBoth());
    ExpectLoggedOnCommands(*FForm, true);
    // Both sides use the same schema and server, so one connection name serves for both halves of
    // the caption. For example, name d gives "Verrandel -- Source MySQL: d  Target MySQL: d", with
    // two spaces before Target.
    const std::string description = FSource.GetDictionary()->GetConnectionName();
    EXPECT_EQ(FForm->windowTitle().toStdString(),
              "Verrandel -- Source MySQL: " + description + "  Target MySQL: " + description);
    auto* pages = Control<QTabWidget>(FForm.get(), "pgDBs");
    EXPECT_EQ(pages->tabText(0), "MySQL (Source)");
    EXPECT_EQ(pages->tabText(1), "MySQL (Target)");
    auto* tree = Control<QTreeWidget>(FForm.get(), "tvSourceDB");
    // The expectations need the fixture schema to hold exactly one table, customers, and one view,
    // customer_names.
    EXPECT_EQ(TreeChildren(tree, "Tables"), QStringList{"customers"});
    EXPECT_EQ(TreeChildren(tree, "Views"), QStringList{"customer_names"});
    EXPECT_EQ(Control<QComboBox>(FForm.get(), "cbbSourceSchema")->currentText().toStdString(), Schema);
    EXPECT_EQ(tree->topLevelItem(0)->text(0).toStdString(), Schema);

    {
        TBoxAnswer box;
        // Nothing is selected yet, so the data command asks for a selection instead of running.
        Control<QAction>(FForm.get(), "actSourceViewTableData")->trigger();
        EXPECT_EQ(box.Text(), "Please select a MySQL table or view.");
    }
    // A view is not a table: "Drop Table" and "View Table Struct" stay disabled for it.
    tree->setCurrentItem(tree->topLevelItem(0)->child(1)->child(0));
    EXPECT_EQ(FForm->SourceView().GetSelectedObject(), "customer_names");
    EXPECT_EQ(FForm->SourceView().GetSelectedTable(), "");
    EXPECT_FALSE(FForm->SourceView().DropTableAction()->isEnabled());
    EXPECT_FALSE(FForm->SourceView().ViewTableStructAction()->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(0)->child(0)->child(0));
    EXPECT_TRUE(FForm->SourceView().DropTableAction()->isEnabled());
    test::SaveScreenshot(FForm.get(), "main_logged_on");

    // The tree's menu: its own commands above the four conversions; the data command runs the
    // workbench's "ViewTableData" for the selection.
    QStringList captions;
    for (QAction* action : Control<QMenu>(FForm.get(), "pmSourceDB")->actions()) {
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    // Separators are listed as "-", so the expected list also fixes where the single separator
    // sits.
    EXPECT_EQ(captions, (QStringList{"Refresh", "Create Table", "Drop Table", "View Table Struct",
                                     "View Table Data", "-", "Table To Table", "Query To Table",
                                     "Similar Tables To 1 Table", "Tables To Tables"}));
    std::string viewed;
    // Replaces the ViewTableData handler, so the action's argument can be captured. The argument
    // is side, schema and table joined by tabs. For example, schema s gives
    // "Source\ts\tcustomers".
    RegisterGuiCommand("ViewTableData",
                       [&viewed](IWorkspace&, const std::string& argument) { viewed = argument; });
    Control<QAction>(FForm.get(), "actSourceViewTableData")->trigger();
    EXPECT_EQ(viewed, "Source\t" + Schema + "\tcustomers");

    // Another schema renames the root and lists that schema's tables.
    auto* schemas = Control<QComboBox>(FForm.get(), "cbbSourceSchema");
    const int mysql = schemas->findText("mysql");
    ASSERT_GE(mysql, 0);
    schemas->setCurrentIndex(mysql);
    // setCurrentIndex alone does not emit activated, which Qt only sends for user choices, so the
    // test emits it itself.
    emit schemas->activated(mysql);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "mysql");
    // Either system table is accepted as proof that the mysql schema's tables are listed.
    EXPECT_TRUE(TreeChildren(tree, "Tables").contains("user") || TreeChildren(tree, "Tables").contains("db"));

    AddChild("one");
    AddChild("two");
    EXPECT_TRUE(Control<QTabBar>(FForm.get(), "pgcChild")->isVisible());
    Click(Control<QToolButton>(FForm.get(), "btnLogoff"));
    EXPECT_EQ(FForm->windowTitle(), "Verrandel -- Not Logged On");
    // Child windows close asynchronously, so the count is polled instead of read once.
    EXPECT_TRUE(test::WaitUntil([this]() { return FForm->Pager().GetPageCount() == 0; }));
    EXPECT_FALSE(FSource.GetConnection()->Connected());
    EXPECT_FALSE(FTarget.GetConnection()->Connected());
    ExpectLoggedOnCommands(*FForm, false);
    EXPECT_EQ(tree->topLevelItemCount(), 0);
    // Logoff also empties the schema lists and restores the plain page captions.
    EXPECT_EQ(Control<QComboBox>(FForm.get(), "cbbTargetSchema")->count(), 0);
    EXPECT_EQ(pages->tabText(0), "Source DB");
}

TEST_F(MainFormTest, CancelledLogonLeavesTheWindowLoggedOff) {
    test::WhenModalShown([](QWidget* modal) { Click(Control<QPushButton>(modal, "btCancel")); });
    // Cancel makes Logon() return false and leaves the caption without a connection suffix.
    EXPECT_FALSE(FForm->Logon());
    ExpectLoggedOnCommands(*FForm, false);
    EXPECT_EQ(FForm->windowTitle(), "Verrandel");
}

TEST_F(MainFormTest, ShownWithBothSidesConnectedItSkipsTheLogonDialog) {
    // Both connections are opened before the form exists. The start dialog is switched off so that
    // showing the form runs only the logon path.
    test::ConfigureMysql(*FSource.GetConnection(), Schema);
    test::ConfigureMysql(*FTarget.GetConnection(), Schema);
    FSource.GetConnection()->Connect();
    FTarget.GetConnection()->Connect();
    TAppSettings::SetShowLaunch(false);
    TMainForm form(&FSource, &FTarget);
    bool dialogShown = false;
    // The runner records whether it was asked for a dialog. The check below requires that it never
    // was.
    form.SetLogonDialogRunner([&dialogShown](TMainForm&) { return dialogShown = true; });
    form.show();
    // The logon runs after show() returns, so the caption is polled.
    EXPECT_TRUE(test::WaitUntil([&form]() { return form.windowTitle().startsWith("Verrandel -- Source"); }));
    EXPECT_FALSE(dialogShown);
    ExpectLoggedOnCommands(form, true);
}

TEST_F(MainFormTest, ClosingATabActivatesThePreviousOneAndTheFirstActivatesTheLast) {
    QMdiSubWindow* first = AddChild("first");
    AddChild("second");
    QMdiSubWindow* third = AddChild("third");
    // Closing the first and active tab must activate the last one, here "third".
    FForm->Pager().SetActivePage(0);
    ASSERT_EQ(FForm->Pager().ActivePage(), 0);
    first->close();
    ASSERT_TRUE(test::WaitUntil([this]() { return FForm->Pager().GetPageCount() == 2; }));
    EXPECT_EQ(FForm->findChild<QMdiArea*>("mdiChildren")->activeSubWindow(), third);

    AddChild("fourth");  // second, third, fourth; closing the middle one activates "second"
    // Index 1 is "third". Closing it must activate the tab before it, "second".
    FForm->Pager().SetActivePage(1);
    third->close();
    ASSERT_TRUE(test::WaitUntil([this]() { return FForm->Pager().GetPageCount() == 2; }));
    EXPECT_EQ(FForm->Pager().PageCaption(FForm->Pager().ActivePage()), "second");

    FForm->Pager().CloseAll();
    ASSERT_TRUE(test::WaitUntil([this]() { return FForm->Pager().GetPageCount() == 0; }));
    EXPECT_FALSE(Control<QTabBar>(FForm.get(), "pgcChild")->isVisible());
}

TEST_F(MainFormTest, RenameTabDialogTakesANonBlankNameForTabAndWindow) {
    AddChild("Target MySQL: Query");
    struct Case {
        const char* typed;
        const char* caption;
    };
    // Blank input keeps the old caption, and other input is trimmed. The tab text and the window
    // title must change together.
    const Case cases[] = {{"   ", "Target MySQL: Query"}, {"  orders  ", "orders"}};
    for (const auto& c : cases) {
        // Registered again in every iteration, before RenamePage opens the modal dialog.
        test::WhenModalShown([&c](QWidget* modal) {
            auto* dialog = qobject_cast<TRenameTabDlg*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Rename Tab Name");
            TypeInto(Control<QLineEdit>(dialog, "edtNewName"), c.typed);
            dialog->accept();
        });
        FForm->Pager().RenamePage(0);
        EXPECT_EQ(Control<QTabBar>(FForm.get(), "pgcChild")->tabText(0), c.caption);
        EXPECT_EQ(FForm->Pager().Pages().front()->widget()->windowTitle(), c.caption);
    }
}

TEST_F(MainFormTest, WindowMenuSwitchesBetweenSeparateWindowsAndTabs) {
    AddChild("a");
    AddChild("b");
    auto* area = FForm->findChild<QMdiArea*>("mdiChildren");
    Control<QAction>(FForm.get(), "actWindowTileVertical")->trigger();
    EXPECT_EQ(area->viewMode(), QMdiArea::SubWindowView);
    const auto pages = FForm->Pager().Pages();
    // The windows count as side by side when the first one's right edge is left of the second
    // one's left edge plus 2 pixels.
    EXPECT_LT(pages[0]->geometry().right(), pages[1]->geometry().left() + 2) << "side by side";
    Control<QAction>(FForm.get(), "actWindowArrange")->trigger();
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(Control<QTabBar>(FForm.get(), "pgcChild")->isVisible());
    // Closes only the active window, so one of the two remains.
    Control<QAction>(FForm.get(), "actWindowClose")->trigger();
    EXPECT_TRUE(test::WaitUntil([this]() { return FForm->Pager().GetPageCount() == 1; }));
}

TEST_F(MainFormTest, ACommandWithoutItsWindowSaysItIsNotAvailableYet) {
    // As in a build without the window that handles the command.
    RegisterGuiCommand("DatabaseInformation", nullptr);
    TBoxAnswer box;
    Control<QAction>(FForm.get(), "actDatabaseInformation")->trigger();
    EXPECT_EQ(box.Text(), "This command is not available yet.");
}

TEST_F(MainFormTest, StartDialogListsRecentSessionsAndStoresDoNotShowAtOnce) {
    // One recent table session is added, then the show-launch setting is reloaded so the dialog
    // reads the current store.
    TMruList("TableSessions").Add("/data/jobs/orders.uld");
    TAppSettings::LoadShowLaunch();
    TStartTaskDlg dialog(FForm.get());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Start a task - Verrandel");
    auto* menu = Control<QToolButton>(&dialog, "btnRecentTable")->menu();
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().front()->text(), "/data/jobs/orders.uld");
    test::SaveScreenshot(&dialog, "start_dialog");

    Click(Control<QCheckBox>(&dialog, "chkNotShowOnStart"));
    // Reloading from the store right after the click proves that the setting was written at once,
    // not when the dialog closed.
    TAppSettings::LoadShowLaunch();
    EXPECT_FALSE(TAppSettings::ShowLaunch()) << "stored at once";
    // Choosing a recent entry records the file and accepts the dialog.
    menu->actions().front()->trigger();
    EXPECT_EQ(dialog.ChosenFile(), "/data/jobs/orders.uld");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    TStartTaskDlg again(FForm.get());
    // A new dialog reads the stored choice back.
    EXPECT_TRUE(Control<QCheckBox>(&again, "chkNotShowOnStart")->isChecked());
    Click(Control<QCommandLinkButton>(&again, "lnkWizardSimilarTables"));
    EXPECT_EQ(again.ChosenAction(), "actTablesToTable");
}

TEST_F(MainFormTest, OpenSessionFindsTheFileOfItsKindTypedWithoutExtension) {
    const auto folder = test::ScratchDir(test::UniqueName("sessions"));
    // Two candidate files exist: the session file and an extensionless decoy named exactly as
    // typed. The one matching the dialog's filter must win.
    std::ofstream(folder / "orders.uls") << "[Load]\r\n";
    std::ofstream(folder / "orders") << "not a session";
    // Enabled by hand, since this test never logs on.
    Control<QAction>(FForm.get(), "actTablesToTableSession")->setEnabled(true);  // as after a logon
    std::string opened;
    RegisterGuiCommand("OpenSessionFile", [&opened](IWorkspace&, const std::string& file) { opened = file; });
    test::WhenModalShown([&folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->nameFilters(), QStringList{"Import Similar Tables Session File (*.uls)"});
        dialog->setDirectory(QString::fromStdString(folder.string()));
        // Finds the dialog's file name field by its object name. The ASSERT stops the callback if
        // that field is absent.
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        TypeInto(name, "orders");
        QTest::keyClick(name, Qt::Key_Return);
    });
    Control<QAction>(FForm.get(), "actTablesToTableSession")->trigger();
    EXPECT_EQ(opened, (folder / "orders.uls").string());
}

TEST_F(MainFormTest, AboutBoxNamesTheVersionAndTheLibrariesWithTheirLicences) {
    test::WhenModalShown([](QWidget* modal) {
        EXPECT_TRUE(Control<QLabel>(modal, "lblVersion")->text().contains("Verrandel 0."));
        const QString libraries = Control<QTextBrowser>(modal, "brwLibraries")->toPlainText();
        for (const char* name : {"Qt", "QScintilla", "MariaDB Connector/C", "libssh", "Nettle", "LGPL"}) {
            EXPECT_TRUE(libraries.contains(QLatin1String(name))) << name;
        }
        // Accepting ends the modal about box, so trigger() returns.
        qobject_cast<QDialog*>(modal)->accept();
    });
    Control<QAction>(FForm.get(), "actAbout")->trigger();
}

TEST_F(MainFormTest, ShowLogShowsTheInMemoryLog) {
    FForm->Log("a line for the log viewer");
    Control<QAction>(FForm.get(), "actShowLog")->trigger();
    auto* viewer = FForm->findChild<TTextViewForm*>("LogForm");
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->windowTitle(), "Log");
    // Log() entries appear with an "[info]" level and a tab before the text.
    EXPECT_TRUE(viewer->Text().contains("[info]\ta line for the log viewer"));
}

TEST_F(MainFormTest, HelpContentAndTheLogonHelpOpenOurPages) {
    Control<QAction>(FForm.get(), "actHelpContent")->trigger();
    ASSERT_NE(HelpBrowser(), nullptr);
    EXPECT_TRUE(HelpBrowser()->source().toString().endsWith("help/index.html"));
    EXPECT_FALSE(HelpBrowser()->toPlainText().isEmpty());
    TDBToDBLogonForm dialog(&FSource, &FTarget);
    Click(Control<QPushButton>(&dialog, "btnHelp"));
    // The logon dialog's Help opens the MySQL logon page in the same help browser.
    EXPECT_TRUE(HelpBrowser()->source().toString().endsWith("help/logon/mysql_logon.html"));
    test::SaveScreenshot(HelpBrowser()->window(), "help_viewer");
}

// The whole interactive run: the application's error log is exception.log beside the other
// settings, and "Open Exception File" shows that very file.
TEST(MainFormRunTest, ErrorsGoToExceptionLogWhichOpenExceptionFileShows) {
    // A scratch config directory makes the exception log land in a fresh place for this run.
    test::TScopedEnv config("XDG_CONFIG_HOME", test::ScratchDir(test::UniqueName("run")).string());
    QString shown;
    std::string logged;
    // The runner stands in for the main window loop, and its return value becomes the result of
    // app.Run().
    TDBToDB::SetGUIRunner([&](TDBToDB& app) {
        TMainForm form(app.SourceDBObjectFactory(), app.DestDBObjectFactory());
        form.SetAutoStart(false);
        form.show();
        TBoxAnswer box;
        // RunGuarded turns the thrown error into a message box, which box captures.
        RunGuarded(&form, []() { throw std::runtime_error("Lost connection to server during query"); });
        shown = box.Text();
        Control<QAction>(&form, "actOpenExceptionFile")->trigger();
        auto* viewer = form.findChild<TTextViewForm*>("ExceptionFileForm");
        // If the viewer is missing, logged stays empty and the final check fails.
        if (viewer != nullptr) {
            logged = viewer->Text().toStdString();
            // The viewer's title is the path of the exception log appender's file.
            EXPECT_EQ(viewer->windowTitle().toStdString(), app.ExceptionLogAppender()->FileName());
        }
        return 0;
    });
    {
        // The application lives in its own block, so it is destroyed before the runner is restored
        // and before the captured texts are checked.
        TDBToDB app({"/opt/verrandel-gui-test"});
        app.Initialize();
        EXPECT_EQ(app.Run(), 0);
    }
    // Puts back the normal runner so that later tests do not run this lambda.
    TDBToDB::SetGUIRunner(RunMainWindow, GuiUnavailableReason);
    EXPECT_EQ(shown, "Lost connection to server during query");
    // The same error must also reach the exception log as an "[error]" line.
    EXPECT_NE(logged.find("[error]\tLost connection to server during query"), std::string::npos) << logged;
}

}  // namespace
}  // namespace verrandel::ui
