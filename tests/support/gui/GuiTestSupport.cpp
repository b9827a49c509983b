/*
 * Gives widget tests three event-loop helpers: saving a widget's image as a PNG, reacting to the
 * next modal window through a polling timer, and spinning the event loop until a condition holds.
 * WhenModalShown must be called before the action that opens the modal. The modal runs its own
 * nested loop, and the timer fires inside that loop.
 */
#include "support/gui/GuiTestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <memory>

namespace verrandel::test {

std::filesystem::path SaveScreenshot(QWidget* widget, const std::string& name) {
    const std::filesystem::path dir = std::filesystem::path(VERRANDEL_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / (name + ".png");
    // Handles pending events first, so layout changes and repaints the test has queued appear in
    // the grab.
    QApplication::processEvents();
    EXPECT_TRUE(widget->grab().save(QString::fromStdString(file.string()), "PNG"))
        << "could not write " << file;
    return file;
}

void WhenModalShown(std::function<void(QWidget* modal)> action, int timeoutMs) {
    // Parented to the application so it outlives this call. Each branch that stops it also calls
    // deleteLater on it.
    auto timer = new QTimer(qApp);
    // Shared so that the copy of the clock held by the lambda stays alive after this function
    // returns.
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, elapsed, action, timeoutMs]() {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            // The timer is stopped before action runs, so action runs at most once even if it
            // opens further windows.
            timer->stop();
            timer->deleteLater();
            action(modal);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            // ADD_FAILURE is not fatal, so the test goes on and its later checks show what was
            // missed.
            ADD_FAILURE() << "no modal window was shown within " << timeoutMs << " ms";
        }
    });
    timer->start();
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > timeoutMs) {
            return false;
        }
        // Handles pending events for at most 20 ms each round, then checks again. A condition that
        // already holds returns true without handling any events.
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace verrandel::test
