/*
 * Gives SQL editors one shared look. EditorFont picks a fixed-pitch font, and SetUpSqlEditor hands
 * that font to a new SQL lexer and to the editor.
 */
#include "ui/USqlEditor.h"

#include <Qsci/qscilexersql.h>
#include <Qsci/qsciscintilla.h>
#include <QFontDatabase>
#include <QFontInfo>

namespace verrandel::ui {
namespace {

QFont EditorFont() {
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // Courier New may not be installed. QFontInfo reports the font actually matched, and if that
    // one is not fixed-pitch the system's fixed font is used instead.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    font.setPointSize(10);
    return font;
}

}  // namespace

void SetUpSqlEditor(QsciScintilla* editor, bool readOnly) {
    const QFont font = EditorFont();
    auto* lexer = new QsciLexerSQL(editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    editor->setLexer(lexer);
    editor->setFont(font);
    editor->setUtf8(true);
    editor->setReadOnly(readOnly);
}

}  // namespace verrandel::ui
