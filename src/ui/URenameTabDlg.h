#pragma once
// "Rename Tab Name": shows a tab's current name and an edit preset with it.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

namespace verrandel::ui {

class TRenameTabDlg : public QDialog {
    Q_OBJECT
public:
    TRenameTabDlg(const QString& currentName, QWidget* parent = nullptr);
    // The typed name, trimmed.
    QString NewName() const;

private:
    QLabel* FCurrent;
    QLineEdit* FEdit;
};

}  // namespace verrandel::ui
