/*
 * Base logon dialog for one database side. SetLogon attaches the side's logon and fills the
 * controls, and SetFormUseMode binds the shared buttons, status label and recent combo by object
 * name. Connect reads the controls into the logon's options, opens the connection on a worker
 * thread through RunInBackground, and on success saves the entry to the recent list. The flag
 * FBusy is set for the whole attempt, and Escape, closing the window and a second Connect all
 * check it. TAnyThreadPrompt sends SSH questions from that worker thread to the GUI thread.
 */
#include "ui/UDBLogonForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QThread>
#include <exception>

#include "app/ULog.h"
#include "connect/UDBLogon.h"
#include "connect/UDBLogonOption.h"
#include "connect/USSHConnection.h"
#include "dac/UClassRegistry.h"
#include "dac/UUniConnection.h"
#include "platform/UErrors.h"
#include "ui/UGuiErrors.h"
#include "ui/UGuiUserPrompt.h"
#include "ui/UHelpViewer.h"
#include "ui/UMysqlLogonForm.h"
#include "ui/UOracleLogonForm.h"

namespace verrandel::ui {
namespace {

const QColor kGreen(0, 128, 0);
const QColor kRed(Qt::red);

std::string Lower(std::string text) {
    for (char& c : text) {
        // The cast to unsigned char keeps std::tolower defined for bytes above 127, which would be
        // negative as plain char.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

bool TAnyThreadPrompt::Confirm(const std::string& text) {
    // A blocking queued call from the GUI thread to itself would deadlock, so on the GUI thread
    // the prompt is shown directly.
    if (QThread::currentThread() == qApp->thread()) {
        return TGuiUserPrompt(FParent).Confirm(text);
    }
    bool answer = false;
    // BlockingQueuedConnection holds the worker until the GUI thread has run the lambda, so
    // capturing text and answer by reference is sound. The GUI thread is inside RunInBackground's
    // event loop during a connect, and that loop delivers this call.
    QMetaObject::invokeMethod(
        qApp, [this, &text, &answer]() { answer = TGuiUserPrompt(FParent).Confirm(text); },
        Qt::BlockingQueuedConnection);
    return answer;
}

TDBLogonForm::TDBLogonForm(QWidget* parent) : QDialog(parent) {}

TDBLogonForm::~TDBLogonForm() {
    if (FLogon != nullptr) {
        // The tunnel belongs to the logon, which this form does not own, so its pointer to FPrompt
        // is cleared before FPrompt is destroyed with the form.
        if (auto* ssh = dynamic_cast<TSSHConnection*>(FLogon->GetTunnel())) {
            ssh->SetUserPrompt(nullptr);
        }
    }
}

TDBLogonOption& TDBLogonForm::Options() const {
    // Precondition: SetLogon has been called; FLogon is dereferenced unchecked here and in
    // Connection().
    return *FLogon->GetLogonOption();
}

TUniConnection& TDBLogonForm::Connection() const {
    return *FLogon->GetConnection();
}

void TDBLogonForm::SetLogon(TDBLogon* logon, const std::string& role) {
    FLogon = logon;
    FRole = role;
    if (auto* ssh = dynamic_cast<TSSHConnection*>(FLogon->GetTunnel())) {
        // Host key questions raised while the tunnel opens on the worker thread go through FPrompt
        // to the GUI thread.
        ssh->SetUserPrompt(&FPrompt);
    }
    InitControls();
}

void TDBLogonForm::SetFormUseMode(TFormUseMode mode) {
    // field is a reference to one of the member pointers, so T is deduced from its type; for
    // example FStatus yields findChild<QLabel*>("lblConnect").
    const auto bind = [this](auto*& field, const char* name) {
        using T = std::remove_pointer_t<std::remove_reference_t<decltype(field)>>;
        field = findChild<T*>(QString::fromLatin1(name));
        if (field == nullptr) {
            throw EVerrandelError(std::string("Can not find ") + name);
        }
    };
    bind(FStatus, "lblConnect");
    bind(FConnectButton, "btnConnect");
    bind(FHelpButton, "btnHelp");
    bind(FRecent, "cbbRecentDatabases");
    FMode = mode;
    // Removing the old connections first keeps repeated calls from stacking handlers; otherwise a
    // second call would make one click run Connect twice.
    disconnect(FConnectButton, nullptr, this, nullptr);
    disconnect(FHelpButton, nullptr, this, nullptr);
    disconnect(FRecent, nullptr, this, nullptr);
    connect(FConnectButton, &QPushButton::clicked, this, [this]() { Connect(); });
    connect(FHelpButton, &QPushButton::clicked, this, [this]() { ShowHelp(); });
    connect(FRecent, &QComboBox::activated, this, &TDBLogonForm::RecentChosen);

    FConnectButton->setText(mode == fumConfig ? QStringLiteral("Test Connection")
                                              : QStringLiteral("Connect"));
    if (mode == fumConfig) {
        FConnectButton->setMinimumWidth(FConnectButton->sizeHint().width() + 16);
    }
    if (mode == fumSingleLogon) {
        setWindowTitle(QStringLiteral("Logon - Verrandel"));
    }
    // Only fumSwitchLogon hides these, and keyPressEvent and FocusConnect test the button's
    // visibility, so Return does not connect in that mode.
    const bool visible = mode != fumSwitchLogon;
    FConnectButton->setVisible(visible);
    FHelpButton->setVisible(visible);
    FStatus->setVisible(visible);
    ShowConnectionStatus();
}

bool TDBLogonForm::IsConnected() const {
    // Checks FLogon first because Connection() dereferences it.
    return FLogon != nullptr && Connection().Connected();
}

std::string TDBLogonForm::TypeName() const {
    return FLogon == nullptr ? std::string() : Connection().ProviderName;
}

void TDBLogonForm::SetStatus(const QString& text, const QColor* color) {
    if (FStatus == nullptr) {
        return;
    }
    FStatus->setText(text);
    QPalette palette = FStatus->palette();
    palette.setColor(QPalette::WindowText,
                     color != nullptr ? *color : QApplication::palette().color(QPalette::WindowText));
    FStatus->setPalette(palette);
}

void TDBLogonForm::ShowConnectionStatus() {
    if (IsConnected()) {
        SetStatus(FMode == fumConfig ? QStringLiteral("Successful!") : QStringLiteral("Connected."), &kGreen);
    } else {
        // In fumConfig a failed or absent connection shows an empty status rather than "Not
        // Connected.".
        SetStatus(FMode == fumConfig ? QString() : QStringLiteral("Not Connected."), nullptr);
    }
}

bool TDBLogonForm::Refuse(QWidget* control, const QString& message) {
    QMessageBox::information(window(), QStringLiteral("Verrandel"), message);
    if (control != nullptr) {
        control->setFocus();
    }
    // Always false, so a ValidateInput override can end with return Refuse(control, message).
    return false;
}

std::string TDBLogonForm::RunInBackground(const std::function<void()>& work) {
    std::string error;
    QEventLoop loop;
    // The job captures work and error by reference; this is sound because the method waits for the
    // thread to end before returning.
    QThread* thread = QThread::create([&work, &error]() {
        try {
            work();
        } catch (const std::exception& e) {
            error = e.what();
            // An empty return means success, so an exception with an empty message is turned into
            // "Unknown error" to still count as a failure.
            if (error.empty()) {
                error = "Unknown error";
            }
        } catch (...) {
            error = "Unknown error";
        }
    });
    // quit is connected before start; finished is emitted on the worker thread, so quit is posted
    // to the loop and handled once exec runs, even for a job that ends at once.
    connect(thread, &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    // Painting and posted calls, among them TAnyThreadPrompt's blocking request, are still
    // processed, while clicks and keys are held back during the attempt.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // finished can be emitted slightly before the thread has fully stopped; wait makes the delete
    // that follows run only after it has.
    thread->wait();
    delete thread;
    return error;
}

void TDBLogonForm::ApplyOptions(TUniConnection& connection, TSSHTunnel* tunnel) const {
    Options().ApplyToConnectionAndTunnel(connection, tunnel);
    // An explicit ConnectionTimeout from the options is kept; only when none is set does this add
    // kConnectTimeoutSeconds, the string "8".
    if (connection.SpecificOptions.find("ConnectionTimeout") == connection.SpecificOptions.end()) {
        connection.SpecificOptions["ConnectionTimeout"] = std::to_string(kConnectTimeoutSeconds);
    }
}

void TDBLogonForm::OpenThroughTunnel(TUniConnection& connection, TSSHTunnel* tunnel) const {
    if (Options().UseSSH) {
        if (tunnel == nullptr) {
            throw EVerrandelError(kSSHTunnelNotAvailable);
        }
        // The tunnel is closed first so it reopens with this connection's destination.
        tunnel->Close();
        if (auto* ssh = dynamic_cast<TSSHConnection*>(tunnel)) {
            ssh->DestHost = connection.Server;
        }
        // The destination is taken from the connection before Server and Port are replaced below;
        // reversing the order would point the tunnel at itself.
        tunnel->DestPort = connection.Port;
        tunnel->Open();
        // The database connection then goes to the tunnel's local end on the loopback host, for
        // example port 3306 on the server becomes LocalPort here.
        connection.Server = "127.0.0.1";
        connection.Port = tunnel->LocalPort;
    }
    connection.Connect();
}

void TDBLogonForm::OpenConnection() {
    OpenThroughTunnel(Connection(), FLogon->GetTunnel());
}

bool TDBLogonForm::Connect() {
    // FBusy stops a second attempt while one runs; ValidateInput shows its own message on failure.
    if (FBusy || FLogon == nullptr || !ValidateInput()) {
        return false;
    }
    FBusy = true;
    SetStatus(QStringLiteral("Connecting ..."), nullptr);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    try {
        BeforeConnect();
        ReadOptions(Options());
        // An open connection is closed first so the newly read options take effect.
        if (Connection().Connected()) {
            FLogon->Disconnect();
        }
        // The options are applied on the GUI thread, before the worker starts.
        ApplyOptions(Connection(), FLogon->GetTunnel());
        // Only OpenConnection and AfterConnect run on the worker thread; everything after it,
        // including the registry writes and list refill, runs on the GUI thread.
        error = RunInBackground([this]() {
            OpenConnection();
            if (Connection().Connected()) {
                Options().AfterConnect(Connection());
            }
        });
        if (error.empty() && Connection().Connected()) {
            AfterOpenConnection();
            // The entry is named after the connection, saved, and remembered as last for FRole, so
            // FillRecentList can select it next time.
            const std::string entry = Options().GetConnectionName(Connection());
            Options().SaveToRegistry(entry);
            Options().WriteLastEntry(entry, FRole);
            TLog::Global().Info(Options().GetDescription());
            FillRecentList();
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    // The cursor and FBusy are restored before the error box so the dialog can be closed again
    // once it is dismissed.
    QApplication::restoreOverrideCursor();
    FBusy = false;
    if (!error.empty()) {
        SetStatus(QStringLiteral("Cannot Connect."), &kRed);
        // A subclass may append a database-specific hint to the message.
        ShowError(this, error + GetConnectErrorHint());
        return false;
    }
    ShowConnectionStatus();
    if (FMode == fumSingleLogon && IsConnected()) {
        // Only fumSingleLogon closes the dialog on success; the other modes stay open.
        accept();
    }
    return IsConnected();
}

bool TDBLogonForm::FillRecentList() {
    std::vector<std::string> items;
    Options().GetRecentList(items);
    QComboBox* recent =
        FRecent != nullptr ? FRecent : findChild<QComboBox*>(QStringLiteral("cbbRecentDatabases"));
    if (recent == nullptr) {
        return false;
    }
    // No signals go out while the list is rebuilt and its selection set.
    const QSignalBlocker blocker(recent);
    recent->clear();
    for (const auto& item : items) {
        recent->addItem(QString::fromStdString(item));
    }
    if (items.empty()) {
        return false;
    }
    int index = recent->findText(QString::fromStdString(Options().ReadLastEntry(FRole)), Qt::MatchExactly);
    // The entry remembered for FRole is selected; if it is no longer in the list, findText gives
    // -1 and the first entry is taken.
    recent->setCurrentIndex(index < 0 ? 0 : index);
    return true;
}

bool TDBLogonForm::ShowRecentEntry() {
    if (!FillRecentList()) {
        return false;
    }
    auto* recent = findChild<QComboBox*>(QStringLiteral("cbbRecentDatabases"));
    // Setting the index in code does not emit activated, so the chosen entry is loaded by calling
    // RecentChosen directly.
    RecentChosen(recent->currentIndex());
    return true;
}

void TDBLogonForm::RecentChosen(int index) {
    auto* recent = findChild<QComboBox*>(QStringLiteral("cbbRecentDatabases"));
    if (index < 0 || FLogon == nullptr || recent == nullptr) {
        return;
    }
    RunGuarded(this, [this, recent, index]() {
        // The entry named by the combo text replaces the options, which are then copied into the
        // controls.
        Options().LoadFromRegistry(recent->itemText(index).toStdString());
        ShowOptions(Options());
    });
}

void TDBLogonForm::ShowHelp() {
    // The provider name picks the page, for example "MySQL" gives "logon/mysql_logon.html" and
    // "SQL Server" gives "logon/mssql_logon.html".
    std::string provider = Lower(TypeName());
    if (provider == "sql server") {
        provider = "mssql";
    }
    ShowHelpTopic(this, "logon/" + provider + "_logon.html");
}

void TDBLogonForm::keyPressEvent(QKeyEvent* event) {
    // Only plain Return or Enter is taken, and only when the connect button is shown; otherwise
    // QDialog handles the key.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && FConnectButton != nullptr && FConnectButton->isVisible()) {
        event->accept();
        Connect();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TDBLogonForm::FocusConnect() {
    if (FConnectButton != nullptr && FConnectButton->isVisible()) {
        FConnectButton->setFocus();
    }
}

void TDBLogonForm::reject() {
    // While a connection runs the worker thread still uses this form, so Escape or Cancel is
    // ignored until it ends.
    if (!FBusy) {
        QDialog::reject();
    }
}

void TDBLogonForm::closeEvent(QCloseEvent* event) {
    // Closing the window is refused for the same reason as in reject.
    if (FBusy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

std::unique_ptr<TDBLogonForm> CreateLogonForm(const std::string& dbType, QWidget* parent) {
    const std::string type = NormalizeDBType(dbType);
    if (type == "Mysql") {
        return std::make_unique<TMysqlLogonForm>(parent);
    }
    if (type == "Oracle") {
        return std::make_unique<TOracleLogonForm>(parent);
    }
    // Any type other than these two throws, for example "Oracle2" gives "Can not find class type:
    // UOracle2LogonForm.TOracle2LogonForm".
    throw EVerrandelError("Can not find class type: U" + type + "LogonForm.T" + type + "LogonForm");
}

}  // namespace verrandel::ui
