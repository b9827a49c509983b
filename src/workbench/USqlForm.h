#pragma once
// The SQL window: an editor for SQL text, run against one database side, showing either the
// rows of a query in the result grid or the outcome of a script (rows affected, time, the first
// error in red). Statements run on a worker thread on the window's own session, so the window
// repaints and "Stop Execute" can cancel the statement on the server.
#include <QElapsedTimer>
#include <QWidget>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QStatusBar;
class QThread;
class QToolButton;
class QsciScintilla;

namespace verrandel {
class TDBDictionary;
class TDBObjectFactory;
class TMruList;
class TSqlRunner;
class TUniConnection;
struct TSqlRunResult;
}  // namespace verrandel

namespace verrandel::ui {

class IWorkspace;
class TQueryModel;
class TResultGrid;

class TSqlForm : public QWidget {
    Q_OBJECT
public:
    // The window works on its own session with the logon of `like` (copied, opened at the first
    // run); dbType names the database type ("Mysql", "Oracle").
    TSqlForm(const TUniConnection& like, const std::string& dbType, QWidget* parent = nullptr);
    ~TSqlForm() override;

    // The side's factory: its connection's logon and database type.
    static TSqlForm* ForFactory(TDBObjectFactory& factory, QWidget* parent = nullptr);
    // Where recent-list entries open (a new SQL window through the "OpenSqlFile" command, on the
    // source side when there is a source database); not owned. Without one an entry opens here.
    void SetWorkspace(IWorkspace* workspace);

    // Puts text into the editor. A text that starts with "select * from [" loses its first "["
    // and its first "]" (object-tree callers bracket names).
    void SetSqlText(const QString& text);
    QString SqlText() const;
    // Throws EFileError when the file cannot be read or written.
    void LoadSqlFile(const QString& fileName);
    void SaveSqlFile(const QString& fileName);
    // The editor's selection when there is one, else the whole text.
    QString TextToRun() const;

    // Runs the text to run. Returns at once; the run ends on the worker thread.
    void RunNow();
    // Runs, then shows the window as a centred modal dialog until it is closed.
    void RunAndShowModal();
    bool IsRunning() const { return FThread != nullptr; }
    // Cancels the statement that runs (the "Stop Execute" button).
    void StopExecute();

    TResultGrid* Grid() const { return FGrid; }
    QString InformationText() const;
    bool InformationIsError() const { return FError; }
    QString StatusText() const;
    // The recent list of SQL files (newest first).
    std::vector<std::string> RecentFiles() const;

signals:
    void RunFinished();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions();
    void BuildLayout();
    void OpenSqlFileDialog();
    void SaveSqlDialog();
    void FillRecentMenu();
    void OpenRecent(const std::string& fileName);
    void ShowInformation(const QString& text, bool error);
    void AppendInformation(const QString& text);
    void Progress(qint64 affectedTotal);
    void Finished(TSqlRunResult& result);
    void ChooseGridFont();
    void PasteToGrid();

    std::string FDBType;
    std::string FProviderName;
    std::unique_ptr<TSqlRunner> FRunner;
    std::unique_ptr<TDBDictionary> FDictionary;
    std::unique_ptr<TMruList> FMruList;
    IWorkspace* FWorkspace = nullptr;
    QThread* FThread = nullptr;
    QElapsedTimer FElapsed;
    bool FError = false;

    QsciScintilla* FEditor = nullptr;
    QStackedWidget* FResultPages = nullptr;
    TResultGrid* FGrid = nullptr;
    TQueryModel* FModel = nullptr;
    QPlainTextEdit* FInformation = nullptr;
    QStatusBar* FStatusBar = nullptr;
    QLabel* FStatusLabel = nullptr;
    QMenu* FRecentMenu = nullptr;
    QAction* FRunAction = nullptr;
    QAction* FStopAction = nullptr;
};

}  // namespace verrandel::ui
