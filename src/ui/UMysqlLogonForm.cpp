/*
 * The MySQL logon dialog builds a MySQL tab (host, port, credentials, database, Unicode) and an
 * SSH tab (tunnel settings), and moves values between those controls and a TMysqlDBLogonOption.
 * ShowOptions fills the controls from options and ReadOptions writes them back, and ValidateInput
 * checks the SSH fields whenever tunnelling is on. OpenConnection stores a database it picked in
 * FChosenDatabase, and AfterOpenConnection then copies that name into the combo box and the
 * options. The database drop-down is filled only when its popup opens, by a separate short-lived
 * connection, and it is fetched again only when the text differs from the last fill.
 */
#include "ui/UMysqlLogonForm.h"

#include <QFormLayout>
#include <QVBoxLayout>

#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "connect/USSHConnection.h"
#include "connect/USSHTunnel.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "ui/UGuiErrors.h"
#include "ui/ULogonFormParts.h"

namespace verrandel::ui {
namespace {

constexpr const char* kLoopbackHost = "localhost";
constexpr int kDefaultPort = 3306;

// SameText makes this a case-insensitive match against MySQL's built-in schemas, so "MySQL" also
// counts; these are passed over when a default database is picked.
bool IsSystemDatabase(const std::string& name) {
    return SameText(name, "information_schema") || SameText(name, "performance_schema") ||
           SameText(name, "mysql");
}

// A dynamic_cast to a reference throws std::bad_cast when the options are not MySQL options.
TMysqlDBLogonOption& Mysql(TDBLogonOption& options) {
    return dynamic_cast<TMysqlDBLogonOption&>(options);
}

const TMysqlDBLogonOption& Mysql(const TDBLogonOption& options) {
    return dynamic_cast<const TMysqlDBLogonOption&>(options);
}

QLineEdit* NewEdit(QWidget* owner, const char* name, bool password = false) {
    auto* edit = new QLineEdit(owner);
    edit->setObjectName(QString::fromLatin1(name));
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
    }
    return edit;
}

QSpinBox* NewPort(QWidget* owner, const char* name, int value) {
    auto* spin = new QSpinBox(owner);
    spin->setObjectName(QString::fromLatin1(name));
    // This is the full TCP port range, and 0 is accepted.
    spin->setRange(0, 65535);
    spin->setValue(value);
    return spin;
}

}  // namespace

// Emits before the list opens so a slot can refill the items first; the constructor connects this
// signal to FillDatabases.
void TDropDownComboBox::showPopup() {
    emit AboutToShowPopup();
    QComboBox::showPopup();
}

TMysqlLogonForm::TMysqlLogonForm(QWidget* parent) : TDBLogonForm(parent) {
    setObjectName(QStringLiteral("MysqlLogonForm"));
    setWindowTitle(QStringLiteral("MySQL Logon"));
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("pgcMysql"));

    auto* mysqlPage = new QWidget(FPages);
    mysqlPage->setObjectName(QStringLiteral("tsMySQL"));
    FServer = NewEdit(mysqlPage, "edServer");
    FPort = NewPort(mysqlPage, "edPort", kDefaultPort);
    FUsername = NewEdit(mysqlPage, "edUsername");
    FPassword = NewEdit(mysqlPage, "edPassword", true);
    FSavePassword = new QCheckBox(QStringLiteral("Save Password"), mysqlPage);
    FSavePassword->setObjectName(QStringLiteral("chkSavePassword"));
    FDatabase = new TDropDownComboBox(mysqlPage);
    FDatabase->setObjectName(QStringLiteral("cbbDatabase"));
    // The box is editable with NoInsert, so a typed name stays as edit text and is never added to
    // the list.
    FDatabase->setEditable(true);
    FDatabase->setInsertPolicy(QComboBox::NoInsert);
    FUseUnicode = new QCheckBox(QStringLiteral("Use Unicode"), mysqlPage);
    FUseUnicode->setObjectName(QStringLiteral("chkUseUnicode"));
    FUseUnicode->setChecked(true);
    auto* mysqlForm = new QFormLayout(mysqlPage);
    mysqlForm->addRow(NewLabel(mysqlPage, "lblServer", QStringLiteral("MySQL Host Address"), FServer),
                      FServer);
    mysqlForm->addRow(NewLabel(mysqlPage, "lblPort", QStringLiteral("Port"), FPort), FPort);
    mysqlForm->addRow(NewLabel(mysqlPage, "lblUsername", QStringLiteral("Username"), FUsername), FUsername);
    mysqlForm->addRow(NewLabel(mysqlPage, "lblPassword", QStringLiteral("Password"), FPassword), FPassword);
    mysqlForm->addRow(QString(), FSavePassword);
    mysqlForm->addRow(NewLabel(mysqlPage, "lblDatabase", QStringLiteral("Database"), FDatabase), FDatabase);
    mysqlForm->addRow(QString(), FUseUnicode);
    FPages->addTab(mysqlPage, QStringLiteral("MySQL"));

    FSSHPage = new QWidget(FPages);
    FSSHPage->setObjectName(QStringLiteral("tsSSH"));
    FUseSSH = new QCheckBox(QStringLiteral("Use SSH Tunneling"), FSSHPage);
    FUseSSH->setObjectName(QStringLiteral("chkUseSSH"));
    FSSHHost = NewEdit(FSSHPage, "edSSHHost");
    FSSHPort = NewPort(FSSHPage, "seSSHPort", 22);
    FSSHUserName = NewEdit(FSSHPage, "edSSHUserName");
    FSSHPassword = NewEdit(FSSHPage, "edSSHPassword", true);
    FSSHSavePassword = new QCheckBox(QStringLiteral("Save Password"), FSSHPage);
    FSSHSavePassword->setObjectName(QStringLiteral("chkSSHSavePassword"));
    auto* sshForm = new QFormLayout(FSSHPage);
    sshForm->addRow(FUseSSH);
    sshForm->addRow(NewLabel(FSSHPage, "lblSSHHost", QStringLiteral("SSH Host Address"), FSSHHost), FSSHHost);
    sshForm->addRow(NewLabel(FSSHPage, "lblSSHPort", QStringLiteral("SSH Port"), FSSHPort), FSSHPort);
    sshForm->addRow(NewLabel(FSSHPage, "lblSSHUserName", QStringLiteral("User name"), FSSHUserName),
                    FSSHUserName);
    sshForm->addRow(NewLabel(FSSHPage, "lblSSHPassword", QStringLiteral("Password"), FSSHPassword),
                    FSSHPassword);
    sshForm->addRow(QString(), FSSHSavePassword);
    FPages->addTab(FSSHPage, QStringLiteral("SSH"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NewRecentRow(this));
    layout->addWidget(FPages, 1);
    layout->addLayout(NewConnectRow(this));

    connect(FUseSSH, &QCheckBox::toggled, this, [this]() { UpdateSSHControls(); });
    connect(FDatabase, &TDropDownComboBox::AboutToShowPopup, this, [this]() { FillDatabases(); });
    // Called once here because the SSH box starts unchecked and toggled has not fired yet, so the
    // SSH fields start disabled.
    UpdateSSHControls();
}

// Only the five SSH fields follow the checkbox; the checkbox itself always stays enabled.
void TMysqlLogonForm::UpdateSSHControls() {
    const bool on = FUseSSH->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{FSSHHost, FSSHPort, FSSHUserName, FSSHPassword, FSSHSavePassword}) {
        w->setEnabled(on);
    }
}

// The defaults are root on localhost:3306, an empty password and database, and Unicode on; the SSH
// tab is left as it is.
void TMysqlLogonForm::ShowDefaults() {
    FUsername->setText(QStringLiteral("root"));
    FPassword->clear();
    FServer->setText(QString::fromLatin1(kLoopbackHost));
    FDatabase->setEditText(QString());
    FPort->setValue(kDefaultPort);
    FUseUnicode->setChecked(true);
}

void TMysqlLogonForm::InitControls() {
    // A recent entry, when ShowRecentEntry finds one, replaces the defaults.
    if (!ShowRecentEntry()) {
        ShowDefaults();
    }
}

void TMysqlLogonForm::ShowOptions(const TDBLogonOption& base) {
    const auto& options = Mysql(base);
    FUsername->setText(QString::fromStdString(options.Username));
    FPassword->setText(QString::fromStdString(options.Password));
    FSavePassword->setChecked(options.SavePassword);
    FServer->setText(QString::fromStdString(options.Server));
    FDatabase->setEditText(QString::fromStdString(options.Database));
    // port starts at 3306 and the result of TryStrToInt is ignored, so the spin box shows whatever
    // port holds after the call.
    int port = kDefaultPort;
    TryStrToInt(options.Port, port);
    FPort->setValue(port);
    // UseUnicode is stored as text; with default false, any text StrToBoolDef cannot read unchecks
    // the box, although ShowDefaults checks it.
    FUseUnicode->setChecked(StrToBoolDef(options.UseUnicode, false));
    FUseSSH->setChecked(options.UseSSH);
    FSSHHost->setText(QString::fromStdString(options.SSHOption.SSHHost));
    FSSHPort->setValue(options.SSHOption.SSHPort);
    FSSHUserName->setText(QString::fromStdString(options.SSHOption.SSHUserName));
    FSSHPassword->setText(QString::fromStdString(options.SSHOption.SSHPassword));
    FSSHSavePassword->setChecked(options.SSHOption.SSHSavePassword);
    // Needed because setChecked emits toggled only when the state actually changes.
    UpdateSSHControls();
}

void TMysqlLogonForm::ReadOptions(TDBLogonOption& base) {
    auto& options = Mysql(base);
    options.Username = FUsername->text().trimmed().toStdString();
    options.Password = FPassword->text().toStdString();  // as typed: blanks may belong to it
    options.SavePassword = FSavePassword->isChecked();
    options.Server = FServer->text().trimmed().toStdString();
    options.Database = FDatabase->currentText().trimmed().toStdString();
    // The port is written as a decimal string and Unicode as "True"/"False", the same forms
    // ShowOptions parses back.
    options.Port = std::to_string(FPort->value());
    options.UseUnicode = FUseUnicode->isChecked() ? "True" : "False";
    options.UseSSH = FUseSSH->isChecked();
    options.SSHOption.SSHHost = FSSHHost->text().trimmed().toStdString();
    options.SSHOption.SSHPort = FSSHPort->value();
    options.SSHOption.SSHUserName = FSSHUserName->text().trimmed().toStdString();
    options.SSHOption.SSHPassword = FSSHPassword->text().toStdString();
    options.SSHOption.SSHSavePassword = FSSHSavePassword->isChecked();
}

bool TMysqlLogonForm::ValidateInput() {
    // Without SSH there is nothing to check here. The SSH port is never checked because the spin
    // box always holds a number.
    if (!FUseSSH->isChecked()) {
        return true;
    }
    const struct {
        QLineEdit* edit;
        const char* message;
    } checks[] = {{FSSHHost, "Please input SSH Host Address."},
                  {FSSHUserName, "Please input SSH Username."},
                  {FSSHPassword, "Please input SSH Password."}};
    // Fields are checked in order host, user name, password; the first blank one (after trimming)
    // brings the SSH tab to the front and is refused with its message.
    for (const auto& check : checks) {
        if (check.edit->text().trimmed().isEmpty()) {
            FPages->setCurrentWidget(FSSHPage);
            return Refuse(check.edit, QString::fromLatin1(check.message));
        }
    }
    return true;
}

void TMysqlLogonForm::OpenConnection() {
    // Cleared first so AfterOpenConnection never reuses a name from an earlier attempt.
    FChosenDatabase.clear();
    TDBLogonForm::OpenConnection();
    TUniConnection& connection = Connection();
    // A database is picked only when the connection is open and no database was given.
    if (!connection.Connected() || !connection.Database.empty()) {
        return;
    }
    const auto names = TDBObjectFactory::CreateDictionary(&connection)->GetSchemas();
    if (names.empty()) {
        return;
    }
    // The first schema that is not a system schema wins; when all are system schemas the first one
    // listed is kept. Example: ["information_schema","mysql","shop"] gives "shop", and ["mysql"]
    // gives "mysql".
    FChosenDatabase = names.front();
    for (const auto& name : names) {
        if (!IsSystemDatabase(name)) {
            FChosenDatabase = name;
            break;
        }
    }
    // The connection is closed and opened again so that it uses the picked database.
    connection.Disconnect();
    connection.Database = FChosenDatabase;
    connection.Connect();
}

void TMysqlLogonForm::AfterOpenConnection() {
    // Copies the picked name into the combo and the options, so they match the open connection.
    if (!FChosenDatabase.empty()) {
        FDatabase->setEditText(QString::fromStdString(FChosenDatabase));
        Mysql(Options()).Database = FChosenDatabase;
    }
}

bool TMysqlLogonForm::FillDatabases() {
    const QString typed = FDatabase->currentText().trimmed();
    // This skips the round trip when the list was already filled for the same text.
    if (FDatabasesFilled && typed == FFilledFor) {
        return true;
    }
    // Returns false, leaving the list unchanged, when there is no Logon, the form is busy or the
    // SSH input is refused.
    if (Logon() == nullptr || IsBusy() || !ValidateInput()) {
        return false;
    }
    std::vector<std::string> names;
    ReadOptions(Options());
    // This throwaway connection is separate from Connection(); its database is cleared so that
    // listing schemas does not depend on the typed name.
    auto connection = TDBObjectFactory::CreateConnection(Logon()->DBType());
    std::unique_ptr<TSSHTunnel> tunnel = Options().UseSSH ? CreateSSHTunnel() : nullptr;
    // Only an SSH connection tunnel gets the form's prompt for questions during login.
    if (auto* ssh = dynamic_cast<TSSHConnection*>(tunnel.get())) {
        ssh->SetUserPrompt(&FPrompt);
    }
    ApplyOptions(*connection, tunnel.get());
    connection->Database.clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The job closes both the connection and the tunnel itself; its failure comes back as text,
    // and an empty string means success.
    const std::string error = RunInBackground([&]() {
        OpenThroughTunnel(*connection, tunnel.get());
        names = TDBObjectFactory::CreateDictionary(connection.get())->GetSchemas();
        connection->Disconnect();
        if (tunnel) {
            tunnel->Close();
        }
    });
    QApplication::restoreOverrideCursor();
    if (!error.empty()) {
        ShowError(this, error);
        return false;
    }
    {
        // Signals are blocked so that clearing and refilling fire no index or text-change signals.
        const QSignalBlocker blocker(FDatabase);
        FDatabase->clear();
        for (const auto& name : names) {
            FDatabase->addItem(QString::fromStdString(name));
        }
        // MatchFixedString compares without case, so typed "Shop" selects "shop"; with no match
        // the first item is selected instead.
        const int index = FDatabase->findText(typed, Qt::MatchFixedString);
        FDatabase->setCurrentIndex(index >= 0 ? index : 0);
    }
    FDatabasesFilled = true;
    // This records the text after selection rather than the typed text, so reopening with "shop"
    // after that match skips the fetch.
    FFilledFor = FDatabase->currentText();
    return true;
}

}  // namespace verrandel::ui
