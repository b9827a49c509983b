#include "engine/UIterativeConverter.h"

#include <algorithm>
#include <exception>

#include "app/ULog.h"
#include "platform/UClock.h"

namespace verrandel {

bool TIterativeConverter::Execute() {
    try {
        Init();
        StartConvert();
        RunLoop();
    } catch (...) {
        // The exception that left the loop is the one the caller sees; what follows only tidies up.
        try {
            AbortConvert();
        } catch (...) {
        }
        try {
            Close();
        } catch (const std::exception& e) {
            TLog::Global().Debug(std::string("Close after failure: ") + e.what());
        }
        throw;
    }
    try {
        EndConvert();
    } catch (...) {
        Close();
        throw;
    }
    Close();
    return true;
}

void TIterativeConverter::StartConvert() {
    FStopRequested = false;
    FLoggedErrorCount = 0;
    FEventsCalled = false;
    CalcTotalRows();
    FStatus.Start();
}

void TIterativeConverter::EndConvert() {
    if (!FStopRequested) {
        FStatus.FixTotal();
    }
    FStatus.Finish();
}

bool TIterativeConverter::IsTotalUnknown() {
    return FStatus.TotalRecords() == -1;
}

bool TIterativeConverter::ShouldStop() {
    if (!FStopRequested && FStopCheck && FStopCheck()) {
        FStopRequested = true;
    }
    if (FStopRequested) {
        return true;
    }
    if (FMaxErrorCount > 0 && FStatus.ErrorRecords() > FMaxErrorCount) {
        FStatus.SetMessage("Maxinum error count (" + std::to_string(FMaxErrorCount) + ") exceeded. ");
        TLog::Global().Info(FStatus.Message());
        FStatus.FireMessage();
        return true;
    }
    // The total was counted by a statement of its own before the rows were read: rows added to
    // the source since are read too, and only the reader ends the loop (a row window ends
    // itself at its limit).
    return false;
}

void TIterativeConverter::RunLoop() {
    FDataIndex = 0;
    FMaybeExceptReason = "HasNext";
    while (HasNext() && !ShouldStop()) {
        FMaybeExceptReason = "ConvertOneRecord";
        ConvertOneRecord();
        FMaybeExceptReason = "DoAfterConvertOneRecord";
        FStatus.SetConvertedRecords(std::max<int64_t>(0, GetRecordIndex() - FStatus.ErrorRecords()));
        FStatus.FireProgress();
        ProcessEvents();
        FMaybeExceptReason = "Next";
        const bool moved = Next();
        ++FDataIndex;
        if (!moved) {
            break;
        }
    }
}

void TIterativeConverter::ProcessEvents() {
    if (!FProcessEvents) {
        return;
    }
    const int64_t now = Clock().TickCount();
    if (FEventsCalled && now - FLastEventsTick < kProcessEventsIntervalMs) {
        return;
    }
    FEventsCalled = true;
    FLastEventsTick = now;
    FProcessEvents();
}

}  // namespace verrandel
