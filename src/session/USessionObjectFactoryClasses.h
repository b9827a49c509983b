#pragma once
// The concrete options classes the session object factory builds a session from, behind plain
// creators so the factory itself names only the base classes.
#include <memory>
#include <string>

#include "session/UConvertTypeOptions.h"

namespace verrandel {

class TConvertSessionObjectFactory;
class TDataConvertModel;
class TDestSetOptions;
class TItemMapOptions;
class TSourceSetOptions;

// One source item of kind; the factory supplies the inner options.
std::unique_ptr<TSourceSetOptions> New1ItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                                            const std::string& kind);
// Several source items of the item kind, chosen from a schema; setType "SetTypeNTo1" or "SetTypeNToN".
std::unique_ptr<TSourceSetOptions> NewNItemSourceSetOptions(const TConvertSessionObjectFactory& factory,
                                                            const std::string& itemKind,
                                                            const std::string& setType);
std::unique_ptr<TDestSetOptions> New1ItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                                        const std::string& kind);
std::unique_ptr<TDestSetOptions> NewNItemDestSetOptions(const TConvertSessionObjectFactory& factory,
                                                        const std::string& itemKind);
std::unique_ptr<TItemMapOptions> New1To1ItemMapOptions();
std::unique_ptr<TItemMapOptions> NewNTo1ItemMapOptions();
std::unique_ptr<TItemMapOptions> NewNToNItemMapOptions(const TConvertSessionObjectFactory& factory,
                                                       const TConvertTypeOptions& typeOptions);
std::unique_ptr<TDataConvertModel> NewTableItemMapSourceColumnOptions();
std::unique_ptr<TDataConvertModel> NewTableItemMapDestColumnOptions();

}  // namespace verrandel
