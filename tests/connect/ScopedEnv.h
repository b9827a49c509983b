#pragma once
// Sets an environment variable for the life of the object and restores the old value after.
#include <cstdlib>
#include <optional>
#include <string>

namespace verrandel::test {

class TScopedEnv {
public:
    TScopedEnv(const char* name, const std::optional<std::string>& value) : FName(name) {
        if (const char* old = std::getenv(name)) {
            FOld = old;
        }
        Set(value);
    }
    ~TScopedEnv() { Set(FOld); }
    TScopedEnv(const TScopedEnv&) = delete;
    TScopedEnv& operator=(const TScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(FName.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(FName.c_str());
        }
    }

    std::string FName;
    std::optional<std::string> FOld;
};

}  // namespace verrandel::test
