/*
 * Keeps one item's record counters and times: Start resets the counts and texts and stamps the
 * clock tick, Finish stamps the end, and each then fires its event.
 */
#include "engine/UConvertStatus.h"

#include "platform/UClock.h"

namespace verrandel {

namespace {

double NowMs() {
    return static_cast<double>(Clock().TickCount());
}

}  // namespace

void TConvertStatus::Start() {
    FConvertedRecords = 0;
    FErrorRecords = 0;
    FMessage.clear();
    FErrorText.clear();
    FStartTick = NowMs();
    Fire(OnStart);
}

void TConvertStatus::Finish() {
    FEndTick = NowMs();
    Fire(OnFinish);
}

void TConvertStatus::FixTotal() {
    if (FConvertedRecords != FTotalRecords && FErrorRecords == 0) {
        FTotalRecords = FConvertedRecords;
    }
}

double TConvertStatus::ElapsedMs() const {
    return NowMs() - FStartTick;
}

}  // namespace verrandel
