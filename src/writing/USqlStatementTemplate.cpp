/*
 * Splits a statement text holding column slots into pieces once, then renders each row by walking
 * the pieces in order and putting each column's expression head, value text and tail into its
 * slot. Values are only appended, never searched, so text inside a value cannot open a new slot.
 */
#include "writing/USqlStatementTemplate.h"

#include <charconv>

#include "platform/UErrors.h"

namespace verrandel {

// A slot is the marker, the column index in decimal and the marker again; column 3 gives marker,
// "3", marker.
std::string TSqlStatementTemplate::Slot(size_t column) {
    return std::string(1, kMarker) + std::to_string(column) + std::string(1, kMarker);
}

TSqlStatementTemplate::TSqlStatementTemplate(std::string_view statementWithSlots,
                                             std::vector<std::string> expressionHeads,
                                             std::vector<std::string> expressionTails)
    : FHeads(std::move(expressionHeads)), FTails(std::move(expressionTails)) {
    std::string text;
    size_t pos = 0;
    while (pos < statementWithSlots.size()) {
        const size_t open = statementWithSlots.find(kMarker, pos);
        if (open == std::string_view::npos) {
            text.append(statementWithSlots.substr(pos));
            break;
        }
        const size_t close = statementWithSlots.find(kMarker, open + 1);
        size_t column = 0;
        const char* first = statementWithSlots.data() + open + 1;
        const char* last = statementWithSlots.data() + (close == std::string_view::npos ? open + 1 : close);
        const auto parsed = std::from_chars(first, last, column);
        // Fails on an unclosed marker, an empty or non-digit index, or an index at or past the
        // number of expression heads.
        if (close == std::string_view::npos || parsed.ptr != last || first == last || column >= FHeads.size())
            throw EVerrandelError("Statement template has a damaged column slot");
        text.append(statementWithSlots.substr(pos, open - pos));
        // Each piece keeps the text before its slot; for "(" Slot(0) "," Slot(1) ")" the pieces
        // are ("(",0), (",",1) and the tail (")",-1).
        FPieces.push_back({std::move(text), static_cast<int>(column)});
        text.clear();
        pos = close + 1;
    }
    FPieces.push_back({std::move(text), -1});
}

std::string TSqlStatementTemplate::Render(const std::vector<std::string>& innerTexts) const {
    std::string out;
    for (const TPiece& piece : FPieces) {
        out += piece.Text;
        if (piece.Column >= 0) {
            const auto c = static_cast<size_t>(piece.Column);
            out += FHeads[c];
            out += innerTexts.at(c);
            out += FTails[c];
        }
    }
    return out;
}

// Appends to out without clearing it, so a caller can reuse one buffer across rows.
void TSqlStatementTemplate::RenderTo(const std::vector<TColumnLiteral>& literals, std::string& out) const {
    for (const TPiece& piece : FPieces) {
        out += piece.Text;
        if (piece.Column < 0)
            continue;
        const auto c = static_cast<size_t>(piece.Column);
        const TColumnLiteral& literal = literals.at(c);
        // A whole-expression literal, such as null for an empty date, drops the column's head and
        // tail.
        if (literal.WholeExpression) {
            out += literal.Text;
        } else {
            out += FHeads[c];
            out += literal.Text;
            out += FTails[c];
        }
    }
}

std::string TSqlStatementTemplate::Render(const std::vector<TColumnLiteral>& literals) const {
    std::string out;
    RenderTo(literals, out);
    return out;
}

}  // namespace verrandel
