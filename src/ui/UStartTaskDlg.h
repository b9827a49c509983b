#pragma once
// The start dialog "Start a task - Verrandel": four links that start a conversion wizard, four
// links that open a saved session of a kind (each with a drop-down of that kind's recent session
// files), "Do not show on start" (stored at once) and "Close". The dialog only records the
// choice; the main window runs it after the dialog has closed.
#include <QCheckBox>
#include <QDialog>
#include <string>

namespace verrandel::ui {

class TStartTaskDlg : public QDialog {
    Q_OBJECT
public:
    explicit TStartTaskDlg(QWidget* parent = nullptr);

    // The main-window action chosen ("actTableToTable", "actTableToTableSession", ...); "" when none.
    const std::string& ChosenAction() const { return FChosenAction; }
    // A recent session file chosen from a drop-down; "" when none.
    const std::string& ChosenFile() const { return FChosenFile; }

private:
    void Choose(const std::string& action, const std::string& file);

    std::string FChosenAction;
    std::string FChosenFile;
};

}  // namespace verrandel::ui
