/*
 * The SQL window's widget: it builds the actions and the layout (toolbar, editor above a stacked
 * page of result grid or information text, status bar), loads and saves SQL files with a recent
 * list, and runs the text. RunNow fills placeholders on the GUI thread, then hands the text to
 * TSqlRunner on a QThread. Runner progress is posted back to the GUI thread, and the thread's
 * finished signal calls Finished, which shows either the open query in the grid or the affected
 * total and any error. FThread is non-null only while a run is active: it blocks a second run, and
 * the destructor and closeEvent cancel and wait on it.
 */
#include "workbench/USqlForm.h"

#include <Qsci/qsciscintilla.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/UGlobals.h"
#include "app/ULog.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "session/UMruList.h"
#include "ui/UGuiCommands.h"
#include "ui/UGuiUserPrompt.h"
#include "ui/UResultGrid.h"
#include "ui/USqlEditor.h"
#include "workbench/UDefinedValuesParser.h"
#include "workbench/USqlRunner.h"

namespace verrandel::ui {
namespace {

// The action is a child of owner, so Qt deletes it with owner; the object name is what findChild
// looks it up by in BuildLayout.
QAction* NewAction(QWidget* owner, const char* name, const QString& caption, const QString& hint) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

// Milliseconds as seconds with three decimals, e.g. 1234 gives "1.234".
QString SecondsText(qint64 milliseconds) {
    return QString::number(static_cast<double>(milliseconds) / 1000.0, 'f', 3);
}

}  // namespace

TSqlForm::TSqlForm(const TUniConnection& like, const std::string& dbType, QWidget* parent)
    : QWidget(parent),
      FDBType(dbType),
      FProviderName(like.ProviderName),
      FMruList(std::make_unique<TMruList>("SqlFileList")) {
    setObjectName(QStringLiteral("SqlForm"));
    setWindowTitle(QStringLiteral("Query"));
    // The window never shares the side's connection: it gets a closed copy of the logon, opened by
    // the runner at the first run.
    std::unique_ptr<TUniConnection> connection = TSqlRunner::CopyConnection(like);
    // connection.get() must be taken here, before the next line moves the connection into the
    // runner; the dictionary is built before the runner because the runner keeps its pointer.
    FDictionary = TDBObjectFactory::CreateDictionary(connection.get());
    FRunner = std::make_unique<TSqlRunner>(std::move(connection), FDictionary.get());
    // OnProgress is called on the worker thread, so the queued invokeMethod posts Progress to this
    // widget's thread instead of touching widgets from the worker.
    FRunner->OnProgress = [this](int64_t affected) {
        QMetaObject::invokeMethod(
            this, [this, affected]() { Progress(affected); }, Qt::QueuedConnection);
    };
    // BuildActions must come first: BuildLayout finds the actions by object name, and would get
    // null pointers otherwise.
    BuildActions();
    BuildLayout();
}

TSqlForm::~TSqlForm() {
    // A run still active is cancelled and waited for, so the worker stops using FRunner before the
    // members are destroyed; the thread is deleted here because its queued deleteLater may never
    // be processed.
    if (FThread != nullptr) {
        FRunner->Cancel();
        FThread->wait();
        delete FThread;
    }
    // FModel is a child widget, deleted by the QWidget destructor only after the unique_ptr
    // members (FRunner and its connection) are gone, so its query is dropped here first.
    FModel->SetQuery(nullptr);  // the query goes before the runner's connection
}

TSqlForm* TSqlForm::ForFactory(TDBObjectFactory& factory, QWidget* parent) {
    TUniConnection* connection = factory.GetConnection();
    // Without a live connection there is no logon to copy, so no window is made.
    if (connection == nullptr) {
        throw EVerrandelError("The database is not connected.");
    }
    return new TSqlForm(*connection, factory.GetDBType(), parent);
}

void TSqlForm::SetWorkspace(IWorkspace* workspace) {
    FWorkspace = workspace;
}

void TSqlForm::BuildActions() {
    auto* open =
        NewAction(this, "actOpenSqlFile", QStringLiteral("Open Sql File"), QStringLiteral("Open Sql File"));
    open->setShortcut(QKeySequence::Open);
    connect(open, &QAction::triggered, this, &TSqlForm::OpenSqlFileDialog);
    auto* save = NewAction(this, "actSaveSql", QStringLiteral("Save Sql"), QStringLiteral("Save Sql"));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, &TSqlForm::SaveSqlDialog);
    auto* clear = NewAction(this, "actClear", QStringLiteral("Clear"), QStringLiteral("Clear Text"));
    connect(clear, &QAction::triggered, this, [this]() { FEditor->clear(); });
    FRunAction = NewAction(this, "actRun", QStringLiteral("Run"), QStringLiteral("Execute"));
    // F8 and F5 both run; WidgetWithChildrenShortcut limits them to focus inside this window, so
    // each open SQL window answers only its own keys.
    FRunAction->setShortcuts({QKeySequence(Qt::Key_F8), QKeySequence(Qt::Key_F5)});
    FRunAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(FRunAction, &QAction::triggered, this, &TSqlForm::RunNow);
    FStopAction =
        NewAction(this, "actStopExecute", QStringLiteral("Stop Execute"), QStringLiteral("Stop Fetch"));
    // Stop is enabled only between RunNow and Finished.
    FStopAction->setEnabled(false);
    connect(FStopAction, &QAction::triggered, this, &TSqlForm::StopExecute);
    auto* wrap = NewAction(this, "actWordWrap", QStringLiteral("Word Wrap"), QStringLiteral("Word Wrap"));
    wrap->setCheckable(true);
    connect(wrap, &QAction::toggled, this, [this](bool on) {
        FEditor->setWrapMode(on ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    });
    // Adding the actions to the widget makes their shortcuts active even where no button shows
    // them.
    for (QAction* action : {open, save, clear, FRunAction, FStopAction, wrap}) {
        addAction(action);
    }
}

void TSqlForm::BuildLayout() {
    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tbSql"));
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* openButton = new QToolButton(toolBar);
    openButton->setObjectName(QStringLiteral("btnOpenSqlFile"));
    openButton->setDefaultAction(findChild<QAction*>(QStringLiteral("actOpenSqlFile")));
    // MenuButtonPopup: a click on the button opens a file, the arrow shows the recent menu.
    openButton->setPopupMode(QToolButton::MenuButtonPopup);
    FRecentMenu = new QMenu(openButton);
    FRecentMenu->setObjectName(QStringLiteral("mnuSqlFileList"));
    // The recent menu is refilled each time it is about to show, so it always reflects the current
    // list.
    connect(FRecentMenu, &QMenu::aboutToShow, this, &TSqlForm::FillRecentMenu);
    openButton->setMenu(FRecentMenu);
    toolBar->addWidget(openButton);
    for (const char* name : {"actSaveSql", "actClear", "actRun", "actStopExecute", "actWordWrap"}) {
        QAction* action = findChild<QAction*>(QString::fromLatin1(name));
        toolBar->addAction(action);
        if (QWidget* button = toolBar->widgetForAction(action)) {
            // Each toolbar button takes its action's name with "act" replaced by "btn", e.g.
            // "actRun" becomes "btnRun".
            button->setObjectName(QString::fromLatin1(name).replace(0, 3, QStringLiteral("btn")));
        }
    }

    FEditor = new QsciScintilla(this);
    FEditor->setObjectName(QStringLiteral("synSql"));
    SetUpSqlEditor(FEditor, false);
    FEditor->setMarginLineNumbers(0, true);
    FEditor->setMarginWidth(0, QStringLiteral("0000"));
    FEditor->setWrapMode(QsciScintilla::WrapNone);

    FModel = new TQueryModel(this);
    FGrid = new TResultGrid(this);
    FGrid->setObjectName(QStringLiteral("grdResult"));
    FGrid->SetModel(FModel);
    auto* font = NewAction(FGrid, "actGridFont", QStringLiteral("Font"), QStringLiteral("Font"));
    connect(font, &QAction::triggered, this, &TSqlForm::ChooseGridFont);
    auto* paste =
        NewAction(FGrid, "actPasteToGrid", QStringLiteral("Paste"), QStringLiteral("Paste To Grid"));
    connect(paste, &QAction::triggered, this, &TSqlForm::PasteToGrid);
    // The font action goes before the grid's first existing action; when the grid has none,
    // value(0) gives null and insertAction appends it.
    FGrid->insertAction(FGrid->actions().value(0), font);
    FGrid->addAction(paste);

    FInformation = new QPlainTextEdit(this);
    FInformation->setObjectName(QStringLiteral("memInformation"));
    FInformation->setReadOnly(true);
    FResultPages = new QStackedWidget(this);
    FResultPages->setObjectName(QStringLiteral("pnlResult"));
    FResultPages->addWidget(FGrid);
    FResultPages->addWidget(FInformation);
    // The information page shows until a run returns a query.
    FResultPages->setCurrentWidget(FInformation);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splSql"));
    splitter->addWidget(FEditor);
    splitter->addWidget(FResultPages);
    // Editor and results share the height 2 to 3.
    splitter->setStretchFactor(0, 2);
    splitter->setStretchFactor(1, 3);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusBar->setSizeGripEnabled(false);
    FStatusLabel = new QLabel(FStatusBar);
    FStatusLabel->setObjectName(QStringLiteral("lblStatus"));
    FStatusBar->addWidget(FStatusLabel, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(splitter, 1);
    layout->addWidget(FStatusBar);
    resize(800, 600);
}

void TSqlForm::SetSqlText(const QString& text) {
    QString put = text;
    // Access keeps its brackets. Example: "select * from [Orders] o" becomes "select * from Orders
    // o"; the "]" removed is the first one after the removed "[", and the "[" is always found
    // because of the startsWith test.
    if (!SameText(FDBType, "Access") && put.startsWith(QStringLiteral("select * from ["))) {
        const qsizetype open = put.indexOf(QLatin1Char('['));
        put.remove(open, 1);
        const qsizetype close = put.indexOf(QLatin1Char(']'));
        if (close >= 0) {
            put.remove(close, 1);
        }
    }
    FEditor->setText(put);
}

QString TSqlForm::SqlText() const {
    return FEditor->text();
}

QString TSqlForm::TextToRun() const {
    return FEditor->hasSelectedText() ? FEditor->selectedText() : FEditor->text();
}

void TSqlForm::LoadSqlFile(const QString& fileName) {
    FEditor->setText(QString::fromStdString(ReadTextFile(fileName.toStdString())));
}

void TSqlForm::SaveSqlFile(const QString& fileName) {
    const std::string text = FEditor->text().toStdString();
    WriteFileAtomic(fileName.toStdString(), text, 0644);
}

std::vector<std::string> TSqlForm::RecentFiles() const {
    return FMruList->Items();
}

void TSqlForm::OpenSqlFileDialog() {
    const QString fileName = QFileDialog::getOpenFileName(this, QStringLiteral("Open Sql File"), {},
                                                          QStringLiteral("Sql file (*.sql)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty()) {
        return;
    }
    try {
        LoadSqlFile(fileName);
        // The file enters the recent list only after it was read; a failed read leaves the list as
        // it was.
        FMruList->Add(fileName.toStdString());
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

void TSqlForm::SaveSqlDialog() {
    // An empty editor has nothing to save, so no dialog is shown.
    if (FEditor->text().isEmpty()) {
        return;
    }
    QFileDialog dialog(this, QStringLiteral("Save Sql"), {}, QStringLiteral("Sql file (*.sql)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets ".sql".
    dialog.setDefaultSuffix(QStringLiteral("sql"));
    dialog.setObjectName(QStringLiteral("dlgSaveSql"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    const QString fileName = dialog.selectedFiles().first();
    try {
        SaveSqlFile(fileName);
        FMruList->Add(fileName.toStdString());
        QMessageBox::information(this, windowTitle(), QStringLiteral("Sql File \"%1\" Saved").arg(fileName));
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

void TSqlForm::FillRecentMenu() {
    FRecentMenu->clear();
    for (const std::string& item : FMruList->Items()) {
        QAction* entry = FRecentMenu->addAction(QString::fromStdString(item));
        // The lambda keeps its own copy of the file name, since the list returned by Items() is
        // gone once the loop ends.
        connect(entry, &QAction::triggered, this, [this, item]() { OpenRecent(item); });
    }
}

void TSqlForm::OpenRecent(const std::string& fileName) {
    try {
        // The entry moves into the list before opening, so it stays there even when opening fails.
        FMruList->Add(fileName);
        if (FWorkspace != nullptr) {
            // The source side when there is a source database, else the target.
            const bool source = GSourceDBObjectFactory != nullptr &&
                                GSourceDBObjectFactory->GetConnection() != nullptr &&
                                GSourceDBObjectFactory->GetConnection()->Connected();
            // The command's argument is the side and the file name separated by a tab, e.g.
            // "Source\tC:\q.sql".
            RunGuiCommand("OpenSqlFile", *FWorkspace,
                          std::string(source ? "Source" : "Target") + "\t" + fileName);
        } else {
            LoadSqlFile(QString::fromStdString(fileName));
        }
    } catch (const std::exception& e) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

QString TSqlForm::InformationText() const {
    return FInformation->toPlainText();
}

QString TSqlForm::StatusText() const {
    return FStatusLabel->text();
}

void TSqlForm::ShowInformation(const QString& text, bool error) {
    FError = error;
    QPalette palette = FInformation->palette();
    // Error text is red; otherwise the text takes the palette's window text colour, undoing an
    // earlier red.
    palette.setColor(QPalette::Text, error ? Qt::red : palette.color(QPalette::WindowText));
    FInformation->setPalette(palette);
    FInformation->setPlainText(text);
    FResultPages->setCurrentWidget(FInformation);
}

void TSqlForm::AppendInformation(const QString& text) {
    FInformation->appendPlainText(text);
}

void TSqlForm::RunNow() {
    // One run at a time: a Run pressed during a run does nothing.
    if (FThread != nullptr) {
        return;
    }
    // The timer starts before the macro questions, so the elapsed time shown includes the time
    // spent answering them.
    FElapsed.start();
    FStatusLabel->clear();
    ShowInformation(QStringLiteral("Executing..."), false);
    std::string text = TextToRun().toStdString();
    // The log gets the text as typed, before any placeholder is filled.
    TLog::Global().Debug(text);
    // Placeholders are filled on the GUI thread: the macros ask the person.
    TGuiUserPrompt prompt(this);
    TDefinedValuesParser parser(&prompt);
    // Backslash escapes in quotes are honoured only for the MySQL provider, so "'a\'&b'" is a
    // single literal there.
    parser.BackslashEscapes = SameText(FProviderName, "MySQL");
    parser.SetText(&text);
    parser.Apply();
    // The previous result's query is released before the worker starts using the same session.
    FModel->SetQuery(nullptr);
    FRunAction->setEnabled(false);
    FStopAction->setEnabled(true);
    FEditor->viewport()->setCursor(Qt::WaitCursor);
    // The result is shared by the worker and the finished handler; the shared_ptr keeps it alive
    // until both have run, and the text is captured by value for the thread.
    auto result = std::make_shared<TSqlRunResult>();
    TSqlRunner* runner = FRunner.get();
    FThread = QThread::create([runner, text, result]() { *result = runner->Run(text); });
    FThread->setObjectName(QStringLiteral("SqlRun"));
    // finished is emitted on the worker thread; connected with this as context, the lambda runs on
    // the GUI thread. FThread is cleared before Finished so IsRunning is false in RunFinished
    // handlers, and deleteLater is used because the thread object is emitting the signal.
    connect(FThread, &QThread::finished, this, [this, result]() {
        FThread->deleteLater();
        FThread = nullptr;
        Finished(*result);
    });
    FThread->start();
}

void TSqlForm::Progress(qint64 affectedTotal) {
    // A progress event queued before the run ended must not overwrite the outcome that Finished
    // has already shown.
    if (FThread != nullptr) {
        FInformation->setPlainText(QStringLiteral("Executing... %1 Affected").arg(affectedTotal));
    }
}

void TSqlForm::Finished(TSqlRunResult& result) {
    FRunAction->setEnabled(true);
    FStopAction->setEnabled(false);
    FEditor->viewport()->setCursor(Qt::IBeamCursor);
    const qint64 elapsed = FElapsed.elapsed();
    // A query shows in the grid, with a status such as "120 record(s)  0.250 second(s)"; the
    // record part appears only when rows were counted.
    if (result.Query) {
        FModel->SetQuery(std::move(result.Query));
        FResultPages->setCurrentWidget(FGrid);
        FGrid->FitColumns();
        QString status;
        if (result.RecordCounted) {
            status = QStringLiteral("%1 record(s)  ").arg(result.RecordCount);
        }
        FStatusLabel->setText(status + SecondsText(elapsed) + QStringLiteral(" second(s)"));
    } else {
        QString text;
        if (!result.Error.empty()) {
            text = QString::fromStdString(result.Error) + QStringLiteral("\n\n");
        }
        text +=
            QStringLiteral("%1 Affected\n%2 seconds. ").arg(result.AffectedTotal).arg(SecondsText(elapsed));
        ShowInformation(text, !result.Error.empty());
    }
    emit RunFinished();
}

void TSqlForm::StopExecute() {
    // Cancel is asked only while a worker runs.
    if (FThread != nullptr) {
        FRunner->Cancel();
    }
}

void TSqlForm::RunAndShowModal() {
    QDialog dialog(parentWidget());
    dialog.setWindowTitle(windowTitle());
    dialog.setObjectName(QStringLiteral("SqlFormDialog"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The form is lent to the dialog while it is open and given back to its old parent once the
    // dialog closes.
    QWidget* oldParent = parentWidget();
    layout->addWidget(this);
    dialog.resize(900, 650);
    // The run starts before exec, so the dialog opens while the statement runs and shows its
    // outcome when done.
    RunNow();
    dialog.exec();
    layout->removeWidget(this);
    setParent(oldParent);
}

void TSqlForm::ChooseGridFont() {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, FGrid->font(), this, QStringLiteral("Font"));
    if (ok) {
        FGrid->setFont(font);
        // Rows are made as high as the new font plus 6 pixels, so large fonts are not clipped.
        FGrid->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 6);
    }
}

void TSqlForm::PasteToGrid() {
    // The grid shows rows read from the server; it does not write them back, so a pasted value
    // would look stored while it is not.
    QMessageBox::information(
        this, windowTitle(),
        QStringLiteral("The result grid is read-only: change rows with an UPDATE statement."));
}

void TSqlForm::closeEvent(QCloseEvent* event) {
    // Closing waits for the worker after cancelling it; FThread is cleared later by the finished
    // handler.
    if (FThread != nullptr) {
        FRunner->Cancel();
        FThread->wait();
    }
    event->accept();
}

}  // namespace verrandel::ui
