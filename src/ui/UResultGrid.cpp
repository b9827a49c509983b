/*
 * TQueryModel takes ownership of an open TUniQuery and copies its column descriptions. It then
 * turns rows into cell text one block of KFetchRows at a time, as the Qt view asks through
 * canFetchMore/fetchMore. TResultGrid shows the model and records the last kind of click as a
 * selection mode. Copy uses that mode: Column and All first read the remaining rows through
 * FetchAll. Clicking a memo or binary cell opens one lazily created TTextViewer with the full
 * value.
 */
#include "ui/UResultGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "dac/UUniQuery.h"
#include "metadata/UDBHelper.h"
#include "platform/UStrUtils.h"

namespace verrandel::ui {
namespace {

// Upper width bound applied by FitColumns after sizing the columns to their contents.
constexpr int KMaxColumnWidth = 200;

// Field types whose values are shown as hexadecimal text.
bool IsBinary(TFieldType type) {
    return type == TFieldType::ftBytes || type == TFieldType::ftVarBytes || type == TFieldType::ftBlob ||
           type == TFieldType::ftOraBlob || type == TFieldType::ftGraphic ||
           type == TFieldType::ftTypedBinary;
}

bool IsMemo(TFieldType type) {
    return type == TFieldType::ftMemo || type == TFieldType::ftWideMemo || type == TFieldType::ftFmtMemo ||
           type == TFieldType::ftOraClob;
}

}  // namespace

TQueryModel::TQueryModel(QObject* parent) : QAbstractTableModel(parent) {}

TQueryModel::~TQueryModel() = default;

// The reset brackets the swap, so views drop old indexes before the rows change. Assigning the
// unique_ptr destroys the previous query. An inactive or null query leaves zero columns, so
// HasResult is false. The first block is read after endResetModel so the view gets rows without
// scrolling first.
void TQueryModel::SetQuery(std::unique_ptr<TUniQuery> query) {
    beginResetModel();
    FQuery = std::move(query);
    FRows.clear();
    FColumns.clear();
    if (FQuery && FQuery->Active()) {
        for (size_t i = 0; i < FQuery->FieldCount(); ++i) {
            FColumns.push_back(FQuery->Column(i));
        }
    }
    endResetModel();
    if (canFetchMore({})) {
        fetchMore({});
    }
}

int TQueryModel::rowCount(const QModelIndex& parent) const {
    // A flat table: child indexes have no rows or columns.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TQueryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FColumns.size());
}

bool TQueryModel::canFetchMore(const QModelIndex& parent) const {
    // False for a child index, with no query, with an inactive query, or at end of data.
    return !parent.isValid() && FQuery && FQuery->Active() && !FQuery->Eof();
}

void TQueryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) {
        return;
    }
    // Rows are collected before beginInsertRows so the view is told exactly how many were read; a
    // 120-row result arrives as 50, 50 and then 20.
    std::vector<std::vector<TCell>> block;
    try {
        while (block.size() < static_cast<size_t>(KFetchRows) && !FQuery->Eof()) {
            // Cells start as NULL with empty text; only non-NULL values overwrite them.
            std::vector<TCell> row(FColumns.size());
            for (size_t c = 0; c < FColumns.size(); ++c) {
                const TDacFieldView value = FQuery->Value(c);
                row[c].IsNull = value.IsNull;
                if (value.IsNull) {
                    continue;
                }
                if (IsBinary(FColumns[c].FieldType)) {
                    AppendHex(value.Data, row[c].Text);
                } else {
                    row[c].Text = FieldValueText(FColumns[c].FieldType, value);
                }
            }
            block.push_back(std::move(row));
            // The cursor advances only after the whole row was copied, so Eof is tested before
            // every row that is read.
            FQuery->Next();
        }
    } catch (const std::exception&) {
        // A broken read ends the result; the rows read so far stay.
        FQuery->Close();
    }
    if (block.empty()) {
        return;
    }
    // With 50 rows held and 50 read, the view is told rows 50 to 99 were inserted.
    const int first = static_cast<int>(FRows.size());
    beginInsertRows({}, first, first + static_cast<int>(block.size()) - 1);
    for (auto& row : block) {
        FRows.push_back(std::move(row));
    }
    endInsertRows();
}

// Each pass inserts one block, so the view is notified once per block rather than once for the
// whole remainder.
void TQueryModel::FetchAll() {
    while (canFetchMore({})) {
        fetchMore({});
    }
}

// at() throws std::out_of_range for a row not yet fetched or a bad column; a NULL cell yields an
// empty string.
QString TQueryModel::CellText(int row, int column) const {
    const TCell& cell = FRows.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    return QString::fromStdString(cell.Text);
}

QString TQueryModel::ColumnLabel(int column) const {
    return QString::fromStdString(FColumns.at(static_cast<size_t>(column)).Name);
}

bool TQueryModel::OpensTextViewer(int column) const {
    const TFieldType type = FColumns.at(static_cast<size_t>(column)).FieldType;
    return IsMemo(type) || IsBinary(type);
}

QVariant TQueryModel::data(const QModelIndex& index, int role) const {
    // Only display and tooltip roles carry text; every other role gets an empty QVariant.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    const TCell& cell = FRows.at(static_cast<size_t>(index.row())).at(static_cast<size_t>(index.column()));
    // NULL cells show blank and get no tooltip.
    if (cell.IsNull) {
        return {};
    }
    QString text = QString::fromStdString(cell.Text);
    if (role == Qt::DisplayRole && text.size() > 1000) {  // a cell shows the start; the viewer all
        text = text.left(1000);
    }
    // The tooltip is the full text only when it has at most 200 characters; a 300-character value
    // shows in the cell with no tooltip.
    if (role == Qt::ToolTipRole && text.size() > 200) {
        return {};
    }
    return text;
}

QVariant TQueryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        // Column headers are field names. Row headers count from 1, so row 0 is labelled 1.
        return section < columnCount() ? ColumnLabel(section) : QVariant();
    }
    return section + 1;  // the record number
}

// Read-only, with the system fixed-width font so hexadecimal and aligned text keep their columns.
TTextViewer::TTextViewer(QWidget* parent) : QDialog(parent), FEdit(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("TextViewer"));
    setWindowTitle(QStringLiteral("Text"));
    FEdit->setObjectName(QStringLiteral("memText"));
    FEdit->setReadOnly(true);
    FEdit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FEdit);
    resize(600, 400);
}

// Reuses the one window: the new text replaces the old, and raise brings an already open window to
// the front.
void TTextViewer::ShowText(const QString& text) {
    FEdit->setPlainText(text);
    show();
    raise();
}

QString TTextViewer::Text() const {
    return FEdit->toPlainText();
}

TResultGrid::TResultGrid(QWidget* parent) : QTableView(parent) {
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setMinimumWidth(30);
    verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Header clicks set the copy mode: horizontal header gives Column, vertical gives Row; cell
    // clicks give Cell and the corner button gives All.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this]() { FMode = TSelectMode::Column; });
    connect(verticalHeader(), &QHeaderView::sectionClicked, this, [this]() { FMode = TSelectMode::Row; });
    connect(this, &QTableView::clicked, this, &TResultGrid::CellClicked);
    auto* copy = new QAction(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("actCopyFromGrid"));
    copy->setToolTip(QStringLiteral("Copy From Grid"));
    copy->setShortcut(QKeySequence::Copy);
    // WidgetShortcut limits Ctrl+C to the grid when it has focus, so other widgets keep their own
    // copy.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &TResultGrid::CopyToClipboard);
    addAction(copy);
    // The Copy action also becomes the right-click menu.
    setContextMenuPolicy(Qt::ActionsContextMenu);
    // The first button child of a table view is looked up for the corner select-all button; if
    // none is found, All mode cannot be reached by clicking.
    if (auto* corner = findChild<QAbstractButton*>()) {
        corner->setObjectName(QStringLiteral("btnSelectAll"));
        connect(corner, &QAbstractButton::clicked, this, [this]() { FMode = TSelectMode::All; });
    }
}

// The view and FModel must point at the same model, since copying and text viewing go through
// FModel.
void TResultGrid::SetModel(TQueryModel* model) {
    FModel = model;
    setModel(model);
}

// Created on first use and parented to the grid, so it is deleted with it.
TTextViewer* TResultGrid::TextViewer() {
    if (FTextViewer == nullptr) {
        FTextViewer = new TTextViewer(this);
    }
    return FTextViewer;
}

// The viewer gets CellText, which is the full value and not the 1000-character display cut.
void TResultGrid::CellClicked(const QModelIndex& index) {
    FMode = TSelectMode::Cell;
    if (FModel != nullptr && index.isValid() && FModel->OpensTextViewer(index.column())) {
        TextViewer()->ShowText(FModel->CellText(index.row(), index.column()));
    }
}

// A column that measures 350 pixels is narrowed to 200; narrower columns keep their measured
// width.
void TResultGrid::FitColumns() {
    if (FModel == nullptr) {
        return;
    }
    resizeColumnsToContents();
    for (int c = 0; c < FModel->columnCount(); ++c) {
        if (columnWidth(c) > KMaxColumnWidth) {
            setColumnWidth(c, KMaxColumnWidth);
        }
    }
}

// The mode comes from the last click, not from the selected range. With no current index, cell
// (0,0) is used. Cell and Row use only fetched rows; Column and All read every row first. Values
// are separated by tabs and lines end with CR LF.
QString TResultGrid::SelectionText() {
    if (FModel == nullptr || !FModel->HasResult() || FModel->rowCount() == 0) {
        return {};
    }
    const QString lineEnd = QStringLiteral("\r\n");
    const QModelIndex current = currentIndex().isValid() ? currentIndex() : FModel->index(0, 0);
    QString text;
    switch (FMode) {
        case TSelectMode::Cell:
            // A NULL cell returns an empty string here.
            return FModel->CellText(current.row(), current.column());
        case TSelectMode::Row: {
            QStringList values;
            for (int c = 0; c < FModel->columnCount(); ++c) {
                values << FModel->CellText(current.row(), c);
            }
            // A single row has no header line and no trailing line end.
            return values.join(QLatin1Char('\t'));
        }
        case TSelectMode::Column: {
            // Walks every row; the grid keeps its current cell and does not repaint meanwhile.
            setUpdatesEnabled(false);
            FModel->FetchAll();
            text = FModel->ColumnLabel(current.column()) + lineEnd;
            for (int r = 0; r < FModel->rowCount(); ++r) {
                text += FModel->CellText(r, current.column()) + lineEnd;
            }
            setCurrentIndex(current);
            setUpdatesEnabled(true);
            return text;
        }
        case TSelectMode::All: {
            setUpdatesEnabled(false);
            FModel->FetchAll();
            QStringList labels;
            for (int c = 0; c < FModel->columnCount(); ++c) {
                labels << FModel->ColumnLabel(c);
            }
            // Two columns A and B with one row (1, 2) give "A\tB\r\n1\t2\r\n".
            text = labels.join(QLatin1Char('\t')) + lineEnd;
            for (int r = 0; r < FModel->rowCount(); ++r) {
                QStringList values;
                for (int c = 0; c < FModel->columnCount(); ++c) {
                    values << FModel->CellText(r, c);
                }
                text += values.join(QLatin1Char('\t')) + lineEnd;
            }
            setCurrentIndex(current);
            setUpdatesEnabled(true);
            return text;
        }
    }
    return text;
}

void TResultGrid::CopyToClipboard() {
    const QString text = SelectionText();
    // With rows present, an empty text is still copied, so copying a NULL cell empties the
    // clipboard.
    if (!text.isEmpty() || (FModel != nullptr && FModel->rowCount() > 0)) {
        QApplication::clipboard()->setText(text);
    }
}

}  // namespace verrandel::ui
