/*
 * Implements the main window. The menus, toolbar and left-pane context menus all share QActions
 * made by CreateActions, which are later looked up by object name or taken from action lists; most
 * of them forward to RunGuiCommand with a command name and an argument. Two TDBFacade members wrap
 * the source and target object factories. Logging on goes through a replaceable dialog runner,
 * after which AfterLogon enables the logon-only commands, binds the two schema trees and retitles
 * the tabs and window. On the first show with auto-start set, a deferred FirstShow logs on and may
 * offer the start-task dialog.
 */
#include "ui/UMainForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/UApp.h"
#include "app/UAppSettings.h"
#include "app/UFileLogAppender.h"
#include "app/ULog.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "ui/UAboutBox.h"
#include "ui/UDBObjectView.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/UGuiErrors.h"
#include "ui/UHelpViewer.h"
#include "ui/UMDIPager.h"
#include "ui/UStartTaskDlg.h"
#include "ui/UTextViewForm.h"

namespace verrandel::ui {
namespace {

constexpr const char* kSource = "Source";
constexpr const char* kTarget = "Target";

// A file-dialog filter written "Description (*.ext)|*.ext" as Qt wants it.
QString QtFilter(const char* filter) {
    // "Sql File (*.sql)|*.sql" becomes "Sql File (*.sql)"; a text with no '|' is returned whole.
    const QString text = QString::fromLatin1(filter);
    return text.section(QLatin1Char('|'), 0, 0);
}

QString ChooseFile(QWidget* parent, const char* extension, const char* filter) {
    QFileDialog dialog(parent, QStringLiteral("Open"));
    dialog.setObjectName(QStringLiteral("dlgOpenFile"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The Qt file dialog is used instead of the platform's native one.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDefaultSuffix(QString::fromLatin1(extension));
    dialog.setNameFilter(QtFilter(filter));
    // Cancelling, or accepting with no selection, gives an empty string, which callers treat as
    // "do nothing".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

}  // namespace

bool TDBFacade::IsConnected() const {
    // A null factory or a null connection counts as not connected; otherwise the connection's own
    // state decides.
    return FFactory != nullptr && FFactory->GetConnection() != nullptr &&
           FFactory->GetConnection()->Connected();
}

bool TDBFacade::Logoff() {
    if (FFactory != nullptr) {
        // Success is judged by the state afterwards. With no factory this returns true; it returns
        // false while the connection still reports itself connected.
        FFactory->GetLogon()->Disconnect();
    }
    return !IsConnected();
}

std::string TDBFacade::GetDescription() const {
    // Empty while not connected or without a dictionary, so the caption then shows nothing after
    // the colon.
    if (!IsConnected() || FFactory->GetDictionary() == nullptr) {
        return {};
    }
    return FFactory->GetDictionary()->GetConnectionName();
}

std::string TDBFacade::GetTypeName() const {
    // Unlike GetDescription, this needs only a connection object, not a live connection.
    if (FFactory == nullptr || FFactory->GetConnection() == nullptr) {
        return {};
    }
    return FFactory->GetConnection()->ProviderName;
}

TMainForm::TMainForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent)
    : QMainWindow(parent), FSourceFacade(source), FTargetFacade(target) {
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Verrandel"));
    // The default runner shows the logon dialog over the two facades' factories and returns its
    // result; Logon treats false as cancelled. Replacing FLogonDialogRunner changes how Logon gets
    // that answer.
    FLogonDialogRunner = [](TMainForm& form) {
        TDBToDBLogonForm dialog(form.FSourceFacade.Factory(), form.FTargetFacade.Factory(), &form);
        return dialog.Execute();
    };
    // The actions must exist first. CreateMenus and CreateToolBar look them up or take the action
    // lists, and CreateLeftPane gives the tree menus the convert actions.
    CreateActions();
    CreateMenus();
    CreateToolBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    FDBPages = new QTabWidget(splitter);
    FDBPages->setObjectName(QStringLiteral("pgDBs"));
    FMdiArea = new QMdiArea(splitter);
    FMdiArea->setObjectName(QStringLiteral("mdiChildren"));
    FPager = new TMDIPager(FMdiArea);
    splitter->addWidget(FDBPages);
    splitter->addWidget(FMdiArea);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({260, 740});
    setCentralWidget(splitter);
    CreateLeftPane();
    statusBar()->setObjectName(QStringLiteral("sbMain"));
    resize(1000, 680);
    // Runs last because it touches FOpenSessionMenu and FLogon, both built above. It starts every
    // logon-only command disabled.
    SetLoggedOn(false);
}

TMainForm::~TMainForm() {
    // Windows destroyed along with the area during the form's destruction must not reach
    // PageClosed's bookkeeping, so the pager stops following them here.
    FPager->Detach();
}

QAction* TMainForm::NewAction(const char* name, const QString& caption, bool needsLogon,
                              std::function<void()> handler) {
    auto* action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    // Actions listed here follow SetLoggedOn; all others stay enabled.
    if (needsLogon) {
        FLoggedOnActions.push_back(action);
    }
    if (handler) {
        // The handler is moved into the slot and run through RunGuarded. With no handler the
        // action triggers nothing, as with the hidden ones.
        connect(action, &QAction::triggered, this,
                [this, handler = std::move(handler)]() { RunGuarded(this, handler); });
    }
    return action;
}

void TMainForm::RunCommand(const std::string& name, const std::string& argument) {
    RunGuarded(this, [&]() { RunGuiCommand(name, *this, argument); });
}

void TMainForm::CreateActions() {
    FLogon = NewAction("actLogon", QStringLiteral("Logon"), false, [this]() { Logon(); });
    FLogon->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    FLogoff = NewAction("actLogoff", QStringLiteral("Logoff"), true, [this]() { Logoff(); });
    FLogoff->setIcon(style()->standardIcon(QStyle::SP_DialogNoButton));

    struct TConvert {
        const char* action;
        const char* caption;
        const char* type;
        const char* sessionAction;
        const char* sessionCaption;
        const char* extension;
        const char* filter;
    };
    // One row per conversion: its wizard action and type name for NewWizard, and its session
    // action with the file extension and the open-dialog filter.
    static const TConvert kConverts[] = {
        {"actTableToTable", "Table To Table", "TableToTable", "actTableToTableSession",
         "Table To Table Session", "uld", "Import Table Session File (*.uld)|*.uld"},
        {"actQueryToTable", "Query To Table", "QueryToTable", "actQueryToTableSession",
         "Query To Table Session", "ulq", "Import Qeury Session File (*.ulq)|*.ulq"},
        {"actTablesToTable", "Similar Tables To 1 Table", "TableSetToTable", "actTablesToTableSession",
         "Similar Tables To 1 Table Session", "uls", "Import Similar Tables Session File (*.uls)|*.uls"},
        {"actTablesToTables", "Tables To Tables", "TableSetToTableSet", "actTablesToTablesSession",
         "Tables To Tables Session", "ula", "Import All Tables Session File (*.ula)|*.ula"},
    };
    for (const auto& c : kConverts) {
        // The type is copied into a std::string for the lambda. Extension and filter point into
        // the static table and stay valid for the life of the program.
        const std::string type = c.type;
        FConvertActions.push_back(NewAction(c.action, QString::fromLatin1(c.caption), true, [this, type]() {
            RunGuiCommand("NewWizard", *this, type);
            // After the wizard command, the main window is raised and activated.
            raise();
            activateWindow();
        }));
        const char* extension = c.extension;
        const char* filter = c.filter;
        FSessionActions.push_back(NewAction(c.sessionAction, QString::fromLatin1(c.sessionCaption), true,
                                            [this, extension, filter]() { OpenSession(extension, filter); }));
    }
    FQueryActions.push_back(NewAction("actQuerySource", QStringLiteral("Source DB Sql Query"), true,
                                      [this]() { RunGuiCommand("NewSqlWindow", *this, kSource); }));
    FQueryActions.push_back(NewAction("actQueryTarget", QStringLiteral("Target DB Sql Query"), true,
                                      [this]() { RunGuiCommand("NewSqlWindow", *this, kTarget); }));
    NewAction("actOpenSourceSql", QStringLiteral("Open Source Sql File"), true,
              [this]() { OpenSqlFile(kSource); });
    NewAction("actOpenTargetSql", QStringLiteral("Open Target Sql File"), true,
              [this]() { OpenSqlFile(kTarget); });
    NewAction("actSourceViewTableData", QStringLiteral("View Table Data"), true,
              [this]() { FSourceView->ViewTableData(); });
    NewAction("actTargetViewTableData", QStringLiteral("View Table Data"), true,
              [this]() { FTargetView->ViewTableData(); });
    NewAction("actCreateBatchFile", QStringLiteral("Create Batch File"), true,
              [this]() { RunGuiCommand("CreateBatchFile", *this, {}); });
    auto* exitAction = NewAction("actExit", QStringLiteral("Exit"), false, [this]() { close(); });
    exitAction->setShortcut(QKeySequence::Quit);
    NewAction("actDatabaseInformation", QStringLiteral("Database Information"), false,
              [this]() { RunGuiCommand("DatabaseInformation", *this, {}); });
    // Not built on this platform: present for the menu layout, never shown.
    for (const auto& [name, caption] :
         {std::pair{"actScheduledTasks", "Scheduled Tasks"}, std::pair{"actHomepage", "Homepage"},
          std::pair{"actSupportEmail", "Support Email"}, std::pair{"actCheckUpdate", "Check Update"}}) {
        // Made without a handler and hidden, yet still found by name in CreateMenus. A hidden
        // action shows in no menu.
        NewAction(name, QString::fromLatin1(caption), false)->setVisible(false);
    }
    NewAction("actHelpContent", QStringLiteral("Content"), false, [this]() {
        ShowHelpContent();
    })->setShortcut(QKeySequence::HelpContents);
    NewAction("actShowLog", QStringLiteral("Show Log"), false, [this]() { ShowLog(); });
    NewAction("actOpenExceptionFile", QStringLiteral("Open Exception File"), false,
              [this]() { OpenExceptionFile(); });
    NewAction("actAbout", QStringLiteral("About"), false, [this]() { ShowAbout(); });

    NewAction("actWindowArrange", QStringLiteral("Arrange"), false, [this]() { FPager->ShowAsTabs(); });
    NewAction("actWindowCascade", QStringLiteral("Cascade"), false, [this]() { FPager->Cascade(); });
    NewAction("actWindowClose", QStringLiteral("Close"), false, [this]() { FPager->CloseActive(); });
    NewAction("actWindowMinimizeAll", QStringLiteral("Minimize All"), false,
              [this]() { FPager->MinimizeAll(); });
    NewAction("actWindowTileHorizontal", QStringLiteral("Tile Horizontally"), false,
              [this]() { FPager->TileHorizontally(); });
    NewAction("actWindowTileVertical", QStringLiteral("Tile Vertically"), false,
              [this]() { FPager->TileVertically(); });
}

void TMainForm::CreateMenus() {
    // Looks an action up by its object name; every name used below is created in CreateActions.
    const auto action = [this](const char* name) { return findChild<QAction*>(QString::fromLatin1(name)); };
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    for (QAction* a : FConvertActions) {
        file->addAction(a);
    }
    file->addSeparator();
    for (const char* name : {"actQuerySource", "actQueryTarget", "actOpenSourceSql", "actOpenTargetSql"}) {
        file->addAction(action(name));
    }
    file->addSeparator();
    // Kept in a member so that SetLoggedOn can disable the whole submenu while logged off.
    FOpenSessionMenu = file->addMenu(QStringLiteral("Open Session"));
    FOpenSessionMenu->setObjectName(QStringLiteral("mnuOpenSession"));
    for (QAction* a : FSessionActions) {
        FOpenSessionMenu->addAction(a);
    }
    file->addSeparator();
    file->addAction(action("actExit"));

    QMenu* database = menuBar()->addMenu(QStringLiteral("&Database"));
    database->setObjectName(QStringLiteral("mnuDatabase"));
    database->addAction(FLogon);
    database->addAction(FLogoff);
    database->addSeparator();
    database->addAction(action("actDatabaseInformation"));

    QMenu* tools = menuBar()->addMenu(QStringLiteral("&Tools"));
    tools->setObjectName(QStringLiteral("mnuTools"));
    tools->addAction(action("actCreateBatchFile"));
    tools->addAction(action("actScheduledTasks"));

    QMenu* window = menuBar()->addMenu(QStringLiteral("&Window"));
    window->setObjectName(QStringLiteral("mnuWindow"));
    for (const char* name : {"actWindowArrange", "actWindowCascade", "actWindowClose", "actWindowMinimizeAll",
                             "actWindowTileHorizontal", "actWindowTileVertical"}) {
        window->addAction(action(name));
    }

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    for (const char* name : {"actHelpContent", "actShowLog", "actOpenExceptionFile", "actHomepage",
                             "actSupportEmail", "actCheckUpdate"}) {
        help->addAction(action(name));
    }
    help->addSeparator();
    help->addAction(action("actAbout"));
}

QToolButton* TMainForm::NewDropDown(const char* name, const QString& hint,
                                    const std::vector<QAction*>& actions) {
    auto* menu = new QMenu(this);
    menu->setObjectName(QString::fromLatin1(name) + QStringLiteral("Menu"));
    for (QAction* a : actions) {
        menu->addAction(a);
    }
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setMenu(menu);
    // InstantPopup makes any click open the menu rather than trigger an action.
    button->setPopupMode(QToolButton::InstantPopup);
    button->setToolTip(hint);
    button->setText(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The drop-down is enabled only while logged on, like the actions it lists.
    FLoggedOnWidgets.push_back(button);
    return button;
}

void TMainForm::CreateToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("Main"));
    bar->setObjectName(QStringLiteral("tlbMain"));
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setMovable(false);
    bar->addAction(FLogon);
    // The toolbar makes one button per action; the name lets that button be found like the other
    // controls.
    bar->widgetForAction(FLogon)->setObjectName(QStringLiteral("btnLogon"));
    bar->addAction(FLogoff);
    bar->widgetForAction(FLogoff)->setObjectName(QStringLiteral("btnLogoff"));
    bar->addSeparator();
    const auto icon = [this](QStyle::StandardPixmap pixmap) { return style()->standardIcon(pixmap); };
    bar->addWidget(NewDropDown("btnExport", QStringLiteral("Import"), FConvertActions));
    bar->addWidget(NewDropDown("btnQuery", QStringLiteral("Sql Query"), FQueryActions));
    bar->addWidget(NewDropDown("btnSession", QStringLiteral("Open Session File"), FSessionActions));
    // The drop-downs are found again by the names just given to them, so their icons can be set.
    findChild<QToolButton*>(QStringLiteral("btnExport"))->setIcon(icon(QStyle::SP_ArrowForward));
    findChild<QToolButton*>(QStringLiteral("btnQuery"))->setIcon(icon(QStyle::SP_FileDialogContentsView));
    findChild<QToolButton*>(QStringLiteral("btnSession"))->setIcon(icon(QStyle::SP_DialogOpenButton));
    bar->addSeparator();
    auto* tasks = new QToolButton(this);
    tasks->setObjectName(QStringLiteral("btnTaskList"));
    tasks->setText(QStringLiteral("Select Task"));
    tasks->setIcon(icon(QStyle::SP_FileDialogListView));
    tasks->setToolTip(QStringLiteral("Select Task"));
    tasks->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(tasks, &QToolButton::clicked, this, [this]() { ShowStartDialog(); });
    FLoggedOnWidgets.push_back(tasks);
    bar->addWidget(tasks);
}

void TMainForm::CreateLeftPane() {
    // Builds one schema page, a "Schema" label and combo above a tree, and adds it as a tab. The
    // three controls are handed back through the reference parameters.
    const auto page = [this](const char* pageName, const QString& caption, const char* labelName,
                             const char* comboName, const char* treeName, QLabel*& label, QComboBox*& combo,
                             QTreeWidget*& tree) {
        auto* widget = new QWidget(FDBPages);
        widget->setObjectName(QString::fromLatin1(pageName));
        auto* layout = new QVBoxLayout(widget);
        auto* row = new QHBoxLayout;
        label = new QLabel(QStringLiteral("Schema"), widget);
        label->setObjectName(QString::fromLatin1(labelName));
        combo = new QComboBox(widget);
        combo->setObjectName(QString::fromLatin1(comboName));
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(12);
        label->setBuddy(combo);
        row->addWidget(label);
        row->addWidget(combo, 1);
        layout->addLayout(row);
        tree = new QTreeWidget(widget);
        tree->setObjectName(QString::fromLatin1(treeName));
        layout->addWidget(tree, 1);
        FDBPages->addTab(widget, caption);
        return widget;
    };
    QLabel* sourceLabel = nullptr;
    QLabel* targetLabel = nullptr;
    QComboBox* sourceCombo = nullptr;
    QComboBox* targetCombo = nullptr;
    QTreeWidget* sourceTree = nullptr;
    QTreeWidget* targetTree = nullptr;
    FSourcePage = page("tsSourceDB", QStringLiteral("Source DB"), "lblSourceSchema", "cbbSourceSchema",
                       "tvSourceDB", sourceLabel, sourceCombo, sourceTree);
    FTargetPage = page("tsTargetDB", QStringLiteral("Target DB"), "lblTargetSchema", "cbbTargetSchema",
                       "tvTargetDB", targetLabel, targetCombo, targetTree);
    // Both tree menus list the same convert actions, so their enabled state follows SetLoggedOn.
    const auto treeMenu = [this](const char* name) {
        auto* menu = new QMenu(this);
        menu->setObjectName(QString::fromLatin1(name));
        for (QAction* a : FConvertActions) {
            menu->addAction(a);
        }
        return menu;
    };
    FSourceTreeMenu = treeMenu("pmSourceDB");
    FTargetTreeMenu = treeMenu("pmTargetDB");
    // Each view gets its side name, controls and menu; it binds to a factory only in AfterLogon.
    FSourceView = new TDBObjectView(kSource, sourceTree, sourceLabel, sourceCombo, FSourceTreeMenu, *this);
    FTargetView = new TDBObjectView(kTarget, targetTree, targetLabel, targetCombo, FTargetTreeMenu, *this);
}

void TMainForm::SetLoggedOn(bool value) {
    FLoggedOn = value;
    for (QAction* a : FLoggedOnActions) {
        a->setEnabled(value);
    }
    for (QWidget* w : FLoggedOnWidgets) {
        w->setEnabled(value);
    }
    FOpenSessionMenu->setEnabled(value);
    // Logon is the one action that is enabled only while logged off.
    FLogon->setEnabled(!value);
}

bool TMainForm::IsLoggedOn(const std::string& side) const {
    if (side == kSource) {
        return FSourceFacade.IsConnected();
    }
    if (side == kTarget) {
        return FTargetFacade.IsConnected();
    }
    // Any side name other than "Source" or "Target" counts as not logged on.
    return false;
}

bool TMainForm::IsLoggedOnBoth() const {
    return FSourceFacade.IsConnected() && FTargetFacade.IsConnected();
}

bool TMainForm::Logon() {
    // With no runner, or a cancelled or failed dialog, the form stays unchanged and the call
    // returns false.
    if (!FLogonDialogRunner || !FLogonDialogRunner(*this)) {
        return false;
    }
    AfterLogon();
    return true;
}

void TMainForm::AfterLogon() {
    SetLoggedOn(true);
    // Each bind is guarded separately, so a failure on the source side still lets the target tree
    // be filled.
    RunGuarded(this, [this]() { FSourceView->Bind(FSourceFacade.Factory()); });
    RunGuarded(this, [this]() { FTargetView->Bind(FTargetFacade.Factory()); });
    // A source of type T shows "T (Source)" on its tab; Logoff restores "Source DB".
    FDBPages->setTabText(FDBPages->indexOf(FSourcePage),
                         QString::fromStdString(FSourceFacade.GetTypeName() + " (Source)"));
    FDBPages->setTabText(FDBPages->indexOf(FTargetPage),
                         QString::fromStdString(FTargetFacade.GetTypeName() + " (Target)"));
    UpdateCaption();
}

void TMainForm::UpdateCaption() {
    if (!FLoggedOn) {
        setWindowTitle(QStringLiteral("Verrandel -- Not Logged On"));
        return;
    }
    // Types S and T with descriptions a and b give "... -- Source S: a  Target T: b".
    setWindowTitle(QString::fromStdString(
        "Verrandel -- Source " + FSourceFacade.GetTypeName() + ": " + FSourceFacade.GetDescription() +
        "  Target " + FTargetFacade.GetTypeName() + ": " + FTargetFacade.GetDescription()));
}

void TMainForm::Logoff() {
    // This short-circuits: if the source is still connected after its logoff, the target is not
    // logged off and the form keeps its logged-on state.
    if (!FSourceFacade.Logoff() || !FTargetFacade.Logoff()) {
        return;
    }
    SetLoggedOn(false);
    FSourceView->Clear();
    FTargetView->Clear();
    FDBPages->setTabText(FDBPages->indexOf(FSourcePage), QStringLiteral("Source DB"));
    FDBPages->setTabText(FDBPages->indexOf(FTargetPage), QStringLiteral("Target DB"));
    UpdateCaption();
    // Child windows are asked to close last; a window that refuses stays open after the logoff.
    FPager->CloseAll();
}

void TMainForm::AddChildWindow(QWidget* child, const QString& caption) {
    try {
        // An exception from opening is shown as a system error instead of leaving this call.
        FPager->Open(child, caption);
    } catch (const std::exception& e) {
        ShowSystemError(this, e.what());
    }
}

void TMainForm::Log(const std::string& line) {
    TLog::Global().Info(line);
}

void TMainForm::OpenSession(const char* extension, const char* filter) {
    const QString file = ChooseFile(this, extension, filter);
    if (file.isEmpty()) {
        return;
    }
    // The chosen path is the command's argument; afterwards the window is brought forward, as
    // after a new wizard.
    RunGuiCommand("OpenSessionFile", *this, file.toStdString());
    raise();
    activateWindow();
}

void TMainForm::OpenSqlFile(const std::string& side) {
    const QString file = ChooseFile(this, "sql", "Sql File (*.sql)|*.sql");
    if (!file.isEmpty()) {
        // Side and path are joined by a tab, e.g. "Target\t/data/load.sql".
        RunGuiCommand("OpenSqlFile", *this, side + "\t" + file.toStdString());
    }
}

void TMainForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only the first show counts; later shows do nothing here.
    if (!FShownOnce) {
        FShownOnce = true;
        if (FAutoStart) {
            // The zero timer lets the show finish before FirstShow opens any dialog, and FirstShow
            // then runs through RunGuarded.
            QTimer::singleShot(0, this, [this]() { RunGuarded(this, [this]() { FirstShow(); }); });
        }
    }
}

void TMainForm::FirstShow() {
    // When both factories are already connected, the logon dialog is skipped and only the trees
    // and captions are set up.
    if (IsLoggedOnBoth()) {
        AfterLogon();
    } else {
        Logon();
    }
    // The start dialog follows only when both sides are connected after the logon, the setting
    // asks for it, and it has not been shown yet, for example from the toolbar.
    if (IsLoggedOnBoth() && TAppSettings::ShowLaunch() && !FStartDialogShown) {
        ShowStartDialog();
    }
}

void TMainForm::ShowStartDialog() {
    FStartDialogShown = true;
    TStartTaskDlg dialog(this);
    dialog.exec();
    // A chosen session file takes precedence over a chosen action. The action is found by its
    // object name and triggered like a menu click.
    if (!dialog.ChosenFile().empty()) {
        RunGuiCommand("OpenSessionFile", *this, dialog.ChosenFile());
        raise();
        activateWindow();
    } else if (!dialog.ChosenAction().empty()) {
        if (auto* action = findChild<QAction*>(QString::fromStdString(dialog.ChosenAction()))) {
            action->trigger();
        }
    }
}

void TMainForm::closeEvent(QCloseEvent* event) {
    // If any child refuses to close, the main window stays open; the children that agreed are
    // already closed.
    if (!FPager->CloseAll()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TMainForm::ShowLog() {
    auto* viewer =
        new TTextViewForm(QStringLiteral("Log"), QString::fromStdString(TDebugHelper::GetLogText()), this);
    viewer->setObjectName(QStringLiteral("LogForm"));
    viewer->show();
}

void TMainForm::OpenExceptionFile() {
    std::string file;
    if (GApplication != nullptr && GApplication->ExceptionLogAppender() != nullptr) {
        file = GApplication->ExceptionLogAppender()->FileName();
    } else {
        // Without an exception appender, the file name is built from the application's data folder
        // and "exception.log".
        file = GetAppDataFolder(TApp::AppNameFromPath(QApplication::applicationFilePath().toStdString())) +
               "exception.log";
    }
    // The viewer is parented to this form and shown without blocking it.
    auto* viewer = TTextViewForm::FromFile(file, this);
    viewer->setObjectName(QStringLiteral("ExceptionFileForm"));
    viewer->show();
}

void TMainForm::ShowHelpContent() {
    ShowHelpTopic(this, "index.html");
}

void TMainForm::ShowAbout() {
    TAboutBox box(this);
    box.exec();
}

}  // namespace verrandel::ui
