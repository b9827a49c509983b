#pragma once
// Values, parameters and column descriptions shared by every database provider.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/UErrors.h"
#include "platform/UFieldType.h"

namespace verrandel {

// Provider option names compared without regard to case ("UseUnicode", "Direct", "CharLength",
// "ConnectMode", "FetchAll", ...). Values are text as the options were set.
struct TCaseInsensitiveLess {
    bool operator()(std::string_view a, std::string_view b) const;
};
using TSpecificOptions = std::map<std::string, std::string, TCaseInsensitiveLess>;

// A calendar date and time as the database holds it, without any time-zone arithmetic.
struct TDacDateTime {
    int Year = 0, Month = 0, Day = 0;
    int Hour = 0, Minute = 0, Second = 0;
    uint32_t Nanosecond = 0;            // fraction of the second in nanoseconds
    bool HasTimeZone = false;
    int TzHour = 0, TzMinute = 0;       // offset from UTC; both negative west of UTC
};

// One value bound to a statement parameter.
struct TDacValue {
    enum class TKind { Null, Text, Integer, Float, Boolean, Bytes, DateTime };
    TKind Kind = TKind::Null;
    std::string Text;                   // Text (UTF-8) and Bytes (raw) payloads
    int64_t Integer = 0;
    double Float = 0.0;
    bool Boolean = false;
    TDacDateTime DateTime;

    static TDacValue Null() { return {}; }
    static TDacValue FromText(std::string_view text);
    static TDacValue FromInteger(int64_t value);
    static TDacValue FromFloat(double value);
    static TDacValue FromBoolean(bool value);
    static TDacValue FromBytes(std::string_view bytes);
    static TDacValue FromDateTime(const TDacDateTime& value);
    bool IsNull() const { return Kind == TKind::Null; }
};

// A named statement parameter. A plain execution uses element 0; an array execution of N rows
// uses elements 0..N-1. DataType is the field type the value is bound as (ftString, ftInteger,
// ftFloat, ftBoolean, ftBlob, ftMemo, ftWideMemo, ftOraClob, ftOraBlob, ftDateTime, ...).
class TDacParam {
public:
    explicit TDacParam(std::string name) : FName(std::move(name)) {}
    const std::string& Name() const { return FName; }

    TFieldType DataType = TFieldType::ftUnknown;

    void Clear();                                   // one NULL element, DataType unchanged
    void SetNull(TFieldType type);                  // element 0
    void SetText(std::string_view text, TFieldType type = TFieldType::ftString);
    void SetInteger(int64_t value);
    void SetFloat(double value);
    void SetBoolean(bool value);
    void SetBytes(std::string_view bytes, TFieldType type = TFieldType::ftBlob);
    void SetDateTime(const TDacDateTime& value, TFieldType type = TFieldType::ftDateTime);

    // Array binding: resizes to n elements (new ones NULL) and sets one element.
    void SetArraySize(size_t n);
    size_t ArraySize() const { return FValues.size(); }
    TDacValue& Element(size_t index);
    const TDacValue& Element(size_t index) const;
    const TDacValue& Value() const { return Element(0); }

private:
    std::string FName;
    std::vector<TDacValue> FValues{TDacValue{}};
};

// The named parameters of a statement in order of first appearance.
class TDacParams {
public:
    // Rebuilds the list from the names found in the SQL text; parameters whose names stay keep
    // their values.
    void Assign(const std::vector<std::string>& names);
    size_t Count() const { return FParams.size(); }
    TDacParam& operator[](size_t i) { return FParams[i]; }
    const TDacParam& operator[](size_t i) const { return FParams[i]; }
    // Case-insensitive; nullptr when absent.
    TDacParam* FindParam(std::string_view name);
    // Throws EDatabaseError "Parameter '<name>' not found" when absent.
    TDacParam& ParamByName(std::string_view name);
    void Clear() { FParams.clear(); }

private:
    std::vector<TDacParam> FParams;
};

// One column of a result set as the provider describes it.
struct TDacColumn {
    std::string Name;
    TFieldType FieldType = TFieldType::ftUnknown;
    std::string DatabaseType;    // the server's type text, e.g. "VARCHAR2(100)", "int(11)"
    int Size = 0;                // characters for text, bytes for binary, 0 when not applicable
    int Precision = 0;
    int Scale = 0;
    bool Nullable = true;
};

// A column value of the current row as the provider delivers it. Text and bytes views stay valid
// until the next call that moves or closes the result.
struct TDacFieldView {
    bool IsNull = true;
    // Text form for text, numbers (C locale: "." decimal separator) and large text objects;
    // the raw bytes for binary columns.
    std::string_view Data;
    // Set for date and time columns (ftDate, ftTime, ftDateTime, ftTimeStamp, ftTimeStampOffset).
    TDacDateTime DateTime;
};

}  // namespace verrandel
