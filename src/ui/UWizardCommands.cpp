// The main-window commands of the conversion wizards: "NewWizard" (a conversion type),
// "OpenSessionFile" (a session file) and "CreateBatchFile".
#include <filesystem>

#include "app/ULogonBatchFileCreator.h"
#include "session/UConvertTypeOptions.h"
#include "ui/UConvertWizard.h"
#include "ui/UDataConvertController.h"
#include "ui/UGuiCommands.h"
#include "ui/UWizardDlg.h"
#include "ui/ULogonBatchFileCreateDlg.h"

namespace verrandel::ui {
namespace {

// Shown when a conversion type has no wizard or no batch-file creator is available.
constexpr const char* kNotAvailable = "This command is not available yet.";

// Only a one-to-one Table or Query source into a Table, or a TableSet source into a Table or
// TableSet, has a wizard; Table into TableSet fails both tests.
bool HasWizard(const TConvertTypeOptions& type) {
    return (type.IsOneToOne() && (type.SourceType == "Table" || type.SourceType == "Query") &&
            type.DestType == "Table") ||
           (type.SourceType == "TableSet" && (type.DestType == "Table" || type.DestType == "TableSet"));
}

// Both sides must be logged on before a wizard opens.
bool EnsureLoggedOn(IWorkspace& workspace) {
    // Logon() is asked only when either side is logged off, and its result decides.
    if (workspace.IsLoggedOn("Source") && workspace.IsLoggedOn("Target")) {
        return true;
    }
    return workspace.Logon();
}

void RunWizard(IWorkspace& workspace, const TConvertTypeOptions& type, const std::string& fileName) {
    // Availability is checked before logon, so an unsupported type never prompts for logon.
    if (!HasWizard(type)) {
        ShowWizardMessage(workspace.Window(), kNotAvailable);
        return;
    }
    if (!EnsureLoggedOn(workspace)) {
        return;
    }
    try {
        std::unique_ptr<TConvertWizard> wizard = TConvertWizard::Create(type, workspace.Window(), &workspace);
        // An empty file name starts a blank wizard; otherwise the session file is loaded.
        if (fileName.empty()) {
            wizard->StartEmpty();
        } else {
            wizard->StartFromFile(fileName);
        }
        wizard->Exec();
    } catch (const std::exception& e) {
        ShowWizardMessage(workspace.Window(), e.what());
    }
}

const TGuiCommandRegistrar kNewWizard("NewWizard", [](IWorkspace& workspace, const std::string& convertType) {
    // No file is passed, so the wizard starts empty.
    RunWizard(workspace, *TConvertTypeOptions::NewFromConvertType(convertType), {});
});

const TGuiCommandRegistrar kOpenSessionFile("OpenSessionFile", [](IWorkspace& workspace, const std::string& path) {
    std::unique_ptr<TConvertTypeOptions> type = TConvertTypeOptions::NewFromFile(path);
    // A null result means the file gave no type, so the type is taken from the file's extension.
    if (type == nullptr) {
        type = TConvertTypeOptions::NewFromConvertType(
            ConvertTypeOfExtension(std::filesystem::path(path).extension().string()));
    }
    RunWizard(workspace, *type->Clone(), path);
});

const TGuiCommandRegistrar kCreateBatchFile("CreateBatchFile", [](IWorkspace& workspace, const std::string&) {
    // A null creator means batch files cannot be made.
    TBatchFileCreator* creator = WizardBatchFileCreator();
    if (creator == nullptr) {
        ShowWizardMessage(workspace.Window(), kNotAvailable);
        return;
    }
    try {
        creator->CreateBatchFile();
    } catch (const std::exception& e) {
        ShowWizardMessage(workspace.Window(), e.what());
    }
});

}  // namespace
}  // namespace verrandel::ui
