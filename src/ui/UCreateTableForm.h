#pragma once
// The create-table dialog ("Create Table"): the person designs a table (schema, name, columns,
// indexes) for one database, looks at the statements ("View SQL") and creates it through the
// database's table creator. Also the read-only structure view of an existing table, and the
// "Sql Message" box that shows the outcome with the statements.
#include <QDialog>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ddl/UCreateTableCommand.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;
class QsciScintilla;

namespace verrandel::ui {

// "Sql Message": a message line above a statement text, and Close.
class TSqlMessageForm : public QDialog {
    Q_OBJECT
public:
    explicit TSqlMessageForm(QWidget* parent = nullptr);
    void SetMessage(const QString& message, const QString& sql);
    QString Message() const;
    QString Sql() const;

private:
    QLabel* FMessage;
    QsciScintilla* FSql;
};

class TCreateTableForm : public QDialog, public TCreateTableDialog {
    Q_OBJECT
public:
    // Column positions of the column grid and the index grid.
    enum { colName, colType, colDefault, colNotNull, colPrimaryKey, colAutoIncrement, colCount };
    enum { idxName, idxColumns, idxType, idxCount };

    explicit TCreateTableForm(QWidget* parent = nullptr);
    ~TCreateTableForm() override;

    void SetTableCreator(TTableCreator* creator) override;
    void SetDictionary(TDBDictionary* dictionary) override;
    void SetSchema(const std::string& schema) override;
    void SetTableName(const std::string& name) override;
    void LoadFromFieldList(const std::vector<std::string>& fields) override;
    void LoadFromTableInfo(const TTableInfo& info) override;
    bool ShowModal() override;
    std::string GetTableName() const override;
    // Hides the insert and delete buttons and makes the grids read-only; OK then only closes.
    void SetReadOnly(bool readOnly);

    // The first validation failure's message, focusing the control or cell; "" when valid.
    QString Validate();
    // The design as a table structure record.
    TTableInfo BuildTableInfo() const;
    bool Created() const { return FCreated; }
    // The Columns grid's model (tests and the field type mode read it).
    QStandardItemModel* ColumnsModel() const { return FColumns; }
    QStandardItemModel* IndexesModel() const { return FIndexes; }

private:
    void Ok();
    void ShowSql();
    void ShowForm();
    void ChangeFieldTypeMode(int index);
    void ColumnChanged(QStandardItem* item);
    void InsertRow(QTableView* grid, QStandardItemModel* model, bool columns);
    void DeleteRow(QTableView* grid, QStandardItemModel* model, const QString& what);
    void AddColumnRow(const std::string& name, const std::string& type, const std::string& defaultValue,
                      bool notNull, bool primaryKey, bool autoIncrement, int at = -1);
    void AddIndexRow(const std::string& name, const std::string& columns, const std::string& type,
                     int at = -1);
    // The name cleaned by the creator and made unique among the rows so far.
    std::string UniqueFieldName(const std::string& name, const std::vector<std::string>& taken) const;
    QString Fail(const QString& message, QWidget* focus, QTableView* grid = nullptr, int row = -1,
                 int column = 0);

    TTableCreator* FCreator = nullptr;                  // not owned
    TDBDictionary* FDictionary = nullptr;               // not owned
    std::map<std::string, std::string> FDetectedTypes;  // column name -> type when prefilled
    bool FReadOnly = false;
    bool FCreated = false;

    QLabel* FSchemaLabel;
    QComboBox* FSchema;
    QLineEdit* FTableName;
    QComboBox* FFieldTypeMode;
    QStackedWidget* FPanels;
    QTabWidget* FTabs;
    QTableView* FColumnsGrid;
    QTableView* FIndexesGrid;
    QStandardItemModel* FColumns;
    QStandardItemModel* FIndexes;
    QPushButton* FInsertColumn;
    QPushButton* FDeleteColumn;
    QPushButton* FInsertIndex;
    QPushButton* FDeleteIndex;
    QsciScintilla* FSql;
    QToolButton* FChangeView;
    QStringList FTypeNames;
};

}  // namespace verrandel::ui
