#include "session/USessionObjectFactoryClasses.h"

#include "platform/UErrors.h"
#include "session/UDestSetOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/UItemMapOptions.h"
#include "session/UNToNItemMapOptions.h"
#include "session/USessionObjectFactory.h"
#include "session/USourceSetOptions.h"

namespace verrandel {
namespace {

// The registry gives the base class; the set objects need the derived one.
template <class T>
std::unique_ptr<T> Downcast(std::unique_ptr<TDataConvertModel> object, const char* requiredClass) {
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        object.release();
        return std::unique_ptr<T>(typed);
    }
    ThrowCastError("TDataConvertModel", requiredClass, object->ClassName());
}

}  // namespace

std::unique_ptr<TSourceSetOptions> New1ItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                                            const std::string& kind) {
    return std::make_unique<T1ItemSourceSetOptions>(kind, factory.NewSourceOptions(kind));
}

std::unique_ptr<TSourceSetOptions> NewNItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                                            const std::string& itemKind,
                                                            const std::string& setType) {
    return std::make_unique<TNItemSourceSetOptions>(
        itemKind, factory.NewSourceOptions(itemKind), setType,
        Downcast<TSourceSetChoiceOptions>(factory.NewSourceSetChoiceOptions(itemKind),
                                          "TSourceSetChoiceOptions"));
}

std::unique_ptr<TDestSetOptions> New1ItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                                        const std::string& kind) {
    return std::make_unique<T1ItemDestSetOptions>(kind, factory.NewDestOptions(kind));
}

std::unique_ptr<TDestSetOptions> NewNItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                                        const std::string& itemKind) {
    return std::make_unique<TNItemDestSetOptions>(
        itemKind, factory.NewDestOptions(itemKind),
        Downcast<TDestSetContainOptions>(factory.NewDestSetContainOptions(itemKind),
                                         "TDestSetContainOptions"));
}

std::unique_ptr<TItemMapOptions> New1To1ItemMapOptions() {
    return std::make_unique<T1To1ItemMapOptions>();
}

std::unique_ptr<TItemMapOptions> NewNTo1ItemMapOptions() {
    return std::make_unique<TNTo1ItemMapOptions>();
}

std::unique_ptr<TItemMapOptions> NewNToNItemMapOptions(const TConvertSessionObjectFactory& factory,
                                                       const TConvertTypeOptions& typeOptions) {
    return std::make_unique<TNToNItemMapOptions>(
        factory.NewItemMapSourceColumnOptions(typeOptions.SourceType),
        factory.NewItemMapDestColumnOptions(typeOptions.DestType));
}

std::unique_ptr<TDataConvertModel> NewTableItemMapSourceColumnOptions() {
    return std::make_unique<TTableItemMapSourceColumnOptions>();
}

std::unique_ptr<TDataConvertModel> NewTableItemMapDestColumnOptions() {
    return std::make_unique<TTableItemMapDestColumnOptions>();
}

}  // namespace verrandel
