#pragma once
// An owning pointer whose deleter is chosen where the object is made. A class can then own an
// object of a type it only forward-declares: the type need not be complete where the owner is
// destroyed. Make one with MakeOwned<T>(args...) where T is complete.
#include <memory>
#include <utility>

namespace verrandel {

template <class T>
struct TOwnedDeleter {
    void (*Delete)(T*) = nullptr;
    void operator()(T* object) const {
        if (Delete != nullptr) {
            Delete(object);
        }
    }
};

template <class T>
using TOwned = std::unique_ptr<T, TOwnedDeleter<T>>;

// Owns a new Derived (complete here) as a TOwned<Base>.
template <class Base, class Derived = Base, class... Args>
TOwned<Base> MakeOwned(Args&&... args) {
    std::unique_ptr<Derived> object = std::make_unique<Derived>(std::forward<Args>(args)...);
    return TOwned<Base>(object.release(), TOwnedDeleter<Base>{[](Base* p) {
                            std::default_delete<Derived>()(static_cast<Derived*>(p));
                        }});
}

}  // namespace verrandel
