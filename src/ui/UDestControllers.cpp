/*
 * Holds the controllers for the destination of one table: a schema combo, and a table combo with a
 * load type and an update key. TTableDestController owns one controller of each over a single
 * page, and T1ItemDestSetController wraps one destination controller for a one-item session. A
 * schema change reloads the table list; choosing a table reloads the update keys; "New table" runs
 * the create-table dialog, then reloads the list and selects the new table; a source change
 * selects the target table with the same name. Option writes always go through the controllers'
 * SaveToOptions, and every refill of a combo runs with the view's signals suspended.
 */
#include "ui/UDestControllers.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "app/UGlobals.h"
#include "connect/UDBObjectFactory.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "session/UDestSetOptions.h"
#include "session/UDestTableCreator.h"
#include "session/USourceOptions.h"
#include "session/UTableDestOptions.h"
#include "ui/UGuiCommands.h"

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}




}  // namespace

void TDestSchemaUIPackage::Bind(QWidget* page) {
    FPage = page;
    // The label is optional and the schema combo is required.
    lblDestSchema = FindControl<QLabel>(page, "lblDestSchema", false);
    cbbDestSchema = FindControl<QComboBox>(page, "cbbDestSchema");
}

void TDestTableUIPackage::Bind(QWidget* page) {
    FPage = page;
    cbbDestTable = FindControl<QComboBox>(page, "cbbDestTable");
    btnNewTable = FindControl<QAbstractButton>(page, "btnNewTable");
    btnRefreshTables = FindControl<QAbstractButton>(page, "btnRefreshTables");
    cbbLoadType = FindControl<QComboBox>(page, "cbbLoadType");
    lblUpdateKey = FindControl<QLabel>(page, "lblUpdateKey");
    cbbUpdateKey = FindControl<QComboBox>(page, "cbbUpdateKey");
}

void TTableDestUIPackage::Bind(QWidget* page) {
    FPage = page;
    // Both sub-packages bind to the same page, so that page must hold the controls of both.
    Schema.Bind(page);
    Table.Bind(page);
}

TDestSchemaView::TDestSchemaView(TDestSchemaUIPackage& package) {
    // activated fires only for a choice made by the user, not when code sets the index.
    Wire(package.cbbDestSchema, &QComboBox::activated, [this] { emit Changed(); }, "OnSelect");
}

TDestTableView::TDestTableView(TDestTableUIPackage& package) : FPackage(package) {
    // TableChosen is emitted before Changed, so the update keys are reloaded before ViewChanged
    // saves the screen.
    auto chosen = [this] {
        emit TableChosen();
        emit Changed();
    };
    Wire(package.cbbDestTable, &QComboBox::activated, chosen, "OnSelect");
    if (QLineEdit* edit = package.cbbDestTable->lineEdit()) {
        Wire(edit, &QLineEdit::editingFinished, [this, chosen] {
            QLineEdit* line = FPackage.cbbDestTable->lineEdit();
            // isModified is set only by typing; clearing it keeps a later loss of focus without
            // typing from firing again.
            if (line->isModified()) {
                line->setModified(false);
                chosen();
            }
        }, "OnExit");
    }
    // A load type change only shows or hides the update key controls and emits no Changed.
    Wire(package.cbbLoadType, &QComboBox::currentIndexChanged, [this] { ShowUpdateKeyControls(); }, "OnChange");
    Wire(package.btnRefreshTables, &QAbstractButton::clicked, [this] { emit RefreshRequested(); }, "OnClick");
    Wire(package.btnNewTable, &QAbstractButton::clicked, [this] { emit NewTableRequested(); }, "OnClick");
}

void TDestTableView::ShowUpdateKeyControls() {
    const bool keyed = TDestTableOptions::UsesUpdateKey(FPackage.cbbLoadType->currentText().toStdString());
    FPackage.lblUpdateKey->setVisible(keyed);
    FPackage.cbbUpdateKey->setVisible(keyed);
}

bool TDestTableView::Validate() {
    // Checked in order (table, load type, then update key when the load type uses one); the first
    // empty control gets the message and the focus.
    if (ComboText(FPackage.cbbDestTable).empty()) {
        return FailValidation(FPackage.cbbDestTable, "select table name");
    }
    const std::string loadType = ComboText(FPackage.cbbLoadType);
    if (loadType.empty()) {
        return FailValidation(FPackage.cbbLoadType, "select load type");
    }
    if (TDestTableOptions::UsesUpdateKey(loadType) && ComboText(FPackage.cbbUpdateKey).empty()) {
        return FailValidation(FPackage.cbbUpdateKey, "select update key");
    }
    return true;
}

// ---- schema ----

void TDestSchemaController::CreateView() {
    SetView(std::make_unique<TDestSchemaView>(PackageAs<TDestSchemaUIPackage>("TDestSchemaUIPackage")));
}

void TDestSchemaController::LoadFromOptions() {
    auto& options = OptionsAs<TTableDestOptions>("TTableDestOptions");
    auto& package = PackageAs<TDestSchemaUIPackage>("TDestSchemaUIPackage");
    // false selects the target side.
    TDBDictionary* dictionary = ConnectedDictionary(false);
    const std::vector<std::string> schemas =
        dictionary == nullptr ? std::vector<std::string>{} : dictionary->GetSchemas();
    std::string selected = options.SchemaName();
    // Only an empty schema is replaced, and only while the target is connected; the default is
    // also written into the options.
    if (selected.empty() && dictionary != nullptr) {
        // A new session starts in the target's current schema.
        selected = dictionary->GetDefaultSchema();
        options.SetSchemaName(selected);
    }
    FillComboItems(package.cbbDestSchema, schemas, selected);
    // A database without schemas shows neither the list nor its label.
    const bool hasSchemas = dictionary == nullptr || !schemas.empty();
    package.cbbDestSchema->setVisible(hasSchemas);
    if (package.lblDestSchema != nullptr) {
        package.lblDestSchema->setVisible(hasSchemas);
    }
}

void TDestSchemaController::SaveToOptions() {
    auto& options = OptionsAs<TTableDestOptions>("TTableDestOptions");
    options.SetSchemaName(ComboText(PackageAs<TDestSchemaUIPackage>("TDestSchemaUIPackage").cbbDestSchema));
}

// ---- table ----

TDestTableUIPackage& TDestTableController::Package() const {
    return PackageAs<TDestTableUIPackage>("TDestTableUIPackage");
}

TTableDestOptions& TDestTableController::DestOptions() const {
    return OptionsAs<TTableDestOptions>("TTableDestOptions");
}

void TDestTableController::CreateView() {
    auto view = std::make_unique<TDestTableView>(Package());
    QObject::connect(view.get(), &TDestTableView::TableChosen, [this] { LoadUpdateKeys(); });
    QObject::connect(view.get(), &TDestTableView::RefreshRequested, [this] {
        TWaitCursor wait;
        ReloadTables();
    });
    QObject::connect(view.get(), &TDestTableView::NewTableRequested, [this] { CreateNewTable(); });
    SetView(std::move(view));
}

void TDestTableController::ReloadTables() {
    TDestTableUIPackage& package = Package();
    TViewEventsSuspension suspended(View());
    // The typed or chosen name is kept: if "Orders" is still in the reloaded list it stays chosen,
    // else it stays as typed text.
    const std::string current = ComboText(package.cbbDestTable);
    TDBDictionary* dictionary = ConnectedDictionary(false);
    // The list follows the schema in the options, so the schema must be saved before this reload.
    const std::string schema = DestOptions().SchemaName();
    FillComboItems(package.cbbDestTable,
              dictionary == nullptr ? std::vector<std::string>{} : dictionary->GetTables(schema), current);
}

void TDestTableController::SelectTableLike(const std::string& name) {
    QComboBox* combo = Package().cbbDestTable;
    // Compared trimmed and without letter case; an unknown name leaves the combo as it was.
    const int found = combo->findText(Q(Trim(name)), Qt::MatchFixedString);
    if (found < 0) {
        return;
    }
    {
        TViewEventsSuspension suspended(View());
        combo->setCurrentIndex(found);
    }
    // The suspension hid the change signal, so the keys are reloaded and the change is handled
    // here.
    LoadUpdateKeys();
    ViewChanged();
}

void TDestTableController::LoadUpdateKeys() {
    TDestTableUIPackage& package = Package();
    TViewEventsSuspension suspended(View());
    std::vector<std::string> keys;
    const std::string table = ComboText(package.cbbDestTable);
    TDBDictionary* dictionary = ConnectedDictionary(false);
    if (dictionary != nullptr && !table.empty()) {
        try {
            const std::string schema = DestOptions().SchemaName();
            // Unique key columns come first, then the other fields not already listed (compared
            // without case): keys {ID} and fields {id, Name} give {ID, Name}.
            keys = dictionary->GetUniqueKeyColumns(schema, table);
            for (const auto& field : dictionary->GetFieldNames(schema, table)) {
                bool known = false;
                for (const auto& key : keys) {
                    known = known || SameText(key, field);
                }
                if (!known) {
                    keys.push_back(field);
                }
            }
        } catch (const std::exception&) {
            keys.clear();  // a table that does not exist has no keys to offer
        }
    }
    // Nothing is preselected, and the edit text is cleared so the previous table's key does not
    // remain.
    FillComboItems(package.cbbUpdateKey, keys, "");
    package.cbbUpdateKey->setEditText(QString());
}

void TDestTableController::LoadFromOptions() {
    TDestTableUIPackage& package = Package();
    TTableDestOptions& options = DestOptions();
    // Order matters: the list, then the table, then that table's keys, and only then the saved
    // update key, because LoadUpdateKeys clears the key's text.
    ReloadTables();
    {
        TViewEventsSuspension suspended(View());
        const int found = package.cbbDestTable->findText(Q(options.TableName()), Qt::MatchFixedString);
        package.cbbDestTable->setCurrentIndex(found);
        // A table name not in the list, such as one not yet created, stays as typed text.
        if (found < 0) {
            package.cbbDestTable->setEditText(Q(options.TableName()));
        }
    }
    LoadUpdateKeys();
    const std::string loadType = options.DestTableOptions().EffectiveLoadType();
    // A load type not in the list gives index -1 and nothing is chosen.
    const int index = package.cbbLoadType->findText(Q(loadType), Qt::MatchFixedString);
    package.cbbLoadType->setCurrentIndex(index);
    package.cbbUpdateKey->setEditText(Q(options.DestTableOptions().UpdateKey));
    // The view made in CreateView is always a TDestTableView; the explicit call covers a load type
    // whose index did not change.
    static_cast<TDestTableView*>(View())->ShowUpdateKeyControls();
}

void TDestTableController::SaveToOptions() {
    TDestTableUIPackage& package = Package();
    TDestTableOptions& table = DestOptions().DestTableOptions();
    DestOptions().SetTableName(ComboText(package.cbbDestTable));
    table.LoadType = ComboText(package.cbbLoadType);
    // A load type without an update key stores an empty key.
    table.UpdateKey = TDestTableOptions::UsesUpdateKey(table.LoadType) ? ComboText(package.cbbUpdateKey) : std::string();
}

void TDestTableController::CreateNewTable() {
    QWidget* window = Package().Page()->window();
    try {
        std::unique_ptr<TCreateTableDialog> dialog = NewCreateTableDialog(window);
        // A null dialog means the command is not available.
        if (dialog == nullptr) {
            ShowWizardMessage(window, "This command is not available yet.");
            return;
        }
        if (GDestDBObjectFactory == nullptr) {
            ShowWizardMessage(window, "Please logon target database first.");
            return;
        }
        // The creator gets the target's database type and the current schema, and below, the
        // source options kept from SetSides.
        TDestTableCreator creator(std::move(dialog), GDestDBObjectFactory->GetDBType(), DestOptions().SchemaName());
        creator.SetSourceOptions(FSource);
        // After a successful create, the new table is picked in the reloaded list.
        if (creator.Execute()) {
            ReloadTables();
            SelectTableLike(creator.GetCreatedTableName());
        }
    } catch (const std::exception& e) {
        ShowWizardMessage(window, e.what());
    }
}

// ---- the destination of a table ----

TTableDestController::TTableDestController()
    : FSchema(AddSubController(std::make_unique<TDestSchemaController>())),
      FTable(AddSubController(std::make_unique<TDestTableController>())) {}

void TTableDestController::SetOptions(TDataConvertModel* options) {
    // The schema and table controllers share this controller's options object.
    TDataConvertController::SetOptions(options);
    FSchema->SetOptions(options);
    FTable->SetOptions(options);
}

void TTableDestController::InitUIForSubControllers() {
    auto& package = PackageAs<TTableDestUIPackage>("TTableDestUIPackage");
    FSchema->Init(&package.Schema);
    FTable->Init(&package.Table);
    // A schema change reloads the tables of the new schema, then the table's ViewChanged saves and
    // refreshes; its callback tells the owner.
    FSchema->SetOnChange([this] {
        FTable->ReloadTables();
        FTable->ViewChanged();
    });
    FTable->SetOnChange([this] { NotifyChange(); });
}

T1ItemDestSetController::T1ItemDestSetController(std::unique_ptr<TDataConvertController> dest)
    : FDest(AddSubController(std::move(dest))) {}

void T1ItemDestSetController::SetOptions(TDataConvertModel* options) {
    TDataConvertController::SetOptions(options);
    // The destination controller gets the inner options, not the one-item wrapper.
    FDest->SetOptions(&OptionsAs<T1ItemDestSetOptions>("T1ItemDestSetOptions").Inner());
}

void T1ItemDestSetController::SetSides(TSourceSetOptions* source, TDestSetOptions* /*dest*/) {
    // The source's inner options are kept for SourceChanged and handed to the table controller.
    FSource = source == nullptr ? nullptr : &source->Inner();
    if (auto* table = dynamic_cast<TTableDestController*>(FDest)) {
        table->Table().SetSourceOptions(FSource);
    }
}

void T1ItemDestSetController::InitUIForSubControllers() {
    // The destination binds to this controller's own package, not to a sub-package.
    FDest->Init(FPackage);
    FDest->SetOnChange([this] { NotifyChange(); });
}

void T1ItemDestSetController::SourceChanged() {
    auto* table = dynamic_cast<TTableDestController*>(FDest);
    if (table != nullptr && FSource != nullptr) {
        // Selects the target table named like the source item; nothing changes when no such table
        // is listed.
        table->Table().SelectTableLike(FSource->GetItemName());
    }
}

}  // namespace verrandel::ui
