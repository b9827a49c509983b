/*
 * Reports errors of the desktop interface. ShowError and ShowSystemError write the text to the
 * global log first and then show a critical box. RunGuarded turns an exception from an action into
 * such a box. The application object catches exceptions escaping any event handler and passes them
 * to the application-wide handler, falling back to ShowError when there is none.
 */
#include "ui/UGuiErrors.h"

#include <QMessageBox>
#include <exception>

#include "app/UApp.h"
#include "app/ULog.h"

namespace verrandel::ui {
namespace {

// Boxes go over the parent's top-level window; with no parent they use the active window, which Qt
// may report as null.
QWidget* DialogParent(QWidget* parent) {
    if (parent != nullptr) {
        return parent->window();
    }
    return QApplication::activeWindow();
}

void HandleUncaught(const std::string& message) {
    // Without a global application object the error is still logged and shown through ShowError.
    if (GApplication != nullptr) {
        GApplication->HandleException(message);
    } else {
        ShowError(nullptr, message);
    }
}

}  // namespace

void ShowError(QWidget* parent, const std::string& message) {
    // A failure of the log is swallowed so that the box is always reached.
    try {
        TLog::Global().Error(message);
    } catch (const std::exception&) {
        // The error log itself failed; the person still sees the message.
    }
    QMessageBox::critical(DialogParent(parent), QStringLiteral("Verrandel"), QString::fromStdString(message));
}

void ShowSystemError(QWidget* parent, const std::string& reason) {
    try {
        TLog::Global().Error(reason);
    } catch (const std::exception&) {
    }
    QMessageBox::critical(DialogParent(parent), QStringLiteral("System Error"),
                          QString::fromStdString(reason) +
                              QStringLiteral("\n\nPlease report this error to the Verrandel support, with "
                                             "the file exception.log (Help > Open Exception File)."));
}

void ShowErrorReportBox(const std::string& message) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Verrandel"), QString::fromStdString(message),
                    QMessageBox::Ok, DialogParent(nullptr));
    std::string info;
    if (GApplication != nullptr) {
        GApplication->GetSystemInfo(info);
    }
    if (!info.empty()) {
        // System information goes into the expandable details only when the application supplied
        // some.
        box.setDetailedText(QStringLiteral("System Info: ") + QString::fromStdString(info));
    }
    // Selectable text lets the person copy the message.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
}

bool RunGuarded(QWidget* parent, const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const std::exception& e) {
        ShowError(parent, e.what());
    }
    return false;
}

TVerrandelApplication::TVerrandelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

// Only exceptions are caught; the event delivery itself is Qt's.
bool TVerrandelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        HandleUncaught(e.what());
    } catch (...) {
        HandleUncaught("Unknown error");
    }
    // After a caught exception the event is reported as not handled.
    return false;
}

}  // namespace verrandel::ui
