#pragma once
// The program's own help: HTML pages in the folder "help" beside the program (topics such as
// "index.html", "logon/mysql_logon.html"), shown in one help window.
#include <QString>
#include <QWidget>
#include <string>

class QTextBrowser;

namespace verrandel::ui {

// The help folder: "help" beside the executable, else "help" one level up (a build tree's tests).
QString HelpFolder();

// Shows topic in the help window (created on first use, kept until the program ends). A missing
// topic or help folder is said so in an error box.
void ShowHelpTopic(QWidget* parent, const std::string& topic);

// The help window's browser, null before the first ShowHelpTopic (tests).
QTextBrowser* HelpBrowser();

}  // namespace verrandel::ui
