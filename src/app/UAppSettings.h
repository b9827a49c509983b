#pragma once
// Process-wide settings: the optional configuration file "config.ini" (read once, never
// written) and the per-user launch-dialog switch. Any layer may include this header.
#include <filesystem>
#include <string>

namespace verrandel {

// Values of "config.ini" in the application-data folder "Verrandel".
struct TConfigSettings {
    static constexpr int kDefaultReadBuffer = 50;

    // [DBImport] DefaultFieldType: default column type of created tables, "" when none.
    std::string DefaultFieldType;
    // [DBRead] ReadBuffer, or [Unload] ReadBuffer when the former yields exactly 50; rows per
    // fetch before clamping (see ClampReadBuffer).
    int ReadBufferRows = kDefaultReadBuffer;
    // [Databases] SourceDBType / DestDBType: database types of the two sides.
    std::string SourceDBType = "Oracle";
    std::string DestDBType = "Mysql";
    // [DBWrite] WriteMethod: write method for Append/Replace into tables without binary large
    // objects ("loader", "batch_operate", ...); "" keeps the per-database choice.
    std::string WriteMethod;
    // [DBWrite] RaiseServerPacketLimit=1: every MySQL logon raises the server's GLOBAL
    // max_allowed_packet to 500 MiB (for every client of that server). Off by default.
    bool RaiseServerPacketLimit = false;
    // [DBWrite] LockWaitTimeout: seconds a MySQL session waits for a lock (the session's
    // lock_wait_timeout and innodb_lock_wait_timeout) before the statement fails.
    int LockWaitTimeout = 120;
    // [DBRead] NetWriteTimeout: seconds a MySQL server waits for the program to take the next
    // rows of a result it streams (the session's net_write_timeout), so that a slow target does
    // not cut the source.
    int NetWriteTimeout = 86400;
    // [Databases] ClientReadTimeout / ClientWriteTimeout: seconds the client waits for the server
    // to answer or to take data; 0: no limit (long sorts and index builds are legitimate).
    int ClientReadTimeout = 0;
    int ClientWriteTimeout = 0;

    // The values a file gives; defaults when it does not exist.
    static TConfigSettings ReadFromFile(const std::filesystem::path& fileName);
    // <application-data folder>/Verrandel/config.ini (the folder is created when missing).
    static std::filesystem::path DefaultFileName();
    // The values read from DefaultFileName() on first use (at process start); kept for the
    // process's life. Defaults when the folder cannot be created.
    static const TConfigSettings& Current();
};

// The fetch size a reader applies: 0 or less, or above 65,535, becomes 50.
int ClampReadBuffer(int rows);

// Shorthands for TConfigSettings::Current().
const std::string& DefaultFieldType();
int ReadBufferRows();

// The launch-dialog switch, stored inverted as "NotShowLaunch" ("-1"/"0") under
// "Software\Corbelix\Verrandel" in the settings store.
class TAppSettings {
public:
    static constexpr const char* kKey = "Software\\Corbelix\\Verrandel";
    static constexpr const char* kNotShowLaunch = "NotShowLaunch";

    static bool ShowLaunch();
    static void SetShowLaunch(bool value);
    // Reads the stored value (a missing value is created empty and counts as "show").
    static void LoadShowLaunch();
    // Writes "NotShowLaunch" as the numeric text of (not ShowLaunch).
    static void SaveShowLaunch();
};

}  // namespace verrandel
