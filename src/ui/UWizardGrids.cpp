/*
 * Supplies the table models and the list-editing delegate behind the wizard's grids, plus the
 * automatic field mapping and the check of a finished map. TRowsModel holds read-only texts that
 * SetRows replaces as a whole. TFieldMapModel holds TFieldMapRow entries and reports each user
 * edit through dataChanged and MapEdited, and an edit of the destination field also through
 * FieldChosen. TComboDelegate fills its list from the model's field or format choices, so those
 * must be set before a cell is edited. AutoMapFields and CheckFieldMap work on plain row vectors,
 * apart from any model.
 */
#include "ui/UWizardGrids.h"

#include <QComboBox>

#include "platform/UStrUtils.h"

namespace verrandel::ui {
namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

// The field of the list equal to name without regard to case (the list's spelling), or "".
std::string FindField(const std::vector<std::string>& fields, const std::string& name) {
    // Matching ignores case, and the list's own spelling is returned; when several entries match,
    // the first one wins.
    for (const auto& field : fields) {
        if (SameText(field, name)) {
            return field;
        }
    }
    return {};
}

}  // namespace

void TRowsModel::SetRows(const std::vector<std::string>& headers,
                         const std::vector<std::vector<std::string>>& rows, bool numbered) {
    // Replacing the data between beginResetModel and endResetModel makes attached views fetch
    // everything again.
    beginResetModel();
    FHeaders = headers;
    FRows = rows;
    FNumbered = numbered;
    endResetModel();
}

void TRowsModel::Clear() {
    // Clearing keeps the current numbering setting.
    SetRows({}, {}, FNumbered);
}

int TRowsModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no rows.
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FHeaders.size());
}

QVariant TRowsModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) {
        return {};
    }
    const auto& row = FRows[static_cast<size_t>(index.row())];
    const auto column = static_cast<size_t>(index.column());
    // A row shorter than the headers shows empty cells past its end.
    return column < row.size() ? Q(row[column]) : QVariant();
}

QVariant TRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Horizontal) {
        return section < static_cast<int>(FHeaders.size()) ? Q(FHeaders[static_cast<size_t>(section)]) : QVariant();
    }
    // Row numbers start at 1 and appear only when numbered is set: section 0 shows 1.
    return FNumbered ? QVariant(section + 1) : QVariant();
}

TFieldMapModel::TFieldMapModel(QObject* parent) : QAbstractTableModel(parent) {}

void TFieldMapModel::SetRows(std::vector<TFieldMapRow> rows) {
    beginResetModel();
    FRows = std::move(rows);
    endResetModel();
}

void TFieldMapModel::SetAllIncluded(bool included) {
    for (auto& row : FRows) {
        row.Include = included;
    }
    // With no rows, nothing is emitted; otherwise only the Include column of all rows is reported
    // as changed.
    if (!FRows.empty()) {
        emit dataChanged(index(0, colInclude), index(rowCount() - 1, colInclude));
        emit MapEdited();
    }
}

int TFieldMapModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(FRows.size());
}

int TFieldMapModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : colCount;
}

QVariant TFieldMapModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    const TFieldMapRow& row = FRows[static_cast<size_t>(index.row())];
    // The Include column answers only CheckStateRole, so it shows a check box and no text.
    if (index.column() == colInclude) {
        return role == Qt::CheckStateRole ? QVariant(row.Include ? Qt::Checked : Qt::Unchecked) : QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole) {
        return {};
    }
    switch (index.column()) {
        case colSource: return Q(row.Source);
        case colField: return Q(row.Field);
        case colFormat: return Q(row.Format);
        case colNullIf: return Q(row.NullIf);
        default: return {};
    }
}

bool TFieldMapModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid()) {
        return false;
    }
    TFieldMapRow& row = FRows[static_cast<size_t>(index.row())];
    // Only a full Qt::Checked counts as included.
    if (index.column() == colInclude && role == Qt::CheckStateRole) {
        row.Include = value.toInt() == Qt::Checked;
    } else if (role == Qt::EditRole) {
        const std::string text = value.toString().toStdString();
        switch (index.column()) {
            // A field edit emits FieldChosen before MapEdited and returns early, so dataChanged is
            // emitted once.
            case colField:
                row.Field = text;
                emit dataChanged(index, index);
                emit FieldChosen(index.row());
                emit MapEdited();
                return true;
            case colFormat: row.Format = text; break;
            case colNullIf: row.NullIf = text; break;
            // Edits to the source column, or an EditRole on the Include column, are refused.
            default: return false;
        }
    } else {
        return false;
    }
    emit dataChanged(index, index);
    emit MapEdited();
    return true;
}

Qt::ItemFlags TFieldMapModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Include is checkable, Source is read-only, and every other column is editable.
    if (index.column() == colInclude) {
        flags |= Qt::ItemIsUserCheckable;
    } else if (index.column() != colSource) {
        flags |= Qt::ItemIsEditable;
    }
    return flags;
}

QVariant TFieldMapModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) {
        return {};
    }
    if (orientation == Qt::Vertical) {
        return section + 1;
    }
    switch (section) {
        case colInclude: return QStringLiteral("Include");
        case colSource: return FSourceHeader;
        case colField: return QStringLiteral("Table Field");
        case colFormat: return QStringLiteral("Date/Number Format");
        case colNullIf: return QStringLiteral("NULLIF");
        default: return {};
    }
}

QWidget* TComboDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const {
    const auto* model = qobject_cast<const TFieldMapModel*>(index.model());
    auto* combo = new QComboBox(parent);
    // The format list can be typed into and starts with an empty entry so the format can be
    // cleared; the field list accepts only its choices.
    combo->setEditable(FFormats);
    if (FFormats) {
        combo->addItem(QString());
    }
    if (model != nullptr) {
        for (const auto& choice : FFormats ? model->FormatChoices() : model->FieldChoices()) {
            combo->addItem(Q(choice));
        }
    }
    return combo;
}

void TComboDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The match is an exact text match. Text that is not in the list is kept as typed in the
    // format editor, while the field editor shows no selection.
    const int found = combo->findText(text);
    if (found >= 0) {
        combo->setCurrentIndex(found);
    } else if (combo->isEditable()) {
        combo->setEditText(text);
    } else {
        combo->setCurrentIndex(-1);
    }
}

void TComboDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    const QString text = combo->currentText();
    // Writing only on change means opening and closing an editor emits no FieldChosen or
    // MapEdited.
    if (text != index.data(Qt::EditRole).toString()) {
        model->setData(index, text, Qt::EditRole);
    }
}

bool AutoMapFields(std::vector<TFieldMapRow>& rows, const std::vector<std::string>& destFields,
                   size_t sourceColumnCount) {
    // With no destination fields, or fewer source columns than rows, the rows are left untouched
    // and false is returned; for example, 3 rows and 2 columns give false.
    if (destFields.empty() || sourceColumnCount < rows.size()) {
        return false;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        TFieldMapRow& row = rows[i];
        // The NULLIF text is cleared too, so its default of "NULL" becomes empty for every mapped
        // row.
        row.Field.clear();
        row.Format.clear();
        row.NullIf.clear();
        const std::string name = Trim(row.Source);
        std::string field = FindField(destFields, name);
        if (field.empty()) {
            // For example, an unmatched source "Order.Date" is tried again as "Order_Date".
            std::string underscored = name;
            for (char& c : underscored) {
                if (c == '.' || c == ':' || c == '\\') {
                    c = '_';
                }
            }
            field = FindField(destFields, underscored);
        }
        // The position fallback needs equal counts: with 3 fields and 3 rows, an unmatched row 1
        // takes destFields[1]; with 4 fields it stays empty.
        if (field.empty() && destFields.size() == rows.size()) {
            field = destFields[i];
        }
        row.Field = field;
    }
    return true;
}

TFieldMapProblem CheckFieldMap(const std::vector<TFieldMapRow>& rows, const std::string& updateKey) {
    // Checks run in this order: nothing included, an included row without a field, duplicate
    // fields, then the update key.
    bool anyIncluded = false;
    for (const auto& row : rows) {
        anyIncluded = anyIncluded || row.Include;
    }
    if (!anyIncluded) {
        // Row 0 is focused when nothing is included.
        return {"please select table fields.", 0};
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].Include && Trim(rows[i].Field).empty()) {
            // Messages count rows from 1 while Row counts from 0: an empty third row gives "field
            // #3" and Row 2.
            return {"please config field #" + std::to_string(i + 1), static_cast<int>(i)};
        }
    }
    // Each included row is compared with every earlier included row, ignoring case after trimming,
    // and the later row is reported; for example, rows 0 and 2 both "ID" give "field #3 ... field
    // #1" and Row 2.
    for (size_t later = 0; later < rows.size(); ++later) {
        if (!rows[later].Include) {
            continue;
        }
        for (size_t earlier = 0; earlier < later; ++earlier) {
            if (rows[earlier].Include && SameText(Trim(rows[earlier].Field), Trim(rows[later].Field))) {
                return {"field #" + std::to_string(later + 1) + " should not same as field #" +
                            std::to_string(earlier + 1) + " please change it.",
                        static_cast<int>(later)};
            }
        }
    }
    const std::string key = Trim(updateKey);
    if (!key.empty()) {
        bool found = false;
        for (const auto& row : rows) {
            // The key must equal an included row's trimmed field exactly, case included; on
            // failure Row is -1, so no row is focused.
            found = found || (row.Include && Trim(row.Field) == key);
        }
        if (!found) {
            return {"Please check Update Key: " + updateKey, -1};
        }
    }
    return {};
}

}  // namespace verrandel::ui
