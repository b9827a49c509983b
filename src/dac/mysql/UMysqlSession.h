#pragma once
// The MySQL provider's session: one MariaDB Connector/C connection. Internal; the provider is
// reached through CreateDacProvider("MySQL").
#include <memory>

#include "dac/UDacProvider.h"
#include "dac/mysql/UMysqlHandles.h"

namespace verrandel::mysqlprov {

class TMysqlSession : public IDacSession {
public:
    explicit TMysqlSession(std::shared_ptr<TMysqlConnection> connection)
        : FConnection(std::move(connection)) {}
    ~TMysqlSession() override { Close(); }

    void Close() override { FConnection->Close(); }
    bool Ping() override;
    std::string ServerVersion() override;
    std::string Placeholder(const std::string&, size_t) const override { return "?"; }
    std::unique_ptr<IDacStatement> CreateStatement(const std::string& sql) override;
    int64_t ExecuteDirect(const std::string& sql) override { return RunDirect(*FConnection, sql); }
    void StartTransaction() override;
    void Commit() override;
    void Rollback() override;
    bool InTransaction() const override;
    int64_t LastWarningCount() const override;
    int64_t BulkLoad(const std::string& qualifiedTable, const std::vector<TDacLoadColumn>& columns,
                     const TRowSource& rows) override;
    std::string CurrentSchema() override;
    std::vector<TSpecificOptions> MetaData(const std::string& kind,
                                           const TSpecificOptions& restrictions) override;

private:
    std::shared_ptr<TMysqlConnection> FConnection;
};

// Serves LOAD DATA LOCAL INFILE from the connection's feed only (installed at connect).
void InstallInfileHandler(TMysqlConnection& connection);

}  // namespace verrandel::mysqlprov
