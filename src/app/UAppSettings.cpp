/*
 * Reads config.ini into a process-wide TConfigSettings once, and keeps the launch-dialog switch in
 * two atomics. ReadFromFile starts from the struct's defaults and overwrites each field from its
 * key, clamping the timeouts. Current caches that result in a function-local static on first use,
 * and the free shorthands read through it. The switch is read from the settings store on the first
 * ShowLaunch call unless SetShowLaunch ran before, and SaveShowLaunch writes its inverse back.
 */
#include "app/UAppSettings.h"

#include <algorithm>

#include <atomic>
#include <system_error>

#include "app/ULog.h"
#include "platform/UIniFile.h"
#include "platform/USettingsStore.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

// Until GShowLaunchLoaded is set, GShowLaunch holds only the default. SetShowLaunch sets both, so
// a value set before the first read is never replaced by the stored one.
std::atomic<bool> GShowLaunch{true};
std::atomic<bool> GShowLaunchLoaded{false};

// Configuration values are read before application code runs.
[[maybe_unused]] const bool kConfigReady = (TConfigSettings::Current(), true);

}  // namespace

TConfigSettings TConfigSettings::ReadFromFile(const std::filesystem::path& fileName) {
    TConfigSettings settings;
    std::error_code ec;
    // The error_code overload makes an unreadable path count as missing instead of throwing, so
    // the defaults are returned.
    if (!std::filesystem::exists(fileName, ec)) {
        return settings;
    }
    const TIniFile ini(fileName);
    settings.DefaultFieldType = ini.ReadString("DBImport", "DefaultFieldType", "");
    settings.ReadBufferRows = ini.ReadInteger("DBRead", "ReadBuffer", kDefaultReadBuffer);
    // A [DBRead] value of exactly 50, whether written or defaulted, falls back to [Unload]. DBRead
    // 50 with Unload 200 gives 200; DBRead 300 gives 300.
    if (settings.ReadBufferRows == kDefaultReadBuffer) {
        settings.ReadBufferRows = ini.ReadInteger("Unload", "ReadBuffer", kDefaultReadBuffer);
    }
    settings.SourceDBType = ini.ReadString("Databases", "SourceDBType", settings.SourceDBType);
    settings.DestDBType = ini.ReadString("Databases", "DestDBType", settings.DestDBType);
    settings.WriteMethod = Trim(ini.ReadString("DBWrite", "WriteMethod", ""));
    settings.RaiseServerPacketLimit = ini.ReadInteger("DBWrite", "RaiseServerPacketLimit", 0) != 0;
    // Lock and net-write timeouts below 1 become 1: LockWaitTimeout=0 gives 1 second.
    settings.LockWaitTimeout =
        std::max(1, ini.ReadInteger("DBWrite", "LockWaitTimeout", settings.LockWaitTimeout));
    settings.NetWriteTimeout =
        std::max(1, ini.ReadInteger("DBRead", "NetWriteTimeout", settings.NetWriteTimeout));
    // Negative client timeouts become 0, the no-limit value.
    settings.ClientReadTimeout = std::max(0, ini.ReadInteger("Databases", "ClientReadTimeout", 0));
    settings.ClientWriteTimeout = std::max(0, ini.ReadInteger("Databases", "ClientWriteTimeout", 0));
    return settings;
}

std::filesystem::path TConfigSettings::DefaultFileName() {
    return std::filesystem::path(GetAppDataFolder("Verrandel")) / "config.ini";
}

const TConfigSettings& TConfigSettings::Current() {
    // A std::exception from DefaultFileName or from the read leaves Current returning defaults.
    // The static is initialised once even when threads race to it.
    static const TConfigSettings current = [] {
        try {
            return ReadFromFile(DefaultFileName());
        } catch (const std::exception&) {
            return TConfigSettings{};
        }
    }();
    return current;
}

int ClampReadBuffer(int rows) {
    // Example: 0 and 70000 both give 50; 1000 stays 1000.
    return rows <= 0 || rows > 65535 ? TConfigSettings::kDefaultReadBuffer : rows;
}

const std::string& DefaultFieldType() {
    return TConfigSettings::Current().DefaultFieldType;
}

int ReadBufferRows() {
    return TConfigSettings::Current().ReadBufferRows;
}

bool TAppSettings::ShowLaunch() {
    if (!GShowLaunchLoaded.load()) {
        LoadShowLaunch();
    }
    return GShowLaunch.load();
}

void TAppSettings::SetShowLaunch(bool value) {
    GShowLaunch.store(value);
    GShowLaunchLoaded.store(true);
}

void TAppSettings::LoadShowLaunch() {
    // A stored true value hides the dialog; an empty or unreadable one takes the default false and
    // shows it.
    SetShowLaunch(!StrToBoolDef(RegReadString(kKey, kNotShowLaunch), false));
}

void TAppSettings::SaveShowLaunch() {
    RegWriteString(kKey, kNotShowLaunch, BoolToStr(!ShowLaunch()));
}

}  // namespace verrandel
