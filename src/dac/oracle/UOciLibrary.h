#pragma once
// Oracle's client library (libclntsh.so), loaded at run time so that the program builds, starts
// and serves MySQL without it. The library is searched in this order: the environment variable
// VERRANDEL_OCI_LIBRARY (a file, or a folder holding it), the loader's own search
// (LD_LIBRARY_PATH, ldconfig), $ORACLE_HOME/lib, then the usual Instant Client folders.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dac/oracle/UOciApi.h"

namespace verrandel::oci {

// One place to try: a path (absolute, or a bare file name for the loader's search) and where the
// attempt comes from, for the error text.
struct TOciLoadCandidate {
    std::string Path;
    std::string Origin;
};

using TEnvLookup = std::function<std::string(const char* name)>;

// The candidates in search order. env reads an environment variable ("" when unset);
// instantClientFolders lists folders that may hold an Instant Client.
std::vector<TOciLoadCandidate> OciLoadPlan(const TEnvLookup& env,
                                           const std::vector<std::string>& instantClientFolders);
// Existing folders of /usr/lib/oracle/*/client64/lib and /opt/oracle/instantclient*, sorted
// newest name first.
std::vector<std::string> DefaultInstantClientFolders();

// The entry points of a loaded client library. Never unloaded: handles made by it may live until
// the process ends.
class TOciLibrary {
public:
    // Loads the first candidate that opens and exports the entry points the provider uses. A
    // candidate given by its path has the libraries of its folder that it depends on
    // (libclntshcore, libnnz, ...) loaded first by their paths with global symbols, as Instant
    // Client needs. Throws EDatabaseError naming every attempt, a dependency the loader could
    // not find, and how to install Instant Client.
    static std::unique_ptr<TOciLibrary> Load(const std::vector<TOciLoadCandidate>& plan);

    std::string Path;  // the file that was loaded
    int ClientMajorVersion = 0;

    FnEnvNlsCreate EnvNlsCreate = nullptr;
    FnHandleAlloc HandleAlloc = nullptr;
    FnHandleFree HandleFree = nullptr;
    FnDescriptorAlloc DescriptorAlloc = nullptr;
    FnDescriptorFree DescriptorFree = nullptr;
    FnAttrGet AttrGet = nullptr;
    FnAttrSet AttrSet = nullptr;
    FnParamGet ParamGet = nullptr;
    FnErrorGet ErrorGet = nullptr;
    FnServerAttach ServerAttach = nullptr;
    FnServerDetach ServerDetach = nullptr;
    FnSessionBegin SessionBegin = nullptr;
    FnSessionEnd SessionEnd = nullptr;
    FnStmtPrepare2 StmtPrepare2 = nullptr;
    FnStmtRelease StmtRelease = nullptr;
    FnStmtExecute StmtExecute = nullptr;
    FnStmtFetch2 StmtFetch2 = nullptr;
    FnDefineByPos2 DefineByPos2 = nullptr;
    FnBindByName2 BindByName2 = nullptr;
    FnTransCommit TransCommit = nullptr;
    FnTransRollback TransRollback = nullptr;
    FnPing Ping = nullptr;
    FnServerVersion ServerVersion = nullptr;
    FnLobRead2 LobRead2 = nullptr;
    FnLobGetLength2 LobGetLength2 = nullptr;
    FnLobFileOpen LobFileOpen = nullptr;
    FnLobFileClose LobFileClose = nullptr;
    FnLobIsTemporary LobIsTemporary = nullptr;
    FnLobFreeTemporary LobFreeTemporary = nullptr;
    FnBreak Break = nullptr;

private:
    TOciLibrary() = default;
};

// The process-wide library, loaded on first use (the first Oracle logon) with the default plan.
// When loading fails the error is thrown and the next logon tries again, with the environment as
// it is then: a client installed while the program runs is found without a restart.
const TOciLibrary& OciLibrary();

}  // namespace verrandel::oci
