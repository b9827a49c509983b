/*
 * Runs named workbench commands through ui::RunGuiCommand against a MariaDB schema, with a test
 * workspace that keeps the child windows it is given. SetUp creates table t with three rows and
 * view vw, connects a Mysql object factory to the test schema and installs it as
 * GSourceDBObjectFactory; TearDown restores the earlier factory. Most commands take a
 * tab-separated object path built by Table. Message boxes and dialogs are answered through
 * WhenModalShown, which TBoxAnswer wraps for plain boxes, and Exists checks the schema afterwards.
 */
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>

#include "WorkbenchTestSupport.h"
#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "ui/UCreateTableForm.h"
#include "ui/UGuiCommands.h"
#include "ui/UResultGrid.h"
#include "workbench/USqlForm.h"

namespace verrandel::test {
namespace {

class TTestWorkspace : public ui::IWorkspace {
public:
    QWidget* Window() override { return &FWindow; }
    void AddChildWindow(QWidget* child, const QString& caption) override {
        // The workspace takes ownership, and the windows are destroyed when Children is cleared in
        // TearDown.
        Children.emplace_back(child);
        Captions.push_back(caption);
    }
    // Every side reports as logged on.
    bool IsLoggedOn(const std::string&) const override { return true; }
    bool Logon() override { return false; }
    void Log(const std::string&) override {}

    QWidget FWindow;
    std::vector<std::unique_ptr<QWidget>> Children;
    std::vector<QString> Captions;
};

// The text of the next message box, answered with `button`.
class TBoxAnswer {
public:
    explicit TBoxAnswer(QMessageBox::StandardButton button) {
        // The handler is registered in the constructor, so the TBoxAnswer must be created before
        // the command that shows the box. It keeps the box text, then clicks the chosen button.
        WhenModalShown([this, button](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            Text = box->text();
            QTest::mouseClick(box->button(button), Qt::LeftButton);
        });
    }
    QString Text;
};

class WorkbenchCommandsTest : public WorkbenchTest {
protected:
    void SetUp() override {
        WorkbenchTest::SetUp();
        Exec("create table t (id int primary key, v varchar(20))");
        Exec("insert into t values (1,'a'),(2,'b'),(3,'c')");
        Exec("create view vw as select id from t");
        Factory = std::make_unique<TDBObjectFactory>("Mysql");
        ConfigureMysql(*Factory->GetConnection(), Schema);
        Factory->GetConnection()->Connect();
        // The global is restored in TearDown before the factory is freed, so it never points at a
        // deleted factory.
        FSaved = GSourceDBObjectFactory;
        GSourceDBObjectFactory = Factory.get();
    }
    void TearDown() override {
        // Child windows go first, before the factory they were opened through.
        Workspace.Children.clear();
        GSourceDBObjectFactory = FSaved;
        Factory.reset();
        WorkbenchTest::TearDown();
    }
    // For example, Table("t") gives "Source", a tab, the schema, a tab, then "t".
    std::string Table(const std::string& name) { return "Source\t" + Schema + "\t" + name; }
    bool Exists(const std::string& name) {
        return Text("select count(*) from information_schema.tables where table_schema = '" + Schema +
                    "' and table_name = '" + name + "'") == "1";
    }

    TTestWorkspace Workspace;
    std::unique_ptr<TDBObjectFactory> Factory;
    TDBObjectFactory* FSaved = nullptr;
};

// A view is refused with a message and survives. Cancel keeps t and Ok drops it, with the same
// question both times.
TEST_F(WorkbenchCommandsTest, DropTableRefusesAViewAndAsksBeforeDropping) {
    {
        TBoxAnswer answer(QMessageBox::Ok);
        ui::RunGuiCommand("DropTable", Workspace, Table("vw"));
        EXPECT_EQ(answer.Text, "Please select a table.");
    }
    EXPECT_TRUE(Exists("vw"));
    {
        TBoxAnswer answer(QMessageBox::Cancel);
        ui::RunGuiCommand("DropTable", Workspace, Table("t"));
        EXPECT_EQ(answer.Text, "Drop table t?");
    }
    EXPECT_TRUE(Exists("t"));
    {
        TBoxAnswer answer(QMessageBox::Ok);
        ui::RunGuiCommand("DropTable", Workspace, Table("t"));
        EXPECT_EQ(answer.Text, "Drop table t?");
    }
    EXPECT_FALSE(Exists("t"));
}

TEST_F(WorkbenchCommandsTest, DropTableQuotesTheNameItDrops) {
    // The box shows the bare name, while the drop statement must quote it to remove a name that
    // contains a space.
    Exec("create table `odd name` (x int)");
    TBoxAnswer answer(QMessageBox::Ok);
    ui::RunGuiCommand("DropTable", Workspace, Table("odd name"));
    EXPECT_EQ(answer.Text, "Drop table odd name?");
    EXPECT_FALSE(Exists("odd name"));
}

TEST_F(WorkbenchCommandsTest, ViewTableDataOpensASqlWindowWithTheSelect) {
    ui::RunGuiCommand("ViewTableData", Workspace, Table("t"));
    ASSERT_EQ(Workspace.Children.size(), 1u);
    EXPECT_EQ(Workspace.Captions[0], "Query");
    auto* form = qobject_cast<ui::TSqlForm*>(Workspace.Children[0].get());
    ASSERT_NE(form, nullptr);
    // The select quotes both schema and table with backticks. The window starts running by itself,
    // so the test waits before reading the grid.
    EXPECT_EQ(form->SqlText().toStdString(), "select * from `" + Schema + "`.`t`");
    ASSERT_TRUE(WaitUntil([&]() { return !form->IsRunning(); }));
    EXPECT_EQ(form->Grid()->model()->rowCount(), 3);
    EXPECT_TRUE(form->StatusText().startsWith("3 record(s)"));
}

TEST_F(WorkbenchCommandsTest, ViewTableStructShowsTheTableReadOnly) {
    // The table has two columns, so the read-only view lists two rows and hides Insert Column; OK
    // leaves the table in place.
    Exec("create table s (id int not null auto_increment primary key, name varchar(30) default 'x')");
    int rows = -1;
    bool insertVisible = true;
    WhenModalShown([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TCreateTableForm*>(modal);
        ASSERT_NE(form, nullptr);
        rows = form->ColumnsModel()->rowCount();
        insertVisible = Control<QPushButton>(form, "btnInsertColumn")->isVisible();
        QTest::mouseClick(Control<QPushButton>(form, "btnOK"), Qt::LeftButton);
    });
    ui::RunGuiCommand("ViewTableStruct", Workspace, Table("s"));
    EXPECT_EQ(rows, 2);
    EXPECT_FALSE(insertVisible);
    EXPECT_TRUE(Exists("s"));
}

TEST_F(WorkbenchCommandsTest, NewSqlWindowAndDatabaseInformationUseTheSidesConnection) {
    ui::RunGuiCommand("NewSqlWindow", Workspace, "Source");
    ASSERT_EQ(Workspace.Children.size(), 1u);
    EXPECT_NE(qobject_cast<ui::TSqlForm*>(Workspace.Children[0].get()), nullptr);
    QString info;
    WhenModalShown([&](QWidget* modal) {
        info = Control<QPlainTextEdit>(modal, "memInfo")->toPlainText();
        QTest::mouseClick(Control<QWidget>(modal, "btnClose"), Qt::LeftButton);
    });
    ui::RunGuiCommand("DatabaseInformation", Workspace, "");
    // Only the Source factory is installed, so the report has no Target section.
    EXPECT_TRUE(info.startsWith("[Source DB]\nDB Type: Mysql\nVersion: ")) << info.toStdString();
    EXPECT_FALSE(info.contains("[Target DB]"));
}

TEST_F(WorkbenchCommandsTest, CreateTableOpensTheRegisteredDialogThroughTheCore) {
    QString message;
    WhenModalShown([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TCreateTableForm*>(modal);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->ColumnsModel()->rowCount(), 0);
        // The table is named, one column row is added and filled in, and then the confirmation box
        // is answered.
        QTest::keyClicks(Control<QLineEdit>(form, "edtTableName"), "made_here");
        QTest::mouseClick(Control<QPushButton>(form, "btnInsertColumn"), Qt::LeftButton);
        form->ColumnsModel()->item(0, ui::TCreateTableForm::colName)->setText("a");
        form->ColumnsModel()->item(0, ui::TCreateTableForm::colType)->setText("int");
        WhenModalShown([&](QWidget* box) {
            auto* label = box->findChild<QLabel*>("txtMessage");
            // The message is read from a txtMessage label when the box has one, and otherwise from
            // its "text" property.
            message = label != nullptr ? label->text() : box->property("text").toString();
            qobject_cast<QDialog*>(box)->accept();
        });
        QTest::mouseClick(Control<QPushButton>(form, "btnOK"), Qt::LeftButton);
    });
    ui::RunGuiCommand("CreateTable", Workspace, "Source");
    EXPECT_EQ(message, "Table created.");
    EXPECT_TRUE(Exists("made_here"));
}

}  // namespace
}  // namespace verrandel::test
