/*
 * TOciDouble opens the double's shared library and resolves each of its control functions by name
 * into a function-pointer member. It then calls Reset, so a fixture that holds one starts with no
 * tables, routes, injected failures or journal entries. VERRANDEL_OCI_LIBRARY is set to the same
 * path before loading, so the provider under test finds this file and the test steers the state
 * the provider uses. The public wrappers add defaults or turn a std::string into a pointer and a
 * length, while the raw pointers stay private. A library that will not load, or a missing symbol,
 * throws std::runtime_error from the constructor; the handle is closed in the destructor.
 */
#pragma once
// The test side of the client-library double: loads the same shared library the provider loads
// (VERRANDEL_OCI_LIBRARY points at it) and reaches its control functions.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace verrandel::test {

class TOciDouble {
public:
    TOciDouble() {
        // The third argument 1 overwrites any value already in the environment, so an outside
        // setting cannot send the provider to a different client library than the one steered
        // here.
        setenv("VERRANDEL_OCI_LIBRARY", VERRANDEL_OCI_DOUBLE, 1);
        FHandle = dlopen(VERRANDEL_OCI_DOUBLE, RTLD_NOW | RTLD_LOCAL);
        if (FHandle == nullptr) {
            throw std::runtime_error(std::string("cannot load the client-library double: ") + dlerror());
        }
        Resolve("OciDoubleReset", Reset);
        Resolve("OciDoubleSetLogon", SetLogon);
        Resolve("OciDoubleAddColumn", AddColumnRaw);
        Resolve("OciDoubleAddRow", AddRow);
        Resolve("OciDoubleSetCell", SetCellRaw);
        Resolve("OciDoubleRoute", Route);
        Resolve("OciDoubleFail", Fail);
        Resolve("OciDoubleRowCount", RowCount);
        Resolve("OciDoubleJournal", JournalRaw);
        Resolve("OciDoubleLiveHandles", LiveHandles);
        Resolve("OciDoubleCalls", Calls);
        Resolve("OciDoubleEnvironment", Environment);
        Resolve("OciDoubleListen", Listen);
        Resolve("OciDoubleTemporaryLobs", TemporaryLobs);
        Resolve("OciDoubleLiveTemporaryLobs", LiveTemporaryLobs);
        Resolve("OciDoubleCallsAfterLost", CallsAfterLost);
        // Reset runs only after all sixteen lookups have succeeded, so it always clears the state
        // of a fully resolved double.
        Reset();
    }
    ~TOciDouble() { dlclose(FHandle); }

    void AddColumn(const char* table, const char* name, int type, int size = 0, int precision = 0,
                   int scale = 0, int charsetForm = 1) {
        AddColumnRaw(table, name, type, size, precision, scale, charsetForm);
    }
    void SetCell(const char* table, int column, const std::string& value) {
        SetCellRaw(table, column, value.data(), long(value.size()));
    }
    // A null data pointer with length 0 marks the cell NULL, while SetCell with an empty string
    // passes a non-null pointer and stores an empty value.
    void SetNull(const char* table, int column) { SetCellRaw(table, column, nullptr, 0); }
    std::string Journal() const { return JournalRaw(); }

    void (*Reset)() = nullptr;
    void (*SetLogon)(const char*, const char*) = nullptr;
    void (*AddRow)(const char*) = nullptr;
    void (*Route)(const char*, const char*) = nullptr;
    void (*Fail)(const char*, const char*, int, const char*, long) = nullptr;
    long (*RowCount)(const char*, int) = nullptr;
    long (*LiveHandles)() = nullptr;
    long (*Calls)(const char*) = nullptr;
    const char* (*Environment)() = nullptr;
    void (*Listen)(const char*, const char*) = nullptr;
    void (*TemporaryLobs)(const char*) = nullptr;
    long (*LiveTemporaryLobs)() = nullptr;
    long (*CallsAfterLost)() = nullptr;

private:
    template <typename Fn>
    void Resolve(const char* name, Fn& fn) {
        // Fn is deduced from the member passed in, so the member's declaration alone decides the
        // signature the symbol is called with; a lookup that finds nothing throws and names the
        // symbol.
        fn = reinterpret_cast<Fn>(dlsym(FHandle, name));
        if (fn == nullptr) {
            throw std::runtime_error(std::string("double lacks ") + name);
        }
    }
    void* FHandle = nullptr;
    void (*AddColumnRaw)(const char*, const char*, int, int, int, int, int) = nullptr;
    void (*SetCellRaw)(const char*, int, const char*, long) = nullptr;
    const char* (*JournalRaw)() = nullptr;
};

}  // namespace verrandel::test
