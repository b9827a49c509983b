#pragma once
// The destination side of a session. One item (one-to-one, many-to-one): the side is the one
// destination table. Many items (many-to-many): a target schema receives one table per source
// table, all with one load type; the inner table options are aimed at each destination table in
// turn.
#include <memory>
#include <string>
#include <vector>

#include "session/UDestOptions.h"

namespace verrandel {

class TDestSchemaOptions;

// Destination of one item: saves, loads and names the inner options.
class T1ItemDestSetOptions : public TDestSetOptions {
public:
    using TDestSetOptions::TDestSetOptions;

    std::string ClassName() const override { return "T1ItemDestSetOptions"; }
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // The inner options' keys, then their Refresh.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    void GetDescription(std::string& text) const override;

    void SelectItem(const std::string& /*item*/) override {}
    std::string GetDestName() const override;
};

// What contains the items of a many-item destination.
class TDestSetContainOptions : public TDataConvertModel {
public:
    // Aims the inner options at the destination item.
    virtual void SelectItem(TDestOptions& inner, const std::string& item) = 0;
    // Whether the destination lacks the item; here: never.
    virtual bool IsMissing(const std::string& /*name*/) const { return false; }
    virtual std::string GetDestName() const = 0;
    // The name with every "\" and "/" replaced by "_".
    virtual std::string MakeItemName(const std::string& name) const;
};

// Load type of every table of a many-to-many destination (key "LoadType" as text).
class TDestBatchDBOptions : public TDataConvertModel {
public:
    // The load types offered, in this order.
    static const std::vector<std::string>& LoadTypes();

    std::string LoadType;  // "Replace", "Append" or "Struct Only"

    std::string ClassName() const override { return "TDestBatchDBOptions"; }
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Older files store "0" for Replace and "1" for Append.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
};

// A target schema holding the destination tables, and the list of its tables.
class TSchemaContainOptions : public TDestSetContainOptions {
public:
    // Reads the table list when the target database is connected.
    TSchemaContainOptions();
    ~TSchemaContainOptions() override;

    std::string ClassName() const override { return "TSchemaContainOptions"; }

    TDestSchemaOptions& DestSchemaOptions() const { return *FSchemaOptions; }
    TDestBatchDBOptions& BatchDBOptions() const { return *FBatchDBOptions; }
    const std::string& SchemaName() const;
    void SetSchemaName(const std::string& schema);
    const std::string& LoadType() const;
    void SetLoadType(const std::string& loadType);
    // The tables of the schema as the last Refresh read them.
    const std::vector<std::string>& Tables() const { return FTables; }

    // "DestSchema", "LoadType".
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // Re-reads the table list of the schema (GetDestName) from the target dictionary. Throws
    // EVerrandelError when there is no connected target database.
    void Refresh() override;
    void GetDescription(std::string& text) const override;

    // Inner must be TTableDestOptions: its schema becomes GetDestName, its table MakeItemName of
    // the item, its load type the batch load type; its fields are cleared and it is refreshed.
    void SelectItem(TDestOptions& inner, const std::string& item) override;
    // The name is not among the tables (letter case counts, as for table names on the server).
    bool IsMissing(const std::string& name) const override;
    // The schema, or the target connection's default schema when none is set.
    std::string GetDestName() const override;

private:
    std::unique_ptr<TDestSchemaOptions> FSchemaOptions;
    std::unique_ptr<TDestBatchDBOptions> FBatchDBOptions;
    std::vector<std::string> FTables;
};

// Destination of many items; only the contain options are saved.
class TNItemDestSetOptions : public TDestSetOptions {
public:
    // The session object factory creates both parts and hands them in.
    TNItemDestSetOptions(const std::string& itemKind, std::unique_ptr<TDestOptions> inner,
                         std::unique_ptr<TDestSetContainOptions> contain);
    ~TNItemDestSetOptions() override;

    std::string ClassName() const override { return "TNItemDestSetOptions"; }
    TDestSetContainOptions& Contain() const { return *FContain; }

    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    bool IsSame(const TDataConvertModel& other) const override;
    // The contain options' Refresh (the table list of the schema).
    void Refresh() override;
    void GetDescription(std::string& text) const override;

    // The contain options aim the inner options at the destination item, then the inner Refresh.
    void SelectItem(const std::string& item) override;
    std::string GetDestName() const override;

private:
    std::unique_ptr<TDestSetContainOptions> FContain;
};

}  // namespace verrandel
