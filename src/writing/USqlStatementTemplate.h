#pragma once
// A statement with one slot per column value, split once from the statement text. Rows are
// assembled by column position: a value is never searched for or rewritten after it has been
// placed, so a value holding placeholder text, or a column named like the prefix of another,
// cannot change the statement.
#include <string>
#include <string_view>
#include <vector>

namespace verrandel {

// The text a column contributes to one row: either the literal inside the column's value
// expression (for example inside str_to_date(...)), or a literal that replaces the whole
// expression (null for an empty date, sysdate).
struct TColumnLiteral {
    std::string Text;
    bool WholeExpression = false;
};

class TSqlStatementTemplate {
public:
    // Marker placed where column i's value expression stands while the statement is built; the
    // statement text is then split at the markers. Column names must not contain kMarker.
    static constexpr char kMarker = '\x1F';
    static std::string Slot(size_t column);

    TSqlStatementTemplate() = default;
    // statementWithSlots: the statement with Slot(i) in place of each value expression.
    // Throws EVerrandelError when a slot names no column.
    TSqlStatementTemplate(std::string_view statementWithSlots, std::vector<std::string> expressionHeads,
                          std::vector<std::string> expressionTails);

    bool IsEmpty() const { return FPieces.empty(); }
    size_t ColumnCount() const { return FHeads.size(); }
    // The statement with every slot given its column's expression around the column's text
    // (":" + parameter name for a bound statement).
    std::string Render(const std::vector<std::string>& innerTexts) const;
    // The statement with the row's literals; literals.size() must equal ColumnCount().
    std::string Render(const std::vector<TColumnLiteral>& literals) const;
    void RenderTo(const std::vector<TColumnLiteral>& literals, std::string& out) const;

private:
    struct TPiece {
        std::string Text;  // literal statement text before the slot
        int Column = -1;   // -1: text only (the tail)
    };
    std::vector<TPiece> FPieces;
    std::vector<std::string> FHeads;  // expression text before the value, per column
    std::vector<std::string> FTails;  // expression text after the value, per column
};

}  // namespace verrandel
