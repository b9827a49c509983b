// The logon dialogs, driven by clicks and keys against the MariaDB test server, the Oracle
// client-library test double and the test sshd.
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <filesystem>
#include <fstream>

#include "../connect/SSHTestServer.h"
#include "ShellTestSupport.h"
#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "connect/UDBLogon.h"
#include "connect/UDBLogonOption.h"
#include "connect/USSHConnection.h"
#include "platform/USettingsStore.h"
#include "platform/UTextFile.h"
#include "ui/UDBToDBLogonForm.h"
#include "ui/UMysqlLogonForm.h"
#include "ui/UOracleLogonForm.h"

namespace verrandel::ui {
namespace {

using test::Click;
using test::Control;
using test::FillMysql;
using test::TBoxAnswer;
using test::TypeInto;

const QColor kGreen(0, 128, 0);

QColor StatusColor(QWidget* form) {
    return Control<QLabel>(form, "lblConnect")->palette().color(QPalette::WindowText);
}

QString Status(QWidget* form) {
    return Control<QLabel>(form, "lblConnect")->text();
}

class MysqlLogonTest : public test::ShellDatabaseTest {
protected:
    // Binds the form to the factory's logon under a role; the role names the slot the last entry
    // is kept in (Dest, Source). The form is shown so that visibility and focus checks work. In
    // these tests each factory is declared before any form built from it, so the factory is
    // destroyed after that form.
    std::unique_ptr<TMysqlLogonForm> NewForm(TDBObjectFactory& factory, const std::string& role = "Dest") {
        auto form = std::make_unique<TMysqlLogonForm>();
        form->SetLogon(factory.GetLogon(), role);
        form->SetFormUseMode(fumMultiLogon);
        form->show();
        return form;
    }
};

// Starts with no saved entry, so the form must show its defaults: user root, port 3306 and the
// Unicode switch on.
TEST_F(MysqlLogonTest, ConnectShowsConnectedInGreenAndKeepsTheConnectionAsRecentEntry) {
    const auto& s = test::MysqlTestServer();
    auto form = NewForm(FTarget);
    EXPECT_EQ(Status(form.get()), "Not Connected.");
    EXPECT_EQ(Control<QLineEdit>(form.get(), "edUsername")->text(), "root")
        << "defaults without a saved entry";
    EXPECT_EQ(Control<QSpinBox>(form.get(), "edPort")->value(), 3306);
    EXPECT_TRUE(Control<QCheckBox>(form.get(), "chkUseUnicode")->isChecked());

    FillMysql(form.get(), Schema, s.Password);
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    EXPECT_EQ(Status(form.get()), "Connected.");
    EXPECT_EQ(StatusColor(form.get()), kGreen);
    ASSERT_TRUE(FTarget.GetConnection()->Connected());
    EXPECT_EQ(FTarget.GetConnection()->Database, Schema);

    // The recent entry has the form user@host:port:schema. For example, user u, host h, port 3306
    // and schema s give "u@h:3306:s". That text must appear both in the combo box and in the
    // stored last entry for role Dest.
    const std::string entry = s.User + "@" + s.Host + ":" + std::to_string(s.Port) + ":" + Schema;
    auto* recent = Control<QComboBox>(form.get(), "cbbRecentDatabases");
    EXPECT_EQ(recent->currentText().toStdString(), entry);
    EXPECT_EQ(FTarget.GetLogon()->GetLogonOption()->ReadLastEntry("Dest"), entry);

    // A new dialog of the same role starts with that entry; the password was not saved.
    TDBObjectFactory other("Mysql");
    // A fresh factory has no connection state of its own, so anything this dialog shows can only
    // come from the stored entry.
    auto again = NewForm(other);
    EXPECT_EQ(Control<QComboBox>(again.get(), "cbbRecentDatabases")->currentText().toStdString(), entry);
    EXPECT_EQ(Control<QLineEdit>(again.get(), "edServer")->text().toStdString(), s.Host);
    EXPECT_EQ(Control<QComboBox>(again.get(), "cbbDatabase")->currentText().toStdString(), Schema);
    // chkSavePassword was never checked in this test, so the password field must come back empty.
    EXPECT_EQ(Control<QLineEdit>(again.get(), "edPassword")->text(), "");
}

TEST_F(MysqlLogonTest, WrongPasswordShowsCannotConnectInRedWithTheServersMessageAndLogsIt) {
    TMemoryLogAppender errors(llError, 0);
    // The appender is added just before the failing logon and removed right after the click. Only
    // this logon's errors are captured, and the global log no longer refers to the local appender
    // once the test ends.
    TLog::Global().AddAppender(&errors);
    auto form = NewForm(FTarget);
    FillMysql(form.get(), Schema, "not-the-password");
    // Created before the click so that it answers the error box the failed connect raises. Its
    // Text() is then checked for the server's own message.
    TBoxAnswer box;
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    TLog::Global().RemoveAppender(&errors);
    EXPECT_EQ(Status(form.get()), "Cannot Connect.");
    EXPECT_EQ(StatusColor(form.get()), QColor(Qt::red));
    EXPECT_TRUE(box.Text().contains("Access denied")) << box.Text().toStdString();
    EXPECT_NE(errors.GetText().find("Access denied"), std::string::npos) << "the error reaches the error log";
    EXPECT_FALSE(FTarget.GetConnection()->Connected());
    // Only successful logons become recent entries, so the list must still be empty.
    EXPECT_EQ(Control<QComboBox>(form.get(), "cbbRecentDatabases")->count(), 0)
        << "a failed logon is not kept";
}

TEST_F(MysqlLogonTest, PasswordWithBlanksAtBothEndsIsUsedAsTyped) {
    const std::string user = test::UniqueName("blank");
    const std::string password = "  pass word  ";
    // The user is created for both '%' and 'localhost' with the same password and grants. The
    // logon then matches whichever host the server sees for the client.
    Connection.ExecSQL("CREATE USER '" + user + "'@'%' IDENTIFIED BY '" + password + "'");
    Connection.ExecSQL("CREATE USER '" + user + "'@'localhost' IDENTIFIED BY '" + password + "'");
    Connection.ExecSQL("GRANT ALL ON `" + Schema + "`.* TO '" + user + "'@'%'");
    Connection.ExecSQL("GRANT ALL ON `" + Schema + "`.* TO '" + user + "'@'localhost'");
    auto form = NewForm(FTarget);
    FillMysql(form.get(), Schema, password);
    // Blanks are typed around the user name on purpose: the user must come back trimmed, while the
    // password keeps its leading and trailing blanks.
    TypeInto(Control<QLineEdit>(form.get(), "edUsername"), QString::fromStdString("  " + user + " "));
    // Saving the password makes it reach the settings store, which the checks below inspect.
    Click(Control<QCheckBox>(form.get(), "chkSavePassword"));
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    EXPECT_EQ(Status(form.get()), "Connected.");
    const auto* options = FTarget.GetLogon()->GetLogonOption();
    EXPECT_EQ(options->Password, password);
    // The whole debug log is searched for the password's inner text, which must never appear
    // there.
    EXPECT_EQ(TDebugHelper::GetLogText().find("pass word"), std::string::npos) << "never logged";
    const auto store = TSettingsStore::DefaultFileName();
    // Only owner read and write may be set on the settings file, i.e. mode 0600; any group or
    // other bit fails this.
    EXPECT_EQ(std::filesystem::status(store).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // The raw file must not contain the password as typed, yet the next dialog must read it back
    // exactly.
    EXPECT_EQ(ReadTextFile(store).find("pass word"), std::string::npos) << "saved encoded";
    // Disconnects so that the second dialog starts from the store alone.
    FTarget.GetLogon()->Disconnect();

    // Saved (encoded) and read back unchanged.
    TDBObjectFactory other("Mysql");
    auto again = NewForm(other);
    EXPECT_EQ(Control<QLineEdit>(again.get(), "edPassword")->text().toStdString(), password);
    EXPECT_EQ(Control<QLineEdit>(again.get(), "edUsername")->text().toStdString(), user)
        << "the user is trimmed";
    // Both host variants of the test user are dropped, matching the two CREATE USER statements.
    Connection.ExecSQL("DROP USER '" + user + "'@'%'");
    Connection.ExecSQL("DROP USER '" + user + "'@'localhost'");
}

TEST_F(MysqlLogonTest, ClosedPortFailsWithinTenSecondsWhileTheWindowKeepsRunning) {
    auto form = NewForm(FTarget);
    FillMysql(form.get(), Schema, test::MysqlTestServer().Password);
    // Points the form at a loopback port from the test support where no server is expected to
    // listen.
    TypeInto(Control<QSpinBox>(form.get(), "edPort"), test::FreeLoopbackPort());
    int ticks = 0;
    QTimer ticker;
    // The ticker fires every 10 ms. If the connect attempt blocked the event loop, no tick would
    // be counted.
    QObject::connect(&ticker, &QTimer::timeout, [&ticks]() { ++ticks; });
    ticker.start(10);
    TBoxAnswer box;
    QElapsedTimer elapsed;
    elapsed.start();
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    // The failure must come back within 10000 ms, measured around the click alone.
    EXPECT_LT(elapsed.elapsed(), 10000);
    EXPECT_EQ(Status(form.get()), "Cannot Connect.");
    EXPECT_TRUE(box.Text().contains("Can't connect")) << box.Text().toStdString();
    EXPECT_GT(ticks, 0) << "events were processed while connecting";
    // After the failure the button must be usable again for another attempt.
    EXPECT_TRUE(Control<QPushButton>(form.get(), "btnConnect")->isEnabled());
}

TEST_F(MysqlLogonTest, DatabaseDropDownListsTheServersDatabasesAndLogonWithoutOnePicksANonSystemOne) {
    auto form = NewForm(FTarget);
    FillMysql(form.get(), Schema, test::MysqlTestServer().Password);
    auto* databases = Control<TDropDownComboBox>(form.get(), "cbbDatabase");
    // Opening the popup fills the list from the server, as the checks below show. Closing it right
    // away leaves the typed text to be checked.
    databases->showPopup();
    databases->hidePopup();
    EXPECT_GE(databases->findText(QString::fromStdString(Schema)), 0);
    EXPECT_GE(databases->findText("information_schema"), 0);
    EXPECT_EQ(databases->currentText().toStdString(), Schema) << "the typed name stays selected";
    // The list is fetched over a short-lived connection that must not stay open.
    EXPECT_FALSE(FTarget.GetConnection()->Connected()) << "the test connection is closed again";

    // With the database field empty, connecting must choose a database itself. The loop below
    // rejects the three system schemas.
    TypeInto(databases, "");
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    ASSERT_EQ(Status(form.get()), "Connected.");
    const std::string chosen = databases->currentText().toStdString();
    EXPECT_EQ(FTarget.GetConnection()->Database, chosen);
    for (const char* system : {"information_schema", "performance_schema", "mysql"}) {
        EXPECT_NE(chosen, system);
    }
}

TEST_F(MysqlLogonTest, SshFieldsFollowTheSwitchAndAreValidatedOnTheSshTab) {
    auto form = NewForm(FTarget);
    auto* useSsh = Control<QCheckBox>(form.get(), "chkUseSSH");
    auto* host = Control<QLineEdit>(form.get(), "edSSHHost");
    // The SSH fields stay disabled until the switch is turned on.
    EXPECT_FALSE(host->isEnabled());
    Control<QTabWidget>(form.get(), "pgcMysql")->setCurrentIndex(1);
    Click(useSsh);
    EXPECT_TRUE(host->isEnabled());
    EXPECT_EQ(Control<QSpinBox>(form.get(), "seSSHPort")->value(), 22);
    test::SaveScreenshot(form.get(), "logon_mysql_ssh_tab");

    // Each case leaves exactly one SSH field blank or whitespace-only, with the fields before it
    // filled. This shows both the trimming and the order host, user, password.
    struct Case {
        const char* host;
        const char* user;
        const char* password;
        const char* message;
        const char* focus;
    };
    const Case cases[] = {{" ", "u", "p", "Please input SSH Host Address.", "edSSHHost"},
                          {"h", "  ", "p", "Please input SSH Username.", "edSSHUserName"},
                          {"h", "u", "   ", "Please input SSH Password.", "edSSHPassword"}};
    for (const auto& c : cases) {
        // Goes back to the first page each time. The page check below then proves that the form
        // itself switched to tsSSH.
        Control<QTabWidget>(form.get(), "pgcMysql")->setCurrentIndex(0);
        TypeInto(host, c.host);
        TypeInto(Control<QLineEdit>(form.get(), "edSSHUserName"), c.user);
        TypeInto(Control<QLineEdit>(form.get(), "edSSHPassword"), c.password);
        TBoxAnswer box;
        Click(Control<QPushButton>(form.get(), "btnConnect"));
        EXPECT_EQ(box.Text(), c.message);
        EXPECT_EQ(Control<QTabWidget>(form.get(), "pgcMysql")->currentWidget()->objectName(), "tsSSH");
        EXPECT_EQ(form->focusWidget(), Control<QWidget>(form.get(), c.focus)) << c.message;
        // Validation fails before any connect attempt, so the status never changes.
        EXPECT_EQ(Status(form.get()), "Not Connected.") << "nothing was tried";
    }
}

TEST_F(MysqlLogonTest, UnknownSshHostKeyIsAskedWithItsFingerprintAndStoredOnlyOnOk) {
    const auto& ssh = test::SshTestServer();
    auto form = NewForm(FTarget);
    FillMysql(form.get(), Schema, test::MysqlTestServer().Password);
    Click(Control<QCheckBox>(form.get(), "chkUseSSH"));
    TypeInto(Control<QLineEdit>(form.get(), "edSSHHost"), QString::fromStdString(ssh.Host));
    TypeInto(Control<QSpinBox>(form.get(), "seSSHPort"), ssh.Port);
    TypeInto(Control<QLineEdit>(form.get(), "edSSHUserName"), QString::fromStdString(ssh.User));
    TypeInto(Control<QLineEdit>(form.get(), "edSSHPassword"), "no-such-password");
    // The tunnel is reached through the logon and must be a TSSHConnection. Its local port is
    // moved to a free loopback port so that it does not clash with anything already listening.
    auto* tunnel = dynamic_cast<TSSHConnection*>(FTarget.GetLogon()->GetTunnel());
    ASSERT_NE(tunnel, nullptr);
    tunnel->LocalPort = test::FreeLoopbackPort();
    const std::filesystem::path knownHosts = tunnel->KnownHostsPath();

    // Cancel comes first, then Ok, on the same form. The password is wrong, so both attempts fail
    // after the key question. Only the Ok round may leave a non-empty known-hosts file.
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        TBoxAnswer question(answer);
        // Swallows the error box of the failed logon, so only the question box is inspected.
        TBoxAnswer error;  // the failed logon (refused key, then the wrong password)
        Click(Control<QPushButton>(form.get(), "btnConnect"));
        ASSERT_TRUE(question.Shown());
        EXPECT_TRUE(
            question.Text().startsWith("The authenticity of server can not be verified.\r\n"
                                       "Fingerprint for the key received from server: SHA256:"))
            << question.Text().toStdString();
        EXPECT_TRUE(question.Text().endsWith("bits.\r\nAre you sure you want to continue connecting?"));
        EXPECT_EQ(Status(form.get()), "Cannot Connect.");
        // An existing but empty file counts as not stored.
        const bool stored = std::filesystem::exists(knownHosts) && std::filesystem::file_size(knownHosts) > 0;
        EXPECT_EQ(stored, answer == QMessageBox::Ok) << "the key is stored only after OK";
    }
    // Known now: the next attempt fails at the password without asking again.
    {
        TBoxAnswer error;
        // The key accepted with Ok is now known, so only the password error appears.
        Click(Control<QPushButton>(form.get(), "btnConnect"));
        EXPECT_TRUE(error.Shown());
        EXPECT_FALSE(error.Text().contains("authenticity")) << error.Text().toStdString();
    }

    // Another key stored for the server: refused with a warning, nothing asked.
    const auto other = test::ScratchDir(test::UniqueName("otherkey")) / "key";
    // Makes a different ed25519 key with an empty passphrase. Its type and base64 body are read
    // from the .pub file.
    ASSERT_EQ(std::system(("ssh-keygen -q -t ed25519 -N '' -f " + other.string()).c_str()), 0);
    std::ifstream in(other.string() + ".pub");
    std::string type, base64;
    in >> type >> base64;
    // Overwrites the known-hosts file with one line in OpenSSH's [host]:port notation for a
    // non-standard port. The server's real key then no longer matches the stored one.
    std::ofstream(knownHosts) << "[" << ssh.Host << "]:" << ssh.Port << " " << type << " " << base64 << "\n";
    TBoxAnswer warning;
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    EXPECT_TRUE(warning.Text().contains("WARNING: the host key")) << warning.Text().toStdString();
    // A mismatching stored key must be refused with a warning, never offered as a question.
    EXPECT_FALSE(warning.Text().contains("Are you sure")) << "a changed key is never asked about";
    EXPECT_EQ(Status(form.get()), "Cannot Connect.");
}

TEST_F(MysqlLogonTest, UseModesSetTheButtonTheCaptionAndTheStatus) {
    struct Case {
        TFormUseMode mode;
        const char* button;
        bool visible;
        const char* status;
    };
    // fumConfig relabels the button and leaves the status empty. fumSwitchLogon hides both Connect
    // and Help. The two logon modes only differ by what happens after a connect, which is checked
    // below.
    const Case cases[] = {{fumConfig, "Test Connection", true, ""},
                          {fumSingleLogon, "Connect", true, "Not Connected."},
                          {fumMultiLogon, "Connect", true, "Not Connected."},
                          {fumSwitchLogon, "Connect", false, "Not Connected."}};
    for (const auto& c : cases) {
        auto form = NewForm(FTarget);
        form->SetFormUseMode(c.mode);
        auto* button = Control<QPushButton>(form.get(), "btnConnect");
        EXPECT_EQ(button->text().toStdString(), c.button);
        EXPECT_EQ(button->isVisible(), c.visible);
        EXPECT_EQ(Control<QPushButton>(form.get(), "btnHelp")->isVisible(), c.visible);
        EXPECT_EQ(Status(form.get()).toStdString(), c.status);
        // Only single-logon mode closes the form after a successful connect.
        if (c.mode == fumSingleLogon) {
            EXPECT_EQ(form->windowTitle(), "Logon - Verrandel");
            FillMysql(form.get(), Schema, test::MysqlTestServer().Password);
            Click(button);
            EXPECT_FALSE(form->isVisible()) << "a single logon closes after connecting";
        }
        if (c.mode == fumConfig) {
            FillMysql(form.get(), Schema, test::MysqlTestServer().Password);
            Click(button);
            // Config mode tests the connection and reports "Successful!" instead of "Connected.".
            EXPECT_EQ(Status(form.get()).toStdString(), "Successful!");
        }
        // Every iteration ends disconnected, so the next mode starts from "Not Connected.".
        FTarget.GetLogon()->Disconnect();
    }
}

class LogonDialogTest : public test::ShellDatabaseTest {};

TEST_F(LogonDialogTest, OkNeedsBothSidesAndShowsThePageOfTheMissingOne) {
    // The dialog shows two pages over FSource and FTarget, titled by database type and side.
    TDBToDBLogonForm dialog(&FSource, &FTarget);
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Verrandel Logon");
    auto* pages = Control<QTabWidget>(&dialog, "pgcDB");
    EXPECT_EQ(pages->tabText(0), "MySQL (Source)");
    EXPECT_EQ(pages->tabText(1), "MySQL (Target)");
    test::SaveScreenshot(&dialog, "logon_dialog_source");

    pages->setCurrentIndex(1);
    FillMysql(dialog.TargetForm(), Schema, test::MysqlTestServer().Password);
    Click(Control<QPushButton>(dialog.TargetForm(), "btnConnect"));
    ASSERT_EQ(Status(dialog.TargetForm()), "Connected.");
    test::SaveScreenshot(&dialog, "logon_dialog_target_connected");
    {
        TBoxAnswer box;
        // OK with only the target connected must refuse, name the missing side and switch to its
        // page, leaving the dialog open.
        Click(Control<QPushButton>(&dialog, "btConnect"));
        EXPECT_EQ(box.Text(), "Please log on to source MySQL");
        EXPECT_EQ(pages->currentWidget()->objectName(), "tsSource");
        EXPECT_TRUE(dialog.isVisible());
    }
    FillMysql(dialog.SourceForm(), Schema, test::MysqlTestServer().Password);
    Click(Control<QPushButton>(dialog.SourceForm(), "btnConnect"));
    // The source page stores its last entry under role Source, separately from the Dest entry of
    // the target page.
    EXPECT_EQ(FSource.GetLogon()->GetLogonOption()->ReadLastEntry("Source"),
              FSource.GetLogon()->GetConnectionName())
        << "each side remembers its own last entry";
    Click(Control<QPushButton>(&dialog, "btConnect"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

// The Oracle side through the client-library test double (scott/tiger), or without any client.
class OracleLogonTest : public ::testing::Test {
protected:
    std::unique_ptr<TOracleLogonForm> NewForm() {
        auto form = std::make_unique<TOracleLogonForm>();
        form->SetLogon(FOracle.GetLogon(), "Source");
        form->SetFormUseMode(fumMultiLogon);
        form->show();
        return form;
    }
    // Fill always selects OCI Connect with alias SALES. Only the user and password vary.
    void Fill(QWidget* form, const QString& user, const QString& password) {
        Click(Control<QRadioButton>(form, "rbOciConnect"));
        TypeInto(Control<QComboBox>(form, "cbbAliases"), "SALES");
        TypeInto(Control<QLineEdit>(form, "edtUsername"), user);
        TypeInto(Control<QLineEdit>(form, "edtPassword"), password);
    }

    // All three environment guards are members declared before FOracle, so they are set before the
    // factory is built. They are also restored only after it is destroyed. A scratch config
    // directory keeps saved entries away from the real ones, and the Oracle variables are unset.
    test::TScopedEnv FConfig{"XDG_CONFIG_HOME", test::ScratchDir(test::UniqueName("oracfg")).string()};
    test::TScopedEnv FHome{"ORACLE_HOME", std::nullopt};
    test::TScopedEnv FTns{"TNS_ADMIN", std::nullopt};
    TDBObjectFactory FOracle{"Oracle"};
};

TEST_F(OracleLogonTest, ConnectsThroughTheClientLibrary) {
    // Points the form at the test double library built into the tests, which accepts scott/tiger.
    test::TScopedEnv library("VERRANDEL_OCI_LIBRARY", std::string(VERRANDEL_OCI_DOUBLE));
    auto form = NewForm();
    EXPECT_EQ(Control<QComboBox>(form.get(), "cbbConnectAs")->currentText(), "Normal");
    EXPECT_EQ(Control<QLineEdit>(form.get(), "edtServer")->text(), "127.0.0.1");
    EXPECT_EQ(Control<QSpinBox>(form.get(), "edtPort")->value(), 1521);
    EXPECT_TRUE(Control<QWidget>(form.get(), "rgProtocol")
                    ->toolTip()
                    .contains("Both protocols need Oracle Instant Client"));
    Fill(form.get(), "scott", "tiger");
    // Selecting OCI Connect hides the server field, so the alias alone identifies the database.
    EXPECT_FALSE(Control<QLineEdit>(form.get(), "edtServer")->isVisible())
        << "OCI Connect hides server and port";
    test::SaveScreenshot(form.get(), "logon_oracle");
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    EXPECT_EQ(Status(form.get()), "Connected.");
    EXPECT_EQ(StatusColor(form.get()), kGreen);
    // The recent entry starts with the user name followed by "@".
    EXPECT_TRUE(Control<QComboBox>(form.get(), "cbbRecentDatabases")->currentText().startsWith("scott@"));
    EXPECT_TRUE(FOracle.GetConnection()->Connected());
}

TEST_F(OracleLogonTest, WithoutAClientLibraryTheErrorSaysHowToInstallOne) {
    // A missing library path, with LD_LIBRARY_PATH also unset, leaves no client library to load.
    test::TScopedEnv library("VERRANDEL_OCI_LIBRARY", std::string("/nonexistent/libclntsh.so"));
    test::TScopedEnv path("LD_LIBRARY_PATH", std::nullopt);
    auto form = NewForm();
    Fill(form.get(), "scott", "tiger");
    TBoxAnswer box;
    Click(Control<QPushButton>(form.get(), "btnConnect"));
    EXPECT_EQ(Status(form.get()), "Cannot Connect.");
    // The error box must end with the form's own install hint, whatever comes before it.
    EXPECT_TRUE(box.Text().endsWith(QString::fromStdString(TOracleLogonForm::MissingClientHint())))
        << box.Text().toStdString();
}

TEST_F(OracleLogonTest, ValidationChecksTheTrimmedFieldsInOrderAndFocusesTheField) {
    struct Case {
        bool tcpIp;
        const char* user;
        const char* password;
        const char* server;
        const char* sid;
        const char* message;
        const char* focus;
    };
    // Each case leaves one field blank or whitespace-only, with all the fields before it filled.
    // TCP/IP checks user, password, server and SID in that order. The OCI case fails on the alias,
    // which every iteration empties.
    const Case cases[] = {
        {true, "  ", "tiger", "h", "S", "Please input Username", "edtUsername"},
        {true, "scott", "   ", "h", "S", "Please input Password", "edtPassword"},
        {true, "scott", "tiger", " ", "S", "Please input Server IP", "edtServer"},
        {true, "scott", "tiger", "h", " ", "Please input Database", "edtDatabase"},
        {false, "scott", "tiger", "h", "S", "Please select or input Database", "cbbAliases"},
    };
    // One form serves all cases, so each iteration retypes every field and reselects the protocol.
    auto form = NewForm();
    for (const auto& c : cases) {
        Click(Control<QRadioButton>(form.get(), c.tcpIp ? "rbTcpIpConnect" : "rbOciConnect"));
        TypeInto(Control<QLineEdit>(form.get(), "edtUsername"), c.user);
        TypeInto(Control<QLineEdit>(form.get(), "edtPassword"), c.password);
        TypeInto(Control<QLineEdit>(form.get(), "edtServer"), c.server);
        TypeInto(Control<QLineEdit>(form.get(), "edtDatabase"), c.sid);
        TypeInto(Control<QComboBox>(form.get(), "cbbAliases"), "");
        TBoxAnswer box;
        Click(Control<QPushButton>(form.get(), "btnConnect"));
        EXPECT_EQ(box.Text(), c.message);
        QWidget* focus = form->focusWidget();
        QWidget* expected = Control<QWidget>(form.get(), c.focus);
        // Focus may land on a child of the named control, such as the edit inside the alias combo
        // box, so descendants are accepted too.
        EXPECT_TRUE(focus == expected || (focus != nullptr && expected->isAncestorOf(focus))) << c.message;
    }
}

}  // namespace
}  // namespace verrandel::ui
