/*
 * Converts between an item's column selection and its field-map text. ToText walks every source
 * column and finds the column's position in ColumnIndexes, pairing it with the destination field
 * at that same position. FromText clears both sides and rebuilds them from the taken entries only.
 */
#include "session/UFieldsMapStringTranslator.h"

#include <algorithm>
#include <vector>

#include "formats/UDateTime.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "session/UDataConvertModel.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"

namespace verrandel {

bool StrToBoolStrict(const std::string& text) {
    bool value = false;
    // Accepts whatever TryStrToBool accepts and turns any failure into EConvertError.
    if (!TryStrToBool(text, value))
        throw EConvertError("'" + text + "' is not a valid boolean value");
    return value;
}

std::string TFieldsMapStringTranslator::ToText() const {
    const std::vector<int>& taken = FSource->ColumnIndexes;
    std::string text;
    for (size_t i = 0; i < FSource->AllColumnNames.size(); ++i) {
        if (i > 0)
            text += '|';
        // The destination fields follow the taken columns in selection order.
        const auto found = std::find(taken.begin(), taken.end(), static_cast<int>(i));
        const bool isTaken = found != taken.end();
        std::string field;
        std::string format;
        bool flag = false;
        if (isTaken) {
            // Example: with ColumnIndexes {2,0}, column 0 sits at k=1, so it gets FieldName(1).
            const size_t k = static_cast<size_t>(found - taken.begin());
            // A taken column that has no destination field yet is still written as taken, with an
            // empty field and format and a false flag.
            if (k < FDest->FieldNames.size()) {
                field = FDest->FieldName(k);
                format = FDest->DateFormat(k);
                flag = FDest->IsFlagged(k);
            }
        }
        text += BoolToStr(isTaken) + ';' + FSource->AllColumnNames[i] + ';' + field + ';' + format + ';' +
                BoolToStr(flag);
    }
    return text;
}

void TFieldsMapStringTranslator::FromText(const std::string& text) {
    FSource->ColumnIndexes.clear();
    FSource->SelectedColumnNames.clear();
    FDest->ClearFields();
    const std::vector<std::string> entries = SplitNameList(text, '|');
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string> parts = SplitNameList(entries[i], ';');
        auto part = [&parts](size_t n) { return n < parts.size() ? parts[n] : std::string(); };
        // Untaken entries are skipped but still advance i, so ColumnIndexes keeps each column's
        // position in the full column list.
        if (!StrToBoolStrict(parts[0]))
            continue;
        TDestItemInfo info;
        info.Name = part(2);
        info.DateFormat = part(3);
        info.Flag = parts.size() > 4 && !parts[4].empty() && StrToBoolStrict(parts[4]);
        FSource->ColumnIndexes.push_back(static_cast<int>(i));
        FSource->SelectedColumnNames.push_back(part(1));
        // AddField applies AcceptsDateFormat; NullIf stays empty because the text has no part for
        // it.
        FDest->AddField(info);
    }
}

}  // namespace verrandel
