#pragma once
// The item map of a session: how many items a run has and, item by item, which source item goes
// to which destination item. The engine walks the items by position: SelectItem (i) makes item i's
// source and destination options current, the item is converted, then AfterConvertOne (i).
#include <string>

#include "session/UDataConvertModel.h"

namespace verrandel {

class TSourceSetOptions;
class TDestSetOptions;

class TItemMapOptions : public TDataConvertModel {
public:
    // The session's two sides (not owned), set by the session after creation.
    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions* destSet) { FDestSet = destSet; }
    TSourceSetOptions* SourceSet() const { return FSourceSet; }
    TDestSetOptions* DestSet() const { return FDestSet; }

    // The source side's item count.
    virtual int GetIncludedCount() const;
    virtual void SelectItem(int index) = 0;
    virtual void AfterConvertOne(int /*index*/) {}

protected:
    TSourceSetOptions* FSourceSet = nullptr;
    TDestSetOptions* FDestSet = nullptr;
};

}  // namespace verrandel
