#include "dac/UDacProvider.h"

#include <mutex>

namespace verrandel {
namespace {

using TFactories =
    std::map<std::string, std::function<std::unique_ptr<IDacProvider>()>, TCaseInsensitiveLess>;

// Function-local so that registrars running during static initialisation find it constructed.
TFactories& Factories() {
    static TFactories factories;
    return factories;
}

std::mutex& FactoriesMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void RegisterDacProvider(const std::string& name, std::function<std::unique_ptr<IDacProvider>()> factory) {
    std::lock_guard lock(FactoriesMutex());
    Factories()[name] = std::move(factory);
}

std::unique_ptr<IDacProvider> CreateDacProvider(const std::string& name) {
    std::function<std::unique_ptr<IDacProvider>()> factory;
    {
        std::lock_guard lock(FactoriesMutex());
        auto it = Factories().find(name);
        if (it == Factories().end())
            throw EDatabaseError("Provider is not registered: " + name);
        factory = it->second;
    }
    return factory();
}

}  // namespace verrandel
