#include "connect/UOracleDBLogonOption.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <utility>

#include "app/UAppSettings.h"
#include "dac/UUniConnection.h"
#include "dac/oracle/UOciLibrary.h"
#include "dac/oracle/UOracleConnectString.h"
#include "platform/UErrors.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrUtils.h"
#include "platform/USystemInfo.h"
#include "platform/UTextFile.h"

namespace verrandel {
namespace {

const TClassRegistrar<TOracleDBLogonOption> registrar("UOracleDBLogonOption.TOracleDBLogonOption");

// The settings kept under their own names in the settings store and in session files.
constexpr std::pair<const char*, std::string TOracleDBLogonOption::*> kStoredFields[] = {
    {"Username", &TOracleDBLogonOption::Username}, {"Protocol", &TOracleDBLogonOption::Protocol},
    {"Server", &TOracleDBLogonOption::Server},     {"Port", &TOracleDBLogonOption::Port},
    {"Database", &TOracleDBLogonOption::Database}, {"Mode", &TOracleDBLogonOption::Mode},
};

// The long name's value in lower case, else the short name's value as it stands.
std::string LowerLongParam(const TCmdLineParams& params, const char* longName, const char* shortName) {
    const std::string value = CmdParamValue(params, longName);
    return value.empty() ? CmdParamValue(params, shortName) : LowerCase(value);
}

bool FileExists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The tokens of tnsnames.ora text: identifiers, numbers and single symbols; blanks and "#"
// comments are skipped.
struct TTnsToken {
    enum TKind { tkIdentifier, tkNumber, tkSymbol } Kind = tkSymbol;
    std::string Text;
};

class TTnsLexer {
public:
    explicit TTnsLexer(const std::string& text) : FText(text) {}

    bool Next(TTnsToken& token) {
        for (;;) {
            while (FPos < FText.size() && static_cast<unsigned char>(FText[FPos]) <= ' ') {
                ++FPos;
            }
            if (FPos < FText.size() && FText[FPos] == '#') {
                while (FPos < FText.size() && FText[FPos] != '\n') {
                    ++FPos;
                }
                continue;
            }
            break;
        }
        if (FPos >= FText.size()) {
            return false;
        }
        const auto isWord = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$';
        };
        const char first = FText[FPos];
        const size_t start = FPos;
        if (std::isdigit(static_cast<unsigned char>(first)) != 0) {
            while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos])) != 0) {
                ++FPos;
            }
            token.Kind = TTnsToken::tkNumber;
        } else if (std::isalpha(static_cast<unsigned char>(first)) != 0 || first == '_') {
            while (FPos < FText.size() && isWord(FText[FPos])) {
                ++FPos;
            }
            token.Kind = TTnsToken::tkIdentifier;
        } else {
            ++FPos;
            token.Kind = TTnsToken::tkSymbol;
        }
        token.Text = FText.substr(start, FPos - start);
        return true;
    }

private:
    const std::string& FText;
    size_t FPos = 0;
};

}  // namespace

bool TOracleDBLogonOption::IsValid() {
    ErrorMessage.clear();
    if (Username.empty()) {
        ErrorMessage = "Please enter Username.";
    } else if (Password.empty()) {
        ErrorMessage = "Please enter Password.";
    } else if (Database.empty()) {
        ErrorMessage = "Please enter Database.";
    }
    return ErrorMessage.empty();
}

void TOracleDBLogonOption::LoadFromParams(const TCmdLineParams& params) {
    Username = CmdParamValue(params, "oracle_username", "username");
    Password = CmdParamRawValue(params, "oracle_password", "password");
    if (Password.empty()) {
        Password = EnvironmentValue(kPasswordEnvironmentVariable);
    }
    const std::string database = CmdParamValue(params, "oracle_database", "database");
    if (SplitOracleServerText(database).size() == 3 && database.find_first_of("/()") == std::string::npos) {
        SetDatabaseText(database);
    } else {
        Protocol = kOciConnect;
        Server.clear();
        Port.clear();
        Database = database;
    }
    Mode = LowerLongParam(params, "oracle_mode", "mode");
    UseUnicode = LowerLongParam(params, "oracle_unicode", "unicode");
    if (UseUnicode.empty()) {
        UseUnicode = "False";
    }
}

std::string TOracleDBLogonOption::GetCmdLineParams() const {
    return CmdParamText("oracle_username", Username) + CmdParamText("oracle_password", Password) +
           CmdParamText("oracle_database", GetDatabaseText()) + CmdParamText("oracle_mode", Mode) +
           CmdParamText("oracle_unicode", UseUnicode);
}

std::string TOracleDBLogonOption::GetDatabaseText() const {
    if (Protocol == kOciConnect) {
        return Database;
    }
    return Server + ":" + Port + ":" + Database;
}

void TOracleDBLogonOption::SetDatabaseText(const std::string& text) {
    Server.clear();
    Port.clear();
    Database.clear();
    if (text.find(':') == std::string::npos) {
        Protocol = kOciConnect;
        Database = text;
        return;
    }
    const std::vector<std::string> parts = SplitOracleServerText(text);
    if (parts.size() < 3) {
        throw EVerrandelError("Invalid Oracle database \"" + text + "\": expected server:port:SID");
    }
    Protocol = kTcpIpConnect;
    Server = parts[0];
    Port = parts[1];
    Database = parts[2];
}

namespace {

// config.ini's [Oracle] CallTimeout: seconds a call to the server may take before it is
// interrupted and the connection given up; "" (none) by default.
std::string ConfiguredCallTimeout() {
    static const std::string seconds = [] {
        try {
            return Trim(TIniFile(TConfigSettings::DefaultFileName()).ReadString("Oracle", "CallTimeout", ""));
        } catch (const std::exception&) {
            return std::string();
        }
    }();
    return seconds;
}

}  // namespace

void TOracleDBLogonOption::ApplyToConnection(TUniConnection& connection) const {
    connection.Username = Username;
    connection.Password = Password;
    connection.Server = std::count(Database.begin(), Database.end(), ':') < 2 ? GetDatabaseText() : Database;
    if (std::count(connection.Server.begin(), connection.Server.end(), ':') > 1) {
        connection.SpecificOptions["Direct"] = "True";
    } else {
        connection.SpecificOptions.erase("Direct");
    }
    connection.SpecificOptions["UseUnicode"] = UseUnicode;
    connection.SpecificOptions["CharLength"] = LowerCase(UseUnicode) == "true" ? "0" : "1";
    const std::string mode = LowerCase(Mode);
    connection.SpecificOptions["ConnectMode"] =
        mode == "sysdba" ? "cmSysDBA" : (mode == "sysoper" ? "cmSysOper" : "cmNormal");
    if (const std::string timeout = ConfiguredCallTimeout(); !timeout.empty()) {
        connection.SpecificOptions["CallTimeout"] = timeout;
    }
}

void TOracleDBLogonOption::LoadFromConnection(const TUniConnection& connection) {
    Username = connection.Username;
    Password = connection.Password;
    SetDatabaseText(connection.Server);
    const auto option = [&](const char* name) {
        const auto it = connection.SpecificOptions.find(name);
        return it == connection.SpecificOptions.end() ? std::string() : it->second;
    };
    const std::string mode = option("ConnectMode");
    Mode = mode == "cmSysDBA" ? "sysdba" : (mode == "cmSysOper" ? "sysoper" : "normal");
    UseUnicode = option("UseUnicode");
}

void TOracleDBLogonOption::ReadFromRegistry(const TSettingsStore& store, const std::string& key) {
    TDBLogonOption::ReadFromRegistry(store, key);
    for (const auto& [name, field] : kStoredFields) {
        (this->*field).clear();
        store.ReadString(key, name, this->*field);
    }
}

void TOracleDBLogonOption::WriteToRegistry(TSettingsStore& store, const std::string& key) const {
    TDBLogonOption::WriteToRegistry(store, key);
    for (const auto& [name, field] : kStoredFields) {
        store.WriteString(key, name, this->*field);
    }
}

void TOracleDBLogonOption::ReadFromIni(const TIniFile& ini, const std::string& section) {
    TDBLogonOption::ReadFromIni(ini, section);
    Username = ini.ReadString(section, "Username", "");
    Protocol = ini.ReadString(section, "Protocol", "");
    Server = ini.ReadString(section, "Server", "");
    Port = ini.ReadString(section, "Port", "1521");
    Database = ini.ReadString(section, "Database", "");
    Mode = ini.ReadString(section, "Mode", "");
}

void TOracleDBLogonOption::WriteToIni(TIniFile& ini, const std::string& section) const {
    TDBLogonOption::WriteToIni(ini, section);
    for (const auto& [name, field] : kStoredFields) {
        ini.WriteString(section, name, this->*field);
    }
}

std::string GetOracleHome() {
    if (std::string home = EnvironmentValue("ORACLE_HOME"); !home.empty()) {
        return home;
    }
    const std::vector<std::string> folders = oci::DefaultInstantClientFolders();
    return folders.empty() ? std::string() : folders.front();
}

std::string GetTnsAdmin() {
    return EnvironmentValue("TNS_ADMIN");
}

void GetTnsAliases(std::vector<std::string>& items) {
    const std::string tnsAdmin = GetTnsAdmin();
    const std::string home = GetOracleHome();
    std::vector<std::filesystem::path> candidates;
    if (!tnsAdmin.empty()) {
        candidates.push_back(std::filesystem::path(tnsAdmin) / "tnsnames.ora");
    }
    if ((candidates.empty() || !FileExists(candidates.front())) && home.empty()) {
        return;
    }
    if (!home.empty()) {
        candidates.push_back(std::filesystem::path(home) / "network" / "admin" / "tnsnames.ora");
        candidates.push_back(std::filesystem::path(home) / "net80" / "admin" / "tnsnames.ora");
    }
    std::string text;
    for (const auto& candidate : candidates) {
        if (FileExists(candidate)) {
            try {
                text = ReadTextFile(candidate);
            } catch (const EFileError&) {
            }
            break;
        }
    }
    items = ParseTnsAliases(text);
}

std::vector<std::string> ParseTnsAliases(const std::string& text) {
    std::string kept;
    for (const std::string& line : SplitLines(text)) {
        if (!StartsText("#", Trim(line))) {
            kept += line;
            kept += '\n';
        }
    }
    std::vector<std::string> aliases;
    TTnsLexer lexer(kept);
    TTnsToken token;
    std::string previous;
    std::string alias;
    int depth = 0;
    while (lexer.Next(token)) {
        const bool namePart = token.Kind != TTnsToken::tkSymbol || token.Text == "-";
        if (depth == 0 && namePart) {
            if (previous != ".") {
                alias += token.Text;
            } else if (UpperCase(token.Text) != "WORLD") {
                alias += "." + token.Text;
            }
        }
        if (token.Text == "(") {
            ++depth;
        } else if (token.Text == ")") {
            --depth;
        } else if (token.Text == "=" && depth == 0) {
            if (!alias.empty()) {
                aliases.push_back(alias);
            }
            alias.clear();
        }
        previous = token.Text;
    }
    return aliases;
}

}  // namespace verrandel
