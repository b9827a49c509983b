/*
 * Connects the wizard's run page to the session executor. The UI package finds the page's progress
 * bar, labels, output memo and buttons by object name. Two view classes adapt those controls to
 * the progress-monitor and output interfaces. The controller checks both database connections and
 * the log file, then hands the executor the session, the outputer and a hook that pumps the event
 * loop.
 */
#include "ui/UConvertExecuteController.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <climits>

#include "app/UGlobals.h"
#include "connect/UDBLogon.h"
#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "engine/UConvertSession.h"
#include "engine/UConvertSessionExecutor.h"
#include "platform/UStrUtils.h"
#include "session/UConvertRowsSelectOptions.h"
#include "ui/USummaryControllers.h"

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// "" when the side's connection answers (reopened when it had dropped), else the reason.
std::string SideProblem(TDBObjectFactory* factory) {
    // A missing factory, logon or connection object gives the same reason as a connection that
    // reports itself closed, and none of these cases tries to reconnect.
    if (factory == nullptr || factory->GetLogon() == nullptr || factory->GetConnection() == nullptr) {
        return "not logged on";
    }
    if (!factory->GetConnection()->Connected()) {
        return "not logged on";
    }
    std::string reason;
    TDBLogon* logon = factory->GetLogon();
    // The handler keeps the last message EnsureConnected reports. It is cleared right afterwards
    // because the lambda holds a reference to this local string.
    logon->SetMessageHandler([&reason](const std::string& message) { reason = message; });
    const bool alive = logon->EnsureConnected();
    logon->SetMessageHandler({});
    if (alive) {
        return {};
    }
    // A failed check with no message still yields a non-empty reason, since callers read an empty
    // string as usable.
    return reason.empty() ? "the connection does not answer" : reason;
}

}  // namespace

void TConvertExecuteUIPackage::Bind(QWidget* page) {
    FPage = page;
    pbConvert = FindControl<QProgressBar>(page, "pbConvert");
    lblPercent = FindControl<QLabel>(page, "lblPercent");
    lblMessage = FindControl<QLabel>(page, "lblMessage");
    lblNotify = FindControl<QLabel>(page, "lblNotify");
    memOutput = FindControl<QPlainTextEdit>(page, "memOutput");
    btnStop = FindControl<QAbstractButton>(page, "btnStop");
    btnSaveSession = FindControl<QAbstractButton>(page, "btnSaveSession");
    btnView = FindControl<QAbstractButton>(page, "btnView");
    btnClose = FindControl<QAbstractButton>(page, "btnClose");
}

void TProgressBarView::SetBarMaximum(int64_t maximum) {
    FMaximum = maximum;
    // The bar's own maximum is clamped to INT_MAX, while the full value is kept for scaling
    // positions.
    FPackage.pbConvert->setMaximum(static_cast<int>(std::min<int64_t>(maximum, INT_MAX)));
}

void TProgressBarView::SetBarPosition(int64_t position) {
    // A bar holds int: beyond that the position is scaled onto the maximum shown.
    int64_t shown = position;
    if (FMaximum > INT_MAX) {
        // For example, with a maximum of 4294967294 (twice INT_MAX) and a position of 1000000000,
        // the bar is set to 500000000, half of its clamped maximum.
        shown = static_cast<int64_t>(static_cast<double>(position) * INT_MAX / static_cast<double>(FMaximum));
    }
    FPackage.pbConvert->setValue(static_cast<int>(std::min<int64_t>(shown, INT_MAX)));
}

void TProgressBarView::SetPercentText(const std::string& text) {
    FPackage.lblPercent->setText(Q(text));
}

std::string TProgressBarView::StatusText() const {
    return FPackage.lblMessage->text().toStdString();
}

void TProgressBarView::SetStatusText(const std::string& text) {
    FPackage.lblMessage->setText(Q(text));
    // The tooltip repeats the text, so a message cut off by the label's width can still be read.
    FPackage.lblMessage->setToolTip(Q(text));
}

void TProgressBarView::SetErrorText(const std::string& text) {
    QPalette palette = FPackage.lblNotify->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    FPackage.lblNotify->setPalette(palette);
    FPackage.lblNotify->setText(Q(text));
    FPackage.lblNotify->setToolTip(Q(text));
}

void TMemoOutputView::AddLine(const std::string& text) {
    // The QPointer reads null once the memo widget is destroyed; lines and clears are then
    // dropped.
    if (FMemo != nullptr) {
        FMemo->appendPlainText(Q(text));
    }
}

void TMemoOutputView::Clear() {
    if (FMemo != nullptr) {
        FMemo->clear();
    }
}

TConvertSessionExecuteController::TConvertSessionExecuteController()
    : FExecutor(std::make_unique<TConvertSessionExecutor>()) {}

TConvertSessionExecuteController::~TConvertSessionExecuteController() = default;

void TConvertSessionExecuteController::CreateView() {
    auto& package = PackageAs<TConvertExecuteUIPackage>("TConvertExecuteUIPackage");
    FProgressView = std::make_unique<TProgressBarView>(package);
    FOutputView = std::make_unique<TMemoOutputView>(package.memOutput);
    FOutputer.Setup(FProgressView.get(), FOutputView.get());
}

std::string TConvertSessionExecuteController::CheckConnections() const {
    std::string problem = SideProblem(GSourceDBObjectFactory);
    if (!problem.empty()) {
        return "Source database is not usable: " + problem;
    }
    problem = SideProblem(GDestDBObjectFactory);
    if (!problem.empty()) {
        return "Target database is not usable: " + problem;
    }
    return {};
}

bool TConvertSessionExecuteController::CanRun() {
    if (FSession == nullptr) {
        return false;
    }
    QWidget* window = PackageAs<TConvertExecuteUIPackage>("TConvertExecuteUIPackage").Page()->window();
    std::string problem = CheckConnections();
    const std::string logFile = Trim(FSession->MiscOptions().LogFile);
    // The log file is checked only when both connections pass and a name remains after trimming,
    // so one problem is shown at a time.
    if (problem.empty() && !logFile.empty()) {
        problem = CheckLogFileWritable(logFile);
    }
    if (!problem.empty()) {
        ShowWizardMessage(window, problem);
        return false;
    }
    return true;
}

bool TConvertSessionExecuteController::Run() {
    if (!CanRun()) {
        return false;
    }
    TConvertSession& session = *FSession;
    const std::string logFile = Trim(session.MiscOptions().LogFile);
    FRunning = true;
    FOutputer.SetLogFile(logFile);
    FOutputer.Clear();
    FOutputer.Output("Converting...");
    FExecutor->SetSession(&session);
    FExecutor->SetOutputer(&FOutputer);
    // The hook lets the executor pump pending events, each call spending at most 20 ms, so
    // repaints and Stop clicks get through during the run.
    FExecutor->SetProcessEvents([] { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    bool result = false;
    try {
        result = FExecutor->Execute();
    } catch (const std::exception& e) {
        // An exception from the executor is written to the output, and Run then returns false.
        FOutputer.Output(e.what());
    }
    // The hook is cleared and FRunning reset on every path out of Execute, so Stop outside a run
    // does nothing.
    FExecutor->SetProcessEvents({});
    FRunning = false;
    return result;
}

void TConvertSessionExecuteController::Stop() {
    if (FRunning) {
        FExecutor->Stop();
    }
}

}  // namespace verrandel::ui
