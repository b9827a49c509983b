/*
 * Checks the registry of GUI commands by name: a registered handler runs with the workspace and
 * argument it is given, and an unknown name returns false after showing a message box.
 * TTestWorkspace is a minimal workspace that records log lines, is never logged on and refuses to
 * log on.
 */
#include "ui/UGuiCommands.h"

#include <QMessageBox>

#include "support/gui/GuiTestSupport.h"

namespace verrandel::ui {
namespace {

class TTestWorkspace : public IWorkspace {
public:
    QWidget* Window() override { return &FWindow; }
    // Deletes the child at once instead of showing it, so a command that opens a window leaves
    // nothing behind.
    void AddChildWindow(QWidget* child, const QString&) override { delete child; }
    bool IsLoggedOn(const std::string&) const override { return false; }
    bool Logon() override { return false; }
    void Log(const std::string& line) override { FLines.push_back(line); }

    QWidget FWindow;
    std::vector<std::string> FLines;
};

TEST(GuiCommandsTest, RunsTheRegisteredHandlerWithItsArgumentAndExplainsAMissingOne) {
    TTestWorkspace workspace;
    // The handler reports through Log, so the test sees both the call and its argument in FLines.
    RegisterGuiCommand("TestCommand", [](IWorkspace& target, const std::string& argument) {
        target.Log("ran " + argument);
    });
    EXPECT_TRUE(RunGuiCommand("TestCommand", workspace, "TableToTable"));
    EXPECT_EQ(workspace.FLines, std::vector<std::string>{"ran TableToTable"});

    QString shown;
    // Registered before the call, because the box's nested loop keeps RunGuiCommand from returning
    // until the box is accepted.
    test::WhenModalShown([&shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->accept();
    });
    EXPECT_FALSE(RunGuiCommand("NoSuchCommand", workspace));
    EXPECT_EQ(shown, QStringLiteral("This command is not available yet."));
}

}  // namespace
}  // namespace verrandel::ui
