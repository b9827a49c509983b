#pragma once
// The main window: logs on to the source and target databases, shows both as object trees,
// starts the conversion wizards and the open-session commands, opens SQL windows as tabbed
// child windows, and leads to the tools, the log and the help. Commands whose windows are built
// elsewhere run through the command registry (UGuiCommands.h).
//
// States: logged off (only Logon, Exit, Database Information, the Window and Help commands are
// enabled) and logged on.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/UGuiCommands.h"

namespace verrandel {
class TDBObjectFactory;
}

namespace verrandel::ui {

class TDBObjectView;
class TMDIPager;

// Whether one side's connection is open, and its logoff.
class TDBFacade {
public:
    explicit TDBFacade(TDBObjectFactory* factory) : FFactory(factory) {}
    bool IsConnected() const;
    // Closes the connection (and its tunnel); true when it is closed afterwards.
    bool Logoff();
    // The dictionary's connection name; "" when not connected.
    std::string GetDescription() const;
    // "MySQL", "Oracle": the dictionary's name of the database type.
    std::string GetTypeName() const;
    TDBObjectFactory* Factory() const { return FFactory; }

private:
    TDBObjectFactory* FFactory;
};

class TMainForm : public QMainWindow, public IWorkspace {
    Q_OBJECT
public:
    // The factories are not owned; either may be null (that side is then never connected).
    TMainForm(TDBObjectFactory* source, TDBObjectFactory* target, QWidget* parent = nullptr);
    ~TMainForm() override;

    // IWorkspace
    QWidget* Window() override { return this; }
    void AddChildWindow(QWidget* child, const QString& caption) override;
    bool IsLoggedOn(const std::string& side) const override;
    bool Logon() override;
    void Log(const std::string& line) override;

    // Logs off both sides, disables the logged-on commands, clears the trees, closes every child.
    void Logoff();
    bool IsLoggedOnBoth() const;
    // The logon dialog; tests replace it. Returns true when both sides are connected afterwards.
    using TLogonDialogRunner = std::function<bool(TMainForm& form)>;
    void SetLogonDialogRunner(TLogonDialogRunner runner) { FLogonDialogRunner = std::move(runner); }
    // When false, showing the window neither logs on nor opens the start dialog (tests).
    void SetAutoStart(bool value) { FAutoStart = value; }

    TMDIPager& Pager() const { return *FPager; }
    TDBObjectView& SourceView() const { return *FSourceView; }
    TDBObjectView& TargetView() const { return *FTargetView; }
    TDBFacade& SourceFacade() { return FSourceFacade; }
    TDBFacade& TargetFacade() { return FTargetFacade; }

    // The logged-on refresh: commands, trees, tab and window captions.
    void AfterLogon();
    // Runs a command of the registry with this window as workspace.
    void RunCommand(const std::string& name, const std::string& argument = {});
    // The start dialog "Start a task - Verrandel".
    void ShowStartDialog();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* NewAction(const char* name, const QString& caption, bool needsLogon,
                       std::function<void()> handler = {});
    QToolButton* NewDropDown(const char* name, const QString& hint, const std::vector<QAction*>& actions);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateLeftPane();
    void SetLoggedOn(bool value);
    void UpdateCaption();
    void OpenSession(const char* extension, const char* filter);
    void OpenSqlFile(const std::string& side);
    void FirstShow();
    void ShowLog();
    void OpenExceptionFile();
    void ShowHelpContent();
    void ShowAbout();

    TDBFacade FSourceFacade;
    TDBFacade FTargetFacade;
    TLogonDialogRunner FLogonDialogRunner;
    bool FAutoStart = true;
    bool FShownOnce = false;
    bool FStartDialogShown = false;
    bool FLoggedOn = false;

    std::vector<QAction*> FLoggedOnActions;
    std::vector<QWidget*> FLoggedOnWidgets;
    QMdiArea* FMdiArea = nullptr;
    TMDIPager* FPager = nullptr;
    QTabWidget* FDBPages = nullptr;
    QWidget* FSourcePage = nullptr;
    QWidget* FTargetPage = nullptr;
    TDBObjectView* FSourceView = nullptr;
    TDBObjectView* FTargetView = nullptr;
    QMenu* FOpenSessionMenu = nullptr;
    QMenu* FSourceTreeMenu = nullptr;
    QMenu* FTargetTreeMenu = nullptr;
    QAction* FLogon = nullptr;
    QAction* FLogoff = nullptr;
    std::vector<QAction*> FConvertActions;
    std::vector<QAction*> FSessionActions;
    std::vector<QAction*> FQueryActions;
};

}  // namespace verrandel::ui
