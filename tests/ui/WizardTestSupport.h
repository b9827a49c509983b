#pragma once
// Wizards under test: an application object whose source side is MySQL too (no Oracle exists
// here), both sides connected to schemas of their own on the MariaDB test server, folders pinned
// to a scratch home, and helpers that drive the wizard through its controls.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "../connect/ScopedEnv.h"
#include "app/UDBToDB.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "connect/UMysqlDBLogonOption.h"
#include "dac/MysqlTestSchema.h"
#include "dac/UUniConnection.h"
#include "session/UConvertTypeOptions.h"
#include "support/TestEnv.h"
#include "support/gui/GuiTestSupport.h"
#include "ui/UConvertWizard.h"
#include "ui/UGuiCommands.h"
#include "ui/UWizardDlg.h"

namespace verrandel::test {

// The product's application with a MySQL source.
class TMysqlSourceApp : public TDBToDB {
public:
    using TDBToDB::TDBToDB;
    ~TMysqlSourceApp() override { TearDown(); }

protected:
    void InitSourceDBType() override { FSourceDBType = "Mysql"; }
};

// A main window for the wizards' commands: logged on, keeping its child windows and log lines.
class TLoggedOnWorkspace : public ui::IWorkspace {
public:
    QWidget* Window() override { return nullptr; }
    void AddChildWindow(QWidget* child, const QString& caption) override {
        Children.emplace_back(child);
        Captions.push_back(caption);
    }
    bool IsLoggedOn(const std::string&) const override { return true; }
    bool Logon() override { return true; }
    void Log(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::unique_ptr<QWidget>> Children;
    std::vector<QString> Captions;
    std::vector<std::string> Lines;
};

class WizardDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Home / "config");
        SourceSchema = UniqueName("wiz_src");
        DestSchema = UniqueName("wiz_dst");
        Admin("CREATE DATABASE `" + SourceSchema + "` CHARACTER SET utf8mb4");
        Admin("CREATE DATABASE `" + DestSchema + "` CHARACTER SET utf8mb4");
        App = std::make_unique<TMysqlSourceApp>(std::vector<std::string>{"/bin/verrandel"});
        App->Initialize();
        Connect(*App->SourceDBObjectFactory(), SourceSchema);
        Connect(*App->DestDBObjectFactory(), DestSchema);
    }

    void TearDown() override {
        Wizard.reset();
        App.reset();
        Admin("DROP DATABASE IF EXISTS `" + SourceSchema + "`");
        Admin("DROP DATABASE IF EXISTS `" + DestSchema + "`");
    }

    static void Admin(const std::string& sql) {
        TUniConnection admin;
        ConfigureMysql(admin);
        admin.Connect();
        admin.ExecSQL(sql);
    }

    // The side logs on to the schema; its logon options say the same (the batch file writes them).
    static void Connect(TDBObjectFactory& side, const std::string& schema) {
        const auto& server = MysqlTestServer();
        if (auto* option = dynamic_cast<TMysqlDBLogonOption*>(side.GetLogon()->GetLogonOption())) {
            option->Server = server.Host;
            option->Port = std::to_string(server.Port);
            option->Username = server.User;
            option->Password = server.Password;
            option->Database = schema;
        }
        ConfigureMysql(*side.GetConnection(), schema);
        side.GetConnection()->Connect();
    }

    void ExecSource(const std::string& sql) { App->SourceDBObjectFactory()->GetConnection()->ExecSQL(sql); }
    void ExecDest(const std::string& sql) { App->DestDBObjectFactory()->GetConnection()->ExecSQL(sql); }
    std::string DestText(const std::string& sql) { return QueryText(*App->DestDBObjectFactory()->GetConnection(), sql); }
    std::string SourceText(const std::string& sql) {
        return QueryText(*App->SourceDBObjectFactory()->GetConnection(), sql);
    }

    // A wizard of the type, its first step shown.
    ui::TConvertWizard& NewWizard(const std::string& convertType) {
        Wizard = ui::TConvertWizard::Create(*TConvertTypeOptions::NewFromConvertType(convertType), nullptr);
        Wizard->StartEmpty();
        Wizard->Window()->show();
        return *Wizard;
    }

    template <class T>
    T* Ctl(const char* name) {
        return Control<T>(Wizard->Window(), name);
    }

    // Chooses an entry of a combo box the way a person does (the list's "activated").
    void Choose(const char* combo, const std::string& text) {
        QComboBox* box = Ctl<QComboBox>(combo);
        const int index = box->findText(QString::fromStdString(text));
        ASSERT_GE(index, 0) << text << " not in " << combo;
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // Types into an editable combo box and leaves it (its editing ends).
    void TypeInto(const char* combo, const std::string& text) {
        QComboBox* box = Ctl<QComboBox>(combo);
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), QString::fromStdString(text));
        emit box->lineEdit()->editingFinished();
    }

    void Click(const char* button) { QTest::mouseClick(Ctl<QAbstractButton>(button), Qt::LeftButton); }

    // Clicks the button and returns the text of the message box it opens ("" when none opens);
    // the box is answered with OK.
    std::string ClickForMessage(const char* button) {
        std::string shown;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&shown, &watch] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                watch.stop();
                shown = box->text().toStdString();
                box->accept();
            }
        });
        watch.start();
        Click(button);
        QApplication::processEvents();
        return shown;
    }

    int Step() const { return Wizard->Window()->CurrentIndex(); }

    std::filesystem::path Home = ScratchDir(UniqueName("wizard_home"));
    TScopedEnv FHome{"HOME", Home.string()};
    TScopedEnv FConfig{"XDG_CONFIG_HOME", (Home / "config").string()};
    TScopedEnv FDocuments{"XDG_DOCUMENTS_DIR", (Home / "Documents").string()};
    std::string SourceSchema;
    std::string DestSchema;
    std::unique_ptr<TMysqlSourceApp> App;
    std::unique_ptr<ui::TConvertWizard> Wizard;
};

}  // namespace verrandel::test
