#include "reading/UDBConvertObjectFactory.h"

#include "app/UAppSettings.h"
#include "dac/UUniConnection.h"
#include "platform/UErrors.h"
#include "reading/UUniDBReader.h"

namespace verrandel {

std::string TDBConvertObjectFactory::GetDBTypeName() const {
    return FConnection == nullptr ? std::string() : NormalizeDBType(FConnection->ProviderName);
}

TUniConnection* TDBConvertObjectFactory::RequireConnection() const {
    if (FConnection == nullptr) {
        throw EVerrandelError("TDBConvertObjectFactory: no connection is set");
    }
    return FConnection;
}

std::unique_ptr<TDBReader> TDBConvertObjectFactory::CreateDataReader() const {
    auto reader = std::make_unique<TUniDBReader>();
    reader->SetConnection(RequireConnection());
    reader->SetFetchRows(ClampReadBuffer(ReadBufferRows()));
    return reader;
}

std::unique_ptr<TDateFormatParser> TDBConvertObjectFactory::CreateDateFormatParser(
    const std::string& dbTypeName) {
    if (dbTypeName.empty()) {
        return std::make_unique<TDateFormatParser>();
    }
    return CreateByDBType<TDateFormatParser>(dbTypeName, "DateFormatParser", "TDateFormatParser");
}

}  // namespace verrandel
