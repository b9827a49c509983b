/*
 * Presents one database side as a schema combo over a tree of the chosen schema's tables and
 * views, driven by the logon's dictionary. The constructor adds the side's actions to the shared
 * context menu and starts cleared; Bind fills the combo and tree after logon, Refresh rebuilds the
 * object nodes, and Clear resets everything. Every item has a level stored under kLevelRole, and
 * the selection tests rely on it. The table commands go to the workbench as tab-separated "side,
 * schema, object" strings built by CommandArgument.
 */
#include "ui/UDBObjectView.h"

#include <QApplication>
#include <QMessageBox>
#include <QStyle>

#include "connect/UDBObjectFactory.h"
#include "dac/UUniConnection.h"
#include "metadata/UDBDictionary.h"
#include "ui/UGuiCommands.h"
#include "ui/UGuiErrors.h"

namespace verrandel::ui {
namespace {

// Tree depth stored on each item: 0 for the root, 1 for the "Tables" and "Views" folders, 2 for a
// table or view.
constexpr int kLevelRole = Qt::UserRole + 1;

QIcon StandardIcon(QStyle::StandardPixmap pixmap) {
    return QApplication::style()->standardIcon(pixmap);
}

}  // namespace

// The view is parented to the tree, so it is destroyed with the tree widget.
TDBObjectView::TDBObjectView(std::string side, QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaCombo,
                             QMenu* menu, IWorkspace& workspace)
    : QObject(tree),
      FSide(std::move(side)),
      FTree(tree),
      FSchemaLabel(schemaLabel),
      FSchemaCombo(schemaCombo),
      FMenu(menu),
      FWorkspace(workspace) {
    FTree->setHeaderHidden(true);
    FTree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FTree, &QTreeWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { FMenu->exec(FTree->viewport()->mapToGlobal(pos)); });
    connect(FTree, &QTreeWidget::itemSelectionChanged, this, &TDBObjectView::SelectionChanged);
    connect(FTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        // Only level-2 items open data on double-click; folders and the root do nothing.
        if (item != nullptr && item->data(0, kLevelRole).toInt() == 2) {
            ViewTableData();
        }
    });
    // Each new action is inserted before the menu's first existing action, so the five appear in
    // the order added, above the older commands. With an empty menu, insertAction with null
    // appends them.
    QAction* first = FMenu->actions().isEmpty() ? nullptr : FMenu->actions().first();
    FRefresh = AddItem("Refresh", "Refresh", "Refresh Object Tree", first);
    FCreateTable = AddItem("CreateTable", "Create Table", "Create New Table", first);
    FDropTable = AddItem("DropTable", "Drop Table", "Drop Table", first);
    FViewStruct = AddItem("ViewTableStruct", "View Table Struct", "View Table Struct", first);
    FViewData = AddItem("ViewTableData", "View Table Data", "View Table Data", first);
    if (first != nullptr) {
        FMenu->insertSeparator(first);
    }
    // CreateTable refreshes the tree afterwards whatever the command returned; DropTable refreshes
    // only on success, see RunTableCommand.
    connect(FRefresh, &QAction::triggered, this, [this]() { RunGuarded(FTree, [this]() { Refresh(); }); });
    connect(FCreateTable, &QAction::triggered, this, [this]() {
        RunGuiCommand("CreateTable", FWorkspace, FSide);
        RunGuarded(FTree, [this]() { Refresh(); });
    });
    connect(FDropTable, &QAction::triggered, this, [this]() { RunTableCommand("DropTable"); });
    connect(FViewStruct, &QAction::triggered, this, [this]() { RunTableCommand("ViewTableStruct"); });
    connect(FViewData, &QAction::triggered, this, [this]() { ViewTableData(); });
    connect(FSchemaCombo, &QComboBox::activated, this, &TDBObjectView::SchemaChosen);
    // All actions start disabled until Bind supplies a dictionary.
    Clear();
}

QAction* TDBObjectView::AddItem(const char* name, const char* caption, const char* hint, QAction* before) {
    auto* action = new QAction(QString::fromLatin1(caption), FMenu);
    // The object name joins the side and the name, for example "actSourceDropTable" on the source
    // side.
    action->setObjectName(QStringLiteral("act") + QString::fromStdString(FSide) + QString::fromLatin1(name));
    action->setToolTip(QString::fromLatin1(hint));
    action->setStatusTip(QString::fromLatin1(hint));
    FMenu->insertAction(before, action);
    return action;
}

void TDBObjectView::Bind(TDBObjectFactory* factory) {
    FFactory = factory;
    FDictionary = factory == nullptr ? nullptr : factory->GetDictionary();
    // A null factory, or a factory without a dictionary, leaves the view cleared.
    if (FDictionary == nullptr) {
        Clear();
        return;
    }
    // The combo's signals are blocked so refilling it does not trigger SchemaChosen and a refresh
    // for each step.
    const QSignalBlocker blocker(FSchemaCombo);
    FSchemaCombo->clear();
    for (const auto& schema : FDictionary->GetSchemas()) {
        FSchemaCombo->addItem(QString::fromStdString(schema));
    }
    const QString current = QString::fromStdString(FDictionary->GetDefaultSchema());
    // MatchFixedString compares without case. A default schema missing from the list is appended
    // and selected; an empty default leaves index -1 and no selection.
    int index = FSchemaCombo->findText(current, Qt::MatchFixedString);
    if (index < 0 && !current.isEmpty()) {
        FSchemaCombo->addItem(current);
        index = FSchemaCombo->count() - 1;
    }
    FSchemaCombo->setCurrentIndex(index);
    FSchemaCombo->setEnabled(true);
    FSchemaLabel->setVisible(true);
    FSchemaCombo->setVisible(true);

    FTree->clear();
    // The root shows the schema, or the type name when there is no schema text.
    const QString rootText = FSchemaCombo->currentText().isEmpty() ? QString::fromStdString(TypeName())
                                                                   : FSchemaCombo->currentText();
    auto* root = new QTreeWidgetItem(FTree, {rootText});
    root->setIcon(0, StandardIcon(QStyle::SP_DriveNetIcon));
    root->setData(0, kLevelRole, 0);
    FTables = new QTreeWidgetItem(root, {QStringLiteral("Tables")});
    FTables->setIcon(0, StandardIcon(QStyle::SP_DirIcon));
    FTables->setData(0, kLevelRole, 1);
    FViews = new QTreeWidgetItem(root, {QStringLiteral("Views")});
    FViews->setIcon(0, StandardIcon(QStyle::SP_DirIcon));
    FViews->setData(0, kLevelRole, 1);
    for (QAction* action : {FRefresh, FCreateTable, FDropTable, FViewStruct, FViewData}) {
        action->setEnabled(true);
    }
    // Refresh must come before SelectionChanged, which then disables Drop Table and View Table
    // Struct again since no table is selected.
    Refresh();
    SelectionChanged();
}

void TDBObjectView::Clear() {
    FFactory = nullptr;
    FDictionary = nullptr;
    FTables = nullptr;
    FViews = nullptr;
    FSchemaCombo->clear();
    FTree->clear();
    for (QAction* action : {FRefresh, FCreateTable, FDropTable, FViewStruct, FViewData}) {
        action->setEnabled(false);
    }
}

void TDBObjectView::Refresh() {
    if (FDictionary == nullptr || FTables == nullptr) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on every exit, including an exception from the dictionary
    // calls.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    const std::string schema = GetSchema();
    const auto tables = FDictionary->GetTables(schema);
    const auto views = FDictionary->GetViews(schema);
    const auto fill = [](QTreeWidgetItem* parent, const std::vector<std::string>& names,
                         QStyle::StandardPixmap icon) {
        // takeChildren detaches the old nodes and qDeleteAll frees them, since detached items are
        // no longer owned by the tree.
        qDeleteAll(parent->takeChildren());
        for (const auto& name : names) {
            auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(name)});
            item->setIcon(0, StandardIcon(icon));
            // Views get level 2 too, so they can be opened with View Table Data but are not tables
            // for GetSelectedTable.
            item->setData(0, kLevelRole, 2);
        }
    };
    fill(FTables, tables, QStyle::SP_FileIcon);
    fill(FViews, views, QStyle::SP_FileLinkIcon);
    FTree->expandItem(FTables->parent());
    FTree->scrollToTop();
}

void TDBObjectView::SchemaChosen(int /*index*/) {
    if (FTables == nullptr) {
        return;
    }
    // The root node's text follows the chosen schema before the lists are reloaded.
    FTables->parent()->setText(0, FSchemaCombo->currentText());
    RunGuarded(FTree, [this]() { Refresh(); });
}

void TDBObjectView::SelectionChanged() {
    const bool table = !GetSelectedTable().empty();
    // Both actions need a dictionary and a selected table; a view or folder disables them.
    FDropTable->setEnabled(FDictionary != nullptr && table);
    FViewStruct->setEnabled(FDictionary != nullptr && table);
}

std::string TDBObjectView::GetSelectedObject() const {
    const auto selected = FTree->selectedItems();
    // Only the first selected item is looked at, and it must be a table or view.
    if (selected.isEmpty() || selected.first()->data(0, kLevelRole).toInt() != 2) {
        return {};
    }
    return selected.first()->text(0).toStdString();
}

std::string TDBObjectView::GetSelectedTable() const {
    const auto selected = FTree->selectedItems();
    // A top-level item's parent is null, which would equal a null FTables; the last test rejects
    // that case.
    if (selected.isEmpty() || selected.first()->parent() != FTables || FTables == nullptr) {
        return {};
    }
    return selected.first()->text(0).toStdString();
}

std::string TDBObjectView::GetSchema() const {
    return FSchemaCombo->currentText().toStdString();
}

std::string TDBObjectView::TypeName() const {
    return FDictionary == nullptr ? std::string() : FDictionary->GetProviderName();
}

std::string TDBObjectView::CommandArgument(const std::string& object) const {
    // For example, side "Target", schema "shop" and object "orders" give "Target\tshop\torders".
    return FSide + "\t" + GetSchema() + "\t" + object;
}

void TDBObjectView::ViewTableData() {
    const std::string object = GetSelectedObject();
    if (object.empty()) {
        QMessageBox::information(FTree->window(), QStringLiteral("Verrandel"),
                                 QString::fromStdString("Please select a " + TypeName() + " table or view."));
        return;
    }
    RunGuiCommand("ViewTableData", FWorkspace, CommandArgument(object));
}

void TDBObjectView::RunTableCommand(const char* command) {
    const std::string table = GetSelectedTable();
    if (table.empty()) {
        QMessageBox::information(FTree->window(), QStringLiteral("Verrandel"),
                                 QStringLiteral("Please select a table."));
        return;
    }
    // The tree is refreshed only after a DropTable the workbench reports as run; other commands
    // leave it as it is.
    if (RunGuiCommand(command, FWorkspace, CommandArgument(table)) && std::string(command) == "DropTable") {
        RunGuarded(FTree, [this]() { Refresh(); });
    }
}

}  // namespace verrandel::ui
