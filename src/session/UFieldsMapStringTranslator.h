#pragma once
// The field-map text of one item of a many-to-many session: one entry per source column, in the
// source's column order, joined with "|"; each entry is five parts joined with ";":
//   taken (-1/0) ; source column ; destination field ; date/number format ; flag (-1/0)
// Untaken columns have empty destination and format parts and flag 0. NULLIF texts are not kept.
#include <string>

namespace verrandel {

class TSourceOptions;
class TDestOptions;

class TFieldsMapStringTranslator {
public:
    // Both not owned; either may be changed between calls.
    void SetSourceOptions(TSourceOptions* source) { FSource = source; }
    void SetDestOptions(TDestOptions* dest) { FDest = dest; }

    // The map of the current selection: the source's taken columns with the destination field
    // mapped to each (the k-th taken column goes to the k-th destination field; the destination
    // fields follow the order of ColumnIndexes).
    std::string ToText() const;

    // Replaces the source's column selection and the destination's field lists by the map.
    // Format and flag parts may be missing (no format, flag false). Throws EConvertError
    // "'<text>' is not a valid boolean value" for a taken or flag part that is no Boolean, so an
    // empty map text fails.
    void FromText(const std::string& text);

private:
    TSourceOptions* FSource = nullptr;
    TDestOptions* FDest = nullptr;
};

// The usual text-to-boolean rule; throws EConvertError "'<text>' is not a valid boolean value".
bool StrToBoolStrict(const std::string& text);

}  // namespace verrandel
