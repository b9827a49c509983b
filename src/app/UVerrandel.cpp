#include "app/UVerrandel.h"

#include "platform/UErrors.h"

namespace verrandel {

TVerrandel* TVerrandel::Instance() {
    if (GApplication == nullptr) {
        auto app = std::make_unique<TVerrandel>(ProcessArguments());
        TVerrandel* raw = app.get();
        AdoptInstance(std::move(app));
        try {
            raw->Initialize();
        } catch (...) {
            FreeInstance();
            throw;
        }
        return raw;
    }
    auto* app = dynamic_cast<TVerrandel*>(GApplication);
    if (app == nullptr) {
        throw EVerrandelError("TApp not create.");
    }
    return app;
}

}  // namespace verrandel
