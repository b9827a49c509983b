#pragma once
// The "Oracle" database provider: sessions through Oracle's client library, loaded at run time.
#include <memory>
#include <string>

#include "dac/UDacProvider.h"

namespace verrandel {

class TOracleProvider : public IDacProvider {
public:
    std::string Name() const override { return "Oracle"; }
    // Server: a net service alias, "host:port:SID", Easy Connect "host:port/service" or a descriptor.
    // Options: "ConnectMode" ("cmNormal", "cmSysDBA", "cmSysOper"), "UseUnicode" (text columns are
    // described as wide types); "Direct" and "CharLength" are accepted and change nothing, because
    // the client library is always used and always exchanges UTF-8.
    // Throws EDatabaseError with the client's "ORA-nnnnn: ..." text, or the load error when the
    // client library is missing.
    std::unique_ptr<IDacSession> Connect(const TDacConnectParams& params) override;
};

// The catalog SQL of one metadata kind with the restrictions that apply, each bound by the name of
// its column (":TABLE_SCHEMA"). Empty SQL for a table type that the kind never has.
struct TOracleMetaDataQuery {
    std::string Sql;
    std::vector<std::pair<std::string, std::string>> Binds;  // name, value
    std::vector<std::string> Columns;                        // the kind's columns in select order
};
// Throws EDatabaseError "Unknown metadata kind: <kind>".
TOracleMetaDataQuery OracleMetaDataQuery(const std::string& kind, const TSpecificOptions& restrictions);

}  // namespace verrandel
