#pragma once
// The counters and texts of one item's record loop. The converter owns it and changes it; the
// executor and the outputers read it. Times are milliseconds of the process clock's tick.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/UConvertStatusReadout.h"

namespace verrandel {

class TConvertStatus : public IConvertStatusReadout {
public:
    // Called with this status when set (the convert outputer binds them).
    using TStatusEvent = std::function<void(TConvertStatus&)>;
    TStatusEvent OnStart;
    TStatusEvent OnFinish;
    TStatusEvent OnError;
    TStatusEvent OnMessage;
    TStatusEvent OnProgress;

    // Converted and error counts and both texts reset, StartTick := now; OnStart. SourceText and
    // DestText stay.
    void Start();
    // EndTick := now; OnFinish.
    void Finish();
    void FireError() { Fire(OnError); }
    void FireMessage() { Fire(OnMessage); }
    void FireProgress() { Fire(OnProgress); }
    // A reader that could not count its rows: when no record failed, the total becomes the
    // converted count.
    void FixTotal();
    // Milliseconds since Start.
    double ElapsedMs() const;

    int64_t TotalRecords() const override { return FTotalRecords; }
    int64_t ConvertedRecords() const override { return FConvertedRecords; }
    int64_t ErrorRecords() const override { return FErrorRecords; }
    double StartTick() const override { return FStartTick; }
    double EndTick() const { return FEndTick; }
    std::string ErrorText() const override { return FErrorText; }
    std::string Message() const override { return FMessage; }
    std::string SourceText() const override { return FSourceText; }
    std::string DestText() const override { return FDestText; }

    void SetTotalRecords(int64_t value) { FTotalRecords = value; }
    void SetConvertedRecords(int64_t value) { FConvertedRecords = value; }
    void AddErrorRecords(int64_t count) { FErrorRecords += count; }
    void SetErrorText(std::string text) { FErrorText = std::move(text); }
    void SetMessage(std::string text) { FMessage = std::move(text); }
    void SetSourceText(std::string text) { FSourceText = std::move(text); }
    void SetDestText(std::string text) { FDestText = std::move(text); }

private:
    void Fire(const TStatusEvent& event) {
        if (event) {
            event(*this);
        }
    }

    int64_t FTotalRecords = 0;  // -1: unknown
    int64_t FConvertedRecords = 0;
    int64_t FErrorRecords = 0;
    double FStartTick = 0;
    double FEndTick = 0;
    std::string FMessage;
    std::string FErrorText;
    std::string FSourceText;
    std::string FDestText;
};

}  // namespace verrandel
