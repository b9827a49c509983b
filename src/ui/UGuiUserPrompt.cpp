/*
 * Answers the core's questions with Qt dialogs over an optional parent. Confirm shows an Ok/Cancel
 * question and InputText shows a one-line text box. The parent is held in a QPointer, so a
 * destroyed parent leaves the dialogs without one.
 */
#include "ui/UGuiUserPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace verrandel::ui {

bool TGuiUserPrompt::Confirm(const std::string& text) {
    // Cancel or closing the box gives false.
    return QMessageBox::question(FParent, QApplication::applicationDisplayName(),
                                 QString::fromStdString(text),
                                 QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

bool TGuiUserPrompt::InputText(const std::string& caption, const std::string& prompt,
                               std::string& value) {
    bool ok = false;
    // The box opens with the current value as its text.
    const QString typed =
        QInputDialog::getText(FParent, QString::fromStdString(caption), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(value), &ok);
    // On cancel the caller's value stays as it was.
    if (ok) {
        value = typed.toStdString();
    }
    return ok;
}

}  // namespace verrandel::ui
