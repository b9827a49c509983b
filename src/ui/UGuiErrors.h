#pragma once
// How the desktop interface reports errors: every error shown to the person is also written at
// error level on the "Global" logger, which an interactive run sends to exception.log with a
// time stamp. A database error never ends the program.
#include <QApplication>
#include <QWidget>
#include <functional>
#include <string>

namespace verrandel::ui {

// Logs message at error level, then shows it in an error box over parent.
void ShowError(QWidget* parent, const std::string& message);

// The box shown when a child window cannot be created: caption "System Error", the reason and a
// request to report it.
void ShowSystemError(QWidget* parent, const std::string& reason);

// The error-report dialog: the message with the system information below it (selectable, so
// Ctrl+C copies the whole text). Installed as the core's error-report handler.
void ShowErrorReportBox(const std::string& message);

// Runs action; an exception it throws is shown with ShowError. Returns false after an error.
bool RunGuarded(QWidget* parent, const std::function<void()>& action);

// The application object of the interactive program: an exception escaping an event handler is
// handed to the application-wide handler (log, box) instead of ending the program.
class TVerrandelApplication : public QApplication {
public:
    TVerrandelApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace verrandel::ui
