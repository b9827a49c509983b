#pragma once
// Progress-bar arithmetic and texts of a run. The monitor computes positions, percent and the
// "done / total    Elapsed    Remaining" line; a view (the run window's bar and labels, given
// by the desktop interface) only shows them.
#include <cstdint>
#include <string>

namespace verrandel {

// The number of records between two display changes for a run of total records: 1 below 100,
// the ceiling of total / 100 from 100 to 10,000, 100 above.
int64_t ProgressUpdateStep(int64_t total);

// What a progress monitor shows on: a bar and three labels. Implemented by the desktop
// interface over its controls.
class IProgressView {
public:
    virtual ~IProgressView() = default;
    virtual void SetBarMaximum(int64_t maximum) = 0;
    virtual void SetBarPosition(int64_t position) = 0;
    virtual void SetPercentText(const std::string& text) = 0;
    virtual std::string StatusText() const = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetErrorText(const std::string& text) = 0;
};

class TProgressMonitor {
public:
    virtual ~TProgressMonitor() = default;
    // Milliseconds of the process clock's tick at the start of the run.
    double StartTick = 0;
    // Records between two display changes; 0 counts as 1.
    int64_t UpdateStep = 1;
    std::string Noun = "records";

    // N == -1: the total is unknown.
    virtual void SetTotal(int64_t total) = 0;
    virtual void Update(int64_t done) = 0;
    virtual void SetFinalPosition(int64_t done) = 0;
    virtual void Reset() = 0;
    virtual void SetErrorText(const std::string& text) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
};

// Stands in where no window exists: every operation does nothing.
class TMockProgressMonitor : public TProgressMonitor {
public:
    void SetTotal(int64_t) override {}
    void Update(int64_t) override {}
    void SetFinalPosition(int64_t) override {}
    void Reset() override {}
    void SetErrorText(const std::string&) override {}
    void SetStatusText(const std::string&) override {}
};

// The monitor of the run window.
class TGUIProgressMonitor : public TProgressMonitor {
public:
    // Keeps the view (not owned); the noun becomes "records"; Reset.
    void Setup(IProgressView* view);

    void SetTotal(int64_t total) override;
    // Changes the display only when done is a multiple of UpdateStep: bar position, percent
    // ("<p> %", rounded) or "> done" when the total is not known, and the status line
    // "<done> <noun> / <total> <noun>    Elapsed: hh:mm:ss    Remaining: hh:mm:ss".
    void Update(int64_t done) override;
    void SetFinalPosition(int64_t done) override;
    void Reset() override;
    void SetErrorText(const std::string& text) override;
    void SetStatusText(const std::string& text) override;
    // The current status text + four blanks + text.
    void AppendStatus(const std::string& text);

    int64_t Total() const { return FTotal; }
    bool TotalUnknown() const { return FTotalUnknown; }
    int64_t BarMaximum() const { return FMaximum; }
    int64_t BarPosition() const { return FPosition; }

private:
    void SetPosition(int64_t done);
    void ShowPercent(int64_t done);

    IProgressView* FView = nullptr;
    int64_t FTotal = 0;
    bool FTotalUnknown = false;
    int64_t FMaximum = 0;
    int64_t FPosition = 0;
};

}  // namespace verrandel
