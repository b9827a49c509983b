/*
 * Connects the table-set wizard pages to their options. The source side lists a schema's tables
 * with ticks, and the destination side shows the target schema's tables and a load-type radio
 * group. Each UI package's Bind finds its controls by name on a page. Each controller's CreateView
 * builds the grid model and a view whose signals lead back into the controller. LoadFromOptions
 * fills the screen from the options and SaveToOptions writes the screen back. Each outer set
 * controller owns one sub-controller, hands it the nested options in SetOptions and gives it the
 * page package in InitUIForSubControllers.
 */
#include "ui/USetControllers.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <set>

#include "metadata/UDBDictionary.h"
#include "session/USourceSetOptions.h"
#include "session/UDestSetOptions.h"
#include "session/UTableSourceOptions.h"
#include "ui/UGuiCommands.h"
#include "ui/USetGrids.h"

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Refills the combo with the dictionary's schemas and selects the entry matching selected;
// Qt::MatchFixedString compares without regard to case. A name the dictionary does not list, for
// example "SALES" when there is no dictionary, is appended and selected so it is not lost. An
// empty selected name with no match leaves index -1, which means no current item.
void FillSchemaCombo(QComboBox* combo, TDBDictionary* dictionary, const std::string& selected) {
    combo->clear();
    if (dictionary != nullptr) {
        for (const auto& schema : dictionary->GetSchemas()) {
            combo->addItem(Q(schema));
        }
    }
    int index = combo->findText(Q(selected), Qt::MatchFixedString);
    if (index < 0 && !selected.empty()) {
        combo->addItem(Q(selected));
        index = combo->count() - 1;
    }
    combo->setCurrentIndex(index);
}

}  // namespace

// Without a workspace, only the message is shown. Otherwise the command argument is side, schema
// and table joined by tabs, for example "Source\tHR\tEMP".
void ShowTableData(IWorkspace* workspace, QWidget* parent, const std::string& side, const std::string& schema,
                   const std::string& table) {
    if (workspace == nullptr) {
        ShowWizardMessage(parent, "This command is not available yet.");
        return;
    }
    RunGuiCommand("ViewTableData", *workspace, side + "\t" + schema + "\t" + table);
}

// ---- source set ----

void TSchemaChoiceUIPackage::Bind(QWidget* page) {
    FPage = page;
    // The third argument is false only for the label, which the header marks as optional. Every
    // other control uses the default lookup.
    lblSourceSchema = FindControl<QLabel>(page, "lblSourceSchema", false);
    cbbSourceSchema = FindControl<QComboBox>(page, "cbbSourceSchema");
    chkShowViews = FindControl<QCheckBox>(page, "chkShowViews");
    grdTableList = FindControl<QTableView>(page, "grdTableList");
    btnSelectAll = FindControl<QAbstractButton>(page, "btnSelectAll");
    btnSelectNone = FindControl<QAbstractButton>(page, "btnSelectNone");
}

// The grid gets the model and a "Data" button delegate in the table column; the tick column is
// fixed at 70 pixels. A schema pick and the Show Views toggle both emit ListChanged so the list is
// read again. Select All and Select None change the model's ticks directly and report no change.
TSourceItemsView::TSourceItemsView(TSchemaChoiceUIPackage& package, TSourceItemsModel& model)
    : FPackage(package), FModel(model) {
    QTableView* grid = package.grdTableList;
    grid->setModel(&model);
    auto* button = new TCellButtonDelegate(QStringLiteral("Data"), grid);
    grid->setItemDelegateForColumn(TSourceItemsModel::colTable, button);
    grid->horizontalHeader()->setSectionResizeMode(TSourceItemsModel::colInclude, QHeaderView::Fixed);
    grid->setColumnWidth(TSourceItemsModel::colInclude, 70);
    connect(button, &TCellButtonDelegate::Clicked, this, &TSourceItemsView::ShowDataRequested);
    Wire(package.cbbSourceSchema, &QComboBox::activated, [this] { emit ListChanged(); }, "OnChange");
    Wire(package.chkShowViews, &QCheckBox::toggled, [this] { emit ListChanged(); }, "OnClick");
    Wire(package.btnSelectAll, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(true); }, "OnClick");
    Wire(package.btnSelectNone, &QAbstractButton::clicked, [this] { FModel.SetAllIncluded(false); }, "OnClick");
}

// Passes when at least one row is ticked. Otherwise the message appears over the grid's window and
// focus moves to the grid.
bool TSourceItemsView::Validate() {
    if (!FModel.IncludedNames().empty()) {
        return true;
    }
    ShowWizardMessage(FPackage.grdTableList->window(), "Please select items.");
    FPackage.grdTableList->setFocus();
    return false;
}

TSchemaChoiceOptions& TSchemaChoiceController::Choice() const {
    return OptionsAs<TSchemaChoiceOptions>("TSchemaChoiceOptions");
}

void TSchemaChoiceController::CreateView() {
    auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
    // The model is parented to the grid, so Qt deletes it together with the grid, and the QPointer
    // FModel then becomes null.
    FModel = new TSourceItemsModel(package.grdTableList);
    auto view = std::make_unique<TSourceItemsView>(package, *FModel);
    QObject::connect(view.get(), &TSourceItemsView::ListChanged, [this] { ReadListAgain(); });
    QObject::connect(view.get(), &TSourceItemsView::ShowDataRequested, [this](int row) {
        const auto& rows = FModel->Rows();
        // The clicked row is checked against the current rows before it is used. The schema passed
        // comes from the choice options, not from the combo text.
        if (row >= 0 && row < static_cast<int>(rows.size())) {
            auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
            ShowTableData(FWorkspace, package.Page(), "Source", Choice().GetSourceName(),
                          rows[static_cast<size_t>(row)].Name);
        }
    });
    SetView(std::move(view));
}

// Rows follow the order of the schema options' Tables, and a row is ticked when its name is in
// SelectedItems. For example, selected {A, C} and tables [A, B] give A ticked and B unticked. C is
// dropped from the screen, so the next SaveToOptions also drops it from SelectedItems.
void TSchemaChoiceController::FillTables() {
    const auto& selected = Choice().ItemsOptions().SelectedItems;
    const std::set<std::string> chosen(selected.begin(), selected.end());
    std::vector<TSourceItemRow> rows;
    rows.reserve(Choice().SchemaOptions().Tables.size());
    for (const auto& table : Choice().SchemaOptions().Tables) {
        rows.push_back({chosen.count(table) > 0, table});
    }
    FModel->SetRows(std::move(rows));
}

void TSchemaChoiceController::ReadListAgain() {
    // The ticks on the screen are kept for the names the new list still has.
    try {
        TWaitCursor wait;
        // Writing the screen first lets RefreshTables use the newly picked schema and Show Views
        // setting. It also puts the current ticks into SelectedItems, which FillTables then
        // re-applies.
        SaveToOptions();
        Choice().SchemaOptions().RefreshTables();
        FillTables();
    } catch (const std::exception& e) {
        // If the refresh throws, FillTables is skipped and the grid keeps its old rows.
        ShowWizardMessage(FPackage == nullptr ? nullptr : FPackage->Page(), e.what());
    }
}

void TSchemaChoiceController::LoadFromOptions() {
    auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
    TSchemaChoiceOptions& choice = Choice();
    // The source side asks for the dictionary with true; the destination side uses false.
    FillSchemaCombo(package.cbbSourceSchema, ConnectedDictionary(true), choice.GetSourceName());
    package.chkShowViews->setChecked(choice.SchemaOptions().ShowViews);
    // Tables are read only when the options hold none, so a list already stored in the options is
    // shown as it is.
    if (choice.SchemaOptions().Tables.empty()) {
        choice.SchemaOptions().RefreshTables();
    }
    FillTables();
}

void TSchemaChoiceController::SaveToOptions() {
    auto& package = PackageAs<TSchemaChoiceUIPackage>("TSchemaChoiceUIPackage");
    TSchemaChoiceOptions& choice = Choice();
    choice.SchemaOptions().SchemaName = package.cbbSourceSchema->currentText().trimmed().toStdString();
    choice.SchemaOptions().ShowViews = package.chkShowViews->isChecked();
    choice.ItemsOptions().SelectedItems = FModel->IncludedNames();
}

// The unique_ptr is handed to AddSubController, and FChoice keeps the pointer that call returns.
TNItemSourceSetController::TNItemSourceSetController()
    : FChoice(AddSubController(std::make_unique<TSchemaChoiceController>())) {}

void TNItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // Must follow the base SetOptions, because OptionsAs reads the options just set; the
    // sub-controller works on the choice nested inside the set options.
    FChoice->SetOptions(&OptionsAs<TNItemSourceSetOptions>("TNItemSourceSetOptions").Choice());
}

void TNItemSourceSetController::InitUIForSubControllers() {
    FChoice->Init(FPackage);
}

void TNItemSourceSetController::CommitPendingEdits() {
    SaveSessionOptions();
    auto& set = OptionsAs<TNItemSourceSetOptions>("TNItemSourceSetOptions");
    // Selecting item 0 happens only when the set has items; NotifyChange runs in every case.
    if (set.GetItemCount() > 0) {
        TWaitCursor wait;
        set.SelectItem(0);
    }
    NotifyChange();
}

// ---- destination set ----

void TSchemaContainUIPackage::Bind(QWidget* page) {
    FPage = page;
    lblDestSchema = FindControl<QLabel>(page, "lblDestSchema", false);
    cbbDestSchema = FindControl<QComboBox>(page, "cbbDestSchema");
    grdTableList = FindControl<QTableView>(page, "grdTableList");
    rgConvertType = FindControl<QGroupBox>(page, "rgConvertType");
    // The radio buttons must sit in a QButtonGroup that is a child of the group box. findChild
    // searches all descendants, and Bind throws, naming the page, when there is none.
    ConvertTypeButtons = rgConvertType->findChild<QButtonGroup*>();
    if (ConvertTypeButtons == nullptr) {
        throw EVerrandelError("Can not find 'rgConvertType' in '" + page->objectName().toStdString() + "'");
    }
}

TDestBatchDBView::TDestBatchDBView(TSchemaContainUIPackage& package) {
    // Picking a schema and clicking a load type both emit Changed.
    Wire(package.cbbDestSchema, &QComboBox::activated, [this] { emit Changed(); }, "OnChange");
    Wire(package.ConvertTypeButtons, &QButtonGroup::idClicked, [this] { emit Changed(); }, "OnClick");
}

TSchemaContainOptions& TSchemaContainController::Contain() const {
    return OptionsAs<TSchemaContainOptions>("TSchemaContainOptions");
}

void TSchemaContainController::CreateView() {
    auto& package = PackageAs<TSchemaContainUIPackage>("TSchemaContainUIPackage");
    // The model is parented to the grid, and the list is read-only because NoEditTriggers is set.
    FTables = new TNameListModel(QStringLiteral("Table"), package.grdTableList);
    package.grdTableList->setModel(FTables);
    package.grdTableList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SetView(std::make_unique<TDestBatchDBView>(package));
}

void TSchemaContainController::ShowTables() {
    FTables->SetNames(Contain().Tables());
}

void TSchemaContainController::LoadFromOptions() {
    auto& package = PackageAs<TSchemaContainUIPackage>("TSchemaContainUIPackage");
    TSchemaContainOptions& contain = Contain();
    FillSchemaCombo(package.cbbDestSchema, ConnectedDictionary(false), contain.GetDestName());
    const auto& types = TDestBatchDBOptions::LoadTypes();
    // A radio button's id is its index in LoadTypes, so the button whose id matches the stored
    // load type is checked. If no button has that id, nothing is checked.
    for (size_t i = 0; i < types.size(); ++i) {
        if (types[i] == contain.LoadType()) {
            if (QAbstractButton* radio = package.ConvertTypeButtons->button(static_cast<int>(i))) {
                radio->setChecked(true);
            }
        }
    }
    // Tables are refreshed only with a connected destination dictionary. Otherwise the tables
    // already in the options are shown.
    if (ConnectedDictionary(false) != nullptr) {
        contain.Refresh();
    }
    ShowTables();
}

void TSchemaContainController::SaveToOptions() {
    auto& package = PackageAs<TSchemaContainUIPackage>("TSchemaContainUIPackage");
    TSchemaContainOptions& contain = Contain();
    contain.SetSchemaName(package.cbbDestSchema->currentText().trimmed().toStdString());
    // checkedId is -1 when no radio is checked; that value, and any id outside LoadTypes, leaves
    // the stored load type unchanged.
    const int checked = package.ConvertTypeButtons->checkedId();
    const auto& types = TDestBatchDBOptions::LoadTypes();
    if (checked >= 0 && checked < static_cast<int>(types.size())) {
        contain.SetLoadType(types[static_cast<size_t>(checked)]);
    }
}

TNItemDestSetController::TNItemDestSetController()
    : FContain(AddSubController(std::make_unique<TSchemaContainController>())) {}

void TNItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // Same order as the source side: the base SetOptions first, then the nested contain options
    // for the sub-controller.
    FContain->SetOptions(&OptionsAs<TNItemDestSetOptions>("TNItemDestSetOptions").Contain());
}

void TNItemDestSetController::InitUIForSubControllers() {
    FContain->Init(FPackage);
    // Any change on the destination page redisplays the tables from the options and then reports
    // the change outward.
    FContain->SetOnChange([this] {
        FContain->ShowTables();
        NotifyChange();
    });
}

}  // namespace verrandel::ui
