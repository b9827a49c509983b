#include "engine/UBatchOutputer.h"

#include "platform/UClock.h"

namespace verrandel {

void TProgressBatchOutputer::Setup(IProgressView* view, const std::string& noun) {
    FMonitor.Setup(view);
    FMonitor.Noun = noun;
    FMonitor.UpdateStep = 1;
}

void TProgressBatchOutputer::SetItemSource(const std::string& text) {
    FItemSource = text;
    FItemDest.clear();
    FItemRecords = 0;
}

void TProgressBatchOutputer::SetItemStatus(const std::string& statusWord) {
    if (statusWord != "Failed") {
        ++FDoneCount;
    }
    Refresh();
}

void TProgressBatchOutputer::SetItemRecords(int64_t records) {
    FItemRecords = records;
    Refresh();
}

void TProgressBatchOutputer::SetItemDest(const std::string& text) {
    FItemDest = text;
    Refresh();
}

void TProgressBatchOutputer::Refresh() {
    if (!FItemSource.empty() && !FItemDest.empty()) {
        FMonitor.Update(FDoneCount);
    }
}

void TProgressBatchOutputer::Clear() {
    FMonitor.Reset();
    FMonitor.StartTick = static_cast<double>(Clock().TickCount());
    FItemSource.clear();
    FItemDest.clear();
    FDoneCount = 0;
    FItemRecords = 0;
}

void TProgressBatchOutputer::SetItemCount(int count) {
    FMonitor.SetTotal(count);
    FItemTotal = count;
}

void TProgressBatchOutputer::Finish(int64_t totalRecords) {
    FMonitor.AppendStatus("Total Records: " + std::to_string(totalRecords));
}

}  // namespace verrandel
