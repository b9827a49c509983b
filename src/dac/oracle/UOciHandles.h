#pragma once
// RAII owners of client-library handles and the shared state of one Oracle session.
// Threading: one session and its statements are used from one thread at a time.
#include <memory>
#include <string>

#include "dac/oracle/UOciLibrary.h"

namespace verrandel::oci {

// Owns a handle from OCIHandleAlloc (freed with OCIHandleFree) or a descriptor from
// OCIDescriptorAlloc (freed with OCIDescriptorFree).
class TOciHandle {
public:
    enum class TKind { Handle, Descriptor };
    TOciHandle() = default;
    TOciHandle(const TOciLibrary* lib, void* p, ub4 type, TKind kind = TKind::Handle)
        : FLib(lib), FPtr(p), FType(type), FKind(kind) {}
    ~TOciHandle() { Reset(); }
    TOciHandle(TOciHandle&& other) noexcept { *this = std::move(other); }
    TOciHandle& operator=(TOciHandle&& other) noexcept;
    TOciHandle(const TOciHandle&) = delete;
    TOciHandle& operator=(const TOciHandle&) = delete;

    void Reset();
    void* Get() const { return FPtr; }
    template <typename T>
    T* As() const {
        return static_cast<T*>(FPtr);
    }

private:
    const TOciLibrary* FLib = nullptr;
    void* FPtr = nullptr;
    ub4 FType = 0;
    TKind FKind = TKind::Handle;
};

// The one client environment of the process (UTF-8 for CHAR and NCHAR data), made on first use.
class TOciEnvironment {
public:
    static std::shared_ptr<TOciEnvironment> Instance();
    ~TOciEnvironment();
    const TOciLibrary& Lib() const { return *FLib; }
    OCIEnv* Env() const { return FEnv; }

private:
    TOciEnvironment() = default;
    const TOciLibrary* FLib = nullptr;
    OCIEnv* FEnv = nullptr;
};

// The text of the first error record of a handle: "ORA-nnnnn: message" without trailing blanks.
std::string OciErrorText(const TOciLibrary& lib, void* handle, ub4 handleType, sb4* code = nullptr);

// Handles shared by a session and its statements. Statements keep it alive; Open is false after
// the session ended.
struct TOciConnection {
    std::shared_ptr<TOciEnvironment> Environment;
    TOciHandle Error;
    TOciHandle Server;
    TOciHandle Service;
    TOciHandle Session;
    bool Attached = false;
    bool LoggedOn = false;
    bool InTransaction = false;
    bool UseUnicode = false;

    const TOciLibrary& Lib() const { return Environment->Lib(); }
    OCIError* Err() const { return Error.As<OCIError>(); }
    OCISvcCtx* Svc() const { return Service.As<OCISvcCtx>(); }
    OCIEnv* Env() const { return Environment->Env(); }
    // Throws EDatabaseError with the error record's text unless status is a success.
    void Check(sword status, const char* call) const;
    // Throws EDatabaseError "Oracle session is closed" when the session has ended.
    void RequireOpen() const;
};

}  // namespace verrandel::oci
