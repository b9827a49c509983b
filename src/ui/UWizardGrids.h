#pragma once
// The grids of the wizard steps: a read-only grid of sample rows (source preview, summary
// preview) and the field-map grid with its check, list and format cells.
#include <QAbstractTableModel>
#include <QStringList>
#include <QStyledItemDelegate>
#include <string>
#include <vector>

namespace verrandel::ui {

// Rows of texts under column headers; numbered rows when asked. Read-only.
class TRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetRows(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows,
                 bool numbered);
    void Clear();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<std::string> FHeaders;
    std::vector<std::vector<std::string>> FRows;
    bool FNumbered = false;
};

// One row of the field map: a source column and the destination field it goes to.
struct TFieldMapRow {
    bool Include = true;
    std::string Source;
    std::string Field;
    std::string Format;
    std::string NullIf = "NULL";
};

class TFieldMapModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { colInclude, colSource, colField, colFormat, colNullIf, colCount };

    explicit TFieldMapModel(QObject* parent = nullptr);

    void SetRows(std::vector<TFieldMapRow> rows);
    const std::vector<TFieldMapRow>& Rows() const { return FRows; }
    void SetSourceHeader(const QString& header) { FSourceHeader = header; }
    // The lists the "Table Field" and "Date/Number Format" cells offer.
    void SetFieldChoices(const std::vector<std::string>& fields) { FFieldChoices = fields; }
    void SetFormatChoices(const std::vector<std::string>& formats) { FFormatChoices = formats; }
    const std::vector<std::string>& FieldChoices() const { return FFieldChoices; }
    const std::vector<std::string>& FormatChoices() const { return FFormatChoices; }
    void SetAllIncluded(bool included);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    // The user chose a destination field for a row by hand.
    void FieldChosen(int row);
    // Any cell changed by the user.
    void MapEdited();

private:
    std::vector<TFieldMapRow> FRows;
    std::vector<std::string> FFieldChoices;
    std::vector<std::string> FFormatChoices;
    QString FSourceHeader = QStringLiteral("File Column");
};

// A cell edited with a list: the model's field choices or format choices (the format list is
// editable, a pattern may be typed).
class TComboDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TComboDelegate(bool formats, QObject* parent) : QStyledItemDelegate(parent), FFormats(formats) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    bool FFormats;
};

// The automatic map: for each row the destination field of the same (trimmed) name; else the
// name with ".", ":" and "\" as "_"; else, when there are exactly as many fields as rows, the
// field at the same position. Fields, formats and NULLIF texts are cleared first. Runs only when
// there are fields and at least as many source columns as rows; returns whether it ran.
bool AutoMapFields(std::vector<TFieldMapRow>& rows, const std::vector<std::string>& destFields,
                   size_t sourceColumnCount);

// The first problem of a map, in the order the step checks them; an empty message when none.
struct TFieldMapProblem {
    std::string Message;
    int Row = -1;  // the row to focus, -1 for none
};
TFieldMapProblem CheckFieldMap(const std::vector<TFieldMapRow>& rows, const std::string& updateKey);

}  // namespace verrandel::ui
