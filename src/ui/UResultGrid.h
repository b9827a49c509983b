#pragma once
// The result grid of the SQL window and the data viewer: a table model over an open query that
// reads 50 rows at a time as the view scrolls (memory grows with the rows looked at, not with
// the result), and a table view with row numbers and four selection modes for copying.
#include <QAbstractTableModel>
#include <QDialog>
#include <QTableView>
#include <memory>
#include <string>
#include <vector>

#include "dac/UDacTypes.h"

class QPlainTextEdit;

namespace verrandel {
class TUniQuery;
}

namespace verrandel::ui {

// Rows of an open query, read forward in blocks of 50 on demand (canFetchMore/fetchMore).
// The model owns the query; the query's connection must outlive the model or be replaced first.
// Used on the GUI thread only.
class TQueryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int KFetchRows = 50;

    explicit TQueryModel(QObject* parent = nullptr);
    ~TQueryModel() override;

    // Takes the open query (null clears the grid) and reads its first block.
    void SetQuery(std::unique_ptr<TUniQuery> query);
    bool HasResult() const { return !FColumns.empty(); }
    // Reads every remaining row (copying a whole column or everything).
    void FetchAll();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The value as text: binary values as hexadecimal digits, two per byte; NULL as "".
    QString CellText(int row, int column) const;
    QString ColumnLabel(int column) const;
    // Text columns too long for a cell and binary columns: their cells open the text viewer.
    bool OpensTextViewer(int column) const;

private:
    struct TCell {
        std::string Text;
        bool IsNull = true;
    };
    std::unique_ptr<TUniQuery> FQuery;
    std::vector<TDacColumn> FColumns;
    std::vector<std::vector<TCell>> FRows;
};

// A modeless window captioned "Text" showing one long value.
class TTextViewer : public QDialog {
    Q_OBJECT
public:
    explicit TTextViewer(QWidget* parent = nullptr);
    void ShowText(const QString& text);
    QString Text() const;

private:
    QPlainTextEdit* FEdit;
};

// The grid: record numbers in the row header, column widths capped at 200 pixels after a
// result arrives, and one selection mode at a time deciding what "Copy" takes.
class TResultGrid : public QTableView {
    Q_OBJECT
public:
    enum class TSelectMode { Cell, Row, Column, All };

    explicit TResultGrid(QWidget* parent = nullptr);
    void SetModel(TQueryModel* model);
    TQueryModel* QueryModel() const { return FModel; }

    TSelectMode SelectMode() const { return FMode; }
    // The text "Copy" puts on the clipboard for the current mode; empty on an empty result.
    QString SelectionText();
    // Copies SelectionText to the clipboard (nothing on an empty result).
    void CopyToClipboard();
    // Sizes the columns to their text, then narrows every column wider than 200 pixels to 200.
    void FitColumns();
    TTextViewer* TextViewer();

private:
    void CellClicked(const QModelIndex& index);

    TQueryModel* FModel = nullptr;  // not owned
    TSelectMode FMode = TSelectMode::Cell;
    TTextViewer* FTextViewer = nullptr;
};

}  // namespace verrandel::ui
