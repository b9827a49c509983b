#pragma once
// The source side of a session. One-item sides (table, query) hand everything to their inner
// source options. Many-item sides add a set choice (the tables chosen from a schema) and re-aim
// the one inner table source at each chosen table in turn.
#include <memory>
#include <string>
#include <vector>

#include "session/USourceOptions.h"
#include "session/UTableSourceOptions.h"

namespace verrandel {

// Key "SelectedItems": the chosen item names as delimited text with ","; older files give them
// under "Tables", "Collections" or as the table map "TableMaps".
class TSourceItemsOptions : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TSourceItemsOptions"; }

    std::vector<std::string> SelectedItems;

    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Throws EConvertError when every key is missing or empty, or when a "TableMaps" entry's
    // include flag is no Boolean.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
};

// What a many-item side chooses its items from.
class TSourceSetChoiceOptions : public TDataConvertModel {
public:
    // The first selected item name, "" when none is selected.
    virtual std::string GetFirstItemName() const = 0;
    virtual int GetSelectedCount() const = 0;
    // Aims the inner source options at the selected item at index (schema and table).
    virtual void SelectItem(TSourceOptions& inner, int index) = 0;
    // Position of the name among the selected items, -1 when absent (an exact match first,
    // then one that differs only in letter case).
    virtual int IndexOfItem(const std::string& name) const = 0;
    virtual const std::vector<std::string>& GetSelectedItems() const = 0;
    virtual std::string GetSourceName() const = 0;
    // Items converted successfully at the end of a run; nothing here.
    virtual void NotifySucceededItems(const std::vector<std::string>& /*names*/) {}
};

// Tables chosen from one schema: keys "SourceSchema", "ShowViews", "SelectedItems".
class TSchemaChoiceOptions : public TSourceSetChoiceOptions {
public:
    std::string ClassName() const override { return "TSchemaChoiceOptions"; }

    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;

    std::string GetFirstItemName() const override;
    int GetSelectedCount() const override;
    // The inner options must be table source options; throws EVerrandelError for an index
    // outside the selection.
    void SelectItem(TSourceOptions& inner, int index) override;
    int IndexOfItem(const std::string& name) const override;
    const std::vector<std::string>& GetSelectedItems() const override { return FItems.SelectedItems; }
    // The schema name, or the source database's default schema when it is empty.
    std::string GetSourceName() const override;

    TSourceSchemaOptions& SchemaOptions() { return FSchema; }
    TSourceItemsOptions& ItemsOptions() { return FItems; }

private:
    TSourceSchemaOptions FSchema;
    TSourceItemsOptions FItems;
};

class T1ItemSourceSetOptions : public TSourceSetOptions {
public:
    using TSourceSetOptions::TSourceSetOptions;

    std::string ClassName() const override { return "T1ItemSourceSetOptions"; }

    // The inner options' keys.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // The inner options, then their Refresh.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // The base line, CR LF, the inner options' description.
    void GetDescription(std::string& text) const override;

    void SelectItem(int /*index*/) override {}
    int GetItemCount() const override { return 1; }
    std::string GetSourceName() const override { return FInner->GetSourceName(); }
};

class TNItemSourceSetOptions : public TSourceSetOptions {
public:
    // setType is "SetTypeNTo1" or "SetTypeNToN" and is copied into the inner options.
    TNItemSourceSetOptions(const std::string& itemKind, std::unique_ptr<TSourceOptions> inner,
                           const std::string& setType, std::unique_ptr<TSourceSetChoiceOptions> choice);
    ~TNItemSourceSetOptions() override;

    std::string ClassName() const override { return "TNItemSourceSetOptions"; }

    // The choice keys, then the inner options' keys.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // The choice; the inner options (always for many-to-one, for many-to-many only when the
    // file holds "MapColumns="); then, when an item is chosen, the inner options aimed at the
    // first chosen item and refreshed.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // The base line, CR LF, the choice's description, CR LF, the inner options' description.
    void GetDescription(std::string& text) const override;

    void NotifySucceededItems(const std::vector<std::string>& names) override;
    // Aims the inner options at the chosen item at index; for many-to-many without a field map
    // the column selection is cleared; then the inner options are refreshed.
    void SelectItem(int index) override;
    int GetItemCount() const override;
    std::string GetSourceName() const override;

    const std::string& SetType() const { return FSetType; }
    TSourceSetChoiceOptions& Choice() const { return *FChoice; }
    // The chosen items, and the position of a name among them (-1 when absent).
    const std::vector<std::string>& GetSelectedItems() const { return FChoice->GetSelectedItems(); }
    int IndexOfItem(const std::string& name) const { return FChoice->IndexOfItem(name); }

private:
    std::string FSetType;
    std::unique_ptr<TSourceSetChoiceOptions> FChoice;
};

}  // namespace verrandel
