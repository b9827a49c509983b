#pragma once
// A read-only text window: the log viewer ("Log") and the viewer of exception.log.
#include <QDialog>
#include <QPlainTextEdit>
#include <string>

namespace verrandel::ui {

class TTextViewForm : public QDialog {
    Q_OBJECT
public:
    // Deletes itself when closed.
    TTextViewForm(const QString& caption, const QString& text, QWidget* parent = nullptr);
    // A viewer of the text file (captioned with its path); a missing file is said so in the text.
    static TTextViewForm* FromFile(const std::string& fileName, QWidget* parent = nullptr);

    QString Text() const { return FMemo->toPlainText(); }

private:
    QPlainTextEdit* FMemo;
};

}  // namespace verrandel::ui
