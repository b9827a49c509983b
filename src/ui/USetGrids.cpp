/*
 * Provides the Qt models and delegate behind the wizard's table grids. TCellButtonDelegate paints
 * a push button inside a cell and reports clicks by row. TSourceItemsModel holds ticked table
 * names, TNameListModel a single column of names, TItemMapModel source-to-destination rows with a
 * destination chosen through a combo editor, and TItemResultsModel per-table run results.
 * Replacing all rows goes through beginResetModel/endResetModel, while a change to one cell emits
 * dataChanged for that cell only. Result text takes its colour from StatusColour, and vertical
 * headers number rows from 1.
 */
#include "ui/USetGrids.h"

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// Returns the Qt::CheckState value that views expect for Qt::CheckStateRole.
QVariant CheckState(bool checked) {
    return checked ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

// ---- the button cell ----

QRect TCellButtonDelegate::ButtonRect(const QRect& cell) const {
    // Without a caption, the button fills the cell inset by 2 pixels at the sides and 1 pixel at
    // the top and bottom. With a caption, its width is the caption's advance plus 16, capped at
    // the cell width, and it sits at the right edge. For example, a cell from x 0 to 99 with a
    // 30-pixel caption gives width 46, so the rect starts at x 54 and is 44 wide. paint and
    // editorEvent share this rect, so clicks land where the button is drawn.
    if (FCaption.isEmpty()) {
        return cell.adjusted(2, 1, -2, -1);
    }
    const QFontMetrics metrics(QApplication::font());
    const int width = std::min(cell.width(), metrics.horizontalAdvance(FCaption) + 16);
    return QRect(cell.right() - width + 1, cell.top() + 1, width - 2, cell.height() - 2);
}

void TCellButtonDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    QStyleOptionViewItem textOption = option;
    // With a caption, the cell text is drawn only to the left of the button, with a 2-pixel gap.
    // Without a caption, the button itself shows the cell's display text, so the item text is
    // cleared and only the background is drawn.
    if (!FCaption.isEmpty()) {
        textOption.rect.setRight(ButtonRect(option.rect).left() - 2);
        QStyledItemDelegate::paint(painter, textOption, index);
    } else {
        // Only the background (selection, alternate colour) under the button.
        initStyleOption(&textOption, index);
        textOption.text.clear();
        QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &textOption, painter, option.widget);
    }
    QStyleOptionButton button;
    button.rect = ButtonRect(option.rect);
    button.text = FCaption.isEmpty() ? index.data(Qt::DisplayRole).toString() : FCaption;
    button.state = QStyle::State_Enabled | QStyle::State_Raised;
    // The button is drawn disabled when the item lacks Qt::ItemIsEnabled.
    if (!(index.flags() & Qt::ItemIsEnabled)) {
        button.state &= ~QStyle::State_Enabled;
    }
    QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
}

// Widens the base size hint by the caption's width plus 24 for the button. The caption is the
// cell's display text when no caption is set.
QSize TCellButtonDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    const QFontMetrics metrics(option.font);
    const QString caption = FCaption.isEmpty() ? index.data(Qt::DisplayRole).toString() : FCaption;
    size.setWidth(size.width() + metrics.horizontalAdvance(caption) + 24);
    return size;
}

bool TCellButtonDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Only a left-button release inside the button on an enabled item emits Clicked with the row,
    // and that event is consumed. All other events go to the base delegate.
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint()) &&
            (index.flags() & Qt::ItemIsEnabled)) {
            emit Clicked(index.row());
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// ---- batch grids ----

QVariant TBatchGridModel::StatusColour(const QString& status) const {
    if (!FColourHandler) {
        return {};
    }
    return FColourHandler(status);
}

// ---- source tables ----

void TSourceItemsModel::SetRows(std::vector<TSourceItemRow> rows) {
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

// Emits one dataChanged covering the whole tick column. The signal is skipped for an empty list
// because index(-1, ...) would be invalid. Unlike TItemMapModel, no per-row signal is sent.
void TSourceItemsModel::SetAllIncluded(bool included) {
    for (auto& row : FRows) {
        row.Include = included;
    }
    if (!FRows.empty()) {
        emit dataChanged(index(0, colInclude), index(rowCount() - 1, colInclude));
    }
}

std::vector<std::string> TSourceItemsModel::IncludedNames() const {
    std::vector<std::string> names;
    for (const auto& row : FRows) {
        if (row.Include) {
            names.push_back(row.Name);
        }
    }
    return names;
}

// A flat table: children of a valid parent count as zero, and the same rule holds in every model
// here.
int TSourceItemsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TSourceItemsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TSourceItemsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& row = FRows[static_cast<size_t>(index.row())];
    // The tick column answers only the check-state role. The table column gives the name for both
    // display and tooltip.
    if (index.column() == colInclude && role == Qt::CheckStateRole) {
        return CheckState(row.Include);
    }
    if (index.column() == colTable && (role == Qt::DisplayRole || role == Qt::ToolTipRole)) {
        return Q(row.Name);
    }
    return {};
}

bool TSourceItemsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() != colInclude || role != Qt::CheckStateRole) {
        return false;
    }
    // Only Qt::Checked counts as ticked, so a partially checked state clears the tick.
    FRows[static_cast<size_t>(index.row())].Include = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    return true;
}

// Only the tick column is user-checkable; no cell is editable.
Qt::ItemFlags TSourceItemsModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() == colInclude) {
        flags |= Qt::ItemIsUserCheckable;
    }
    return flags;
}

QVariant TSourceItemsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        // Rows are numbered 1 to n. In the horizontal header, colInclude is "Include" and every
        // other section is "Table".
        return section + 1;
    }
    return section == colInclude ? QStringLiteral("Include") : QStringLiteral("Table");
}

// ---- name list ----

void TNameListModel::SetNames(std::vector<std::string> names) {
    beginResetModel();
    FNames = std::move(names);
    endResetModel();
}

int TNameListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FNames.size());
}

int TNameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant TNameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) {
        return {};
    }
    return Q(FNames[static_cast<size_t>(index.row())]);
}

QVariant TNameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    // Rows are numbered from 1, and the single column shows the header text given to the model.
    return orientation == Qt::Vertical ? QVariant(section + 1) : QVariant(FHeader);
}

// ---- item map ----

void TItemMapModel::SetRows(std::vector<TItemMapRow> rows) {
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

// Rows outside the list are ignored. Unlike an edit through setData, this emits no RowEdited.
void TItemMapModel::SetDest(int row, const std::string& dest) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    FRows[static_cast<size_t>(row)].Dest = dest;
    emit dataChanged(index(row, colDest), index(row, colDest));
}

// RowEdited fires only for rows whose tick actually changes. A single dataChanged then covers the
// whole tick column.
void TItemMapModel::SetAllIncluded(bool included) {
    for (int i = 0; i < rowCount(); ++i) {
        if (FRows[static_cast<size_t>(i)].Include != included) {
            FRows[static_cast<size_t>(i)].Include = included;
            emit RowEdited(i);
        }
    }
    if (!FRows.empty()) {
        emit dataChanged(index(0, colInclude), index(rowCount() - 1, colInclude));
    }
}

// The row must be in range, since it indexes FRows directly; the same holds for the three setters
// below.
QString TItemMapModel::SourceText(int row) const {
    return Q(FRows[static_cast<size_t>(row)].Source);
}

QString TItemMapModel::StatusText(int row) const {
    return Q(FRows[static_cast<size_t>(row)].Result);
}

void TItemMapModel::SetStatusText(int row, const QString& text) {
    FRows[static_cast<size_t>(row)].Result = text.toStdString();
    emit dataChanged(index(row, colResult), index(row, colResult));
}

void TItemMapModel::SetRecordsText(int row, const QString& text) {
    FRows[static_cast<size_t>(row)].Rows = text.toStdString();
    emit dataChanged(index(row, colRows), index(row, colRows));
}

int TItemMapModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TItemMapModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TItemMapModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& row = FRows[static_cast<size_t>(index.row())];
    // The Fields column always shows the fixed "Map Fields..." text. Result takes its colour from
    // StatusColour, and the row count is right-aligned.
    switch (index.column()) {
        case colInclude:
            return role == Qt::CheckStateRole ? CheckState(row.Include) : QVariant();
        case colSource:
            return role == Qt::DisplayRole || role == Qt::ToolTipRole ? Q(row.Source) : QVariant();
        case colDest:
            return role == Qt::DisplayRole || role == Qt::EditRole ? Q(row.Dest) : QVariant();
        case colFields:
            return role == Qt::DisplayRole ? QStringLiteral("Map Fields...") : QVariant();
        case colResult:
            if (role == Qt::ForegroundRole) {
                return StatusColour(Q(row.Result));
            }
            return role == Qt::DisplayRole ? Q(row.Result) : QVariant();
        case colRows:
            if (role == Qt::TextAlignmentRole) {
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
            }
            return role == Qt::DisplayRole ? Q(row.Rows) : QVariant();
        default:
            return {};
    }
}

bool TItemMapModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.row() >= rowCount()) {
        return false;
    }
    auto& row = FRows[static_cast<size_t>(index.row())];
    if (index.column() == colInclude && role == Qt::CheckStateRole) {
        row.Include = value.toInt() == Qt::Checked;
    } else if (index.column() == colDest && role == Qt::EditRole) {
        const std::string dest = value.toString().toStdString();
        // An unchanged destination is accepted with no signals, so no RowEdited is sent. A tick,
        // by contrast, emits both signals even when its value does not change.
        if (dest == row.Dest) {
            return true;
        }
        row.Dest = dest;
    } else {
        return false;
    }
    emit dataChanged(index, index);
    emit RowEdited(index.row());
    return true;
}

Qt::ItemFlags TItemMapModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The tick column is user-checkable and the destination column is editable; every other cell
    // is read-only.
    if (index.column() == colInclude) {
        flags |= Qt::ItemIsUserCheckable;
    } else if (index.column() == colDest) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant TItemMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    // The array is indexed by section, so its order must match the column numbers. Out-of-range
    // sections get no text.
    static const char* const kHeaders[] = {"Include", "Source Item", "Destination Item", "Fields", "Result", "Rows"};
    return section >= 0 && section < colCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

QWidget* TDestItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    auto* combo = new QComboBox(parent);
    combo->setMaxVisibleItems(20);
    // The combo lists the model's DestChoices only when the model is a TItemMapModel; otherwise it
    // stays empty.
    if (const auto* model = qobject_cast<const TItemMapModel*>(index.model())) {
        for (const auto& choice : model->DestChoices()) {
            combo->addItem(Q(choice));
        }
    }
    // A chosen entry is taken at once, as a person expects from a list in a grid.
    connect(combo, &QComboBox::activated, this, [this, combo] {
        // The const_cast is needed because createEditor is const, while commitData must be emitted
        // from a non-const delegate.
        emit const_cast<TDestItemDelegate*>(this)->commitData(combo);
    });
    return combo;
}

void TDestItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // findText returns -1 when the current destination is not among the choices, so the combo
    // starts with no selection.
    combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
}

void TDestItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    // With no selection, nothing is written, and the cell keeps its old destination.
    if (combo->currentIndex() >= 0) {
        model->setData(index, combo->currentText(), Qt::EditRole);
    }
}

// ---- run results ----

void TItemResultsModel::SetSources(const std::vector<std::string>& sources) {
    beginResetModel();
    FRows.clear();
    // Each source gets a row with empty status and record texts.
    for (const auto& source : sources) {
        FRows.push_back({source, {}, {}});
    }
    endResetModel();
}

QString TItemResultsModel::SourceText(int row) const {
    return Q(FRows[static_cast<size_t>(row)].Source);
}

QString TItemResultsModel::StatusText(int row) const {
    return Q(FRows[static_cast<size_t>(row)].Status);
}

void TItemResultsModel::SetStatusText(int row, const QString& text) {
    FRows[static_cast<size_t>(row)].Status = text.toStdString();
    emit dataChanged(index(row, colResult), index(row, colResult));
}

void TItemResultsModel::SetRecordsText(int row, const QString& text) {
    FRows[static_cast<size_t>(row)].Records = text.toStdString();
    emit dataChanged(index(row, colRows), index(row, colRows));
}

int TItemResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TItemResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TItemResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto& row = FRows[static_cast<size_t>(index.row())];
    // The foreground colour and alignment roles are answered before the display-role filter below.
    if (role == Qt::ForegroundRole && index.column() == colResult) {
        return StatusColour(Q(row.Status));
    }
    if (role == Qt::TextAlignmentRole && index.column() == colRows) {
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case colTable: return Q(row.Source);
        case colRows: return Q(row.Records);
        case colResult: return Q(row.Status);
        default: return {};
    }
}

QVariant TItemResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    static const char* const kHeaders[] = {"Table", "Rows", "Result"};
    // Out-of-range sections get no text; the array's order must follow the column numbers.
    return section >= 0 && section < colCount ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

}  // namespace verrandel::ui
