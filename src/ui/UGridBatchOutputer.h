#pragma once
// Batch outputers of the set wizards' run: one that writes each item's result and rows into a
// grid row (found by its source text) and colours the result, and a fan-out that hands the
// executor's calls to several outputers (the grid and the bar of all items).
#include <QColor>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

#include "engine/UBatchOutputer.h"
#include "ui/USetGrids.h"

namespace verrandel::ui {

class TGridBatchOutputer : public TBatchOutputer {
public:
    TGridBatchOutputer() = default;
    ~TGridBatchOutputer() override;
    TGridBatchOutputer(const TGridBatchOutputer&) = delete;
    TGridBatchOutputer& operator=(const TGridBatchOutputer&) = delete;

    // Keeps the grid (not owned) and colours its result cells; Detach (also on destruction)
    // takes the colouring back.
    void Attach(TBatchGridModel* grid);
    void Detach();

    // The row whose source cell is the text (exactly, else without regard to case) becomes
    // the current row; with none the current row stays.
    void SetItemSource(const std::string& text) override;
    void SetItemStatus(const std::string& statusWord) override;
    void SetItemRecords(int64_t records) override;
    // The grids here have no destination column.
    void SetItemDest(const std::string& /*text*/) override {}
    // Empties every row's result and rows.
    void Clear() override;
    void SetItemCount(int /*count*/) override {}
    void Finish(int64_t /*totalRecords*/) override {}

    int CurrentRow() const { return FCurrentRow; }
    const std::string& ItemText() const { return FItemText; }

    // "Failed" red, "Partly" purple, "Success" green, any other text olive.
    static QColor StatusColour(const QString& status);

private:
    std::string FItemText;
    int FCurrentRow = -1;
    QPointer<TBatchGridModel> FGrid;
};

// Hands every call to each outputer in order (not owned). Before Clear, the prepare callback
// may lay out the grids for the run.
class TBatchOutputerList : public TBatchOutputer {
public:
    void Add(TBatchOutputer* outputer) { FOutputers.push_back(outputer); }
    void SetBeforeClear(std::function<void()> prepare) { FBeforeClear = std::move(prepare); }

    void SetItemSource(const std::string& text) override;
    void SetItemStatus(const std::string& statusWord) override;
    void SetItemRecords(int64_t records) override;
    void SetItemDest(const std::string& text) override;
    void Clear() override;
    void SetItemCount(int count) override;
    void Finish(int64_t totalRecords) override;

private:
    std::vector<TBatchOutputer*> FOutputers;
    std::function<void()> FBeforeClear;
};

}  // namespace verrandel::ui
