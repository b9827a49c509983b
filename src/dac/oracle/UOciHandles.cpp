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

std::string OciErrorText(const TOciLibrary& lib, void* handle, ub4 handleType, sb4* code) {
    unsigned char buffer[3072 + 1] = {};
    sb4 errorCode = 0;
    sword rc = lib.ErrorGet(handle, 1, nullptr, &errorCode, buffer, sizeof(buffer) - 1, handleType);
    if (code != nullptr) {
        *code = errorCode;
    }
    if (rc != OCI_SUCCESS) {
        return {};
    }
    std::string text(reinterpret_cast<const char*>(buffer));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
        text.pop_back();
    }
    return text;
}

void TOciConnection::Check(sword status, const char* call) const {
    if (status == OCI_SUCCESS || status == OCI_SUCCESS_WITH_INFO) {
        return;
    }
    if (status == OCI_INVALID_HANDLE) {
        throw EDatabaseError(fmt::format("Oracle client call {} failed: invalid handle", call));
    }
    std::string text = OciErrorText(Lib(), Err(), OCI_HTYPE_ERROR);
    if (text.empty()) {
        text = fmt::format("Oracle client call {} failed with status {}", call, status);
    }
    throw EDatabaseError(text);
}

void TOciConnection::RequireOpen() const {
    if (!LoggedOn) {
        throw EDatabaseError("Oracle session is closed");
    }
}

}  // namespace verrandel::oci
