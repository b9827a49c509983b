#pragma once
// Helpers for widget tests: finding controls by object name (failing the test when one is
// missing), writing screenshots into the build folder, and answering modal boxes.
#include <QString>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace verrandel::test {

// The child of `parent` with that object name and type; a fatal test failure when there is none.
template <typename T>
T* Control(const QObject* parent, const char* name) {
    T* control = parent->findChild<T*>(QString::fromLatin1(name));
    if (control == nullptr) {
        ADD_FAILURE() << "no control '" << name << "' in '"
                      << parent->objectName().toStdString() << "'";
        throw std::runtime_error(std::string("missing control ") + name);
    }
    return control;
}

// Writes widget->grab() to <build>/screenshots/<name>.png and returns the path.
std::filesystem::path SaveScreenshot(QWidget* widget, const std::string& name);

// Runs `action` once the next modal widget (a message box or dialog) is shown, from the event
// loop, so a test can answer a box opened by the code under test. Gives up after `timeoutMs`.
void WhenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs = 5000);

// Processes events until `condition` holds or `timeoutMs` passes; returns the condition.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

}  // namespace verrandel::test
