/*
 * Implements a table design dialog and a small result box. The person fills in schema, table name,
 * column rows and index rows, kept in two item models shown as grids on tabs. A stacked panel
 * swaps that design for the generated script. The table creator passed to SetTableCreator supplies
 * type lists, which columns and tabs are shown, name cleaning and name checks, and it builds and
 * runs the statements; a dictionary fills the schema list. On OK, Validate checks the rows,
 * BuildTableInfo turns them into a TTableInfo, the creator receives it only for the duration of
 * the call, and TSqlMessageForm shows the outcome together with the script.
 */
#include "ui/UCreateTableForm.h"

#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "ddl/UTableCreator.h"
#include "metadata/UDBDictionary.h"
#include "platform/UStrUtils.h"
#include "ui/UGuiCommands.h"
#include "ui/USqlEditor.h"

namespace verrandel::ui {
namespace {

// Always the first entry of the field type mode combo, so index 0 means restore each row's
// detected type in ChangeFieldTypeMode.
const QString KAutoDetect = QStringLiteral("Auto Detect");

// A combo box editor over a fixed list; editable lists also take typed text.
class TComboDelegate : public QStyledItemDelegate {
public:
    TComboDelegate(QStringList items, bool editable, QObject* parent)
        : QStyledItemDelegate(parent), FItems(std::move(items)), FEditable(editable) {}
    // Affects only editors created afterwards, because createEditor copies FItems into each new
    // combo; an editor already open keeps the old list.
    void SetItems(QStringList items) { FItems = std::move(items); }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
        auto* combo = new QComboBox(parent);
        combo->setEditable(FEditable);
        combo->addItems(FItems);
        return combo;
    }
    // A listed value is selected; unlisted text is shown as typed only when editable. A
    // non-editable combo keeps the first item that addItems selected, so committing it turns
    // unknown index types into "UNIQUE".
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        const int found = combo->findText(text);
        if (found >= 0) {
            combo->setCurrentIndex(found);
        } else if (FEditable) {
            combo->setEditText(text);
        }
    }
    // For an editable combo currentText is whatever was typed, so the column may hold types
    // outside the creator's list.
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText(), Qt::EditRole);
    }

private:
    QStringList FItems;
    bool FEditable;
};

// No ItemIsEditable flag, so the cell has no editable text; only its check box toggles.
QStandardItem* CheckItem(bool checked) {
    auto* item = new QStandardItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

// Missing items read as empty text, so rows with gaps are treated as blank rather than crashing.
QString CellText(const QStandardItemModel* model, int row, int column) {
    return model->item(row, column) != nullptr ? model->item(row, column)->text() : QString();
}

// A missing item counts as unchecked.
bool Checked(const QStandardItemModel* model, int row, int column) {
    return model->item(row, column) != nullptr && model->item(row, column)->checkState() == Qt::Checked;
}

std::string Trimmed(const QString& text) {
    return Trim(text.toStdString());
}

// The first row whose trimmed text in the column equals an earlier row's (exact case), with that
// earlier row; {-1, -1} when every name is distinct.
std::pair<int, int> FirstDuplicate(const QStandardItemModel* model, int column) {
    // Quadratic scan over all rows; for rows "a", "b", " a" it returns {0, 2}, because names are
    // trimmed before comparing. Two blank names would also match, but Validate rejects blank names
    // before calling this.
    for (int r = 0; r < model->rowCount(); ++r) {
        const std::string name = Trimmed(CellText(model, r, column));
        for (int earlier = 0; earlier < r; ++earlier) {
            if (Trimmed(CellText(model, earlier, column)) == name) {
                return {earlier, r};
            }
        }
    }
    return {-1, -1};
}

// Single-cell selection, editing starts on any key, and the row height is the font height plus 8
// pixels of padding.
QTableView* NewGrid(QWidget* parent, const char* name, QStandardItemModel* model) {
    auto* grid = new QTableView(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 8);
    return grid;
}

QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

// Close accepts the dialog; the script editor gets stretch factor 1, so it takes any extra height
// while the message line stays one label high.
TSqlMessageForm::TSqlMessageForm(QWidget* parent)
    : QDialog(parent), FMessage(new QLabel(this)), FSql(new QsciScintilla(this)) {
    setObjectName(QStringLiteral("SqlMessageForm"));
    setWindowTitle(QStringLiteral("Sql Message"));
    FMessage->setObjectName(QStringLiteral("txtMessage"));
    FSql->setObjectName(QStringLiteral("edtSql"));
    SetUpSqlEditor(FSql, true);
    FSql->setWrapMode(QsciScintilla::WrapWord);
    auto* close = NewButton(this, "btnClose", QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMessage);
    layout->addWidget(FSql, 1);
    layout->addLayout(buttons);
    resize(560, 320);
}

// Replaces both parts; the box holds one outcome at a time.
void TSqlMessageForm::SetMessage(const QString& message, const QString& sql) {
    FMessage->setText(message);
    FSql->setText(sql);
}

QString TSqlMessageForm::Message() const {
    return FMessage->text();
}

QString TSqlMessageForm::Sql() const {
    return FSql->text();
}

// Every widget and model is parented to the dialog, so Qt deletes them with it. The models start
// with no rows and colCount or idxCount columns, and the type list stays empty until
// SetTableCreator.
TCreateTableForm::TCreateTableForm(QWidget* parent)
    : QDialog(parent),
      FSchemaLabel(new QLabel(QStringLiteral("Schema"), this)),
      FSchema(new QComboBox(this)),
      FTableName(new QLineEdit(this)),
      FFieldTypeMode(new QComboBox(this)),
      FPanels(new QStackedWidget(this)),
      FTabs(new QTabWidget(this)),
      FColumns(new QStandardItemModel(0, colCount, this)),
      FIndexes(new QStandardItemModel(0, idxCount, this)),
      FSql(new QsciScintilla(this)),
      FChangeView(new QToolButton(this)) {
    setObjectName(QStringLiteral("CreateTableDlg"));
    setWindowTitle(QStringLiteral("Create Table"));
    FSchemaLabel->setObjectName(QStringLiteral("lblSchema"));
    FSchema->setObjectName(QStringLiteral("cbbSchema"));
    FSchema->setEditable(true);
    FTableName->setObjectName(QStringLiteral("edtTableName"));
    FFieldTypeMode->setObjectName(QStringLiteral("cbbFieldTypeMode"));
    FFieldTypeMode->addItem(KAutoDetect);
    FTabs->setObjectName(QStringLiteral("pcTable"));
    FSql->setObjectName(QStringLiteral("synSql"));
    SetUpSqlEditor(FSql, true);
    FSql->setWrapMode(QsciScintilla::WrapWord);

    FColumns->setHorizontalHeaderLabels({QStringLiteral("Field Name"), QStringLiteral("Data Type"),
                                         QStringLiteral("Default "), QStringLiteral("Not Null"),
                                         QStringLiteral("Primary Key"), QStringLiteral("Auto Increament")});
    FIndexes->setHorizontalHeaderLabels(
        {QStringLiteral("Index Name"), QStringLiteral("Columns"), QStringLiteral("Index Type")});
    FColumnsGrid = NewGrid(this, "grdColumns", FColumns);
    // The type delegate starts empty and editable, so a type the creator does not list can still
    // be typed.
    FColumnsGrid->setItemDelegateForColumn(colType, new TComboDelegate({}, true, FColumnsGrid));
    FColumnsGrid->setColumnWidth(colName, 150);
    FColumnsGrid->setColumnWidth(colType, 140);
    FColumnsGrid->setColumnWidth(colDefault, 100);
    // Sizes the three check columns to their header text; this relies on colNotNull through
    // colAutoIncrement being the last entries of the enum.
    for (int column = colNotNull; column < colCount; ++column) {
        FColumnsGrid->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    FIndexesGrid = NewGrid(this, "grdIndexes", FIndexes);
    // Index type is restricted to the two listed values, with no free text.
    FIndexesGrid->setItemDelegateForColumn(
        idxType,
        new TComboDelegate({QStringLiteral("UNIQUE"), QStringLiteral("NON_UNIQUE")}, false, FIndexesGrid));
    FIndexesGrid->setColumnWidth(idxName, 160);
    FIndexesGrid->setColumnWidth(idxColumns, 200);
    // Unticking Not Null runs ColumnChanged, which clears Primary Key and Auto Increment in that
    // row.
    connect(FColumns, &QStandardItemModel::itemChanged, this, &TCreateTableForm::ColumnChanged);

    FInsertColumn = NewButton(this, "btnInsertColumn", QStringLiteral("Insert"));
    FDeleteColumn = NewButton(this, "btnDeleteColumn", QStringLiteral("Delete"));
    FInsertIndex = NewButton(this, "btnInsertIndex", QStringLiteral("Insert"));
    FDeleteIndex = NewButton(this, "btnDeleteIndex", QStringLiteral("Delete"));
    // Both tabs share InsertRow and DeleteRow; the bool picks a column row or an index row, and
    // the string names the row kind in the delete prompt.
    connect(FInsertColumn, &QPushButton::clicked, this,
            [this]() { InsertRow(FColumnsGrid, FColumns, true); });
    connect(FDeleteColumn, &QPushButton::clicked, this,
            [this]() { DeleteRow(FColumnsGrid, FColumns, QStringLiteral("COLUMN")); });
    connect(FInsertIndex, &QPushButton::clicked, this,
            [this]() { InsertRow(FIndexesGrid, FIndexes, false); });
    connect(FDeleteIndex, &QPushButton::clicked, this,
            [this]() { DeleteRow(FIndexesGrid, FIndexes, QStringLiteral("INDEX")); });

    // The layout is installed on page, so addWidget reparents the grid to page; Fail depends on
    // this when it selects a tab through grid->parentWidget().
    const auto tabPage = [this](const char* name, QTableView* grid, QPushButton* insert,
                                QPushButton* remove) {
        auto* page = new QWidget(FTabs);
        page->setObjectName(QString::fromLatin1(name));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(insert);
        buttons->addWidget(remove);
        buttons->addStretch();
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid, 1);
        layout->addLayout(buttons);
        return page;
    };
    FTabs->addTab(tabPage("tsColumns", FColumnsGrid, FInsertColumn, FDeleteColumn),
                  QStringLiteral("Columns"));
    // Indexes is tab 1, the index that SetTableCreator hides when the creator has no index
    // support.
    FTabs->addTab(tabPage("tsIndexes", FIndexesGrid, FInsertIndex, FDeleteIndex), QStringLiteral("Indexes"));

    auto* tableNameLabel = new QLabel(QStringLiteral("Table Name"), this);
    tableNameLabel->setObjectName(QStringLiteral("lblTableName"));
    auto* modeLabel = new QLabel(QStringLiteral("Field Type "), this);
    modeLabel->setObjectName(QStringLiteral("lblFieldTypeMode"));
    auto* header = new QHBoxLayout;
    header->addWidget(FSchemaLabel);
    header->addWidget(FSchema, 1);
    header->addWidget(tableNameLabel);
    header->addWidget(FTableName, 2);
    header->addWidget(modeLabel);
    header->addWidget(FFieldTypeMode, 1);
    auto* design = new QWidget(this);
    design->setObjectName(QStringLiteral("pnlDesign"));
    auto* designLayout = new QVBoxLayout(design);
    designLayout->setContentsMargins(0, 0, 0, 0);
    designLayout->addLayout(header);
    designLayout->addWidget(FTabs, 1);
    // Panel 0 is the design and panel 1 the SQL editor; the toggle handler, ShowSql and ShowForm
    // all depend on this order.
    FPanels->addWidget(design);
    FPanels->addWidget(FSql);
    FPanels->setCurrentIndex(0);

    FChangeView->setObjectName(QStringLiteral("btnChangeView"));
    FChangeView->setText(QStringLiteral("View Form"));
    // Clicking the main part of the button toggles the view, while the arrow opens a menu that
    // picks a view explicitly; the caption names the view currently shown.
    FChangeView->setPopupMode(QToolButton::MenuButtonPopup);
    auto* views = new QMenu(FChangeView);
    QAction* viewSql = views->addAction(QStringLiteral("View SQL"));
    viewSql->setObjectName(QStringLiteral("actViewSql"));
    QAction* viewForm = views->addAction(QStringLiteral("View Form"));
    viewForm->setObjectName(QStringLiteral("actViewForm"));
    connect(viewSql, &QAction::triggered, this, &TCreateTableForm::ShowSql);
    connect(viewForm, &QAction::triggered, this, &TCreateTableForm::ShowForm);
    FChangeView->setMenu(views);
    connect(FChangeView, &QToolButton::clicked, this, [this]() {
        if (FPanels->currentIndex() == 0) {
            ShowSql();
        } else {
            ShowForm();
        }
    });
    auto* ok = NewButton(this, "btnOK", QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = NewButton(this, "btnCancel", QStringLiteral("Cancel"));
    connect(ok, &QPushButton::clicked, this, &TCreateTableForm::Ok);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires only on a user choice, not on the setCurrentIndex(0) calls in the loaders,
    // so loading never overwrites the types.
    connect(FFieldTypeMode, &QComboBox::activated, this, &TCreateTableForm::ChangeFieldTypeMode);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FChangeView);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPanels, 1);
    layout->addLayout(buttons);
    resize(760, 480);
}

TCreateTableForm::~TCreateTableForm() = default;

// The creator is dereferenced here, so it must not be null. Call this before the load methods,
// which use it to clean names and pick default types. It rebuilds the type list, hides the grid
// columns and the Indexes tab the database lacks, and refills the field type modes after Auto
// Detect.
void TCreateTableForm::SetTableCreator(TTableCreator* creator) {
    FCreator = creator;
    FTypeNames.clear();
    for (const std::string& type : creator->GetFieldTypes()) {
        FTypeNames << QString::fromStdString(type);
    }
    // The cast is valid because the constructor installed a TComboDelegate on colType.
    static_cast<TComboDelegate*>(FColumnsGrid->itemDelegateForColumn(colType))->SetItems(FTypeNames);
    FColumnsGrid->setColumnHidden(colAutoIncrement, !creator->SupportsAutoIncrement());
    FColumnsGrid->setColumnHidden(colDefault, !creator->SupportsDefault());
    FColumnsGrid->setColumnHidden(colNotNull, !creator->SupportsNotNull());
    FTabs->setTabVisible(1, creator->SupportsIndexes());
    FFieldTypeMode->clear();
    FFieldTypeMode->addItem(KAutoDetect);
    for (const std::string& mode : creator->GetFieldTypeModes()) {
        FFieldTypeMode->addItem(QString::fromStdString(mode));
    }
}

// With a null dictionary or no schemas, the combo and its label are hidden; the combo is left
// empty, so BuildTableInfo reads an empty schema name.
void TCreateTableForm::SetDictionary(TDBDictionary* dictionary) {
    FDictionary = dictionary;
    FSchema->clear();
    std::vector<std::string> schemas;
    if (dictionary != nullptr) {
        schemas = dictionary->GetSchemas();
    }
    const bool hasSchemas = !schemas.empty();
    FSchema->setVisible(hasSchemas);
    FSchemaLabel->setVisible(hasSchemas);
    for (const std::string& schema : schemas) {
        FSchema->addItem(QString::fromStdString(schema));
    }
    if (hasSchemas) {
        SetSchema(dictionary->GetDefaultSchema());
    }
}

// A listed schema is selected, and an unlisted non-empty one is typed into the editable combo. An
// unlisted empty name leaves the current choice unchanged.
void TCreateTableForm::SetSchema(const std::string& schema) {
    const int found = FSchema->findText(QString::fromStdString(schema));
    if (found >= 0) {
        FSchema->setCurrentIndex(found);
    } else if (!schema.empty()) {
        FSchema->setEditText(QString::fromStdString(schema));
    }
}

// The name is cleaned by the creator only when one is set; otherwise it is shown as given.
void TCreateTableForm::SetTableName(const std::string& name) {
    FTableName->setText(QString::fromStdString(FCreator != nullptr ? FCreator->CleanTableName(name) : name));
}

std::string TCreateTableForm::GetTableName() const {
    return FTableName->text().toStdString();
}

// Tries the cleaned name, then appends _2, _3 and so on. For example, "id" with "id" and "id_2"
// taken yields "id_3". The loop ends because taken is finite.
std::string TCreateTableForm::UniqueFieldName(const std::string& name,
                                              const std::vector<std::string>& taken) const {
    const std::string clean = FCreator != nullptr ? FCreator->CleanFieldName(name) : name;
    const auto used = [&](const std::string& candidate) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const std::string& t) { return SameText(t, candidate); });
    };
    if (!used(clean)) {
        return clean;
    }
    for (int suffix = 2;; ++suffix) {
        const std::string candidate = clean + "_" + std::to_string(suffix);
        if (!used(candidate)) {
            return candidate;
        }
    }
}

// A negative at appends and any other value inserts at that row. In read-only mode all six items
// lose their edit and check flags, so rows loaded later match the ones SetReadOnly already locked.
void TCreateTableForm::AddColumnRow(const std::string& name, const std::string& type,
                                    const std::string& defaultValue, bool notNull, bool primaryKey,
                                    bool autoIncrement, int at) {
    QList<QStandardItem*> row{new QStandardItem(QString::fromStdString(name)),
                              new QStandardItem(QString::fromStdString(type)),
                              new QStandardItem(QString::fromStdString(defaultValue)),
                              CheckItem(notNull),
                              CheckItem(primaryKey),
                              CheckItem(autoIncrement)};
    if (at < 0) {
        FColumns->appendRow(row);
    } else {
        FColumns->insertRow(at, row);
    }
    if (FReadOnly) {
        for (QStandardItem* item : row) {
            item->setFlags(item->flags() & ~(Qt::ItemIsEditable | Qt::ItemIsUserCheckable));
        }
    }
}

// No flags are changed for read-only mode here; index cells are protected by the grid's edit
// triggers, which SetReadOnly clears.
void TCreateTableForm::AddIndexRow(const std::string& name, const std::string& columns,
                                   const std::string& type, int at) {
    QList<QStandardItem*> row{new QStandardItem(QString::fromStdString(name)),
                              new QStandardItem(QString::fromStdString(columns)),
                              new QStandardItem(QString::fromStdString(type))};
    if (at < 0) {
        FIndexes->appendRow(row);
    } else {
        FIndexes->insertRow(at, row);
    }
}

// Each line is "name=type". Without '=' the whole line is the name, because substr(0, npos) takes
// everything, and the type is the creator's default. For example, "ID=INTEGER" gives type INTEGER,
// while "NOTE" gives the default type. Both grids are emptied first.
void TCreateTableForm::LoadFromFieldList(const std::vector<std::string>& fields) {
    FColumns->removeRows(0, FColumns->rowCount());
    FIndexes->removeRows(0, FIndexes->rowCount());
    FDetectedTypes.clear();
    std::vector<std::string> taken;
    for (const std::string& line : fields) {
        const size_t eq = line.find('=');
        const std::string name = UniqueFieldName(line.substr(0, eq), taken);
        std::string type = eq == std::string::npos ? std::string() : line.substr(eq + 1);
        if (type.empty() && FCreator != nullptr) {
            type = FCreator->GetDefaultFieldType();
        }
        taken.push_back(name);
        // Keyed by the unique name, which ChangeFieldTypeMode looks up by the row's trimmed name
        // cell; renaming a row loses its detected type.
        FDetectedTypes[name] = type;
        AddColumnRow(name, type, {}, false, false, false);
    }
    // Shows Auto Detect again without emitting activated, so the loaded types stay as they are.
    FFieldTypeMode->setCurrentIndex(0);
}

// Attributes are looked up by the original field name but stored under the unique name. Flag
// strings that do not parse as booleans count as false.
void TCreateTableForm::LoadFromTableInfo(const TTableInfo& info) {
    SetSchema(info.SchemaName);
    FTableName->setText(QString::fromStdString(info.TableName));
    FColumns->removeRows(0, FColumns->rowCount());
    FIndexes->removeRows(0, FIndexes->rowCount());
    FDetectedTypes.clear();
    std::vector<std::string> taken;
    for (const std::string& field : info.FieldNames) {
        const std::string name = UniqueFieldName(field, taken);
        std::string type = info.FieldTypes.Value(field);
        if (type.empty() && FCreator != nullptr) {
            type = FCreator->GetDefaultFieldType();
        }
        taken.push_back(name);
        FDetectedTypes[name] = type;
        AddColumnRow(name, type, info.DefaultValues.Value(field),
                     StrToBoolDef(info.NotNulls.Value(field), false),
                     StrToBoolDef(info.PrimaryKeys.Value(field), false),
                     StrToBoolDef(info.AutoIncrements.Value(field), false));
    }
    // Each entry maps an index name to its column list, and its kind is looked up by that same
    // name.
    for (const auto& index : info.IndexColumns) {
        AddIndexRow(index.Name, index.Value, info.IndexKinds.Value(index.Name));
    }
    FFieldTypeMode->setCurrentIndex(0);
}

// Rows added later get read-only flags from AddColumnRow. The loop assumes every row has items in
// the check columns, which AddColumnRow always creates.
void TCreateTableForm::SetReadOnly(bool readOnly) {
    FReadOnly = readOnly;
    for (QPushButton* button : {FInsertColumn, FDeleteColumn, FInsertIndex, FDeleteIndex}) {
        button->setVisible(!readOnly);
    }
    const auto triggers = readOnly
                              ? QAbstractItemView::NoEditTriggers
                              : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked;
    FColumnsGrid->setEditTriggers(triggers);
    FIndexesGrid->setEditTriggers(triggers);
    const QSignalBlocker blocker(FColumns);  // a flag change is not an unticked Not Null
    for (int r = 0; r < FColumns->rowCount(); ++r) {
        for (int c = colNotNull; c < colCount; ++c) {
            QStandardItem* item = FColumns->item(r, c);
            item->setFlags(readOnly ? item->flags() & ~Qt::ItemIsUserCheckable
                                    : item->flags() | Qt::ItemIsUserCheckable);
        }
    }
    FTableName->setReadOnly(readOnly);
}

// FCreated is set only by Ok after a successful create, so Cancel, closing, or OK in read-only
// mode all return false.
bool TCreateTableForm::ShowModal() {
    FCreated = false;
    exec();
    return FCreated;
}

// Reacts only when Not Null becomes unchecked. The blocker keeps the two setCheckState calls from
// re-entering this slot, and since blocked signals do not reach the view, the viewport is
// repainted by hand.
void TCreateTableForm::ColumnChanged(QStandardItem* item) {
    if (item->column() != colNotNull || item->checkState() == Qt::Checked) {
        return;
    }
    const QSignalBlocker blocker(FColumns);
    FColumns->item(item->row(), colPrimaryKey)->setCheckState(Qt::Unchecked);
    FColumns->item(item->row(), colAutoIncrement)->setCheckState(Qt::Unchecked);
    FColumnsGrid->viewport()->update();
}

// Index 0 (Auto Detect) or -1 restores the detected type for rows whose trimmed name is in
// FDetectedTypes, and leaves other rows as they are. A higher index sets every row to that mode's
// text. Signals are blocked, so the view is repainted explicitly.
void TCreateTableForm::ChangeFieldTypeMode(int index) {
    const QSignalBlocker blocker(FColumns);
    for (int r = 0; r < FColumns->rowCount(); ++r) {
        if (index <= 0) {
            const auto found = FDetectedTypes.find(Trimmed(CellText(FColumns, r, colName)));
            if (found != FDetectedTypes.end()) {
                FColumns->item(r, colType)->setText(QString::fromStdString(found->second));
            }
        } else {
            FColumns->item(r, colType)->setText(FFieldTypeMode->itemText(index));
        }
    }
    FColumnsGrid->viewport()->update();
}

// The new row goes below the current one, or at the end when there is none. For example, with
// three rows and row 1 current, it lands at 2; with no current row, at 3; in an empty model, at 0.
void TCreateTableForm::InsertRow(QTableView* grid, QStandardItemModel* model, bool columns) {
    const int selected = grid->currentIndex().isValid() ? grid->currentIndex().row() : -1;
    int at = model->rowCount() == 0 ? 0 : std::min(selected + 1, model->rowCount());
    if (selected < 0) {
        at = model->rowCount();
    }
    if (columns) {
        AddColumnRow({}, {}, {}, false, false, false, at);
    } else {
        // New index rows start as NON_UNIQUE so that the non-editable type combo shows a listed
        // value.
        AddIndexRow({}, {}, "NON_UNIQUE", at);
    }
    // Makes the new row's first cell current, so typing starts filling in its name.
    grid->setCurrentIndex(model->index(at, 0));
    grid->setFocus();
}

// Needs both a current cell and a selection; otherwise it prompts with the row kind. The row is
// removed without confirmation.
void TCreateTableForm::DeleteRow(QTableView* grid, QStandardItemModel* model, const QString& what) {
    const QModelIndex current = grid->currentIndex();
    if (!current.isValid() || !grid->selectionModel()->hasSelection()) {
        QMessageBox::information(this, windowTitle(),
                                 QStringLiteral("Please select the %1 you want to delete.").arg(what));
        return;
    }
    model->removeRow(current.row());
}

// Switches to the grid's tab, selects the cell when row is 0 or more, and focuses the grid or the
// given widget. The message is returned unchanged, so callers can write return Fail(...).
QString TCreateTableForm::Fail(const QString& message, QWidget* focus, QTableView* grid, int row,
                               int column) {
    if (grid != nullptr) {
        FTabs->setCurrentWidget(grid->parentWidget());
        if (row >= 0) {
            grid->setCurrentIndex(grid->model()->index(row, column));
        }
        grid->setFocus();
    } else if (focus != nullptr) {
        focus->setFocus();
    }
    return message;
}

// Checks in a fixed order and returns the first failure: the table name, at least one column, each
// column's name, type and key, duplicate column names, then each index's name and columns, and
// duplicate index names. Row numbers in messages are 1-based.
QString TCreateTableForm::Validate() {
    const std::string tableName = Trim(FTableName->text().toStdString());
    if (tableName.empty()) {
        return Fail(QStringLiteral("Please input Table Name"), FTableName);
    }
    if (FCreator != nullptr) {
        if (const std::string problem = FCreator->CheckTableName(tableName); !problem.empty()) {
            return Fail(QString::fromStdString(problem), FTableName);
        }
    }
    if (FColumns->rowCount() == 0) {
        return Fail(QStringLiteral("No Field, Please add"), nullptr, FColumnsGrid);
    }
    const auto rowText = [](int row) { return QString::number(row + 1); };
    for (int r = 0; r < FColumns->rowCount(); ++r) {
        const std::string name = Trimmed(CellText(FColumns, r, colName));
        if (name.empty()) {
            return Fail(QStringLiteral("Please input Field Name, Row: ") + rowText(r), nullptr, FColumnsGrid,
                        r, colName);
        }
        if (FCreator != nullptr) {
            if (const std::string problem = FCreator->CheckFieldName(name); !problem.empty()) {
                return Fail(QString::fromStdString(problem) + QStringLiteral(" Row: ") + rowText(r), nullptr,
                            FColumnsGrid, r, colName);
            }
        }
        const std::string type = Trimmed(CellText(FColumns, r, colType));
        if (type.empty()) {
            return Fail(QStringLiteral("Please select Data Type, Row: ") + rowText(r), nullptr, FColumnsGrid,
                        r, colType);
        }
        // The type is lowercased before searching the creator's LOB list, so "BLOB" is looked up
        // as "blob". The Primary Key tick is cleared as part of reporting the failure.
        if (Checked(FColumns, r, colPrimaryKey) && FCreator != nullptr) {
            const auto& lobs = FCreator->GetLobTypes();
            if (std::find(lobs.begin(), lobs.end(), LowerCase(type)) != lobs.end()) {
                FColumns->item(r, colPrimaryKey)->setCheckState(Qt::Unchecked);
                return Fail(
                    QStringLiteral("can not set primary key to data type ") + QString::fromStdString(type),
                    nullptr, FColumnsGrid, r, colPrimaryKey);
            }
        }
    }
    // Runs after the per-row checks, so no name is blank. If rows 2 and 5 share a name, the
    // message cites "row 2 and row 5" and focuses the later row.
    if (const auto [earlier, later] = FirstDuplicate(FColumns, colName); later >= 0) {
        return Fail(QStringLiteral("Duplicate column name \"%1\" at row %2 and row %3")
                        .arg(QString::fromStdString(Trimmed(CellText(FColumns, later, colName))),
                             rowText(earlier), rowText(later)),
                    nullptr, FColumnsGrid, later, colName);
    }
    for (int r = 0; r < FIndexes->rowCount(); ++r) {
        const std::string name = Trimmed(CellText(FIndexes, r, idxName));
        if (name.empty()) {
            return Fail(QStringLiteral("Please input Index Name, Row: ") + rowText(r), nullptr, FIndexesGrid,
                        r, idxName);
        }
        if (FCreator != nullptr) {
            if (const std::string problem = FCreator->CheckIndexName(name); !problem.empty()) {
                return Fail(QString::fromStdString(problem) + QStringLiteral(" Row: ") + rowText(r), nullptr,
                            FIndexesGrid, r, idxName);
            }
        }
        if (Trimmed(CellText(FIndexes, r, idxColumns)).empty()) {
            return Fail(QStringLiteral("Please input Columns, Row: ") + rowText(r), nullptr, FIndexesGrid, r,
                        idxColumns);
        }
    }
    if (const auto [earlier, later] = FirstDuplicate(FIndexes, idxName); later >= 0) {
        return Fail(QStringLiteral("Duplicate index name \"%1\" at row %2 and row %3")
                        .arg(QString::fromStdString(Trimmed(CellText(FIndexes, later, idxName))),
                             rowText(earlier), rowText(later)),
                    nullptr, FIndexesGrid, later, idxName);
    }
    return {};
}

// Values are keyed by trimmed column name, and Validate rules out duplicate names before Ok uses
// this. The schema text is not trimmed. Any index type other than exactly "UNIQUE" becomes
// NON_UNIQUE.
TTableInfo TCreateTableForm::BuildTableInfo() const {
    TTableInfo info;
    info.SchemaName = FSchema->currentText().toStdString();
    info.TableName = Trim(FTableName->text().toStdString());
    for (int r = 0; r < FColumns->rowCount(); ++r) {
        const std::string name = Trimmed(CellText(FColumns, r, colName));
        info.FieldNames.push_back(name);
        info.FieldTypes.SetValue(name, Trimmed(CellText(FColumns, r, colType)));
        info.NotNulls.SetBoolValue(name, Checked(FColumns, r, colNotNull));
        info.PrimaryKeys.SetBoolValue(name, Checked(FColumns, r, colPrimaryKey));
        info.AutoIncrements.SetBoolValue(name, Checked(FColumns, r, colAutoIncrement));
        info.DefaultValues.SetValue(name, Trimmed(CellText(FColumns, r, colDefault)));
    }
    for (int r = 0; r < FIndexes->rowCount(); ++r) {
        const std::string name = Trimmed(CellText(FIndexes, r, idxName));
        info.IndexColumns.SetValue(name, Trimmed(CellText(FIndexes, r, idxColumns)));
        info.IndexKinds.SetValue(
            name, CellText(FIndexes, r, idxType) == QStringLiteral("UNIQUE") ? "UNIQUE" : "NON_UNIQUE");
    }
    return info;
}

// In read-only mode OK only closes. Otherwise the design is validated, and the creator holds a
// pointer to the local info only during CreateTable; the pointer is reset before info goes out of
// scope. The outcome box is shown either way, and the dialog stays open after a failure so the
// design can be corrected.
void TCreateTableForm::Ok() {
    if (FReadOnly) {
        accept();
        return;
    }
    if (const QString problem = Validate(); !problem.isEmpty()) {
        QMessageBox::information(this, windowTitle(), problem);
        return;
    }
    TTableInfo info = BuildTableInfo();
    bool created = false;
    QString failure;
    FCreator->SetTableInfo(&info);
    try {
        // An exception is caught so its text can be shown with the script instead of escaping the
        // slot.
        created = FCreator->CreateTable();
    } catch (const std::exception& e) {
        failure = QString::fromStdString(e.what());
    }
    FCreator->SetTableInfo(nullptr);
    TSqlMessageForm message(this);
    QString script = QString::fromStdString(FCreator->GetScript());
    if (!failure.isEmpty()) {  // the server's reason under the statements
        // The "-- " prefix turns the reason into an SQL line comment on a new line after the
        // statements.
        script += QStringLiteral("\r\n-- ") + failure;
    }
    message.SetMessage(created ? QStringLiteral("Table created.") : QStringLiteral("Table create failed."),
                       script);
    message.exec();
    if (created) {
        FCreated = true;
        accept();
    }
}

// Builds the script from the current rows without running Validate, using the same set-and-reset
// pattern as Ok. The caption then reads View SQL while the SQL panel is shown.
void TCreateTableForm::ShowSql() {
    TTableInfo info = BuildTableInfo();
    FCreator->SetTableInfo(&info);
    FCreator->Build();
    FCreator->SetTableInfo(nullptr);
    FSql->setText(QString::fromStdString(FCreator->GetScript()));
    FPanels->setCurrentIndex(1);
    FChangeView->setText(QStringLiteral("View SQL"));
}

// Returns to panel 0; the grids keep their edits across view switches.
void TCreateTableForm::ShowForm() {
    FPanels->setCurrentIndex(0);
    FChangeView->setText(QStringLiteral("View Form"));
}

namespace {
// Initialized during static initialization of this file, so the factory is registered before use;
// the bool only serves to run the lambda.
const bool KFactoryRegistered = []() {
    SetCreateTableDialogFactory([](QWidget* parent) -> std::unique_ptr<TCreateTableDialog> {
        return std::make_unique<TCreateTableForm>(parent);
    });
    return true;
}();
}  // namespace

}  // namespace verrandel::ui
