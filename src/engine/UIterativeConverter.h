#pragma once
// The skeleton of a record loop: start, one record after another, end, close, and the rules that
// end the loop early (a stop request, too many failed records, a reader past its reported
// total). Derived classes say how a record is read and written.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/UConvertStatus.h"

namespace verrandel {

class TIterativeConverter {
public:
    // Called from the loop so that an interactive interface can repaint and take a Stop command.
    using TProcessEvents = std::function<void()>;
    // Milliseconds between two calls of the event hook.
    static constexpr int64_t kProcessEventsIntervalMs = 50;

    virtual ~TIterativeConverter() = default;

    // Init, StartConvert, the loop, EndConvert; Close runs exactly once, also when a step
    // raised, and the exception then goes on to the caller. True when it returns.
    bool Execute();
    // Ends the loop before the next record; safe to call at any time (also from the event hook).
    void Stop() { FStopRequested = true; }
    bool IsStopped() const { return FStopRequested; }

    TConvertStatus& Status() { return FStatus; }
    const TConvertStatus& Status() const { return FStatus; }
    // Loop iterations of the last run.
    int64_t DataIndex() const { return FDataIndex; }
    // The step in progress when the loop was left: "HasNext", "ConvertOneRecord",
    // "DoAfterConvertOneRecord" or "Next".
    std::string MaybeExceptReason() const { return FMaybeExceptReason; }
    int MaxErrorCount() const { return FMaxErrorCount; }

    // Without a hook the loop makes no call and reads no clock; with one, the hook runs after a
    // record at most once every kProcessEventsIntervalMs of the process clock.
    void SetProcessEvents(TProcessEvents hook) { FProcessEvents = std::move(hook); }
    // Asked before every record (keep it cheap); true ends the loop like Stop.
    void SetStopCheck(std::function<bool()> check) { FStopCheck = std::move(check); }

protected:
    virtual void Init() {}
    // Stop request and logged-error count reset, CalcTotalRows, Status.Start.
    virtual void StartConvert();
    // Unless stopped, Status.FixTotal; then Status.Finish.
    virtual void EndConvert();
    virtual void Close() {}
    // A step raised: what was started is finished as far as it can be before the exception goes
    // on to the caller. Nothing here.
    virtual void AbortConvert() {}
    virtual bool HasNext() = 0;
    // Moves to the next record; returns false when the loop must end (the reader cannot move).
    virtual bool Next() = 0;
    virtual void ConvertOneRecord() = 0;
    virtual bool IsTotalUnknown();
    virtual void CalcTotalRows() = 0;
    virtual int64_t GetRecordIndex() = 0;

    // The first true rule ends the loop: stop request; more failed records than allowed (sets and
    // fires the "Maxinum error count (N) exceeded. " notice); the reader past its total.
    bool ShouldStop();

    bool FStopRequested = false;
    int FMaxErrorCount = 0;  // 0: no limit
    TConvertStatus FStatus;
    int FLoggedErrorCount = 0;
    int64_t FDataIndex = 0;
    // A step name; set four times per record, so a pointer to a literal, not a copied text.
    const char* FMaybeExceptReason = "";

private:
    void RunLoop();
    void ProcessEvents();

    TProcessEvents FProcessEvents;
    std::function<bool()> FStopCheck;
    int64_t FLastEventsTick = 0;
    bool FEventsCalled = false;
};

}  // namespace verrandel
