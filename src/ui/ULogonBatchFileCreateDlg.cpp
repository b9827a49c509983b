/*
 * Builds and runs the "Create Batch File" dialog. The constructor fills three file-name rows from
 * the batch options. For logon options it also adds two read-only panels with each side's database
 * type and logon text. OK runs Create, which writes the trimmed names back, validates them and
 * creates the file through the options, then hands the script name to a process-wide opener.
 * WizardBatchFileCreator installs this dialog as the application creator's dialog runner, so the
 * creator shows it modally and learns from the runner's result whether OK closed it.
 */
#include "ui/ULogonBatchFileCreateDlg.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "app/UConvertApp.h"
#include "app/ULogonBatchFileCreator.h"
#include "ui/UDataConvertController.h"

namespace verrandel::ui {
namespace {

// A function-local static, so the opener set by SetFileOpener outlives any one dialog and is
// shared by all of them. An empty function disables opening, because Create tests it before
// calling.
TLogonBatchFileCreateDlg::TFileOpener& Opener() {
    static TLogonBatchFileCreateDlg::TFileOpener opener = [](const std::string& fileName) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(fileName)));
    };
    return opener;
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// With name "Source" the objects become SourcePanel, lblSourceType and edtSourceLogon. An empty
// type leaves the label blank instead of showing " (Source DB)" alone; a type T shows "T (Source
// DB)".
QGroupBox* SidePanel(QWidget* parent, const char* name, const std::string& type, const char* side,
                     const std::string& logonText) {
    auto* box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name) + QStringLiteral("Panel"));
    auto* layout = new QVBoxLayout(box);
    auto* typeLabel = new QLabel(type.empty() ? QString() : Q(type + " (" + side + ")"), box);
    typeLabel->setObjectName(QStringLiteral("lbl") + QString::fromLatin1(name) + QStringLiteral("Type"));
    auto* text = new QLineEdit(Q(logonText), box);
    text->setObjectName(QStringLiteral("edt") + QString::fromLatin1(name) + QStringLiteral("Logon"));
    text->setReadOnly(true);
    // Puts the view at the start of a long logon text; the tooltip shows the whole text.
    text->setCursorPosition(0);
    text->setToolTip(Q(logonText));
    layout->addWidget(typeLabel);
    layout->addWidget(text);
    return box;
}

}  // namespace

void TLogonBatchFileCreateDlg::SetFileOpener(TFileOpener opener) {
    Opener() = std::move(opener);
}

TLogonBatchFileCreateDlg::TLogonBatchFileCreateDlg(TBatchOptions& options, QWidget* parent)
    : QDialog(parent), FOptions(options) {
    setObjectName(QStringLiteral("TLogonBatchFileCreateDlg"));
    setWindowTitle(tr("Create Batch File"));
    auto* root = new QVBoxLayout(this);
    // Only logon batch options carry the two sides' logon settings; other batch options get just
    // the file rows.
    if (auto* logon = dynamic_cast<TLogonBatchOptions*>(&options)) {
        auto* sides = new QHBoxLayout;
        sides->addWidget(SidePanel(this, "Source", logon->GetSourceDBType(), "Source DB", logon->GetSourceLogonText()));
        sides->addWidget(SidePanel(this, "Target", logon->GetTargetDBType(), "Target DB", logon->GetTargetLogonText()));
        root->addLayout(sides);
    }
    auto* grid = new QGridLayout;
    // Adds one row at grid row row and returns its edit, which the constructor keeps for Create.
    auto addRow = [this, grid](int row, const QString& caption, const char* name, const std::string& value,
                               bool isScript) {
        auto* label = new QLabel(caption, this);
        auto* edit = new QLineEdit(Q(value), this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setMinimumWidth(520);
        auto* browse = new QToolButton(this);
        browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
        browse->setText(QStringLiteral("..."));
        connect(browse, &QToolButton::clicked, this, [this, edit, caption, isScript] {
            const QString filter = isScript ? tr("Batch files (*.sh)") : tr("All files (*)");
            // Overwrite is not confirmed here because the choice only fills the box and nothing is
            // written until OK. Cancelling returns an empty string, which leaves the box
            // unchanged.
            const QString chosen = QFileDialog::getSaveFileName(this, caption, edit->text(), filter, nullptr,
                                                                QFileDialog::DontConfirmOverwrite);
            if (!chosen.isEmpty()) {
                // On the script row only, a path with no dot anywhere gets ".sh": /tmp/run becomes
                // /tmp/run.sh, while run.bat stays as chosen.
                edit->setText(isScript && !chosen.contains(QLatin1Char('.')) ? chosen + QStringLiteral(".sh") : chosen);
            }
        });
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        return edit;
    };
    FSession = addRow(0, tr("Session File"), "edtSessionFile", options.SessionFile, false);
    FLog = addRow(1, tr("Log File"), "edtLogFile", options.LogFile, false);
    FBatch = addRow(2, tr("Batch File"), "edtBatchFile", options.BatchFile, true);
    grid->setColumnStretch(1, 1);
    root->addLayout(grid);
    root->addStretch(1);

    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    auto* schedule = new QPushButton(tr("Create && Schedule Task"), this);
    schedule->setObjectName(QStringLiteral("btnCreateAndSchedule"));
    schedule->setVisible(false);  // scheduling is not built
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(schedule);
    buttons->addWidget(cancel);
    root->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { Create(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, sizeHint().height());
}

void TLogonBatchFileCreateDlg::Create() {
    // The names go into the options before validation, so Validate and CreateFile see exactly what
    // the boxes show. On failure they stay stored and the dialog remains open for a correction.
    FOptions.SessionFile = FSession->text().trimmed().toStdString();
    FOptions.LogFile = FLog->text().trimmed().toStdString();
    FOptions.BatchFile = FBatch->text().trimmed().toStdString();
    if (!FOptions.Validate()) {
        ShowWizardMessage(this, FOptions.ErrorMessage);
        return;
    }
    // A failure while writing is reported and keeps the dialog open rather than accepting it.
    try {
        FOptions.CreateFile();
    } catch (const std::exception& e) {
        ShowWizardMessage(this, e.what());
        return;
    }
    ShowWizardMessage(this, "File " + FOptions.BatchFile + " Created.");
    if (Opener()) {
        Opener()(FOptions.BatchFile);
    }
    accept();
}

TBatchFileCreator* WizardBatchFileCreator() {
    auto* app = dynamic_cast<TConvertApp*>(GApplication);
    if (app == nullptr || app->LogonBatchFileCreator() == nullptr) {
        return nullptr;
    }
    TBatchFileCreator* creator = app->LogonBatchFileCreator();
    // The runner is set again on every call. It builds a modal dialog over the active window and
    // reports true only when Create succeeded and accepted it.
    creator->SetDialogRunner([](TBatchOptions& options) {
        TLogonBatchFileCreateDlg dialog(options, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
    return creator;
}

}  // namespace verrandel::ui
