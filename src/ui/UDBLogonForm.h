#pragma once
// The logon dialog of one database side, the base of the per-database dialogs. It edits the
// side's logon options, connects the side's connection (through the SSH tunnel when asked), shows
// the outcome and keeps the recent connections. The connection is opened on a worker thread while
// the window keeps painting; the dialog refuses to close until the attempt has ended.
//
// Use modes: fumConfig ("Test Connection", "Successful!"), fumSingleLogon (caption "Logon -
// Verrandel", closes after a successful connect), fumMultiLogon (embedded in TDBToDBLogonForm),
// fumSwitchLogon (connect button, help button and status hidden).
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <functional>
#include <memory>
#include <string>

#include "platform/UUserPrompt.h"

namespace verrandel {
class TDBLogon;
class TDBLogonOption;
class TUniConnection;
class TSSHTunnel;
}  // namespace verrandel

namespace verrandel::ui {

enum TFormUseMode { fumConfig, fumSingleLogon, fumMultiLogon, fumSwitchLogon };

// Asks the person from any thread: a question from a worker thread (the SSH host key check while
// connecting) is shown on the GUI thread, the worker waits for the answer.
class TAnyThreadPrompt : public IUserPrompt {
public:
    explicit TAnyThreadPrompt(QWidget* parent) : FParent(parent) {}
    bool Confirm(const std::string& text) override;

private:
    QWidget* FParent;
};

class TDBLogonForm : public QDialog {
    Q_OBJECT
public:
    // Seconds a MySQL connection attempt may take before it fails.
    static constexpr int kConnectTimeoutSeconds = 8;

    explicit TDBLogonForm(QWidget* parent = nullptr);
    ~TDBLogonForm() override;

    // The side's logon (not owned) and its role in the recent list ("Source", "Dest" or ""); fills
    // the controls (InitControls).
    void SetLogon(TDBLogon* logon, const std::string& role);
    // Binds the common controls by name (a missing one throws "Can not find <name>"), applies the
    // mode and shows the connection's status.
    void SetFormUseMode(TFormUseMode mode);
    TFormUseMode FormUseMode() const { return FMode; }

    // The connect button: validate, read the controls into the options, connect. Returns whether
    // the connection is open afterwards; a failure is shown in an error box and logged.
    bool Connect();
    // Shows "Connected." / "Not Connected." for the connection as it is.
    void ShowConnectionStatus();
    bool IsConnected() const;
    // True while a connection attempt runs.
    bool IsBusy() const { return FBusy; }
    // The database type's name as the provider reports it ("MySQL", "Oracle").
    std::string TypeName() const;
    // Opens this dialog's help page.
    void ShowHelp();

    // Gives the keyboard focus to the connect button.
    void FocusConnect();

    TDBLogon* Logon() const { return FLogon; }
    const std::string& Role() const { return FRole; }

protected:
    virtual void InitControls() = 0;
    // Runs on the worker thread: no widget may be touched. The base opens the tunnel when the
    // options ask for one, then connects.
    virtual void OpenConnection();
    // Runs on the GUI thread after a successful OpenConnection.
    virtual void AfterOpenConnection() {}
    // Shows the first failing check's message, focuses its control and returns false.
    virtual bool ValidateInput() = 0;
    virtual void BeforeConnect() {}
    virtual std::string GetConnectErrorHint() const { return {}; }
    virtual void ShowOptions(const TDBLogonOption& options) = 0;
    virtual void ReadOptions(TDBLogonOption& options) = 0;

    // Fills cbbRecentDatabases from the saved entries and selects the remembered (or first) one.
    // Returns false when there is no saved entry.
    bool FillRecentList();
    // FillRecentList, then loads and shows the selected entry. Returns false when there is none.
    bool ShowRecentEntry();
    // Shows message in a box and focuses control.
    bool Refuse(QWidget* control, const QString& message);
    // Runs work on a worker thread, processing events until it ends. Returns the error message, ""
    // when it succeeded.
    std::string RunInBackground(const std::function<void()>& work);
    // Applies the options to connection and tunnel (either may be another than the logon's).
    void ApplyOptions(TUniConnection& connection, TSSHTunnel* tunnel) const;
    // Opens tunnel (when options ask for one) and points connection at it, then connects.
    void OpenThroughTunnel(TUniConnection& connection, TSSHTunnel* tunnel) const;
    void SetStatus(const QString& text, const QColor* color);
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    // Return or Enter in any field connects (the connect button's work).
    void keyPressEvent(QKeyEvent* event) override;

    TDBLogonOption& Options() const;
    TUniConnection& Connection() const;

    TAnyThreadPrompt FPrompt{this};

private:
    void RecentChosen(int index);

    TDBLogon* FLogon = nullptr;
    std::string FRole;
    TFormUseMode FMode = fumMultiLogon;
    bool FBusy = false;
    QLabel* FStatus = nullptr;
    QPushButton* FConnectButton = nullptr;
    QPushButton* FHelpButton = nullptr;
    QComboBox* FRecent = nullptr;
};

// The logon dialog of a database type ("Oracle", "Mysql", also provider names such as "MySQL"):
// TOracleLogonForm or TMysqlLogonForm. Throws "Can not find class type: " + name for another type.
std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& dbType, QWidget* parent = nullptr);

}  // namespace verrandel::ui
