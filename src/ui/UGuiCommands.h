#pragma once
// Commands of the main window that other windows of the desktop interface provide. The main
// window names a command ("NewWizard", "OpenSqlWindow", ...); whoever builds that window
// registers a handler for the name from its own source file, so the main window does not depend
// on every dialog, and a command whose window is not built yet says so instead of doing nothing.
//
// Handlers run on the GUI thread. Registration happens during static initialisation (use
// TGuiCommandRegistrar at namespace scope) or before the main window opens.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

namespace verrandel {
class TCreateTableDialog;
}

namespace verrandel::ui {

// What a command may ask of the main window. TMainForm implements it; tests may give their own.
class IWorkspace {
public:
    virtual ~IWorkspace() = default;
    // The top-level window, parent for dialogs and message boxes.
    virtual QWidget* Window() = 0;
    // Adds `child` as a tabbed child window (the workspace takes ownership) and activates it.
    virtual void AddChildWindow(QWidget* child, const QString& caption) = 0;
    // True while the side is logged on ("Source" or "Target").
    virtual bool IsLoggedOn(const std::string& side) const = 0;
    // Shows the logon dialog; true when both sides are connected afterwards.
    virtual bool Logon() = 0;
    // Appends a line to the in-memory log that "Show Log" displays.
    virtual void Log(const std::string& line) = 0;
};

// `argument` carries the command's detail: a conversion type, a file name, a side, a table.
using TGuiCommand = std::function<void(IWorkspace& workspace, const std::string& argument)>;

void RegisterGuiCommand(const std::string& name, TGuiCommand command);
bool HasGuiCommand(const std::string& name);
// Runs the handler registered for `name`. Without one, shows the "not available yet" box and
// returns false.
bool RunGuiCommand(const std::string& name, IWorkspace& workspace, const std::string& argument = {});

struct TGuiCommandRegistrar {
    TGuiCommandRegistrar(const std::string& name, TGuiCommand command) {
        RegisterGuiCommand(name, std::move(command));
    }
};

// The create-table dialog is built in its own file and used by the wizards and the object trees.
// Until it is registered, NewCreateTableDialog returns nullptr and callers say the command is not
// available yet.
using TCreateTableDialogFactory = std::function<std::unique_ptr<TCreateTableDialog>(QWidget* parent)>;
void SetCreateTableDialogFactory(TCreateTableDialogFactory factory);
// The factory now set (empty when none), so that a test can put it back after replacing it.
TCreateTableDialogFactory CurrentCreateTableDialogFactory();
std::unique_ptr<TCreateTableDialog> NewCreateTableDialog(QWidget* parent);

}  // namespace verrandel::ui
