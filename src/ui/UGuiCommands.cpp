/*
 * Lets the main window run commands by name without depending on the windows that provide them.
 * Handlers sit in a name-keyed map that the registrar fills during static initialisation.
 * RunGuiCommand looks a name up and reports a missing handler in a box. The create-table dialog is
 * reached the same way through one replaceable factory.
 */
#include "ui/UGuiCommands.h"

#include <QMessageBox>
#include <map>

#include "ddl/UCreateTableCommand.h"

namespace verrandel::ui {
namespace {

// Function-local statics are built on first use, so a registrar running during static
// initialisation of another file never finds the map or factory unconstructed.
TCreateTableDialogFactory& CreateTableDialogFactory() {
    static TCreateTableDialogFactory factory;
    return factory;
}

std::map<std::string, TGuiCommand>& Commands() {
    static std::map<std::string, TGuiCommand> commands;
    return commands;
}

}  // namespace

void RegisterGuiCommand(const std::string& name, TGuiCommand command) {
    // Registering a name again replaces the earlier handler.
    Commands()[name] = std::move(command);
}

bool HasGuiCommand(const std::string& name) {
    return Commands().count(name) != 0;
}

bool RunGuiCommand(const std::string& name, IWorkspace& workspace, const std::string& argument) {
    const auto found = Commands().find(name);
    // A name registered with an empty function counts as missing and gets the same box as an
    // unknown name.
    if (found == Commands().end() || !found->second) {
        QMessageBox::information(workspace.Window(), QStringLiteral("Verrandel"),
                                 QStringLiteral("This command is not available yet."));
        return false;
    }
    found->second(workspace, argument);
    return true;
}

void SetCreateTableDialogFactory(TCreateTableDialogFactory factory) {
    CreateTableDialogFactory() = std::move(factory);
}

TCreateTableDialogFactory CurrentCreateTableDialogFactory() {
    return CreateTableDialogFactory();
}

std::unique_ptr<TCreateTableDialog> NewCreateTableDialog(QWidget* parent) {
    const auto& factory = CreateTableDialogFactory();
    // An unset factory yields nullptr; callers then report the command as unavailable.
    return factory ? factory(parent) : nullptr;
}

}  // namespace verrandel::ui
