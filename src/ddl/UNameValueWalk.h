#pragma once
// Visits the entries of a name=value list in order (a copy of each name and value, so the
// visitor may change other lists freely).
#include <string>

#include "metadata/UTableInfo.h"

namespace verrandel {

template <class Visitor>
void ForEachEntry(const TNameValueList& list, Visitor&& visit) {
    for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
        const std::string name = list.Name(i);
        visit(name, list.Value(name));
    }
}

}  // namespace verrandel
