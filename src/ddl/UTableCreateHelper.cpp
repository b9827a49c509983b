#include "ddl/UTableCreateHelper.h"

#include "dac/UClassRegistry.h"
#include "ddl/UDdlLog.h"
#include "ddl/UNameValueWalk.h"
#include "metadata/UDBHelper.h"

namespace verrandel {

std::string NameValueText(const TNameValueList& list) {
    std::string text;
    ForEachEntry(list, [&](const std::string& name, const std::string& value) {
        text += name + "=" + value + "\r\n";
    });
    return text;
}

void TTableCreateHelper::ConvertFieldTypes(const TNameValueList& columnKinds, const std::string& destType) {
    FFieldKindTypeMap.SetDBType(destType);
    ddl_log::Debug("Source DB Type: Query");
    ddl_log::Debug(NameValueText(columnKinds));
    FTypedColumns.Clear();
    ForEachEntry(columnKinds, [&](const std::string& column, const std::string& kind) {
        FTypedColumns.SetValue(column, FFieldKindTypeMap.GetTypeName(kind));
    });
    CreateByDBType<TDBHelper>(destType, "DBHelper", "TDBHelper")->AdjustFieldTypes(FTypedColumns);
    ddl_log::Debug("Dest DB Type: " + destType);
    ddl_log::Debug(NameValueText(FTypedColumns));
}

}  // namespace verrandel
