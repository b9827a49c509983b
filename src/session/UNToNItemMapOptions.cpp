/*
 * Builds the many-to-many item map from two column objects that share its item list, and drives a
 * run item by item. SelectItem turns an included-item index into a list position and checks the
 * source table. It then aims the source side, lets the destination half resolve or create the
 * table, aims the destination side and applies the field map. AfterConvertOne lets the destination
 * half create pending indexes. Save, load and side assignment are forwarded to the column objects,
 * source half first.
 */
#include "session/UNToNItemMapOptions.h"

#include "app/ULog.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "session/UDestOptions.h"
#include "session/UItemMapColumnOptions.h"
#include "session/USourceOptions.h"

namespace verrandel {

bool TItemMapItem::IsToBeCreated() const {
    // The comparison ignores letter case, so "to be created" also counts.
    return SameText(DestName, kToBeCreated);
}

namespace {

template <class T>
std::unique_ptr<T> TakeAs(std::unique_ptr<TDataConvertModel> object, std::string_view requiredClass) {
    if (!object)
        throw EVerrandelError("TNToNItemMapOptions: no " + std::string(requiredClass));
    if (auto* typed = dynamic_cast<T*>(object.get())) {
        // Ownership moves from the generic pointer to the typed one without a double delete. On a
        // type mismatch the argument still owns the object, so it is freed when the error leaves.
        object.release();
        return std::unique_ptr<T>(typed);
    }
    ThrowCastError("TDataConvertModel", requiredClass, object->ClassName());
}

}  // namespace

TNToNItemMapOptions::TNToNItemMapOptions(std::unique_ptr<TDataConvertModel> sourceColumns,
                                         std::unique_ptr<TDataConvertModel> destColumns)
    : FSourceColumns(
          TakeAs<TItemMapSourceColumnOptions>(std::move(sourceColumns), "TItemMapSourceColumnOptions")),
      FDestColumns(TakeAs<TItemMapDestColumnOptions>(std::move(destColumns), "TItemMapDestColumnOptions")) {
    // The halves keep a pointer to this object's FItems, which is why copying is deleted.
    FSourceColumns->SetItems(&FItems);
    FDestColumns->SetItems(&FItems);
}

TNToNItemMapOptions::~TNToNItemMapOptions() = default;

void TNToNItemMapOptions::SaveToFile(const std::string& fileName, const std::string& section) const {
    FSourceColumns->SaveToFile(fileName, section);
    FDestColumns->SaveToFile(fileName, section);
}

void TNToNItemMapOptions::LoadFromFile(const std::string& fileName, const std::string& section) {
    FSourceColumns->LoadFromFile(fileName, section);
    FDestColumns->LoadFromFile(fileName, section);
}

bool TNToNItemMapOptions::IsSame(const TDataConvertModel& other) const {
    const auto& o = dynamic_cast<const TNToNItemMapOptions&>(other);
    // Items are compared position by position, including the Include flag; another type makes the
    // reference cast throw std::bad_cast.
    return FItems == o.FItems && FSourceColumns->IsSame(*o.FSourceColumns) &&
           FDestColumns->IsSame(*o.FDestColumns);
}

void TNToNItemMapOptions::SetSourceSet(TSourceSetOptions* sourceSet) {
    TItemMapOptions::SetSourceSet(sourceSet);
    FSourceColumns->SetSourceSet(sourceSet);
    // Both halves get the source set: the destination half needs the source options to build field
    // maps and to create tables.
    FDestColumns->SetSourceSet(sourceSet);
}

void TNToNItemMapOptions::SetDestSet(TDestSetOptions* destSet) {
    TItemMapOptions::SetDestSet(destSet);
    FDestColumns->SetDestSet(destSet);
}

int TNToNItemMapOptions::GetIncludedCount() const {
    int count = 0;
    for (const TItemMapItem& item : FItems) count += item.Include ? 1 : 0;
    return count;
}

int TNToNItemMapOptions::GetOriginIndex(int index) const {
    int included = -1;
    for (size_t i = 0; i < FItems.size(); ++i) {
        // With Include {true,false,true}, index 0 gives 0, index 1 gives 2, and index 2 throws.
        if (FItems[i].Include && ++included == index)
            return static_cast<int>(i);
    }
    throw EVerrandelError("TNToNItemMapOptions.GetOriginIndex(" + std::to_string(index) + ")");
}

void TNToNItemMapOptions::SelectItem(int index) {
    const TItemMapItem& item = FItems[static_cast<size_t>(GetOriginIndex(index))];
    const std::string sourceName = item.SourceName;
    // A "To Be Created" item targets a table named after its source table.
    std::string destName = item.IsToBeCreated() ? sourceName : item.DestName;

    const int sourceIndex = FSourceColumns->IndexOfSourceItem(sourceName);
    // The item's source table is not among those chosen on the source side.
    if (sourceIndex < 0)
        throw EVerrandelError("Source table " + sourceName + " is not among the session's selected tables.");
    // Said plainly: the database's own error for reading a missing table need not name it.
    if (const std::string missing = FSourceColumns->MissingSourceItem(sourceName); !missing.empty())
        throw EVerrandelError(missing);
    // The source must be selected first, because table creation reads the current source item's
    // name.
    FSourceSet->SelectItem(sourceIndex);
    try {
        destName = FDestColumns->ResolveDestItem(destName);
    } catch (const EVerrandelError& e) {
        // The item fails here, whatever its load type: a "Struct Only" item writes no rows that
        // could fail later. The cause also goes to a command-line run's log and standard error.
        TLog::Global().Error(e.Message());
        // destName is still the name from before resolution, because the assignment did not
        // happen.
        TLog::GetLogger("cmdline").Error("Destination table " + destName + ": " + e.Message());
        throw;
    }
    // The destination is selected before ApplyFieldMap, which works on the destination's current
    // options.
    FDestSet->SelectItem(destName);
    FDestColumns->ApplyFieldMap(item, destName);
}

void TNToNItemMapOptions::AfterConvertOne(int /*index*/) {
    // The creation command runs the index statements it kept once: after an item whose table
    // already existed there is nothing left to run.
    FDestColumns->CreateIndexes();
}

}  // namespace verrandel
