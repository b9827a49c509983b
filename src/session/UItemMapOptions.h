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

// One-to-one: one item, nothing to select, no keys.
class T1To1ItemMapOptions : public TItemMapOptions {
public:
    std::string ClassName() const override { return "T1To1ItemMapOptions"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    void SelectItem(int) override {}
};

// Many-to-one: every chosen source table goes into the one destination table; the destination
// learns which item is the first and which the last, so that its writer is started once and
// finished once. No keys.
class TNTo1ItemMapOptions : public TItemMapOptions {
public:
    std::string ClassName() const override { return "TNTo1ItemMapOptions"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    // Aims the source side at the index-th chosen table and marks the destination options.
    void SelectItem(int index) override;
};

}  // namespace verrandel
