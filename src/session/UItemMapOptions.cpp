/*
 * Registers the one-to-one and many-to-one maps; the many-to-one step aims the source side at an
 * item and marks first and last.
 */
#include "session/UItemMapOptions.h"

#include "dac/UClassRegistry.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"

namespace verrandel {

namespace {
const TClassRegistrar<T1To1ItemMapOptions> kRegister1To1("T1To1ItemMapOptions");
const TClassRegistrar<TNTo1ItemMapOptions> kRegisterNTo1("TNTo1ItemMapOptions");
}  // namespace

int TItemMapOptions::GetIncludedCount() const {
    return FSourceSet ? FSourceSet->GetItemCount() : 0;
}

void TNTo1ItemMapOptions::SelectItem(int index) {
    FSourceSet->SelectItem(index);
    TDestOptions& dest = FDestSet->Inner();
    dest.IsManyToOneItem = true;
    dest.IsFirstItem = index == 0;
    // With three items, index 0 is first and index 2 is last; a single item is both.
    dest.IsLastItem = index == GetIncludedCount() - 1;
}

}  // namespace verrandel
