/*
 * Shows text in a read-only, unwrapped viewer in the system fixed font, with Copy and Close
 * buttons. FromFile builds one from a file's contents, or from a notice when the file does not
 * exist.
 */
#include "ui/UTextViewForm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPushButton>
#include <QVBoxLayout>
#include <filesystem>

#include "platform/UTextFile.h"

namespace verrandel::ui {

TTextViewForm::TTextViewForm(const QString& caption, const QString& text, QWidget* parent) : QDialog(parent) {
    // The window deletes itself when closed, so callers create it with new and need not free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    FMemo = new QPlainTextEdit(this);
    FMemo->setObjectName(QStringLiteral("memText"));
    FMemo->setReadOnly(true);
    FMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    FMemo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FMemo->setPlainText(text);
    // The view opens at the end, so the last lines are in view.
    FMemo->moveCursor(QTextCursor::End);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* copy = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    copy->setObjectName(QStringLiteral("btnCopy"));
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
    connect(copy, &QPushButton::clicked, this,
            [this]() { QApplication::clipboard()->setText(FMemo->toPlainText()); });
    // Close closes the window rather than only hiding it, which triggers the self-deletion.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FMemo, 1);
    layout->addWidget(buttons);
    resize(760, 480);
}

TTextViewForm* TTextViewForm::FromFile(const std::string& fileName, QWidget* parent) {
    QString text;
    std::error_code error;
    // This exists overload takes an error_code, so a path that cannot be checked counts as missing
    // instead of throwing.
    if (std::filesystem::exists(fileName, error)) {
        text = QString::fromStdString(ReadTextFile(fileName));
    } else {
        text = QStringLiteral("The file does not exist yet: no error has been logged.");
    }
    return new TTextViewForm(QString::fromStdString(fileName), text, parent);
}

}  // namespace verrandel::ui
