/*
 * Writes batch progress into a grid model: each item is found by its source text, and its status
 * and record count go into that row. Attaching installs a status-to-colour handler on the grid,
 * and detaching or destruction removes it. TBatchOutputerList forwards each call to every listed
 * outputer and runs an optional hook before Clear.
 */
#include "ui/UGridBatchOutputer.h"

namespace verrandel::ui {

TGridBatchOutputer::~TGridBatchOutputer() {
    Detach();
}

void TGridBatchOutputer::Attach(TBatchGridModel* grid) {
    // Detaching first removes the colour handler from a previously attached grid.
    Detach();
    FGrid = grid;
    if (FGrid != nullptr) {
        FGrid->SetColourHandler(&TGridBatchOutputer::StatusColour);
    }
}

void TGridBatchOutputer::Detach() {
    if (FGrid != nullptr) {
        FGrid->SetColourHandler({});
    }
    FGrid = nullptr;
}

QColor TGridBatchOutputer::StatusColour(const QString& status) {
    if (status == QLatin1String("Failed")) {
        return QColor(255, 0, 0);
    }
    if (status == QLatin1String("Partly")) {
        return QColor(128, 0, 128);
    }
    if (status == QLatin1String("Success")) {
        return QColor(0, 128, 0);
    }
    // Any other status text, an empty one included, gets this colour.
    return QColor(128, 128, 0);
}

void TGridBatchOutputer::SetItemSource(const std::string& text) {
    FItemText = text;
    if (FGrid == nullptr) {
        return;
    }
    const QString wanted = QString::fromStdString(text);
    const int rows = FGrid->rowCount();
    for (int row = 0; row < rows; ++row) {
        // An exact match is looked for first; a case-insensitive match counts only when no row
        // matches exactly. The first matching row wins.
        if (FGrid->SourceText(row) == wanted) {
            FCurrentRow = row;
            return;
        }
    }
    for (int row = 0; row < rows; ++row) {
        if (FGrid->SourceText(row).compare(wanted, Qt::CaseInsensitive) == 0) {
            FCurrentRow = row;
            return;
        }
    }
}

void TGridBatchOutputer::SetItemStatus(const std::string& statusWord) {
    // Writes are dropped while no row is current or the row is beyond the grid.
    if (FGrid != nullptr && FCurrentRow >= 0 && FCurrentRow < FGrid->rowCount()) {
        FGrid->SetStatusText(FCurrentRow, QString::fromStdString(statusWord));
    }
}

void TGridBatchOutputer::SetItemRecords(int64_t records) {
    if (FGrid != nullptr && FCurrentRow >= 0 && FCurrentRow < FGrid->rowCount()) {
        FGrid->SetRecordsText(FCurrentRow, QString::number(records));
    }
}

void TGridBatchOutputer::Clear() {
    // After Clear no row is current, so status and record writes are dropped until the next
    // SetItemSource; the grid's rows stay, and only their status and record cells are emptied.
    FCurrentRow = -1;
    FItemText.clear();
    if (FGrid == nullptr) {
        return;
    }
    for (int row = 0; row < FGrid->rowCount(); ++row) {
        FGrid->SetStatusText(row, {});
        FGrid->SetRecordsText(row, {});
    }
}

void TBatchOutputerList::SetItemSource(const std::string& text) {
    for (auto* outputer : FOutputers) outputer->SetItemSource(text);
}

void TBatchOutputerList::SetItemStatus(const std::string& statusWord) {
    for (auto* outputer : FOutputers) outputer->SetItemStatus(statusWord);
}

void TBatchOutputerList::SetItemRecords(int64_t records) {
    for (auto* outputer : FOutputers) outputer->SetItemRecords(records);
}

void TBatchOutputerList::SetItemDest(const std::string& text) {
    for (auto* outputer : FOutputers) outputer->SetItemDest(text);
}

void TBatchOutputerList::Clear() {
    // The hook runs before any outputer is cleared.
    if (FBeforeClear) {
        FBeforeClear();
    }
    for (auto* outputer : FOutputers) outputer->Clear();
}

void TBatchOutputerList::SetItemCount(int count) {
    for (auto* outputer : FOutputers) outputer->SetItemCount(count);
}

void TBatchOutputerList::Finish(int64_t totalRecords) {
    for (auto* outputer : FOutputers) outputer->Finish(totalRecords);
}

}  // namespace verrandel::ui
