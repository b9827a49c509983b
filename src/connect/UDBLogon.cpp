#include "connect/UDBLogon.h"

#include "app/ULog.h"
#include "connect/UDBLogonOption.h"
#include "connect/UDBObjectFactory.h"
#include "connect/USSHTunnel.h"
#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"
#include "metadata/UDBHelper.h"
#include "platform/UErrors.h"

namespace verrandel {
namespace {

// Closes a session before new settings are applied; a session that fails to close is gone.
void CloseQuietly(TUniConnection& connection) {
    try {
        connection.Disconnect();
    } catch (const std::exception&) {
    }
}

}  // namespace

TDBLogon::TDBLogon(const std::string& dbType)
    : FDBType(dbType),
      FTunnel(CreateSSHTunnel()),
      FLogonOption(TDBObjectFactory::CreateDBLogonOption(dbType)),
      FConnection(TDBObjectFactory::CreateConnection(dbType)),
      FMessageHandler(ShowErrorReport) {
    FLogonOption->AttachConnection(*FConnection);
}

TDBLogon::~TDBLogon() {
    FLogonOption.reset();
    if (FTunnel) {
        try {
            FTunnel->Close();
        } catch (const std::exception&) {
        }
        FTunnel.reset();
    }
    FConnection.reset();
}

bool TDBLogon::LogonByIniFile(const std::string& fileName, const std::string& section) {
    CloseQuietly(*FConnection);
    FLogonOption->LoadFromIniFile(fileName, section);
    FLogonOption->ApplyToConnectionAndTunnel(*FConnection, FTunnel.get());
    if (FLogonOption->UseSSH) {
        try {
            if (!FTunnel) {
                throw EVerrandelError(kSSHTunnelNotAvailable);
            }
            FTunnel->DestPort = FConnection->Port;
            FTunnel->Open();
            FConnection->Server = "127.0.0.1";
            FConnection->Port = FTunnel->LocalPort;
        } catch (const std::exception& e) {
            throw EVerrandelError("Can not via ini login database " + FConnection->Database +
                                  ". At SSH connect: " + e.what());
        }
    }
    try {
        FConnection->Connect();
    } catch (const std::exception& e) {
        throw EVerrandelError("Can not via ini login database " + FConnection->Database + ". " + e.what());
    }
    const bool connected = FConnection->Connected();
    FLogonOption->AfterConnect(*FConnection);
    return connected;
}

bool TDBLogon::LogonByParams(const TCmdLineParams& params) {
    CloseQuietly(*FConnection);
    FLogonOption->LoadFromParams(params);
    FLogonOption->ApplyToConnectionAndTunnel(*FConnection, FTunnel.get());
    try {
        FConnection->Connect();
    } catch (const std::exception& e) {
        throw EVerrandelError("Can not via cmd login database " + FConnection->Database + ". " + e.what());
    }
    const bool connected = FConnection->Connected();
    FLogonOption->AfterConnect(*FConnection);
    return connected;
}

bool TDBLogon::EnsureConnected() {
    try {
        std::string testSql;
        {
            const std::unique_ptr<TDBHelper> helper =
                TDBObjectFactory::CreateDBHelper(FConnection->ProviderName);
            testSql = helper->GetTestSql();
        }
        bool alive = false;
        if (testSql.empty()) {
            alive = FConnection->Connected();
        } else {
            try {
                TUniQuery probe(FConnection.get());
                probe.SetSql(testSql);
                probe.Open();
                alive = true;
            } catch (const std::exception&) {
                alive = false;
            }
        }
        if (alive) {
            return true;
        }
        // A session whose server is gone still counts as open: drop it before opening again.
        CloseQuietly(*FConnection);
        FConnection->Connect();
    } catch (const std::exception& e) {
        if (FMessageHandler) {
            FMessageHandler(e.what());
        }
    }
    return FConnection->Connected();
}

void TDBLogon::Disconnect() {
    FConnection->Disconnect();
    if (FTunnel) {
        FTunnel->Close();
    }
}

std::string TDBLogon::GetConnectionName() const {
    return FLogonOption->GetConnectionName(*FConnection);
}

}  // namespace verrandel
