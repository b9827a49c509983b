#pragma once
// The field map of a table destination: one grid row per source column with "Include", the
// source column, the destination field, the date/number format and the (hidden) NULLIF text;
// the automatic map after the source or the destination changed; "Select All" / "Select None".
#include <QPointer>

#include "ui/UDataConvertController.h"
#include "ui/UWizardGrids.h"

class QAbstractButton;
class QCheckBox;
class QTableView;

namespace verrandel {
class TSourceOptions;
class TTableDestOptions;
}  // namespace verrandel

namespace verrandel::ui {

class TFieldMapUIPackage : public TPartUIPackage {
public:
    std::string ClassName() const override { return "TFieldMapUIPackage"; }
    void Bind(QWidget* page) override;

    QCheckBox* cbMapColumns = nullptr;  // optional
    QTableView* grdFields = nullptr;
    QAbstractButton* btnSelectAll = nullptr;
    QAbstractButton* btnSelectNone = nullptr;
};

class TTableFieldMapView : public TDataConvertView {
    Q_OBJECT
public:
    TTableFieldMapView(TFieldMapUIPackage& package, TFieldMapModel& model, bool showNullIf);
    // Hides the format column when there is no format to offer.
    void UpdateColumns();
    // Focuses a row of the grid (a validation failure).
    void FocusRow(int row);

private:
    TFieldMapUIPackage& FPackage;
    TFieldMapModel& FModel;
    bool FShowNullIf;
};

class TTableFieldMapController : public TDataConvertController {
public:
    // showNullIf: whether the NULLIF column is shown (the factory's ShowNullIfColumn).
    explicit TTableFieldMapController(bool showNullIf);
    ~TTableFieldMapController() override;
    std::string ClassName() const override { return "TTableFieldMapController"; }

    // Works on the inner source options and the inner destination options (a table).
    void SetSides(TSourceSetOptions* source, TDestSetOptions* dest) override;

    void CreateView() override;
    void LoadFromOptions() override;
    void SaveToOptions() override;
    bool Validate() override;

    // The source's columns may have changed: rows rebuilt when they did, then the automatic map.
    void SourceChanged() override;
    // The destination table changed: its fields are offered, the rows rebuilt and mapped.
    void DestChanged() override;

    TFieldMapModel& Model() { return *FModel; }

private:
    bool MapColumnsChecked() const;
    void LoadChoices();
    void RebuildRows();
    void RunAutoMap();
    // The matcher's format for the field of a row ("" when it proposes none).
    std::string SuggestFormat(size_t row) const;

    bool FShowNullIf;
    TSourceOptions* FSource = nullptr;
    TTableDestOptions* FDest = nullptr;
    QPointer<TFieldMapModel> FModel;
};

}  // namespace verrandel::ui
