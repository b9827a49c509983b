// Stand-ins for the shared access-layer functions until their implementation is merged; remove
// this file then.
#include <algorithm>
#include <cctype>
#include <map>

#include "dac/UDacProvider.h"

namespace verrandel {

// Compares characters after tolower, casting to unsigned char first because tolower is undefined
// for negative char values. So "Oracle" and "ORACLE" are the same key.
bool TCaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
}

// at throws std::out_of_range for an index at or past the size set by SetArraySize.
TDacValue& TDacParam::Element(size_t index) {
    return FValues.at(index);
}
const TDacValue& TDacParam::Element(size_t index) const {
    return FValues.at(index);
}
void TDacParam::SetArraySize(size_t n) {
    FValues.resize(n);
}

namespace {
// A function-local static, so the map is built on first use, even when providers register during
// static initialisation of other files.
std::map<std::string, std::function<std::unique_ptr<IDacProvider>()>, TCaseInsensitiveLess>& Registry() {
    static std::map<std::string, std::function<std::unique_ptr<IDacProvider>()>, TCaseInsensitiveLess> r;
    return r;
}
}  // namespace

void RegisterDacProvider(const std::string& name, std::function<std::unique_ptr<IDacProvider>()> factory) {
    // A name equal to an earlier one, in any letter case, replaces that one's factory.
    Registry()[name] = std::move(factory);
}

// Each call runs the factory again and returns a new provider. An unknown name throws
// EDatabaseError.
std::unique_ptr<IDacProvider> CreateDacProvider(const std::string& name) {
    auto it = Registry().find(name);
    if (it == Registry().end()) {
        throw EDatabaseError("Provider is not registered: " + name);
    }
    return it->second();
}

}  // namespace verrandel
