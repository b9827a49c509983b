#include "dac/oracle/UOciHandles.h"

#include <fmt/format.h>

#include <mutex>

#include "platform/UErrors.h"

namespace verrandel::oci {

TOciHandle& TOciHandle::operator=(TOciHandle&& other) noexcept {
    if (this != &other) {
        Reset();
        FLib = other.FLib;
        FPtr = other.FPtr;
        FType = other.FType;
        FKind = other.FKind;
        other.FPtr = nullptr;
    }
    return *this;
}

void TOciHandle::Reset() {
    if (FPtr != nullptr && FLib != nullptr) {
        if (FKind == TKind::Handle) {
            FLib->HandleFree(FPtr, FType);
        } else {
            FLib->DescriptorFree(FPtr, FType);
        }
    }
    FPtr = nullptr;
}

std::shared_ptr<TOciEnvironment> TOciEnvironment::Instance() {
    static std::mutex mutex;
    // One environment for the life of the process; it is never freed, so that no exit-time
    // destructor calls into a client library that may already have shut down.
    static auto* holder = new std::shared_ptr<TOciEnvironment>();
    std::shared_ptr<TOciEnvironment>& instance = *holder;
    std::lock_guard lock(mutex);
    if (instance) {
        return instance;
    }
    const TOciLibrary& lib = OciLibrary();
    std::shared_ptr<TOciEnvironment> env(new TOciEnvironment());
    env->FLib = &lib;
    sword rc = lib.EnvNlsCreate(&env->FEnv, OCI_THREADED | OCI_OBJECT, nullptr, nullptr, nullptr, nullptr, 0,
                                nullptr, OCI_AL32UTF8, OCI_AL32UTF8);
    if (rc != OCI_SUCCESS && rc != OCI_SUCCESS_WITH_INFO) {
        std::string text = env->FEnv ? OciErrorText(lib, env->FEnv, OCI_HTYPE_ENV) : std::string();
        if (env->FEnv != nullptr) {
            lib.HandleFree(env->FEnv, OCI_HTYPE_ENV);
            env->FEnv = nullptr;
        }
        throw EDatabaseError(
            text.empty() ? fmt::format("Oracle client environment could not be created (status {})", rc)
                         : text);
    }
    instance = env;
    return instance;
}

TOciEnvironment::~TOciEnvironment() {
    if (FEnv != nullptr) {
        FLib->HandleFree(FEnv, OCI_HTYPE_ENV);
    }
}

std::string OciErrorText(const TOciLibrary& lib, void* handle, ub4 handleType, sb4* code, sb4* deadCode) {
    std::string all;
    if (code != nullptr) {
        *code = 0;
    }
    if (deadCode != nullptr) {
        *deadCode = 0;
    }
    // A PL/SQL error comes with the lines of its stack, a network error with its cause: each is
    // a record of its own.
    for (ub4 record = 1; record <= 32; ++record) {
        unsigned char buffer[3072 + 1] = {};
        sb4 errorCode = 0;
        if (lib.ErrorGet(handle, record, nullptr, &errorCode, buffer, sizeof(buffer) - 1, handleType) !=
            OCI_SUCCESS) {
            break;
        }
        if (record == 1 && code != nullptr) {
            *code = errorCode;
        }
        if (deadCode != nullptr && *deadCode == 0 && IsConnectionLostCode(errorCode)) {
            *deadCode = errorCode;
        }
        std::string text(reinterpret_cast<const char*>(buffer));
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
            text.pop_back();
        }
        if (!text.empty()) {
            all += (all.empty() ? "" : "\n") + text;
        }
    }
    return all;
}

bool IsConnectionLostCode(sb4 code) {
    switch (code) {
        case 22:
        case 28:
        case 31:
        case 45:
        case 378:
        case 602:
        case 603:
        case 609:
        case 1012:
        case 1041:
        case 1043:
        case 1089:
        case 1092:
        case 2396:
        case 3113:
        case 3114:
        case 3122:
        case 3135:
        case 3136:
        case 3156:
        case 12153:
        case 12161:
        case 12537:
        case 12547:
        case 12570:
        case 12583:
        case 27146:
        case 28511:
        case 56600:
            return true;
        default:
            return false;
    }
}

void TOciConnection::Check(sword status, const char* call) {
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) {
        return;
    }
    if (status == OCI_INVALID_HANDLE) {
        throw EDatabaseError(fmt::format("Oracle client call {} failed: invalid handle", call));
    }
    sb4 deadCode = 0;
    std::string text = OciErrorText(Lib(), Err(), OCI_HTYPE_ERROR, nullptr, &deadCode);
    if (text.empty()) {
        text = fmt::format("Oracle client call {} failed with status {}", call, status);
    }
    if (deadCode != 0) {
        Dead = true;
        InTransaction = false;
        if (deadCode == 3136 || deadCode == 3156 || deadCode == 12161) {
            throw EDatabaseError(fmt::format(
                "Oracle call timed out after {} ms and the connection was given up; log on again:\n{}",
                CallTimeoutMs, text));
        }
        throw EDatabaseError("Oracle connection lost; log on again:\n" + text);
    }
    throw EDatabaseError(text);
}

void TOciConnection::RequireOpen() const {
    if (Dead) {
        throw EDatabaseError("Oracle connection lost; log on again");
    }
    if (!LoggedOn) {
        throw EDatabaseError("Oracle session is closed");
    }
}

}  // namespace verrandel::oci
