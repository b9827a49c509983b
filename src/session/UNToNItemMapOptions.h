#pragma once
// The item map of a many-to-many session: per chosen source table, whether it is converted, the
// destination table it goes to (an existing one, or "To Be Created": created under the source
// table's name when the item is converted) and its field map. The item list is shared with the
// two column objects, which read and write the session-file keys (TableMaps, FieldsMaps) and
// do the per-item work on the source and destination sides.
#include <memory>
#include <string>
#include <vector>

#include "session/UItemMapOptions.h"

namespace verrandel {

class TItemMapSourceColumnOptions;
class TItemMapDestColumnOptions;

// One row of a many-to-many map.
struct TItemMapItem {
    // The destination name (any letter case) of a table that is created for the item.
    static constexpr const char* kToBeCreated = "To Be Created";

    bool Include = true;
    std::string SourceName;
    std::string DestName;

    bool IsToBeCreated() const;
    bool operator==(const TItemMapItem&) const = default;
};

using TItemMapItems = std::vector<TItemMapItem>;

class TNToNItemMapOptions : public TItemMapOptions {
public:
    // The column objects are those the session object factory creates for the two side kinds;
    // they must be a TItemMapSourceColumnOptions and a TItemMapDestColumnOptions (else the
    // registry's cast error is thrown).
    TNToNItemMapOptions(std::unique_ptr<TDataConvertModel> sourceColumns,
                        std::unique_ptr<TDataConvertModel> destColumns);
    ~TNToNItemMapOptions() override;
    TNToNItemMapOptions(const TNToNItemMapOptions&) = delete;
    TNToNItemMapOptions& operator=(const TNToNItemMapOptions&) = delete;

    std::string ClassName() const override { return "TNToNItemMapOptions"; }
    // The source column object's keys (none), then the destination column object's.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    // Items position by position, then the field maps line by line.
    bool IsSame(const TDataConvertModel& other) const override;

    void SetSourceSet(TSourceSetOptions* sourceSet) override;
    void SetDestSet(TDestSetOptions* destSet) override;
    // The number of included items.
    int GetIncludedCount() const override;
    // Aims both sides at the index-th included item: the source at its table, the destination at
    // its table (created first when missing; a failure to create is logged and thrown, so the
    // item fails), then the item's field map. Throws EVerrandelError naming a source table that
    // cannot be read and an item without a field map.
    void SelectItem(int index) override;
    // Creates the indexes kept when the item's destination table was created.
    void AfterConvertOne(int index) override;

    // The position in Items() of the index-th included item. Throws EVerrandelError
    // "TNToNItemMapOptions.GetOriginIndex(<index>)" when there is none.
    int GetOriginIndex(int index) const;

    TItemMapItems& Items() { return FItems; }
    const TItemMapItems& Items() const { return FItems; }
    TItemMapSourceColumnOptions& SourceColumns() const { return *FSourceColumns; }
    TItemMapDestColumnOptions& DestColumns() const { return *FDestColumns; }

private:
    TItemMapItems FItems;
    std::unique_ptr<TItemMapSourceColumnOptions> FSourceColumns;
    std::unique_ptr<TItemMapDestColumnOptions> FDestColumns;
};

}  // namespace verrandel
