#pragma once
// Saving a session from the wizard: the save dialog (description, "Session File" with the
// session kind's filter and extension, "OK", "Save && Make Batch File", Cancel), the name rules
// of the session manager, the ".bak" copy and the recent list (the session's SaveToFile), and
// the batch-file dialog after "Save && Make Batch File".
#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace verrandel {
class TTaskSession;
class TSessionManager;
}  // namespace verrandel

namespace verrandel::ui {

class TSessionSaveDlg : public QDialog {
    Q_OBJECT
public:
    TSessionSaveDlg(const TTaskSession& session, QWidget* parent);

    // The checked file name after OK or "Save && Make Batch File".
    const std::string& FileName() const { return FFileName; }
    bool MakeBatchFile() const { return FMakeBatchFile; }

private:
    void Accept(bool makeBatchFile);
    void Browse();

    std::string FDefaultExt;
    std::string FFilter;
    std::string FFileName;
    bool FMakeBatchFile = false;
    QLineEdit* FEdit;
};

// The application's session manager, or one of this module's own when there is no application
// object (tests).
TSessionManager& WizardSessionManager();

// The save dialog; on OK the session's SaveToFile; after "Save && Make Batch File" the
// batch-file dialog for the saved file. Whether the file exists afterwards.
bool SaveSessionAs(TTaskSession& session, QWidget* parent);

// The session manager's CheckSave with a Yes/No question over parent.
bool CheckSaveSession(const TTaskSession& session, QWidget* parent);

// "Import From Table Session(*.uld)|*.uld" as a file-dialog filter.
QString DialogFilter(const std::string& filter);

}  // namespace verrandel::ui
