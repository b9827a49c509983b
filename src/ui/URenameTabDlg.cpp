/*
 * Shows a tab's current name as selectable text above an edit preset with that name. The caller
 * reads NewName after exec returns Accepted.
 */
#include "ui/URenameTabDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QVBoxLayout>

namespace verrandel::ui {

TRenameTabDlg::TRenameTabDlg(const QString& currentName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RenameTabDlg"));
    setWindowTitle(QStringLiteral("Rename Tab Name"));
    auto* form = new QFormLayout;
    FCurrent = new QLabel(currentName, this);
    FCurrent->setObjectName(QStringLiteral("lblCurrentName"));
    // Selectable so the old name can be copied, but not edited.
    FCurrent->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FEdit = new QLineEdit(currentName, this);
    FEdit->setObjectName(QStringLiteral("edtNewName"));
    // Selecting the whole preset makes the first keystroke replace the old name.
    FEdit->selectAll();
    FEdit->setMinimumWidth(260);
    form->addRow(QStringLiteral("Current name:"), FCurrent);
    form->addRow(QStringLiteral("New name:"), FEdit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("btnsRename"));
    // OK accepts without any check, so an empty or blank entry gets through and NewName then
    // returns an empty string.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString TRenameTabDlg::NewName() const {
    // Trimming here means "  Sales " comes back as "Sales".
    return FEdit->text().trimmed();
}

}  // namespace verrandel::ui
