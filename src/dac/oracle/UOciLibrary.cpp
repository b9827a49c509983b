/*
 * Finds and opens the Oracle client library at run time. OciLoadPlan lists candidate paths from
 * the environment, the loader's own search, ORACLE_HOME and Instant Client folders.
 * TOciLibrary::Load walks that list in order: for each candidate it preloads the client's folder
 * siblings, opens the client, resolves every entry point into the TOciLibrary fields and checks
 * the client release, and it collects one line per failed attempt for the final error. OciLibrary
 * keeps the first successful load for the whole process behind a mutex.
 */
#include "dac/oracle/UOciLibrary.h"

#include <dlfcn.h>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>
#include <system_error>

#include "platform/UErrors.h"
#include "platform/USystemInfo.h"

namespace verrandel::oci {

namespace {

// Unversioned name first (a symlink in every Instant Client folder), then the versioned files of
// the supported releases.
const char* const kLibraryNames[] = {"libclntsh.so", "libclntsh.so.23.1", "libclntsh.so.21.1",
                                     "libclntsh.so.19.1"};

std::string JoinPath(const std::string& folder, const std::string& name) {
    return (std::filesystem::path(folder) / name).string();
}

// The error_code form makes a missing or unreadable path simply false instead of throwing.
bool IsFolder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

// Looks up one symbol into a typed function pointer. On failure it appends the name to missing as
// a comma list, so two gaps give "OCIPing, OCIBreak". Load ignores the returned flag and checks
// missing once, after all lookups.
template <typename Fn>
bool Resolve(void* handle, const char* name, Fn& target, std::string& missing) {
    target = reinterpret_cast<Fn>(dlsym(handle, name));
    if (target == nullptr) {
        missing += missing.empty() ? name : fmt::format(", {}", name);
    }
    return target != nullptr;
}

// Libraries of an Instant Client folder that libclntsh.so needs, in the order they depend on each
// other (libnnz needs libclntshcore). Loaded first by their full paths with global symbols, so
// that the client's own dependencies are found without LD_LIBRARY_PATH.
const char* const kSiblingPrefixes[] = {"libclntshcore.so", "libnnz", "libons.so", "libmql1.so",
                                        "libipc1.so"};

// Each prefix is matched against the folder listing in sorted order, so libclntshcore is loaded
// before libnnz, which needs it. A file matches when it starts with the prefix and contains ".so"
// anywhere, so versioned files such as libclntshcore.so.19.1 match too, and several versions in
// one folder are all opened. A folder that cannot be listed sets ec and yields no files.
void LoadSiblings(const std::string& clientPath) {
    const std::filesystem::path folder = std::filesystem::path(clientPath).parent_path();
    std::error_code ec;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        files.push_back(entry.path().filename().string());
    }
    std::sort(files.begin(), files.end());
    for (const char* prefix : kSiblingPrefixes) {
        for (const std::string& file : files) {
            if (file.starts_with(prefix) && file.find(".so") != std::string::npos) {
                // Never closed, like the client itself. A sibling that does not load leaves its
                // name in the client's own load error.
                dlopen((folder / file).string().c_str(), RTLD_NOW | RTLD_GLOBAL);
            }
        }
    }
}

// The library named in a loader message "libX.so.1: cannot open shared object file: ...".
std::string MissingDependency(const std::string& loaderText, const std::string& path) {
    // Takes the text between the last ": " before the "cannot open" phrase and that phrase:
    // "/ic/libclntsh.so: libaio.so.1: cannot open shared object file: No such file" gives
    // libaio.so.1. With no earlier ": ", the name starts at 0. So "libclntsh.so: cannot open ..."
    // gives libclntsh.so, which equals the path and yields "", because the client itself is
    // missing, not a dependency.
    const size_t end = loaderText.find(": cannot open shared object file");
    if (end == std::string::npos) {
        return {};
    }
    const size_t begin = loaderText.rfind(": ", end == 0 ? 0 : end - 1);
    const std::string name = loaderText.substr(begin == std::string::npos ? 0 : begin + 2,
                                               end - (begin == std::string::npos ? 0 : begin + 2));
    return name == path ? std::string() : name;
}

}  // namespace

// Builds the list without touching the loader, and duplicates are kept. Example:
// VERRANDEL_OCI_LIBRARY=/ic (a folder), ORACLE_HOME=/oh and one Instant Client folder /f give the
// 4 names in /ic, the 4 bare names, /oh/lib/libclntsh.so, then the 4 names in /f: 13 candidates.
std::vector<TOciLoadCandidate> OciLoadPlan(const TEnvLookup& env,
                                           const std::vector<std::string>& instantClientFolders) {
    std::vector<TOciLoadCandidate> plan;
    const std::string explicitPath = env("VERRANDEL_OCI_LIBRARY");
    if (!explicitPath.empty()) {
        // A folder expands to every known file name in it. Anything else, even a path that does
        // not exist, is taken as the file itself and is later reported as not found.
        if (IsFolder(explicitPath)) {
            for (const char* name : kLibraryNames) {
                plan.push_back({JoinPath(explicitPath, name), "VERRANDEL_OCI_LIBRARY"});
            }
        } else {
            plan.push_back({explicitPath, "VERRANDEL_OCI_LIBRARY"});
        }
    }
    // Bare names contain no "/", so dlopen looks them up through LD_LIBRARY_PATH and the ldconfig
    // cache.
    for (const char* name : kLibraryNames) {
        plan.push_back({name, "library search path (LD_LIBRARY_PATH, ldconfig)"});
    }
    const std::string oracleHome = env("ORACLE_HOME");
    if (!oracleHome.empty()) {
        // Only the unversioned name is tried under ORACLE_HOME.
        plan.push_back({JoinPath(JoinPath(oracleHome, "lib"), kLibraryNames[0]), "$ORACLE_HOME/lib"});
    }
    for (const std::string& folder : instantClientFolders) {
        for (const char* name : kLibraryNames) {
            plan.push_back({JoinPath(folder, name), "Instant Client folder"});
        }
    }
    return plan;
}

std::vector<std::string> DefaultInstantClientFolders() {
    std::vector<std::string> folders;
    std::error_code ec;
    // The error_code overload yields no entries when the folder is missing, so an absent
    // /usr/lib/oracle or /opt/oracle adds nothing.
    for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/oracle", ec)) {
        const auto lib = entry.path() / "client64" / "lib";
        if (IsFolder(lib.string())) {
            folders.push_back(lib.string());
        }
    }
    // Cleared so that the second listing starts without the first one's error.
    ec.clear();
    for (const auto& entry : std::filesystem::directory_iterator("/opt/oracle", ec)) {
        if (entry.path().filename().string().starts_with("instantclient") &&
            IsFolder(entry.path().string())) {
            folders.push_back(entry.path().string());
        }
    }
    // Plain text order, descending: instantclient_23_1 comes before instantclient_19_3, and every
    // /usr/lib/oracle folder comes before any /opt/oracle folder because "u" sorts after "o".
    std::sort(folders.begin(), folders.end(), std::greater<>());
    return folders;
}

std::unique_ptr<TOciLibrary> TOciLibrary::Load(const std::vector<TOciLoadCandidate>& plan) {
    std::string tried;
    for (const TOciLoadCandidate& candidate : plan) {
        // A path that names a missing file is reported without asking the loader.
        if (candidate.Path.find('/') != std::string::npos) {
            std::error_code ec;
            if (!std::filesystem::exists(candidate.Path, ec)) {
                tried += fmt::format("\n  {} ({}): file not found", candidate.Path, candidate.Origin);
                continue;
            }
        }
        // Only a candidate given with a path has a folder whose siblings can be preloaded; a bare
        // name relies on the loader's search for its dependencies.
        if (candidate.Path.find('/') != std::string::npos) {
            LoadSiblings(candidate.Path);
        }
        // Clears any earlier loader message, so that dlerror after a failed dlopen reports this
        // attempt.
        dlerror();
        // RTLD_LOCAL keeps the client's symbols out of the global namespace. RTLD_NOW makes an
        // unresolved symbol fail here rather than at a later call.
        void* handle = dlopen(candidate.Path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            const char* why = dlerror();
            const std::string text = why ? why : "not loaded";
            tried += fmt::format("\n  {} ({}): {}", candidate.Path, candidate.Origin, text);
            // When the loader names another library, a hint on how to provide it follows the
            // attempt's line.
            if (const std::string missing = MissingDependency(text, candidate.Path); !missing.empty()) {
                tried += fmt::format(
                    "\n    The client needs {}, which is neither in its folder nor on the library search "
                    "path: install it (libaio comes with the distribution), or add its folder to "
                    "LD_LIBRARY_PATH or register it with ldconfig.",
                    missing);
            }
            continue;
        }
        // The constructor is private, so only Load creates instances.
        std::unique_ptr<TOciLibrary> lib(new TOciLibrary());
        lib->Path = candidate.Path;
        std::string missing;
        // The version function is needed only for the release check below and is not kept on the
        // library object.
        FnClientVersion clientVersion = nullptr;
        Resolve(handle, "OCIClientVersion", clientVersion, missing);
        Resolve(handle, "OCIEnvNlsCreate", lib->EnvNlsCreate, missing);
        Resolve(handle, "OCIHandleAlloc", lib->HandleAlloc, missing);
        Resolve(handle, "OCIHandleFree", lib->HandleFree, missing);
        Resolve(handle, "OCIDescriptorAlloc", lib->DescriptorAlloc, missing);
        Resolve(handle, "OCIDescriptorFree", lib->DescriptorFree, missing);
        Resolve(handle, "OCIAttrGet", lib->AttrGet, missing);
        Resolve(handle, "OCIAttrSet", lib->AttrSet, missing);
        Resolve(handle, "OCIParamGet", lib->ParamGet, missing);
        Resolve(handle, "OCIErrorGet", lib->ErrorGet, missing);
        Resolve(handle, "OCIServerAttach", lib->ServerAttach, missing);
        Resolve(handle, "OCIServerDetach", lib->ServerDetach, missing);
        Resolve(handle, "OCISessionBegin", lib->SessionBegin, missing);
        Resolve(handle, "OCISessionEnd", lib->SessionEnd, missing);
        Resolve(handle, "OCIStmtPrepare2", lib->StmtPrepare2, missing);
        Resolve(handle, "OCIStmtRelease", lib->StmtRelease, missing);
        Resolve(handle, "OCIStmtExecute", lib->StmtExecute, missing);
        Resolve(handle, "OCIStmtFetch2", lib->StmtFetch2, missing);
        Resolve(handle, "OCIDefineByPos2", lib->DefineByPos2, missing);
        Resolve(handle, "OCIBindByName2", lib->BindByName2, missing);
        Resolve(handle, "OCITransCommit", lib->TransCommit, missing);
        Resolve(handle, "OCITransRollback", lib->TransRollback, missing);
        Resolve(handle, "OCIPing", lib->Ping, missing);
        Resolve(handle, "OCIServerVersion", lib->ServerVersion, missing);
        Resolve(handle, "OCILobRead2", lib->LobRead2, missing);
        Resolve(handle, "OCILobGetLength2", lib->LobGetLength2, missing);
        Resolve(handle, "OCILobFileOpen", lib->LobFileOpen, missing);
        Resolve(handle, "OCILobFileClose", lib->LobFileClose, missing);
        Resolve(handle, "OCILobIsTemporary", lib->LobIsTemporary, missing);
        Resolve(handle, "OCILobFreeTemporary", lib->LobFreeTemporary, missing);
        Resolve(handle, "OCIBreak", lib->Break, missing);
        // Any missing entry point rejects the candidate and unloads it, and the next candidate is
        // tried.
        if (!missing.empty()) {
            tried +=
                fmt::format("\n  {} ({}): not an Oracle client library of release 19 or later (missing {})",
                            candidate.Path, candidate.Origin, missing);
            dlclose(handle);
            continue;
        }
        // Only the major release is compared: 18 is refused, and 19 or later passes.
        sword major = 0, minor = 0, update = 0, patch = 0, port = 0;
        clientVersion(&major, &minor, &update, &patch, &port);
        if (major < 19) {
            tried += fmt::format("\n  {} ({}): client release {} is older than 19", candidate.Path,
                                 candidate.Origin, major);
            dlclose(handle);
            continue;
        }
        lib->ClientMajorVersion = major;
        using FnThreadProcessInit = void (*)();
        // Optional: called only when the library exports it, and its absence does not reject the
        // client.
        if (auto init = reinterpret_cast<FnThreadProcessInit>(dlsym(handle, "OCIThreadProcessInit"))) {
            init();
        }
        // The handle is never closed from here on, so the library stays loaded for the life of the
        // process.
        return lib;
    }
    // Reached only when every candidate failed or the plan was empty; an empty plan reads "Tried:
    // nothing".
    throw EDatabaseError(fmt::format(
        "Oracle client library (libclntsh.so) could not be loaded. Tried:{}\n"
        "Install Oracle Instant Client 19 or later (the Basic or Basic Light package and the libaio "
        "package of your distribution), put its folder on LD_LIBRARY_PATH or register it with ldconfig "
        "before starting Verrandel, or set VERRANDEL_OCI_LIBRARY to the full path of libclntsh.so.\n"
        "On Linux both protocols, \"OCI Connect\" and \"TCP/IP Connect\", need the Oracle client library.",
        tried.empty() ? " nothing" : tried));
}

// The mutex makes concurrent first logons load only once. The holder is heap-allocated and never
// deleted, so no static destructor unloads the library. A Load that throws leaves the holder
// empty, and the next call builds a fresh plan from the current environment.
const TOciLibrary& OciLibrary() {
    static std::mutex mutex;
    // Kept until the process ends, past static destruction: handles may still be freed then.
    static auto* library = new std::unique_ptr<TOciLibrary>();
    std::lock_guard lock(mutex);
    if (!*library) {
        *library = TOciLibrary::Load(OciLoadPlan(EnvironmentValue, DefaultInstantClientFolders()));
    }
    return **library;
}

}  // namespace verrandel::oci
