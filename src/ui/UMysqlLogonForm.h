#pragma once
// The MySQL / MariaDB logon dialog: server, port, user, password, database (a drop-down filled
// from the server through a test connection) and Unicode on the "MySQL" tab, the SSH tunnel on
// the "SSH" tab.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>

#include "ui/UDBLogonForm.h"

namespace verrandel::ui {

// A combo box that announces its drop-down before showing it, so the list can be filled first.
class TDropDownComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void AboutToShowPopup();
};

class TMysqlLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TMysqlLogonForm(QWidget* parent = nullptr);

    // Fills the database drop-down from the server when the typed database differs from the one at
    // the last fill or it was never filled. Returns false after an error (shown in a box).
    bool FillDatabases();

protected:
    void InitControls() override;
    void OpenConnection() override;
    void AfterOpenConnection() override;
    bool ValidateInput() override;
    void ShowOptions(const TDBLogonOption& options) override;
    void ReadOptions(TDBLogonOption& options) override;

private:
    void ShowDefaults();
    void UpdateSSHControls();

    QTabWidget* FPages;
    QWidget* FSSHPage;
    QLineEdit* FServer;
    QSpinBox* FPort;
    QLineEdit* FUsername;
    QLineEdit* FPassword;
    QCheckBox* FSavePassword;
    TDropDownComboBox* FDatabase;
    QCheckBox* FUseUnicode;
    QCheckBox* FUseSSH;
    QLineEdit* FSSHHost;
    QSpinBox* FSSHPort;
    QLineEdit* FSSHUserName;
    QLineEdit* FSSHPassword;
    QCheckBox* FSSHSavePassword;
    bool FDatabasesFilled = false;
    QString FFilledFor;
    std::string FChosenDatabase;  // set on the worker thread, shown afterwards
};

}  // namespace verrandel::ui
