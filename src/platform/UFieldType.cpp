/*
 * Maps the TFieldType enumeration to and from its enumerator names, and sorts types into date,
 * number, blob and memo classes. Name lookups go through one table indexed by ordinal, so the
 * table and the enumeration must list the types in the same order.
 */
#include "platform/UFieldType.h"

#include <array>

#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// Index i holds the name of the enumerator with ordinal i; std::array sized by kFieldTypeCount
// rejects a list longer than the enumeration at compile time.
constexpr std::array<std::string_view, kFieldTypeCount> kNames = {
    "ftUnknown", "ftString", "ftSmallint", "ftInteger", "ftWord", "ftBoolean", "ftFloat",
    "ftCurrency", "ftBCD", "ftDate", "ftTime", "ftDateTime", "ftBytes", "ftVarBytes",
    "ftAutoInc", "ftBlob", "ftMemo", "ftGraphic", "ftFmtMemo", "ftParadoxOle", "ftDBaseOle",
    "ftTypedBinary", "ftCursor", "ftFixedChar", "ftWideString", "ftLargeint", "ftADT",
    "ftArray", "ftReference", "ftDataSet", "ftOraBlob", "ftOraClob", "ftVariant",
    "ftInterface", "ftIDispatch", "ftGuid", "ftTimeStamp", "ftFMTBcd", "ftFixedWideChar",
    "ftWideMemo", "ftOraTimeStamp", "ftOraInterval", "ftLongWord", "ftShortint", "ftByte",
    "ftExtended", "ftConnection", "ftParams", "ftStream", "ftTimeStampOffset", "ftObject",
    "ftSingle"};

}  // namespace

std::string_view FieldTypeName(TFieldType type) {
    const int ordinal = static_cast<int>(type);
    // Guards casts from stored integers: an ordinal of -1 or kFieldTypeCount yields an empty view
    // instead of reading past the table.
    if (ordinal < 0 || ordinal >= kFieldTypeCount) return {};
    return kNames[ordinal];
}

TFieldType FieldTypeFromName(std::string_view name) {
    // A linear scan without regard to case, so "FTSTRING" gives ftString.
    for (int i = 0; i < kFieldTypeCount; ++i) {
        if (SameText(kNames[i], name)) return static_cast<TFieldType>(i);
    }
    // Also the result for the name "ftUnknown" itself, so callers cannot tell an unknown name from
    // that one.
    return TFieldType::ftUnknown;
}

bool IsDateFieldType(TFieldType type) {
    using enum TFieldType;
    return type == ftDate || type == ftTime || type == ftDateTime || type == ftTimeStamp ||
           type == ftTimeStampOffset;
}

// Exact decimals (ftFMTBcd) count as numbers wherever a value is converted.
bool IsNumberFieldType(TFieldType type) {
    using enum TFieldType;
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftFloat ||
           type == ftCurrency || type == ftBCD || type == ftAutoInc || type == ftLargeint ||
           type == ftShortint || type == ftFMTBcd;
}

bool IsBlobFieldType(TFieldType type) {
    using enum TFieldType;
    return type == ftVarBytes || type == ftBlob || type == ftGraphic || type == ftOraBlob;
}

bool IsMemoFieldType(TFieldType type) {
    using enum TFieldType;
    return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

// ftBlob and ftMemo both count here, while ftBytes falls in neither class.
bool IsLobFieldType(TFieldType type) { return IsBlobFieldType(type) || IsMemoFieldType(type); }

}  // namespace verrandel
