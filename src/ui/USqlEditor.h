#pragma once
// The SQL text editors of the interface share one look: the SQL lexer over a fixed-pitch font.
class QsciScintilla;

namespace verrandel::ui {

// Gives the editor the SQL lexer and the fixed-pitch font (Courier New where installed).
void SetUpSqlEditor(QsciScintilla* editor, bool readOnly);

}  // namespace verrandel::ui
