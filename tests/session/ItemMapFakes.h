/*
 * Fakes that stand in for real source and destination sides so the item maps can be tested with no
 * database. TFakeSourceSet holds a list of table names. Its SelectItem(index) records the index,
 * points the inner TFakeSourceOptions at Tables[index], and calls Refresh, which copies that
 * table's entry from Columns into AllColumnNames. TFakeDestSet.SelectItem records the item, aims
 * the inner TFakeDestOptions at it and clears its fields; MapAllFields then adds one field per
 * TableFields entry. Save and load do nothing and IsSame is always true, so persistence cannot be
 * checked through these fakes.
 */
#pragma once
// Source and destination sides that need no database: a source set over named tables with fixed
// columns, a destination set that records what it was aimed at.
#include <map>
#include <string>
#include <vector>

#include "session/UDestOptions.h"
#include "session/USourceOptions.h"

namespace verrandel::test {

class TFakeSourceOptions : public TSourceOptions {
public:
    // A table with no entry yields an empty column list, because Refresh reads it with operator[],
    // which also inserts the key.
    std::map<std::string, std::vector<std::string>> Columns;  // table -> its columns

    std::string ClassName() const override { return "TFakeSourceOptions"; }
    void Refresh() override { AllColumnNames = Columns[FItemName]; }
    // No reader is made, so these fakes cannot be used on any path that reads rows.
    std::unique_ptr<TDataReader> CreateDataReader() override { return nullptr; }
    void ConfigReaderForConvert() override {}
    std::string GetSourceName() const override { return FItemName; }
    std::string GetItemName() const override { return FItemName; }
    // Sets both stored names to the same value.
    void SetItemName(const std::string& name) override { FItemName = FItemName2 = name; }
};

class TFakeSourceSet : public TSourceSetOptions {
public:
    std::vector<std::string> Tables;
    std::vector<int> Selected;  // the indexes SelectItem received

    TFakeSourceSet() : TSourceSetOptions("Table", std::make_unique<TFakeSourceOptions>()) {}
    std::string ClassName() const override { return "TFakeSourceSet"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    void SelectItem(int index) override {
        Selected.push_back(index);
        // at() throws std::out_of_range for any index past Tables; a negative index becomes a huge
        // size_t and throws too.
        Inner().SetItemName(Tables.at(static_cast<size_t>(index)));
        // Refresh must follow SetItemName so that AllColumnNames belongs to the newly chosen
        // table.
        Inner().Refresh();
    }
    int GetItemCount() const override { return static_cast<int>(Tables.size()); }
    std::string GetSourceName() const override { return "fake"; }
    // The constructor always installs a TFakeSourceOptions, so this cast holds.
    TFakeSourceOptions& Source() const { return static_cast<TFakeSourceOptions&>(Inner()); }
};

class TFakeDestOptions : public TDestOptions {
public:
    std::vector<std::string> TableFields;  // the fields MapAllFields maps
    std::string Table;

    std::string ClassName() const override { return "TFakeDestOptions"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    void CreateDataWriters() override {}
    void ConfigWriter() override {}
    std::string GetDestName() const override { return Table; }
    std::string GetItemName() const override { return Table; }
    void MapAllFields() override {
        // The second member is the date-format slot, as the translator test shows, so every field
        // made here gets "auto detect" and an unset last flag.
        for (const std::string& field : TableFields) AddField({field, "auto detect", "", false});
    }
};

class TFakeDestSet : public TDestSetOptions {
public:
    std::vector<std::string> Selected;  // the items SelectItem received

    TFakeDestSet() : TDestSetOptions("Table", std::make_unique<TFakeDestOptions>()) {}
    std::string ClassName() const override { return "TFakeDestSet"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }
    void SelectItem(const std::string& item) override {
        Selected.push_back(item);
        Dest().Table = item;
        // Fields of the previous item are dropped so they cannot leak into this one; the item map
        // fills them again.
        Dest().ClearFields();
    }
    std::string GetDestName() const override { return "fake"; }
    TFakeDestOptions& Dest() const { return static_cast<TFakeDestOptions&>(Inner()); }
};

}  // namespace verrandel::test
