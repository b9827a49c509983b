/*
 * Connects the source pages to their options. Packages bind a page's controls by object name;
 * views wire the controls' signals, reload lists and validate; controllers move values between
 * options and the package. In the table source, a schema change reloads the table list and a table
 * choice reports a change. The query source reports a change only after an edit is confirmed, and
 * the show-data controller wraps another controller and shows the sample rows of its options.
 * T1ItemSourceSetController points a sub-controller at the inner options of a one-item set.
 */
#include "ui/USourceControllers.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "session/UQuerySourceOptions.h"
#include "session/USourceSetOptions.h"
#include "session/UTableSourceOptions.h"
#include "ui/UWizardGrids.h"

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}


// Scans every item and compares with SameText; an empty list gives false.
bool ListHas(const QComboBox* combo, const std::string& name) {
    for (int i = 0; i < combo->count(); ++i) {
        if (SameText(combo->itemText(i).toStdString(), name)) {
            return true;
        }
    }
    return false;
}



}  // namespace

// ---- packages ----

void TTableSourceUIPackage::Bind(QWidget* page) {
    FPage = page;
    // Controls looked up with false may be missing from a page; chkShowViews is checked for null
    // wherever it is used below.
    lblSourceSchema = FindControl<QLabel>(page, "lblSourceSchema", false);
    cbbSourceSchema = FindControl<QComboBox>(page, "cbbSourceSchema");
    chkShowViews = FindControl<QCheckBox>(page, "chkShowViews", false);
    lblSourceTable = FindControl<QLabel>(page, "lblSourceTable", false);
    cbbSourceTable = FindControl<QComboBox>(page, "cbbSourceTable");
}

void TQuerySourceUIPackage::Bind(QWidget* page) {
    FPage = page;
    edtSql = FindControl<QsciScintilla>(page, "edtSql");
    chkWordWrap = FindControl<QCheckBox>(page, "chkWordWrap", false);
    btnGetFields = FindControl<QPushButton>(page, "btnGetFields", false);
}

void TShowDataSourceUIPackage::Bind(QWidget* page) {
    FPage = page;
    // The wrapped package binds first, to the same page, so its controls are looked up on this
    // page too.
    FOrigin->Bind(page);
    grdData = FindControl<QTableView>(page, "grdData");
}

// ---- views ----

TSourceTableView::TSourceTableView(TTableSourceUIPackage& package) : FPackage(package) {
    // Picking from the list reloads at once; typed text reloads only on editingFinished and only
    // if the text was modified, and the flag is cleared so a later focus change without typing
    // does not reload again.
    Wire(package.cbbSourceSchema, &QComboBox::activated, [this] { SchemaChanged(); }, "OnSelect");
    if (QLineEdit* edit = package.cbbSourceSchema->lineEdit()) {
        Wire(edit, &QLineEdit::editingFinished, [this] {
            if (!FPackage.cbbSourceSchema->lineEdit()->isModified()) {
                return;
            }
            FPackage.cbbSourceSchema->lineEdit()->setModified(false);
            SchemaChanged();
        }, "OnExit");
    }
    // Turning views on or off changes the list of tables, so it reloads the same way as a schema
    // change.
    Wire(package.chkShowViews, &QCheckBox::toggled, [this] { SchemaChanged(); }, "OnClick");
    // A table choice only reports a change; nothing is reloaded.
    Wire(package.cbbSourceTable, &QComboBox::activated, [this] { emit Changed(); }, "OnSelect");
    if (QLineEdit* edit = package.cbbSourceTable->lineEdit()) {
        Wire(edit, &QLineEdit::editingFinished, [this] {
            if (!FPackage.cbbSourceTable->lineEdit()->isModified()) {
                return;
            }
            FPackage.cbbSourceTable->lineEdit()->setModified(false);
            emit Changed();
        }, "OnExit");
    }
}

void TSourceTableView::SchemaChanged() {
    TWaitCursor wait;
    // View events are held while the table list is refilled so filling it does not report a
    // change; the table text typed so far is passed as the one to select.
    TViewEventsSuspension suspended(this);
    LoadTables(ComboText(FPackage.cbbSourceTable));
}

void TSourceTableView::LoadSchemas(const std::string& selected) {
    TDBDictionary* dictionary = ConnectedDictionary(true);
    // Without a dictionary the schema list is emptied rather than left stale.
    FillComboItems(FPackage.cbbSourceSchema, dictionary == nullptr ? std::vector<std::string>{} : dictionary->GetSchemas(),
              selected);
}

void TSourceTableView::LoadTables(const std::string& selected) {
    // A fresh options object is filled from the controls just for the listing; with no schema name
    // the table list is cleared instead of refreshed.
    TSourceSchemaOptions schema;
    schema.SchemaName = ComboText(FPackage.cbbSourceSchema);
    schema.ShowViews = FPackage.chkShowViews != nullptr && FPackage.chkShowViews->isChecked();
    if (!schema.SchemaName.empty()) {
        schema.RefreshTables();
    } else {
        schema.Tables.clear();
    }
    FillComboItems(FPackage.cbbSourceTable, schema.Tables, selected);
}

// Checks run in order (schema empty, schema not in the list, table empty, table not in the list)
// and the first failure returns; names match with SameText, so typed text that matches a list item
// that way passes.
bool TSourceTableView::Validate() {
    const std::string schema = ComboText(FPackage.cbbSourceSchema);
    if (schema.empty()) {
        return FailValidation(FPackage.cbbSourceSchema, "choice or input schema name");
    }
    if (!ListHas(FPackage.cbbSourceSchema, schema)) {
        return FailValidation(FPackage.cbbSourceSchema, "Source DB Schema: \"" + schema + "\" not exists.");
    }
    const std::string table = ComboText(FPackage.cbbSourceTable);
    if (table.empty()) {
        return FailValidation(FPackage.cbbSourceTable, "choice or input table name");
    }
    if (!ListHas(FPackage.cbbSourceTable, table)) {
        return FailValidation(FPackage.cbbSourceTable, "Source DB Table: \"" + table + "\" not exists.");
    }
    return true;
}

TSourceQueryView::TSourceQueryView(TQuerySourceUIPackage& package) : FPackage(package) {
    // Any text change marks the query as edited; Get Fields and CommitEdit report a change only
    // once per edit and clear the mark.
    Wire(package.edtSql, &QsciScintilla::textChanged, [this] { FEdited = true; }, "OnChange");
    Wire(package.chkWordWrap, &QCheckBox::toggled, [this](bool wrap) {
        FPackage.edtSql->setWrapMode(wrap ? QsciScintilla::WrapWord : QsciScintilla::WrapNone);
    }, "OnClick");
    Wire(package.btnGetFields, &QPushButton::clicked, [this] {
        if (Validate()) {
            FEdited = false;
            emit Changed();
        }
    }, "OnClick");
}

bool TSourceQueryView::Validate() {
    // A query of only whitespace counts as empty.
    if (Trim(FPackage.edtSql->text().toStdString()).empty()) {
        return FailValidation(FPackage.edtSql, "Please input query.");
    }
    return true;
}

void TSourceQueryView::CommitEdit() {
    if (FEdited) {
        FEdited = false;
        emit Changed();
    }
}

// ---- controllers ----

void TTableSourceController::CreateView() {
    SetView(std::make_unique<TSourceTableView>(PackageAs<TTableSourceUIPackage>("TTableSourceUIPackage")));
}

TSourceTableView* TTableSourceController::TableView() const {
    return static_cast<TSourceTableView*>(View());
}

void TTableSourceController::LoadFromOptions() {
    auto& options = OptionsAs<TTableSourceOptions>("TTableSourceOptions");
    auto& package = PackageAs<TTableSourceUIPackage>("TTableSourceUIPackage");
    // Show Views is set before the lists are loaded, because LoadTables reads this box; schemas
    // are loaded before tables because LoadTables reads the schema list's text.
    if (package.chkShowViews != nullptr) {
        package.chkShowViews->setChecked(options.SchemaOptions().ShowViews);
    }
    TableView()->LoadSchemas(options.GetSchemaName());
    TableView()->LoadTables(options.TableOptions().TableName);
}

void TTableSourceController::SaveToOptions() {
    auto& options = OptionsAs<TTableSourceOptions>("TTableSourceOptions");
    auto& package = PackageAs<TTableSourceUIPackage>("TTableSourceUIPackage");
    options.SchemaOptions().ShowViews = package.chkShowViews != nullptr && package.chkShowViews->isChecked();
    // The Show Views value is copied into both the schema options and the table options so the two
    // agree.
    options.TableOptions().ShowViews = options.SchemaOptions().ShowViews;
    options.SetSchemaName(ComboText(package.cbbSourceSchema));
    options.SetItemName(ComboText(package.cbbSourceTable));
}

void TQuerySourceController::CreateView() {
    SetView(std::make_unique<TSourceQueryView>(PackageAs<TQuerySourceUIPackage>("TQuerySourceUIPackage")));
}

void TQuerySourceController::LoadFromOptions() {
    auto& options = OptionsAs<TQuerySourceOptions>("TQuerySourceOptions");
    auto& package = PackageAs<TQuerySourceUIPackage>("TQuerySourceUIPackage");
    package.edtSql->setText(Q(options.GetSql()));
    // Setting the text marks the query as edited, so the mark is cleared to keep a load from
    // reporting a change.
    static_cast<TSourceQueryView*>(View())->ClearEdited();
}

void TQuerySourceController::SaveToOptions() {
    auto& options = OptionsAs<TQuerySourceOptions>("TQuerySourceOptions");
    auto& package = PackageAs<TQuerySourceUIPackage>("TQuerySourceUIPackage");
    // Line breaks are normalised before the SQL is stored.
    options.SetSql(NormalizeLineBreaks(package.edtSql->text().toStdString()));
}

void TQuerySourceController::CommitPendingEdits() {
    static_cast<TSourceQueryView*>(View())->CommitEdit();
}

TShowDataSourceController::TShowDataSourceController(std::unique_ptr<TDataConvertController> origin)
    : FOrigin(AddSubController(std::move(origin))) {}

TShowDataSourceController::~TShowDataSourceController() = default;

void TShowDataSourceController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The wrapped controller gets the same options object as this one.
    FOrigin->SetOptions(options);
}

void TShowDataSourceController::InitUIForSubControllers() {
    auto& package = PackageAs<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
    FOrigin->Init(&package.Origin());
    // The model is parented to the grid; an edit in the wrapped controller first refreshes the
    // sample rows and then reports the change.
    FModel = new TRowsModel(package.grdData);
    package.grdData->setModel(FModel);
    package.grdData->horizontalHeader()->setStretchLastSection(false);
    FOrigin->SetOnChange([this] {
        ShowData();
        NotifyChange();
    });
}

void TShowDataSourceController::LoadFromOptions() {
    ShowData();
}

void TShowDataSourceController::ShowData() {
    auto* options = dynamic_cast<TSourceOptions*>(FOptions);
    // Does nothing until InitUIForSubControllers has made the model, or when the options are not
    // source options.
    if (FModel == nullptr || options == nullptr) {
        return;
    }
    FModel->SetRows(options->AllColumnNames, options->SampleRows, true);
    auto& package = PackageAs<TShowDataSourceUIPackage>("TShowDataSourceUIPackage");
    package.grdData->resizeColumnsToContents();
}

T1ItemSourceSetController::T1ItemSourceSetController(std::unique_ptr<TDataConvertController> source)
    : FSource(AddSubController(std::move(source))) {}

void T1ItemSourceSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The sub-controller works on the set's inner source options, not on the set options.
    FSource->SetOptions(&OptionsAs<T1ItemSourceSetOptions>("T1ItemSourceSetOptions").Inner());
}

void T1ItemSourceSetController::InitUIForSubControllers() {
    // The sub-controller is initialised with this controller's own package, so both use the same
    // controls.
    FSource->Init(FPackage);
    FSource->SetOnChange([this] { NotifyChange(); });
}

TSourceOptions& T1ItemSourceSetController::SourceOptions() const {
    return OptionsAs<T1ItemSourceSetOptions>("T1ItemSourceSetOptions").Inner();
}

}  // namespace verrandel::ui
