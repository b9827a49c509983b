#pragma once
// Batch outputers show one row or one step per item of a session with several items. The
// executor calls, per item: SetItemSource, SetItemStatus, SetItemRecords (not for "Failed"),
// SetItemDest.
#include <cstdint>
#include <string>

#include "engine/UProgressMonitor.h"

namespace verrandel {

class TBatchOutputer {
public:
    virtual ~TBatchOutputer() = default;
    virtual void SetItemSource(const std::string& text) = 0;
    // "Success", "Partly" or "Failed".
    virtual void SetItemStatus(const std::string& statusWord) = 0;
    virtual void SetItemRecords(int64_t records) = 0;
    virtual void SetItemDest(const std::string& text) = 0;
    virtual void Clear() = 0;
    virtual void SetItemCount(int count) = 0;
    virtual void Finish(int64_t totalRecords) = 0;
};

// One progress step per item that did not fail: the bar counts the items done.
class TProgressBatchOutputer : public TBatchOutputer {
public:
    // The monitor's view (not owned); the noun of the items (for example "tables"); one step
    // per item.
    void Setup(IProgressView* view, const std::string& noun);
    TGUIProgressMonitor& Monitor() { return FMonitor; }

    void SetItemSource(const std::string& text) override;
    void SetItemStatus(const std::string& statusWord) override;
    void SetItemRecords(int64_t records) override;
    void SetItemDest(const std::string& text) override;
    // Monitor reset and started now; item texts and counts emptied.
    void Clear() override;
    void SetItemCount(int count) override;
    // "Total Records: <n>" appended to the status line.
    void Finish(int64_t totalRecords) override;

    int DoneCount() const { return FDoneCount; }
    int64_t ItemRecords() const { return FItemRecords; }
    int ItemTotal() const { return FItemTotal; }

private:
    // The bar moves once per item, when both its source and destination are known.
    void Refresh();

    std::string FItemSource;
    std::string FItemDest;
    int FDoneCount = 0;
    int64_t FItemRecords = 0;
    int FItemTotal = 0;
    TGUIProgressMonitor FMonitor;
};

}  // namespace verrandel
