#pragma once
// The run of a session in the wizard's last step. The run stays on the GUI thread: the record
// loop hands control to the event loop at most every 50 ms (the converter's event hook), so the
// window repaints, the progress bar and its labels move, and Stop arrives between two records.
// The wizard disables its navigation while a run goes on, so nothing else re-enters the
// session. The connections, the dictionaries and the session objects are used by the screens
// too and are not made for use from two threads; that is why no worker thread is used. A single
// long statement (opening and counting the source before the first record, a batch's commit)
// still holds the window for as long as it takes; bench/wizard-run-bench measures those stretches.
#include <QPlainTextEdit>
#include <QPointer>
#include <memory>

#include "engine/UOutputer.h"
#include "engine/UProgressMonitor.h"
#include "ui/UDataConvertController.h"

class QAbstractButton;
class QLabel;

class QProgressBar;

namespace verrandel {
class TConvertSession;
class TConvertSessionExecutor;
}  // namespace verrandel

namespace verrandel::ui {

class TConvertExecuteUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TConvertExecuteUIPackage"; }
    void Bind(QWidget* page) override;

    QProgressBar* pbConvert = nullptr;
    QLabel* lblPercent = nullptr;
    QLabel* lblMessage = nullptr;
    QLabel* lblNotify = nullptr;
    QPlainTextEdit* memOutput = nullptr;
    QAbstractButton* btnStop = nullptr;
    QAbstractButton* btnSaveSession = nullptr;
    QAbstractButton* btnView = nullptr;
    QAbstractButton* btnClose = nullptr;
};

// The bar and labels of the run page as the progress monitor's view.
class TProgressBarView : public IProgressView {
public:
    explicit TProgressBarView(TConvertExecuteUIPackage& package) : FPackage(package) {}
    void SetBarMaximum(int64_t maximum) override;
    void SetBarPosition(int64_t position) override;
    void SetPercentText(const std::string& text) override;
    std::string StatusText() const override;
    void SetStatusText(const std::string& text) override;
    void SetErrorText(const std::string& text) override;

private:
    TConvertExecuteUIPackage& FPackage;
    int64_t FMaximum = 0;
};

class TMemoOutputView : public IOutputView {
public:
    explicit TMemoOutputView(QPlainTextEdit* memo) : FMemo(memo) {}
    void AddLine(const std::string& text) override;
    void Clear() override;

private:
    QPointer<QPlainTextEdit> FMemo;
};

class TConvertSessionExecuteController : public TDataConvertController {
public:
    TConvertSessionExecuteController();
    ~TConvertSessionExecuteController() override;
    std::string ClassName() const override { return "TConvertSessionExecuteController"; }
    void CreateView() override;
    // The session to run (not owned); the executor's options object.
    void SetSession(TConvertSession* session) { FSession = session; }

    // Whether a run may start: both connections answer and the log file can be written; else
    // the reason is shown over the run page's window and false returned.
    bool CanRun();
    // Runs the session when CanRun (false when not). True when the executor ran to its end
    // (items may still have failed).
    bool Run();
    // Asks the running executor to stop after the current record.
    void Stop();
    bool IsRunning() const { return FRunning; }
    TConvertSessionExecutor& Executor() const { return *FExecutor; }

private:
    // "" when both sides answer, else "<side> database is not usable: <reason>".
    std::string CheckConnections() const;

    std::unique_ptr<TConvertSessionExecutor> FExecutor;
    std::unique_ptr<TProgressBarView> FProgressView;
    std::unique_ptr<TMemoOutputView> FOutputView;
    TProgressConvertOutputer FOutputer;
    TConvertSession* FSession = nullptr;
    bool FRunning = false;
};

}  // namespace verrandel::ui
