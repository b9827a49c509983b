#pragma once
// The item map of a many-to-many wizard: one row per chosen source table with Include, the
// source table (its data on a button), the destination table (a target table or "To Be
// Created") and "Map Fields"; the hidden Result and Rows columns are filled by a run.
#include <QPointer>
#include <string>

#include "ui/UDataConvertController.h"

class QAbstractButton;
class QTableView;

namespace verrandel {
class TNItemDestSetOptions;
class TNItemSourceSetOptions;
class TNToNItemMapOptions;
class TTableItemMapDestColumnOptions;
}  // namespace verrandel

namespace verrandel::ui {

class IWorkspace;
class TItemMapModel;

class TItemMapUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TItemMapUIPackage"; }
    void Bind(QWidget* page) override;

    QTableView* grdTables = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

class TItemMapView : public TDataConvertView {
    Q_OBJECT
public:
    TItemMapView(TItemMapUIPackage& package, TItemMapModel& model);
    void FocusRow(int row, int column);

signals:
    void ShowDataRequested(int row);
    void MapFieldsRequested(int row);
    // A row's destination was chosen by hand.
    void DestChosen(int row);

private:
    TItemMapUIPackage& FPackage;
    TItemMapModel& FModel;
};

// The first problem of an item map, in the order the step checks them.
struct TItemMapProblem {
    std::string Message;
    int Row = -1;
};

class TNToNItemMapController : public TDataConvertController {
public:
    std::string ClassName() const override { return "TNToNItemMapController"; }
    void SetSides(TSourceSetOptions* source, TDestSetOptions* dest) override;
    void CreateView() override;
    // The rows of the options; rows whose destination exists and that have no stored map get
    // the automatic one.
    void LoadFromOptions() override;
    void SaveToOptions() override;
    bool Validate() override;
    // The chosen tables or the target schema changed: the rows are made again from the chosen
    // tables with their preset destinations and automatic maps.
    void SourceChanged() override { RebuildWhenChanged(); }
    void DestChanged() override { RebuildWhenChanged(); }

    void SetWorkspace(IWorkspace* workspace) { FWorkspace = workspace; }
    TItemMapModel& Model() const { return *FModel; }
    // Opens "Map Fields" for a row (what its Fields button does).
    void MapFields(int row);
    // The first problem of the rows and maps on the screen.
    TItemMapProblem FindProblem() const;

private:
    TNToNItemMapOptions& MapOptions() const;
    TTableItemMapDestColumnOptions& DestColumns() const;
    // The target tables offered, then "To Be Created".
    void LoadDestChoices();
    // The preset destination of a source table.
    std::string PresetDest(const std::string& source) const;
    bool DestExists(const std::string& dest) const;
    // Stores the automatic map of every row whose destination exists (only those without a
    // stored map when onlyMissing), reading the columns of both schemas once.
    void StoreAutomaticMaps(bool onlyMissing);
    void RebuildWhenChanged();
    std::string Signature() const;
    // A destination chosen by hand: an existing table gets its automatic map.
    void DestChosen(int row);

    TNItemSourceSetOptions* FSource = nullptr;
    TNItemDestSetOptions* FDest = nullptr;
    QPointer<TItemMapModel> FModel;
    IWorkspace* FWorkspace = nullptr;
    std::string FSignature;
};

}  // namespace verrandel::ui
