#pragma once
// The destination side of a conversion session: one table of the target database (load type,
// update key, per-field date formats and NULLIF texts, or a SQL script file instead of the
// database), or, many-to-many, a target schema receiving one table per source table with one
// common load type. Once prepared the options hand the engine the writer of the item.
//
// A session's destination side is a destination-set object (TDestSetOptions) owning one
// destination options object of the item kind ("Table" -> TTableDestOptions). Database access
// goes through GDestDBObjectFactory and GDestConvertObjectFactory.
#include <memory>
#include <string>
#include <vector>

#include "platform/UNameValueList.h"
#include "session/UDataConvertModel.h"

namespace verrandel {

class TDataWriter;

// One mapped destination field.
struct TDestItemInfo {
    std::string Name;
    std::string DateFormat;  // date/number pattern or "auto detect"; empty for none
    std::string NullIf;      // a source value equal to this text is loaded as NULL
    bool Flag = false;       // always false in this product; kept in field-map texts
};

class TDestOptions : public TDataConvertModel {
public:
    TDestOptions();
    ~TDestOptions() override;

    // Mapped destination field names, one per taken source column, in source column order.
    std::vector<std::string> FieldNames;
    TNameValueList DateFormats;   // field name = date/number format
    TNameValueList NullIfValues;  // field name = NULLIF text
    std::vector<std::string> FlaggedFields;

    // Set per item in a many-to-one session: the writer is prepared and started for the first
    // item and finished after the last.
    bool IsManyToOneItem = false;
    bool IsFirstItem = false;
    bool IsLastItem = false;

    // Appends a field; the date format is kept only when the date format matcher accepts one for
    // that field.
    void AddField(const TDestItemInfo& info);
    // As AddField, but keeps any non-empty date format (used when loading).
    void AddFieldAsRead(const TDestItemInfo& info);
    void ClearFields();
    std::string FieldName(size_t index) const;
    std::string DateFormat(size_t index) const;
    std::string NullIf(size_t index) const;
    bool IsFlagged(size_t index) const;

    // The writer chosen by ConfigWriter; owned by these options. Null before ConfigWriter.
    TDataWriter* DataWriter() const { return FDataWriter; }

    virtual void CreateDataWriters() = 0;
    virtual void FreeDataWriters();
    virtual void ConfigWriter() = 0;
    // Whether the item's rows are copied (false for a table whose load type is "Struct Only").
    virtual bool LoadsData() const { return true; }
    virtual std::string GetDestName() const = 0;
    virtual std::string GetItemName() const = 0;
    virtual void MapAllFields() = 0;

    // "DestOptions.PrepareConvert": Refresh, then ConfigWriter.
    void PrepareConvert();

protected:
    // Whether a date format applies to the field; here: always.
    virtual bool AcceptsDateFormat(const std::string& fieldName) const;

    TDataWriter* FDataWriter = nullptr;  // one of the writers owned by the derived class
};

// The destination side of a session: one destination options object of the item kind, and for
// a set the schema that contains the tables.
class TDestSetOptions : public TDataConvertModel {
public:
    // The session object factory creates the inner options for the item kind and hands them in.
    TDestSetOptions(const std::string& itemKind, std::unique_ptr<TDestOptions> inner);
    ~TDestSetOptions() override;

    const std::string& ItemKind() const { return FItemKind; }
    TDestOptions& Inner() const { return *FInner; }

    // Aims the inner options at an item (a many-to-many destination table); nothing for one item.
    virtual void SelectItem(const std::string& item) = 0;
    virtual std::string GetDestName() const = 0;

protected:
    std::string FItemKind;
    std::unique_ptr<TDestOptions> FInner;
};

}  // namespace verrandel
