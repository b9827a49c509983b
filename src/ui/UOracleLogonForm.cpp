/*
 * Builds the Oracle logon dialog and moves values between its widgets and a TOracleDBLogonOption.
 * Two radio buttons choose the protocol. TCP/IP shows server, port and a SID edit; OCI hides them
 * and shows an editable alias combo box in the same slot of a stacked widget. ShowOptions and
 * ReadOptions convert between the option strings and widget states. ValidateInput checks only the
 * fields the chosen protocol uses. GetConnectErrorHint loads the OCI library each time it is
 * asked, and adds the missing-client text when that load fails.
 */
#include "ui/UOracleLogonForm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "connect/UOracleDBLogonOption.h"
#include "dac/oracle/UOciLibrary.h"
#include "platform/UStrUtils.h"
#include "ui/UGuiErrors.h"
#include "ui/ULogonFormParts.h"

namespace verrandel::ui {
namespace {

// Used at construction, and again by ShowOptions when the stored port text does not parse.
constexpr int kDefaultPort = 1521;

// A reference dynamic_cast throws std::bad_cast when the options object is not a
// TOracleDBLogonOption, so callers must hand this form Oracle options.
TOracleDBLogonOption& Oracle(TDBLogonOption& options) {
    return dynamic_cast<TOracleDBLogonOption&>(options);
}

const TOracleDBLogonOption& Oracle(const TDBLogonOption& options) {
    return dynamic_cast<const TOracleDBLogonOption&>(options);
}

// Treats any std::exception thrown while loading the OCI library as "no client"; other exception
// types are not caught here.
bool OracleClientLoads() {
    try {
        oci::OciLibrary();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

QString TOracleLogonForm::ProtocolHint() {
    return QStringLiteral(
        "Both protocols need Oracle Instant Client (19 or later) on this computer.\n"
        "\"OCI Connect\": a net service alias from tnsnames.ora, or an Easy Connect text.\n"
        "\"TCP/IP Connect\": server, port and SID; no tnsnames.ora entry is needed.");
}

std::string TOracleLogonForm::MissingClientHint() {
    return "\r\nOn Linux both \"OCI Connect\" and \"TCP/IP Connect\" need Oracle Instant Client 19 or later "
           "(its Basic or Basic Light package, and libaio). Verrandel looks for libclntsh.so through "
           "VERRANDEL_OCI_LIBRARY, LD_LIBRARY_PATH, ORACLE_HOME, /usr/lib/oracle/*/client64/lib and "
           "/opt/oracle/instantclient*; TNS_ADMIN names the folder of tnsnames.ora.";
}

TOracleLogonForm::TOracleLogonForm(QWidget* parent) : TDBLogonForm(parent) {
    setObjectName(QStringLiteral("OracleLogonForm"));
    setWindowTitle(QStringLiteral("Oracle Logon"));

    auto* protocol = new QGroupBox(QStringLiteral("Connect Protocol"), this);
    protocol->setObjectName(QStringLiteral("rgProtocol"));
    protocol->setToolTip(ProtocolHint());
    FOci = new QRadioButton(QString::fromLatin1(TOracleDBLogonOption::kOciConnect), protocol);
    FOci->setObjectName(QStringLiteral("rbOciConnect"));
    FTcpIp = new QRadioButton(QString::fromLatin1(TOracleDBLogonOption::kTcpIpConnect), protocol);
    FTcpIp->setObjectName(QStringLiteral("rbTcpIpConnect"));
    // Button ids 0 and 1 stay internal; IsTcpIp reads the TCP/IP button's checked state instead.
    auto* group = new QButtonGroup(protocol);
    group->addButton(FOci, 0);
    group->addButton(FTcpIp, 1);
    auto* protocolRow = new QHBoxLayout(protocol);
    protocolRow->addWidget(FOci);
    protocolRow->addWidget(FTcpIp);
    protocolRow->addStretch(1);

    // Creates a named line edit owned by the form; password edits mask their input.
    const auto edit = [this](const char* name, bool password = false) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        if (password) {
            e->setEchoMode(QLineEdit::Password);
        }
        return e;
    };
    FServer = edit("edtServer");
    FServer->setText(QStringLiteral("127.0.0.1"));
    FPort = new QSpinBox(this);
    FPort->setObjectName(QStringLiteral("edtPort"));
    // Matches the TCP port range; setValue clamps anything outside it.
    FPort->setRange(0, 65535);
    FPort->setValue(kDefaultPort);
    FDatabase = edit("edtDatabase");
    FDatabase->setToolTip(QStringLiteral("SID"));
    FAliases = new QComboBox(this);
    FAliases->setObjectName(QStringLiteral("cbbAliases"));
    // Editable so an Easy Connect text can be typed; NoInsert keeps typed text out of the alias
    // list.
    FAliases->setEditable(true);
    FAliases->setInsertPolicy(QComboBox::NoInsert);
    // Page order matters: index 0 is the SID edit (TCP/IP) and index 1 the alias box (OCI); the
    // toggled handler below switches by this order.
    auto* databaseStack = new QStackedWidget(this);
    databaseStack->setObjectName(QStringLiteral("stkDatabase"));
    databaseStack->addWidget(FDatabase);
    databaseStack->addWidget(FAliases);
    databaseStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FUsername = edit("edtUsername");
    FPassword = edit("edtPassword", true);
    FSavePassword = new QCheckBox(QStringLiteral("Save Password"), this);
    FSavePassword->setObjectName(QStringLiteral("chkSavePassword"));
    FConnectAs = new QComboBox(this);
    FConnectAs->setObjectName(QStringLiteral("cbbConnectAs"));
    FConnectAs->addItems({QStringLiteral("Normal"), QStringLiteral("SYSDBA"), QStringLiteral("SYSOPER")});
    FUseUnicode = new QCheckBox(QStringLiteral("Use Unicode"), this);
    FUseUnicode->setObjectName(QStringLiteral("chkUseUnicode"));
    FUseUnicode->setChecked(true);

    // These three labels are kept as members so SetProtocol can hide them and retarget the
    // database label's buddy.
    FServerLabel = NewLabel(this, "lblServer", QStringLiteral("Server"), FServer);
    FPortLabel = NewLabel(this, "lblPort", QStringLiteral("Port"), FPort);
    FDatabaseLabel = NewLabel(this, "lblDatabase", QStringLiteral("Database"), FDatabase);
    auto* form = new QFormLayout;
    form->addRow(FServerLabel, FServer);
    form->addRow(FPortLabel, FPort);
    form->addRow(FDatabaseLabel, databaseStack);
    form->addRow(NewLabel(this, "lblUsername", QStringLiteral("Username"), FUsername), FUsername);
    form->addRow(NewLabel(this, "lblPassword", QStringLiteral("Password"), FPassword), FPassword);
    form->addRow(QString(), FSavePassword);
    form->addRow(NewLabel(this, "lblConnectAs", QStringLiteral("Connect as"), FConnectAs), FConnectAs);
    form->addRow(QString(), FUseUnicode);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(NewRecentRow(this));
    layout->addWidget(protocol);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addLayout(NewConnectRow(this));

    // idClicked is emitted on user clicks only, so the SetProtocol calls in ShowOptions and in
    // this constructor do not refill the aliases.
    connect(group, &QButtonGroup::idClicked, this, [this]() { ProtocolChanged(); });
    // toggled also fires on programmatic setChecked, so the stack follows SetProtocol as well as
    // clicks: true selects page 0 (SID), false page 1 (alias).
    connect(FTcpIp, &QRadioButton::toggled, databaseStack,
            [databaseStack](bool tcpIp) { databaseStack->setCurrentIndex(tcpIp ? 0 : 1); });
    // The dialog starts on TCP/IP until ShowOptions applies a stored protocol.
    SetProtocol(true);
}

bool TOracleLogonForm::IsTcpIp() const {
    return FTcpIp->isChecked();
}

// Checking one button unchecks the other through the group. Server, port and their labels are
// visible only for TCP/IP. The database label's buddy is pointed at whichever editor is shown, so
// its mnemonic focuses a visible widget.
void TOracleLogonForm::SetProtocol(bool tcpIp) {
    (tcpIp ? FTcpIp : FOci)->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{FServer, FPort, FServerLabel, FPortLabel}) {
        w->setVisible(tcpIp);
    }
    FDatabaseLabel->setBuddy(tcpIp ? static_cast<QWidget*>(FDatabase) : FAliases);
}

// Switching to OCI re-reads the aliases, so tnsnames.ora entries added after InitControls appear
// in the list.
void TOracleLogonForm::ProtocolChanged() {
    SetProtocol(IsTcpIp());
    if (!IsTcpIp()) {
        FillAliases();
    }
}

// Replaces the alias list and keeps the user's text. The signal blocker stops clear and addItem
// from emitting change signals. clear also empties the edit text of an editable combo, which is
// why the saved text is put back afterwards.
void TOracleLogonForm::FillAliases() {
    const QString typed = FAliases->currentText();
    std::vector<std::string> aliases;
    RunGuarded(this, [&aliases]() { GetTnsAliases(aliases); });
    const QSignalBlocker blocker(FAliases);
    FAliases->clear();
    for (const auto& alias : aliases) {
        FAliases->addItem(QString::fromStdString(alias));
    }
    FAliases->setEditText(typed);
}

// Fills the alias list first; the recent entry shown next then sets its own alias text over that
// list.
void TOracleLogonForm::InitControls() {
    FillAliases();
    ShowRecentEntry();
}

void TOracleLogonForm::ShowOptions(const TDBLogonOption& base) {
    const auto& options = Oracle(base);
    FUsername->setText(QString::fromStdString(options.Username));
    FPassword->setText(QString::fromStdString(options.Password));
    FSavePassword->setChecked(options.SavePassword);
    // Any protocol text other than kOciConnect, including an empty one, selects TCP/IP.
    const bool tcpIp = options.Protocol != TOracleDBLogonOption::kOciConnect;
    SetProtocol(tcpIp);
    FServer->setText(QString::fromStdString(options.Server));
    // The port is reset after a failed parse, so a partial write by the parser cannot leak
    // through. For example "abc" becomes 1521, and "70000" parses but is clamped to 65535 by the
    // spin box.
    int port = kDefaultPort;
    if (!TryStrToInt(options.Port, port)) {
        port = kDefaultPort;
    }
    FPort->setValue(port);
    // Only the editor of the chosen protocol receives the database; the hidden one keeps its
    // previous text.
    if (tcpIp) {
        FDatabase->setText(QString::fromStdString(options.Database));
    } else {
        FAliases->setEditText(QString::fromStdString(options.Database));
    }
    // MatchFixedString compares without case, so "sysdba" selects SYSDBA; empty or unknown modes
    // fall back to index 0 ("Normal").
    const int mode = FConnectAs->findText(QString::fromStdString(options.Mode), Qt::MatchFixedString);
    FConnectAs->setCurrentIndex(mode < 0 ? 0 : mode);
    // Unparseable text gives false, even though the constructor starts with the box checked.
    FUseUnicode->setChecked(StrToBoolDef(options.UseUnicode, false));
}

void TOracleLogonForm::ReadOptions(TDBLogonOption& base) {
    auto& options = Oracle(base);
    // Every field except the password is trimmed. Server and port are written even in OCI mode, so
    // they survive a switch back to TCP/IP.
    options.Username = FUsername->text().trimmed().toStdString();
    options.Password = FPassword->text().toStdString();  // as typed: blanks may belong to it
    options.SavePassword = FSavePassword->isChecked();
    options.Protocol = IsTcpIp() ? TOracleDBLogonOption::kTcpIpConnect : TOracleDBLogonOption::kOciConnect;
    options.Server = FServer->text().trimmed().toStdString();
    options.Port = std::to_string(FPort->value());
    options.Database = IsTcpIp() ? FDatabase->text().trimmed().toStdString()
                                 : FAliases->currentText().trimmed().toStdString();
    options.Mode = FConnectAs->currentText().toStdString();
    // Written as "True"/"False" text, which ShowOptions reads back through StrToBoolDef.
    options.UseUnicode = FUseUnicode->isChecked() ? "True" : "False";
}

// Fields are checked in order and the first empty one ends the check through Refuse. A password of
// blanks only counts as empty here, although ReadOptions keeps blanks in a password that has other
// characters.
bool TOracleLogonForm::ValidateInput() {
    if (FUsername->text().trimmed().isEmpty()) {
        return Refuse(FUsername, QStringLiteral("Please input Username"));
    }
    if (FPassword->text().trimmed().isEmpty()) {
        return Refuse(FPassword, QStringLiteral("Please input Password"));
    }
    if (IsTcpIp()) {
        if (FServer->text().trimmed().isEmpty()) {
            return Refuse(FServer, QStringLiteral("Please input Server IP"));
        }
        if (FPort->text().trimmed().isEmpty()) {
            return Refuse(FPort, QStringLiteral("Please input Port"));
        }
        if (FDatabase->text().trimmed().isEmpty()) {
            return Refuse(FDatabase, QStringLiteral("Please input Database"));
        }
    } else if (FAliases->currentText().trimmed().isEmpty()) {
        return Refuse(FAliases, QStringLiteral("Please select or input Database"));
    }
    return true;
}

// Empty when the OCI library loads, so the hint appears only when the client cannot be loaded at
// all.
std::string TOracleLogonForm::GetConnectErrorHint() const {
    return OracleClientLoads() ? std::string() : MissingClientHint();
}

}  // namespace verrandel::ui
