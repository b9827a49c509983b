#pragma once
// The target database as the destination options reach it: through GDestDBObjectFactory
// (connection, dictionary) and GDestConvertObjectFactory (writers).
#include <string>

namespace verrandel {

class TDBObjectFactory;
class TDBConvertObjectFactory;

// The target side's factory; throws EVerrandelError "<operation>: no target database" when the
// store is empty or has no dictionary.
TDBObjectFactory& RequireTargetDB(const std::string& operation);
// The target side's writer factory; throws EVerrandelError "<operation>: no target database
// writers" when the store is empty or has no connection.
TDBConvertObjectFactory& RequireTargetWriters(const std::string& operation);
// Whether the target connection is open.
bool TargetConnected();
// The target connection's default schema; "" when it is not connected or cannot tell.
std::string ConnectedTargetDefaultSchema();
// The display name of the target connection; "" without one.
std::string TargetDisplayName();

}  // namespace verrandel
