#pragma once
// The "Create Batch File" dialog: the session, log and script file names, the logon settings of
// both sides (passwords masked) that go into the session file, and "OK" / Cancel. Scheduling is
// not built: "Create && Schedule Task" stays hidden.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

namespace verrandel {
class TBatchFileCreator;
class TBatchOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TLogonBatchFileCreateDlg : public QDialog {
    Q_OBJECT
public:
    // The options (not owned) fill the boxes and receive them on OK.
    TLogonBatchFileCreateDlg(TBatchOptions& options, QWidget* parent);

    // Opens a created script for the person to read; QDesktopServices by default. Tests replace it.
    using TFileOpener = std::function<void(const std::string& fileName)>;
    static void SetFileOpener(TFileOpener opener);

private:
    void Create();

    TBatchOptions& FOptions;
    QLineEdit* FSession;
    QLineEdit* FLog;
    QLineEdit* FBatch;
};

// The application's batch-file creator with this dialog as its dialog; nullptr without an
// application object.
TBatchFileCreator* WizardBatchFileCreator();

}  // namespace verrandel::ui
