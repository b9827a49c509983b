#pragma once
// RAII owners of client-library handles and the shared state of one Oracle session.
// Threading: one session and its statements are used from one thread at a time; only a cancel
// (OCIBreak) comes from another thread.
#include <atomic>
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

// The texts of every error record of a handle ("ORA-nnnnn: message", one a line, without trailing
// blanks); code receives the first record's number. deadCode, when given, receives the first
// record number that means the connection is gone (0 when none does).
std::string OciErrorText(const TOciLibrary& lib, void* handle, ub4 handleType, sb4* code = nullptr,
                         sb4* deadCode = nullptr);
// Error numbers after which the session cannot be used again: the server or the network is gone,
// the session was killed, or a call time-out interrupted the exchange.
bool IsConnectionLostCode(sb4 code);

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
    // The connection is gone (lost network, killed session, call time-out): nothing more is sent.
    // Atomic: a cancel from another thread reads it.
    std::atomic<bool> Dead{false};
    // A cancel arrived (from any thread): fetches of results fail until a statement runs again.
    std::atomic<bool> CancelRequested{false};
    ub4 CallTimeoutMs = 0;

    const TOciLibrary& Lib() const { return Environment->Lib(); }
    OCIError* Err() const { return Error.As<OCIError>(); }
    OCISvcCtx* Svc() const { return Service.As<OCISvcCtx>(); }
    OCIEnv* Env() const { return Environment->Env(); }
    // Throws EDatabaseError with every error record's text unless status is a success. An error
    // that means the connection is gone marks the connection dead and says so in the text.
    void Check(sword status, const char* call);
    // Throws EDatabaseError "Oracle session is closed" when the session has ended, or the
    // connection-lost text when it is dead.
    void RequireOpen() const;
};

}  // namespace verrandel::oci
