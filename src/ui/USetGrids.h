#pragma once
// The grids of the set wizards: the chosen tables of a source schema, the item map, the results
// of a run per table, and the delegate that draws a button inside a cell (no widget per row, so
// the grids stay quick with thousands of tables).
#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <functional>
#include <string>
#include <vector>

namespace verrandel::ui {

// Draws a button in a cell: the whole cell (text = the button's caption), or, with a caption
// given, a small button at the right end of a cell that still shows its text. A click on the
// button reports the row.
class TCellButtonDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // caption empty: the cell's text is the caption of a button filling the cell.
    explicit TCellButtonDelegate(QString caption, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), FCaption(std::move(caption)) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // Where the button is drawn in a cell.
    QRect ButtonRect(const QRect& cell) const;

signals:
    void Clicked(int row);

private:
    QString FCaption;
};

// A table of one row per item whose status and records cells a batch outputer fills. The
// status cell's text colour is asked from the colour handler while one is registered.
class TBatchGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using TColourHandler = std::function<QColor(const QString& status)>;
    explicit TBatchGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    virtual int SourceColumn() const = 0;
    virtual int StatusColumn() const = 0;
    virtual int RecordsColumn() const = 0;
    virtual QString SourceText(int row) const = 0;
    virtual QString StatusText(int row) const = 0;
    virtual void SetStatusText(int row, const QString& text) = 0;
    virtual void SetRecordsText(int row, const QString& text) = 0;
    void SetColourHandler(TColourHandler handler) { FColourHandler = std::move(handler); }
    bool HasColourHandler() const { return static_cast<bool>(FColourHandler); }

protected:
    // The colour of a status text, invalid without a handler.
    QVariant StatusColour(const QString& status) const;

private:
    TColourHandler FColourHandler;
};

// The source schema's tables and views with their Include tick.
struct TSourceItemRow {
    bool Include = false;
    std::string Name;
};

class TSourceItemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colInclude, colTable, colCount };
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(std::vector<TSourceItemRow> rows);
    const std::vector<TSourceItemRow>& Rows() const { return FRows; }
    void SetAllIncluded(bool included);
    // The included names in list order.
    std::vector<std::string> IncludedNames() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TSourceItemRow> FRows;
};

// A read-only list of names under one header (the tables of the destination schema).
class TNameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    TNameListModel(QString header, QObject* parent) : QAbstractTableModel(parent), FHeader(std::move(header)) {}
    void SetNames(std::vector<std::string> names);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QString FHeader;
    std::vector<std::string> FNames;
};

// One row of the item map.
struct TItemMapRow {
    bool Include = true;
    std::string Source;
    std::string Dest;
    std::string Result;
    std::string Rows;
};

class TItemMapModel : public TBatchGridModel {
    Q_OBJECT
public:
    enum Column { colInclude, colSource, colDest, colFields, colResult, colRows, colCount };
    using TBatchGridModel::TBatchGridModel;

    void SetRows(std::vector<TItemMapRow> rows);
    const std::vector<TItemMapRow>& Rows() const { return FRows; }
    void SetDest(int row, const std::string& dest);
    void SetAllIncluded(bool included);
    // The destination list: the target tables, then "To Be Created".
    void SetDestChoices(std::vector<std::string> choices) { FDestChoices = std::move(choices); }
    const std::vector<std::string>& DestChoices() const { return FDestChoices; }

    int SourceColumn() const override { return colSource; }
    int StatusColumn() const override { return colResult; }
    int RecordsColumn() const override { return colRows; }
    QString SourceText(int row) const override;
    QString StatusText(int row) const override;
    void SetStatusText(int row, const QString& text) override;
    void SetRecordsText(int row, const QString& text) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user changed a row's tick or destination.
    void RowEdited(int row);

private:
    std::vector<TItemMapRow> FRows;
    std::vector<std::string> FDestChoices;
};

// The destination cell's list of the item map.
class TDestItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};

// The run's table: per item its source table, rows written and result.
struct TItemResultRow {
    std::string Source;
    std::string Records;
    std::string Status;
};

class TItemResultsModel : public TBatchGridModel {
    Q_OBJECT
public:
    enum Column { colTable, colRows, colResult, colCount };
    using TBatchGridModel::TBatchGridModel;

    void SetSources(const std::vector<std::string>& sources);
    const std::vector<TItemResultRow>& Rows() const { return FRows; }

    int SourceColumn() const override { return colTable; }
    int StatusColumn() const override { return colResult; }
    int RecordsColumn() const override { return colRows; }
    QString SourceText(int row) const override;
    QString StatusText(int row) const override;
    void SetStatusText(int row, const QString& text) override;
    void SetRecordsText(int row, const QString& text) override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<TItemResultRow> FRows;
};

}  // namespace verrandel::ui
