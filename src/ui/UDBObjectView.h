#pragma once
// One database side in the main window's left pane: a "Schema" combo above a tree of the tables
// and views of the chosen schema. Root node = the database (its text becomes the schema name when
// the schema is changed), under it "Tables" and "Views". Its context menu adds "Refresh",
// "Create Table", "Drop Table", "View Table Struct" and "View Table Data" above the conversion
// commands the main window put there; all but "Refresh" run the workbench's commands for this
// side ("CreateTable", "DropTable", "ViewTableStruct", "ViewTableData").
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QTreeWidget>
#include <string>

namespace verrandel {
class TDBObjectFactory;
class TDBDictionary;
}  // namespace verrandel

namespace verrandel::ui {

class IWorkspace;

class TDBObjectView : public QObject {
    Q_OBJECT
public:
    // side is "Source" or "Target". None of the widgets is owned; menu already holds the
    // conversion commands.
    TDBObjectView(std::string side, QTreeWidget* tree, QLabel* schemaLabel, QComboBox* schemaCombo,
                  QMenu* menu, IWorkspace& workspace);

    // After logon: takes the factory and its dictionary, fills the schema combo (the current
    // schema selected) and the tree, and enables the menu items.
    void Bind(TDBObjectFactory* factory);
    // After logoff: empties the combo and the tree and disables the menu items.
    void Clear();
    // Replaces the table and view nodes with the dictionary's lists for the schema.
    void Refresh();

    // The selected table or view, "" when none.
    std::string GetSelectedObject() const;
    // The selected table, "" when the selection is not a table.
    std::string GetSelectedTable() const;
    std::string GetSchema() const;
    // The database's type name as shown in captions ("MySQL", "Oracle"); "" before Bind.
    std::string TypeName() const;

    // "View Table Data" of this side: the workbench's "ViewTableData" for the selection, or
    // "Please select a <type> table or view.".
    void ViewTableData();

    QAction* RefreshAction() const { return FRefresh; }
    QAction* CreateTableAction() const { return FCreateTable; }
    QAction* DropTableAction() const { return FDropTable; }
    QAction* ViewTableStructAction() const { return FViewStruct; }
    QAction* ViewTableDataAction() const { return FViewData; }

private:
    void SchemaChosen(int index);
    void SelectionChanged();
    // "Source\tschema\ttable".
    std::string CommandArgument(const std::string& object) const;
    void RunTableCommand(const char* command);
    QAction* AddItem(const char* name, const char* caption, const char* hint, QAction* before);

    std::string FSide;
    QTreeWidget* FTree;
    QLabel* FSchemaLabel;
    QComboBox* FSchemaCombo;
    QMenu* FMenu;
    IWorkspace& FWorkspace;
    TDBObjectFactory* FFactory = nullptr;
    TDBDictionary* FDictionary = nullptr;
    QTreeWidgetItem* FTables = nullptr;
    QTreeWidgetItem* FViews = nullptr;
    QAction* FRefresh;
    QAction* FCreateTable;
    QAction* FDropTable;
    QAction* FViewStruct;
    QAction* FViewData;
};

}  // namespace verrandel::ui
