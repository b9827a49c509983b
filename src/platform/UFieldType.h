#pragma once
// Field types carried by every column and value. The ordinal order is fixed: stored settings
// and the type maps rely on it.
#include <string_view>

namespace verrandel {

enum class TFieldType : int {
    ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat, ftCurrency, ftBCD,
    ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob, ftMemo, ftGraphic,
    ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor, ftFixedChar, ftWideString,
    ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob, ftOraClob, ftVariant,
    ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd, ftFixedWideChar, ftWideMemo,
    ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte, ftExtended, ftConnection,
    ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle
};

inline constexpr int kFieldTypeCount = static_cast<int>(TFieldType::ftSingle) + 1;

// The enumeration name ("ftString"); "" for a value outside the enumeration.
std::string_view FieldTypeName(TFieldType type);

// The classes the data path groups field types into.
bool IsDateFieldType(TFieldType type);    // ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset
// ftSmallint, ftInteger, ftWord, ftFloat, ftCurrency, ftBCD, ftAutoInc, ftLargeint, ftShortint,
// ftFMTBcd
bool IsNumberFieldType(TFieldType type);
bool IsBlobFieldType(TFieldType type);    // ftVarBytes, ftBlob, ftGraphic, ftOraBlob
bool IsMemoFieldType(TFieldType type);    // ftMemo, ftFmtMemo, ftOraClob, ftWideMemo
bool IsLobFieldType(TFieldType type);     // either of the two above

// The type whose name matches without regard to case; ftUnknown when none does.
TFieldType FieldTypeFromName(std::string_view name);

}  // namespace verrandel
