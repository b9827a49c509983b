/*
 * Asks for a session file name, checks it with CheckSessionFileName against the session's default
 * extension, and notes whether a batch file is wanted. SaveSessionAs runs the dialog, saves the
 * session, and creates the batch file when the saved file exists. CheckSaveSession installs a
 * Yes/No box as the session manager's prompt for one CheckSave call and then restores the previous
 * prompt. WizardSessionManager supplies the application's manager, or a process-wide one when the
 * application has none.
 */
#include "ui/USessionSaveDlg.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <filesystem>

#include "app/UConvertApp.h"
#include "app/ULogonBatchFileCreator.h"
#include "engine/UConvertSession.h"
#include "platform/UUserPrompt.h"
#include "session/USessionManager.h"
#include "ui/UDataConvertController.h"
#include "ui/ULogonBatchFileCreateDlg.h"

namespace verrandel::ui {
namespace {

// The person's answer through the wizard's Yes/No box.
class TYesNoPrompt : public IUserPrompt {
public:
    // Turns the manager's yes/no questions into the wizard's question box, parented to the given
    // widget.
    explicit TYesNoPrompt(QWidget* parent) : FParent(parent) {}
    bool Confirm(const std::string& text) override { return AskWizardQuestion(FParent, text); }

private:
    QWidget* FParent;
};

}  // namespace

// Turns "Name|pattern" into the Qt form, for example "Sessions|*.ses" into "Sessions (*.ses)".
// Text without a bar is passed unchanged.
QString DialogFilter(const std::string& filter) {
    const size_t bar = filter.find('|');
    if (bar == std::string::npos) {
        return QString::fromStdString(filter);
    }
    return QString::fromStdString(filter.substr(0, bar) + " (" + filter.substr(bar + 1) + ")");
}

TSessionSaveDlg::TSessionSaveDlg(const TTaskSession& session, QWidget* parent)
    : QDialog(parent), FDefaultExt(session.DefaultExt), FFilter(session.Filter) {
    setObjectName(QStringLiteral("TSessionSaveDlg"));
    setWindowTitle(tr("Save Session"));
    auto* description = new QLabel(QString::fromStdString(SaveSessionDescription(session.GetCaption())), this);
    description->setObjectName(QStringLiteral("lblDescription"));
    description->setWordWrap(true);
    auto* label = new QLabel(tr("Session File"), this);
    label->setObjectName(QStringLiteral("lblSessionFile"));
    FEdit = new QLineEdit(QString::fromStdString(session.FileName), this);
    FEdit->setObjectName(QStringLiteral("edtSessionFile"));
    FEdit->setMinimumWidth(420);
    auto* browse = new QToolButton(this);
    browse->setObjectName(QStringLiteral("btnBrowse"));
    browse->setText(QStringLiteral("..."));
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    // "&&" shows a literal ampersand instead of marking a mnemonic.
    auto* batch = new QPushButton(tr("Save && Make Batch File"), this);
    batch->setObjectName(QStringLiteral("btnSaveAndMakeBatch"));
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(FEdit, 1);
    row->addWidget(browse);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(batch);
    buttons->addWidget(cancel);
    auto* root = new QVBoxLayout(this);
    root->addWidget(description);
    root->addLayout(row);
    root->addStretch(1);
    root->addLayout(buttons);

    // Both buttons share the same validation in Accept and differ only in the batch flag.
    connect(ok, &QPushButton::clicked, this, [this] { Accept(false); });
    connect(batch, &QPushButton::clicked, this, [this] { Accept(true); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(browse, &QToolButton::clicked, this, [this] { Browse(); });
}

void TSessionSaveDlg::Browse() {
    // A cancelled file dialog returns an empty string, which leaves the typed name alone.
    const QString chosen = QFileDialog::getSaveFileName(this, tr("Save Session"), FEdit->text(), DialogFilter(FFilter));
    if (!chosen.isEmpty()) {
        FEdit->setText(chosen);
    }
}

// On a failed check the message is shown and the dialog stays open with focus on the edit. On
// success the file name comes from the check result, not from the raw text.
void TSessionSaveDlg::Accept(bool makeBatchFile) {
    const TSessionFileNameCheck check = CheckSessionFileName(FEdit->text().toStdString(), FDefaultExt);
    if (!check.Accepted) {
        ShowWizardMessage(this, check.Message);
        FEdit->setFocus();
        return;
    }
    FFileName = check.FileName;
    FMakeBatchFile = makeBatchFile;
    accept();
}

// Uses the application's manager when GApplication is a TConvertApp that has one. Otherwise it
// uses a function-local static, created on first use and shared by every later call.
TSessionManager& WizardSessionManager() {
    if (GApplication != nullptr) {
        if (auto* app = dynamic_cast<TConvertApp*>(GApplication); app != nullptr && app->SessionManager() != nullptr) {
            return *app->SessionManager();
        }
    }
    static TSessionManager own;
    return own;
}

bool SaveSessionAs(TTaskSession& session, QWidget* parent) {
    TSessionSaveDlg dialog(session, parent);
    if (dialog.exec() != QDialog::Accepted) {
        // After Cancel the result tells whether the session's existing file is on disk.
        return std::filesystem::exists(session.FileName);
    }
    session.SaveToFile(dialog.FileName());
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing.
    const bool exists = std::filesystem::exists(dialog.FileName(), ec);
    // The batch file is created only when the save left a file at the chosen path.
    if (exists && dialog.MakeBatchFile()) {
        if (TBatchFileCreator* creator = WizardBatchFileCreator()) {
            creator->CreateBatchFileForSession(dialog.FileName());
        } else {
            ShowWizardMessage(parent, "This command is not available yet.");
        }
    }
    return exists;
}

// The local prompt lives only until this function returns. The previous prompt is restored on both
// the normal and the exception path, so the manager never keeps a pointer to it.
bool CheckSaveSession(const TTaskSession& session, QWidget* parent) {
    TSessionManager& manager = WizardSessionManager();
    IUserPrompt* previous = manager.UserPrompt();
    TYesNoPrompt prompt(parent);
    manager.SetUserPrompt(&prompt);
    bool save = false;
    try {
        save = manager.CheckSave(session);
    } catch (...) {
        manager.SetUserPrompt(previous);
        throw;
    }
    manager.SetUserPrompt(previous);
    return save;
}

}  // namespace verrandel::ui
