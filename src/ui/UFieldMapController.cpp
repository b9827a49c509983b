/*
 * Binds the field-map grid page, builds its view and model, and moves rows between the grid and
 * the session's source and table-destination options. SetSides has to run first: it stores the
 * inner source options and the inner destination options cast to a table destination, and most
 * methods do nothing while either pointer is null. CreateView creates the model and hooks
 * FieldChosen, so a newly chosen field gets a suggested format. SourceChanged and DestChanged
 * rebuild the rows from the source's column names and run the automatic map. LoadFromOptions and
 * SaveToOptions convert between grid rows and the parallel lists ColumnIndexes,
 * SelectedColumnNames and the destination's fields.
 */
#include "ui/UFieldMapController.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>

#include "formats/UDateFormatMatcher.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "session/UDestOptions.h"

namespace verrandel::ui {

void TFieldMapUIPackage::Bind(QWidget* page) {
    FPage = page;
    // The checkbox is looked up with false, so a page without it binds; MapColumnsChecked then
    // treats the missing box as checked.
    cbMapColumns = FindControl<QCheckBox>(page, "cbMapColumns", false);
    grdFields = FindControl<QTableView>(page, "grdFields");
    btnSelectAll = FindControl<QAbstractButton>(page, "btnSelectAll");
    btnSelectNone = FindControl<QAbstractButton>(page, "btnSelectNone");
}

TTableFieldMapView::TTableFieldMapView(TFieldMapUIPackage& package, TFieldMapModel& model, bool showNullIf)
    : FPackage(package), FModel(model), FShowNullIf(showNullIf) {
    QTableView* grid = package.grdFields;
    grid->setModel(&model);
    grid->setItemDelegateForColumn(TFieldMapModel::colField, new TComboDelegate(false, grid));
    grid->setItemDelegateForColumn(TFieldMapModel::colFormat, new TComboDelegate(true, grid));
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(TFieldMapModel::colInclude, 70);
    grid->setColumnWidth(TFieldMapModel::colSource, 200);
    grid->setColumnWidth(TFieldMapModel::colField, 200);
    grid->setColumnWidth(TFieldMapModel::colFormat, 200);
    // Connected, not wired: holding the model's signals while a session is loaded would keep the
    // grid from seeing its rows. Only a person's edits raise MapEdited.
    connect(&model, &TFieldMapModel::MapEdited, this, [this] { emit Changed(); });
    Wire(package.btnSelectAll, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(true); }, "OnClick");
    Wire(package.btnSelectNone, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(false); }, "OnClick");
    // Runs once here with whatever format choices the model has; LoadChoices calls it again once
    // the destination's formats are known.
    UpdateColumns();
}

void TTableFieldMapView::UpdateColumns() {
    QTableView* grid = FPackage.grdFields;
    // The NULLIF column follows the constructor flag, and the format column stays hidden while the
    // model offers no format.
    grid->setColumnHidden(TFieldMapModel::colNullIf, !FShowNullIf);
    grid->setColumnHidden(TFieldMapModel::colFormat, FModel.FormatChoices().empty());
}

void TTableFieldMapView::FocusRow(int row) {
    QTableView* grid = FPackage.grdFields;
    // The grid always gets focus; the current cell moves to the Field column only for a row in
    // range, so a problem row of -1 just focuses the grid.
    grid->setFocus();
    if (row >= 0 && row < FModel.rowCount()) {
        grid->setCurrentIndex(FModel.index(row, TFieldMapModel::colField));
    }
}

TTableFieldMapController::TTableFieldMapController(bool showNullIf) : FShowNullIf(showNullIf) {}

TTableFieldMapController::~TTableFieldMapController() = default;

void TTableFieldMapController::SetSides(TSourceSetOptions* source, TDestSetOptions* dest) {
    FSource = source == nullptr ? nullptr : &source->Inner();
    // Null sides clear the pointers; a destination whose inner options are not a table destination
    // makes CastOrThrow throw.
    FDest = dest == nullptr ? nullptr : &CastOrThrow<TTableDestOptions>(&dest->Inner(), "TDestOptions", "TTableDestOptions");
}

void TTableFieldMapController::CreateView() {
    auto& package = PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage");
    // The grid is the model's QObject parent, and FModel is a QPointer, so it reads null once the
    // grid has destroyed the model.
    FModel = new TFieldMapModel(package.grdFields);
    QObject::connect(FModel, &TFieldMapModel::FieldChosen, [this](int row) {
        // The suggestion is written even when empty, so choosing a field the matcher has no format
        // for clears the row's format.
        FModel->setData(FModel->index(row, TFieldMapModel::colFormat),
                        QString::fromStdString(SuggestFormat(static_cast<size_t>(row))), Qt::EditRole);
    });
    SetView(std::make_unique<TTableFieldMapView>(package, *FModel, FShowNullIf));
}

bool TTableFieldMapController::MapColumnsChecked() const {
    auto& package = PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage");
    return package.cbMapColumns == nullptr || package.cbMapColumns->isChecked();
}

void TTableFieldMapController::LoadChoices() {
    if (FDest == nullptr) {
        return;
    }
    // Loads the table's field names for the Field combo and the matcher's formats for the Format
    // combo, then rechecks which columns are hidden.
    FModel->SetFieldChoices(FDest->TableStruct().AllFieldNames);
    FModel->SetFormatChoices(FDest->DateFormatMatcher().GetFormatChoices());
    static_cast<TTableFieldMapView*>(View())->UpdateColumns();
}

void TTableFieldMapController::RebuildRows() {
    std::vector<TFieldMapRow> rows;
    if (FSource != nullptr) {
        // One row per source column with only Source set; a null source leaves the grid empty.
        for (const auto& name : FSource->AllColumnNames) {
            TFieldMapRow row;
            row.Source = name;
            rows.push_back(row);
        }
    }
    FModel->SetRows(std::move(rows));
}

std::string TTableFieldMapController::SuggestFormat(size_t row) const {
    if (FDest == nullptr || FSource == nullptr || row >= FModel->Rows().size()) {
        return {};
    }
    const std::string& field = FModel->Rows()[row].Field;
    if (field.empty()) {
        return {};
    }
    // The matcher needs the column's position among the source columns, not the grid row; e.g. a
    // row whose Source is source column 4 with field "BirthDate" asks SuggestFormat("BirthDate",
    // 4, SampleRows).
    const int column = FSource->IndexOfColumn(FModel->Rows()[row].Source);
    if (column < 0) {
        return {};
    }
    return FDest->DateFormatMatcher().SuggestFormat(field, static_cast<size_t>(column), FSource->SampleRows);
}

void TTableFieldMapController::RunAutoMap() {
    std::vector<TFieldMapRow> rows = FModel->Rows();
    const size_t sourceColumns = FSource == nullptr ? 0 : FSource->AllColumnNames.size();
    // AutoMapFields edits the copy; when it reports false the model's rows stay as they were.
    if (FDest == nullptr || !AutoMapFields(rows, FDest->TableStruct().AllFieldNames, sourceColumns)) {
        return;
    }
    // The model must hold the new fields before the loop, because SuggestFormat reads its row data
    // from FModel->Rows() rather than from the local copy.
    FModel->SetRows(std::move(rows));
    rows = FModel->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        rows[i].Format = SuggestFormat(i);
    }
    FModel->SetRows(std::move(rows));
}

void TTableFieldMapController::SourceChanged() {
    std::vector<std::string> shown;
    for (const auto& row : FModel->Rows()) {
        shown.push_back(row.Source);
    }
    // The comparison covers both names and order, so a reordered source also rebuilds the map.
    if (FSource != nullptr && shown == FSource->AllColumnNames) {
        return;  // same columns: the map the user made stays
    }
    RebuildRows();
    RunAutoMap();
    ViewChanged();
}

// Unlike SourceChanged, this always discards the current map. The choices are loaded first so that
// the grid's combo lists belong to the new table.
void TTableFieldMapController::DestChanged() {
    LoadChoices();
    RebuildRows();
    RunAutoMap();
    ViewChanged();
}

void TTableFieldMapController::LoadFromOptions() {
    auto& package = PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage");
    if (FSource == nullptr || FDest == nullptr) {
        return;
    }
    if (package.cbMapColumns != nullptr) {
        package.cbMapColumns->setChecked(FSource->MapColumns);
    }
    LoadChoices();
    // With the checkbox off, the rows are left as they are and no map is loaded.
    if (!MapColumnsChecked()) {
        return;
    }
    if (!FSource->MapColumns || (FSource->SelectedColumnNames.empty() && FSource->ColumnIndexes.empty())) {
        // A session without a field map takes every column: shown as a fresh automatic map
        // rather than as a map with nothing included.
        RebuildRows();
        RunAutoMap();
        return;
    }
    std::vector<TFieldMapRow> rows;
    const std::vector<std::string> selected = FSource->SelectedColumnNames;
    // Destination fields are stored only for taken columns, in order, so this counter advances
    // only on taken rows. With columns A, B, C and A, C selected, A gets field 0 and C gets field
    // 1.
    size_t field = 0;
    for (const auto& name : FSource->AllColumnNames) {
        TFieldMapRow row;
        row.Source = name;
        bool taken = false;
        for (const auto& s : selected) {
            taken = taken || s == name;
        }
        row.Include = taken;
        if (taken) {
            row.Field = FDest->FieldName(field);
            row.Format = FDest->DateFormat(field);
            row.NullIf = FDest->NullIf(field);
            ++field;
        } else {
            row.NullIf.clear();
        }
        rows.push_back(row);
    }
    FModel->SetRows(std::move(rows));
}

void TTableFieldMapController::SaveToOptions() {
    if (FSource == nullptr || FDest == nullptr) {
        return;
    }
    FSource->MapColumns = MapColumnsChecked();
    if (!FSource->MapColumns) {
        return;
    }
    // All three lists are cleared together, so the loop rebuilds them in step, one entry per
    // included row.
    FSource->ColumnIndexes.clear();
    FSource->SelectedColumnNames.clear();
    FDest->ClearFields();
    const auto& rows = FModel->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].Include) {
            continue;
        }
        const int column = FSource->IndexOfColumn(rows[i].Source);
        // A source name that is no longer found falls back to the row's own position; for example,
        // row 3 stores column index 3.
        FSource->ColumnIndexes.push_back(column < 0 ? static_cast<int>(i) : column);
        FSource->SelectedColumnNames.push_back(rows[i].Source);
        TDestItemInfo info;
        // The field name is trimmed before it is stored; the format is stored unchanged.
        info.Name = Trim(rows[i].Field);
        info.DateFormat = rows[i].Format;
        // With the NULLIF column hidden nobody chose a NULLIF text: none is stored, so that a
        // source text "NULL" is loaded as that text.
        info.NullIf = FShowNullIf ? rows[i].NullIf : std::string();
        FDest->AddField(info);
    }
}

bool TTableFieldMapController::Validate() {
    // Nothing is checked while mapping is off or there is no table destination.
    if (!MapColumnsChecked() || FDest == nullptr) {
        return true;
    }
    // The update key is passed so that CheckFieldMap can judge the map against it; a non-empty
    // message means failure, and its Row is the row that gets focus.
    const TFieldMapProblem problem = CheckFieldMap(FModel->Rows(), FDest->DestTableOptions().UpdateKey);
    if (problem.Message.empty()) {
        return true;
    }
    auto& package = PackageAs<TFieldMapUIPackage>("TFieldMapUIPackage");
    ShowWizardMessage(package.grdFields->window(), problem.Message);
    static_cast<TTableFieldMapView*>(View())->FocusRow(problem.Row);
    return false;
}

}  // namespace verrandel::ui
