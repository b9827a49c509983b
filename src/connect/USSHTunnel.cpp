#include "connect/USSHTunnel.h"

#include <mutex>

namespace verrandel {
namespace {

struct TTunnelFactoryStore {
    std::mutex Mutex;
    TSSHTunnelFactory Factory;
};

TTunnelFactoryStore& Store() {
    static TTunnelFactoryStore store;
    return store;
}

}  // namespace

void SetSSHTunnelFactory(TSSHTunnelFactory factory) {
    std::lock_guard lock(Store().Mutex);
    Store().Factory = std::move(factory);
}

std::unique_ptr<TSSHTunnel> CreateSSHTunnel() {
    TSSHTunnelFactory factory;
    {
        std::lock_guard lock(Store().Mutex);
        factory = Store().Factory;
    }
    return factory ? factory() : nullptr;
}

}  // namespace verrandel
