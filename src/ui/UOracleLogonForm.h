#pragma once
// The Oracle logon dialog: protocol ("OCI Connect" with a net service alias, "TCP/IP Connect"
// with server, port and SID), user, password, connect-as mode and Unicode.
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include "ui/UDBLogonForm.h"

namespace verrandel::ui {

class TOracleLogonForm : public TDBLogonForm {
    Q_OBJECT
public:
    explicit TOracleLogonForm(QWidget* parent = nullptr);

    // The protocol hint: on Linux both protocols need Oracle Instant Client.
    static QString ProtocolHint();
    // The hint added to a connect error when no Oracle client library can be loaded.
    static std::string MissingClientHint();

protected:
    void InitControls() override;
    bool ValidateInput() override;
    std::string GetConnectErrorHint() const override;
    void ShowOptions(const TDBLogonOption& options) override;
    void ReadOptions(TDBLogonOption& options) override;

private:
    bool IsTcpIp() const;
    void SetProtocol(bool tcpIp);
    void ProtocolChanged();
    void FillAliases();

    QRadioButton* FOci;
    QRadioButton* FTcpIp;
    QLineEdit* FServer;
    QSpinBox* FPort;
    QLineEdit* FDatabase;
    QComboBox* FAliases;
    QLineEdit* FUsername;
    QLineEdit* FPassword;
    QCheckBox* FSavePassword;
    QComboBox* FConnectAs;
    QCheckBox* FUseUnicode;
    QLabel* FServerLabel;
    QLabel* FPortLabel;
    QLabel* FDatabaseLabel;
};

}  // namespace verrandel::ui
