/*
 * Drives the wizard page that pairs each selected source table with a destination table. A
 * controller fills the model from the options or rebuilds it when the source selection or
 * destination changes, presetting destinations by name. For each existing destination it stores an
 * automatic field map keyed by source table. The view wires grid delegates and buttons to
 * controller actions. Validate walks the rows and focuses the first one with a problem.
 */
#include "ui/UItemMapController.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QTableView>
#include <algorithm>
#include <map>
#include <set>

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "ddl/UTableCreator.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "session/UDestSetOptions.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USourceSetOptions.h"
#include "ui/UFieldsMapDlg.h"
#include "ui/USetControllers.h"
#include "ui/USetGrids.h"
#include "ui/UWizardGrids.h"

namespace verrandel::ui {
namespace {

// The stored text of the automatic field map of a source table onto a destination table ("" when
// the columns cannot be mapped automatically).
std::string AutomaticMapText(const std::vector<std::string>& sourceColumns,
                             const std::vector<std::string>& destColumns) {
    // Each source column becomes a row with only its source name; AutoMapFields fills the
    // destinations from destColumns, and a failed mapping yields "".
    std::vector<TFieldMapRow> map;
    for (const auto& name : sourceColumns) {
        TFieldMapRow row;
        row.Source = name;
        map.push_back(row);
    }
    return AutoMapFields(map, destColumns, sourceColumns.size()) ? FieldMapRowsToText(map) : std::string();
}

// Keeps empty parts: "a||b" gives "a", "", "b", and "" gives one empty part, so the result is
// never empty.
std::vector<std::string> SplitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

}  // namespace

// Looks the controls up by object name on the page.
void TItemMapUIPackage::Bind(QWidget* page) {
    FPage = page;
    grdTables = FindControl<QTableView>(page, "grdTables");
    btnSelectAll = FindControl<QAbstractButton>(page, "btnSelectAll");
    btnSelectNone = FindControl<QAbstractButton>(page, "btnSelectNone");
}

TItemMapView::TItemMapView(TItemMapUIPackage& package, TItemMapModel& model) : FPackage(package), FModel(model) {
    QTableView* grid = package.grdTables;
    grid->setModel(&model);
    // The source column shows a "Data" button; the field column's button gets no caption from the
    // delegate.
    auto* source = new TCellButtonDelegate(QStringLiteral("Data"), grid);
    auto* fields = new TCellButtonDelegate(QString(), grid);
    grid->setItemDelegateForColumn(TItemMapModel::colSource, source);
    grid->setItemDelegateForColumn(TItemMapModel::colDest, new TDestItemDelegate(grid));
    grid->setItemDelegateForColumn(TItemMapModel::colFields, fields);
    // Any trigger starts editing, so one click opens the destination choice.
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // The two names share the width; the tick and the button keep theirs.
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionResizeMode(TItemMapModel::colSource, QHeaderView::Stretch);
    header->setSectionResizeMode(TItemMapModel::colDest, QHeaderView::Stretch);
    grid->setColumnWidth(TItemMapModel::colInclude, 70);
    grid->setColumnWidth(TItemMapModel::colFields, grid->fontMetrics().horizontalAdvance(QStringLiteral("Map Fields...")) + 32);
    // Result and row counts are not shown on this page.
    grid->setColumnHidden(TItemMapModel::colResult, true);
    grid->setColumnHidden(TItemMapModel::colRows, true);
    connect(source, &TCellButtonDelegate::Clicked, this, &TItemMapView::ShowDataRequested);
    connect(fields, &TCellButtonDelegate::Clicked, this, &TItemMapView::MapFieldsRequested);
    // Connected, not wired: holding the model's signals while rows are loaded would keep the
    // grid from seeing them. Only a person's edits raise RowEdited.
    connect(&model, &TItemMapModel::RowEdited, this, [this](int row) {
        emit DestChosen(row);
        emit Changed();
    });
    // The buttons tick or clear every row through the model.
    Wire(package.btnSelectAll, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(true); }, "OnClick");
    Wire(package.btnSelectNone, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(false); }, "OnClick");
}

void TItemMapView::FocusRow(int row, int column) {
    FPackage.grdTables->setFocus();
    // A row of -1 (no rows at all) only focuses the grid.
    if (row >= 0 && row < FModel.rowCount()) {
        FPackage.grdTables->setCurrentIndex(FModel.index(row, column));
    }
}

TNToNItemMapOptions& TNToNItemMapController::MapOptions() const {
    return OptionsAs<TNToNItemMapOptions>("TNToNItemMapOptions");
}

TTableItemMapDestColumnOptions& TNToNItemMapController::DestColumns() const {
    // Throws when the map options hold another kind of destination-column options.
    return CastOrThrow<TTableItemMapDestColumnOptions>(&MapOptions().DestColumns(), "TDataConvertModel",
                                                       "TTableItemMapDestColumnOptions");
}

void TNToNItemMapController::SetSides(TSourceSetOptions* source, TDestSetOptions* dest) {
    // Either side may be null after the casts when it is of another kind; every later step checks
    // both.
    FSource = dynamic_cast<TNItemSourceSetOptions*>(source);
    FDest = dynamic_cast<TNItemDestSetOptions*>(dest);
}

void TNToNItemMapController::CreateView() {
    auto& package = PackageAs<TItemMapUIPackage>("TItemMapUIPackage");
    // The model is parented to the grid, which owns it.
    FModel = new TItemMapModel(package.grdTables);
    auto view = std::make_unique<TItemMapView>(package, *FModel);
    QObject::connect(view.get(), &TItemMapView::MapFieldsRequested, [this](int row) { MapFields(row); });
    QObject::connect(view.get(), &TItemMapView::DestChosen, [this](int row) { DestChosen(row); });
    QObject::connect(view.get(), &TItemMapView::ShowDataRequested, [this](int row) {
        // The row must be in range and the source side known before its data is shown.
        if (row >= 0 && row < FModel->rowCount() && FSource != nullptr) {
            ShowTableData(FWorkspace, FPackage->Page(), "Source", FSource->GetSourceName(),
                          FModel->Rows()[static_cast<size_t>(row)].Source);
        }
    });
    SetView(std::move(view));
}

void TNToNItemMapController::LoadDestChoices() {
    std::vector<std::string> choices;
    if (auto* contain = FDest == nullptr ? nullptr : dynamic_cast<TSchemaContainOptions*>(&FDest->Contain())) {
        choices = contain->Tables();
    }
    // The "to be created" choice is always present, after the existing tables.
    choices.emplace_back(TItemMapItem::kToBeCreated);
    FModel->SetDestChoices(std::move(choices));
}

bool TNToNItemMapController::DestExists(const std::string& dest) const {
    // Names match the table list exactly; the "to be created" marker is compared without regard to
    // case and never counts as existing.
    if (dest.empty() || SameText(dest, TItemMapItem::kToBeCreated)) {
        return false;
    }
    const auto& choices = FModel->DestChoices();
    return std::find(choices.begin(), choices.end(), dest) != choices.end();
}

// Prefers the same name, then the destination creator's cleaned form of it: source "Order Items"
// becomes that cleaned name only if the destination list holds it; otherwise "to be created".
std::string TNToNItemMapController::PresetDest(const std::string& source) const {
    if (DestExists(source)) {
        return source;
    }
    if (GDestDBObjectFactory != nullptr) {
        try {
            const auto creator = TDBObjectFactory::CreateTableCreator(GDestDBObjectFactory->GetDBType());
            const std::string normalised = creator->CleanTableName(source);
            if (DestExists(normalised)) {
                return normalised;
            }
        } catch (const std::exception&) {
            // no creator for the target type: no normalised name to look for
        }
    }
    return TItemMapItem::kToBeCreated;
}

// With onlyMissing, sources that already have a stored map keep it; otherwise every row with an
// existing destination gets a fresh automatic map.
void TNToNItemMapController::StoreAutomaticMaps(bool onlyMissing) {
    if (FSource == nullptr || FDest == nullptr) {
        return;
    }
    TTableItemMapDestColumnOptions& columns = DestColumns();
    std::vector<size_t> wanted;
    const auto& rows = FModel->Rows();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (DestExists(rows[i].Dest) && (!onlyMissing || columns.FieldsMaps.Value(rows[i].Source).empty())) {
            wanted.push_back(i);
        }
    }
    TDBDictionary* sourceDictionary = ConnectedDictionary(true);
    TDBDictionary* destDictionary = ConnectedDictionary(false);
    // Without a wanted row or either connected dictionary nothing is fetched or changed.
    if (wanted.empty() || sourceDictionary == nullptr || destDictionary == nullptr) {
        return;
    }
    TWaitCursor wait;
    // Column names of every table in each schema are fetched once and then looked up per row.
    const auto sourceColumns = sourceDictionary->GetSchemaFieldNames(FSource->GetSourceName());
    const auto destColumns = destDictionary->GetSchemaFieldNames(FDest->GetDestName());
    for (size_t i : wanted) {
        const auto source = sourceColumns.find(rows[i].Source);
        const auto dest = destColumns.find(rows[i].Dest);
        if (source == sourceColumns.end() || dest == destColumns.end()) {
            continue;
        }
        const std::string map = AutomaticMapText(source->second, dest->second);
        // A failed automatic map leaves any stored map untouched.
        if (!map.empty()) {
            columns.FieldsMaps.SetValue(rows[i].Source, map);
        }
    }
}

std::string TNToNItemMapController::Signature() const {
    // The destination name plus each selected source item on its own line; a different order of
    // the same items also counts as a change.
    std::string signature = FDest == nullptr ? std::string() : FDest->GetDestName();
    if (FSource != nullptr) {
        for (const auto& item : FSource->GetSelectedItems()) {
            signature += "\n" + item;
        }
    }
    return signature;
}

void TNToNItemMapController::RebuildWhenChanged() {
    // Rows are rebuilt only when both sides are known and the signature differs from the last one.
    if (FSource == nullptr || FDest == nullptr) {
        return;
    }
    const std::string signature = Signature();
    if (signature == FSignature) {
        return;
    }
    FSignature = signature;
    std::map<std::string, bool> included;
    for (const auto& row : FModel->Rows()) {
        // Tick states are kept by source name, so re-selecting keeps a person's choices.
        included[row.Source] = row.Include;
    }
    LoadDestChoices();
    std::vector<TItemMapRow> rows;
    for (const auto& source : FSource->GetSelectedItems()) {
        TItemMapRow row;
        row.Source = source;
        const auto kept = included.find(source);
        // A newly selected source starts ticked.
        row.Include = kept == included.end() || kept->second;
        row.Dest = PresetDest(source);
        rows.push_back(row);
    }
    FModel->SetRows(std::move(rows));
    // After a rebuild every existing destination gets a fresh automatic map, replacing earlier
    // ones.
    StoreAutomaticMaps(false);
    SaveToOptions();
}

// Rows come from the stored items with only missing maps filled in. The signature is recorded so
// that a later RebuildWhenChanged does not rebuild rows that were just loaded.
void TNToNItemMapController::LoadFromOptions() {
    LoadDestChoices();
    std::vector<TItemMapRow> rows;
    for (const auto& item : MapOptions().Items()) {
        rows.push_back({item.Include, item.SourceName, item.DestName, {}, {}});
    }
    FModel->SetRows(std::move(rows));
    StoreAutomaticMaps(true);
    FSignature = Signature();
}

// Result and row counts are not stored, only tick, source and destination.
void TNToNItemMapController::SaveToOptions() {
    TItemMapItems items;
    for (const auto& row : FModel->Rows()) {
        items.push_back({row.Include, row.Source, row.Dest});
    }
    MapOptions().Items() = std::move(items);
}

// Picking a destination replaces the row's map with the automatic one, or removes the map when it
// cannot be made.
void TNToNItemMapController::DestChosen(int row) {
    if (row < 0 || row >= FModel->rowCount()) {
        return;
    }
    const TItemMapRow& chosen = FModel->Rows()[static_cast<size_t>(row)];
    if (!DestExists(chosen.Dest) || FSource == nullptr || FDest == nullptr) {
        return;
    }
    TDBDictionary* sourceDictionary = ConnectedDictionary(true);
    TDBDictionary* destDictionary = ConnectedDictionary(false);
    if (sourceDictionary == nullptr || destDictionary == nullptr) {
        return;
    }
    const std::string map =
        AutomaticMapText(sourceDictionary->GetFieldNames(FSource->GetSourceName(), chosen.Source),
                         destDictionary->GetFieldNames(FDest->GetDestName(), chosen.Dest));
    if (!map.empty()) {
        DestColumns().FieldsMaps.SetValue(chosen.Source, map);
    } else {
        DestColumns().FieldsMaps.Remove(chosen.Source);
    }
}

void TNToNItemMapController::MapFields(int row) {
    if (row < 0 || row >= FModel->rowCount() || FSource == nullptr || FDest == nullptr) {
        return;
    }
    QWidget* window = FPackage->Page()->window();
    // A copy of the row, so its names stay fixed while the dialog is open.
    const TItemMapRow chosen = FModel->Rows()[static_cast<size_t>(row)];
    // Surrounding blanks do not stop a destination name from matching.
    if (!DestExists(Trim(chosen.Dest))) {
        ShowWizardMessage(window, "You need choice a destination item before config fields.");
        return;
    }
    try {
        std::string map = DestColumns().FieldsMaps.Value(chosen.Source);
        TFieldsMapper mapper(*FSource, *FDest);
        // The map is stored only when the dialog is accepted.
        if (mapper.Edit(window, chosen.Source, chosen.Dest, map)) {
            DestColumns().FieldsMaps.SetValue(chosen.Source, map);
        }
    } catch (const std::exception& e) {
        ShowWizardMessage(window, e.what());
    }
}

// Checks run in order: no rows (row -1), no ticked row (row 0), then per ticked row an empty
// destination, a missing map or a bad entry. Only the first problem is returned.
TItemMapProblem TNToNItemMapController::FindProblem() const {
    const auto& rows = FModel->Rows();
    if (rows.empty()) {
        return {"please select items", -1};
    }
    if (std::none_of(rows.begin(), rows.end(), [](const TItemMapRow& row) { return row.Include; })) {
        return {"please select tables", 0};
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const TItemMapRow& row = rows[i];
        const std::string number = std::to_string(i + 1);
        if (!row.Include) {
            continue;
        }
        if (Trim(row.Dest).empty()) {
            return {"please config dest table #" + number, static_cast<int>(i)};
        }
        if (!DestExists(row.Dest)) {
            continue;  // created from the source table when converted: no map needed
        }
        const std::string map = DestColumns().FieldsMaps.Value(row.Source);
        const std::string fields = "please config table #" + number + " " + row.Source;
        if (map.empty()) {
            return {fields + " fields", static_cast<int>(i)};
        }
        // A map holds entries split by '|', each with parts split by ';': a flag, a source field
        // and a destination field.
        const auto entries = SplitAt(map, '|');
        for (size_t e = 0; e < entries.size(); ++e) {
            const auto parts = SplitAt(entries[e], ';');
            bool taken = false;
            try {
                // SplitAt always returns at least one part, so parts[0] exists; a non-boolean flag
                // marks the whole map as unconfigured.
                taken = StrToBoolStrict(parts[0]);
            } catch (const std::exception&) {
                return {fields + " fields", static_cast<int>(i)};
            }
            // A taken field needs a non-blank third part: entry "1;ID;" on row 2 "Orders" gives
            // "please config table #2 Orders field #1 ID".
            if (taken && (parts.size() < 3 || Trim(parts[2]).empty())) {
                return {fields + " field #" + std::to_string(e + 1) + " " + (parts.size() > 1 ? parts[1] : ""),
                        static_cast<int>(i)};
            }
        }
    }
    // An empty message means no problem.
    return {};
}

bool TNToNItemMapController::Validate() {
    const TItemMapProblem problem = FindProblem();
    if (problem.Message.empty()) {
        return true;
    }
    ShowWizardMessage(FPackage->Page()->window(), problem.Message);
    // The view set in CreateView is always a TItemMapView, so the cast holds.
    static_cast<TItemMapView*>(View())->FocusRow(problem.Row, TItemMapModel::colDest);
    return false;
}

}  // namespace verrandel::ui
