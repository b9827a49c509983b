#pragma once
// The two halves of a many-to-many item map, created by the session object factory for the
// kinds of the session's sides. Both work on the item list of their TNToNItemMapOptions.
//
// Session-file keys (destination half, in this order):
//   TableMaps  - one entry per item joined with "|"; an entry is "flag;source;destination" with
//                the flag -1 or 0 ("#" instead of ";" in older files). Only included items are
//                read back.
//   FieldsMaps - the field maps as delimited text: entries "source item=field-map text"
//                separated by ",", an entry holding a blank, a control character, a comma or a
//                double quote in double quotes with inner quotes doubled.
// The source half writes nothing; it reads the older item lists SelectedItems, SelectedTables
// and Tables.
#include <memory>
#include <string>

#include "platform/UNameValueList.h"
#include "session/UDataConvertModel.h"
#include "session/UFieldsMapStringTranslator.h"
#include "session/UNToNItemMapOptions.h"

namespace verrandel {

class TSourceSetOptions;
class TDestSetOptions;
class TCreateDestTableCommand;

class TItemMapSourceColumnOptions : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TItemMapSourceColumnOptions"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }

    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
    void SetItems(TItemMapItems* items) { FItems = items; }
    // The position of a source item among the items chosen on the source side, -1 when absent.
    virtual int IndexOfSourceItem(const std::string& name) const = 0;
    // A message naming the item's source table when the source database lacks it; "" when it
    // exists or cannot be checked. Here: "".
    virtual std::string MissingSourceItem(const std::string& /*name*/) const { return {}; }

protected:
    TSourceSetOptions* FSourceSet = nullptr;  // not owned
    TItemMapItems* FItems = nullptr;          // the map's list, not owned
};

class TTableItemMapSourceColumnOptions : public TItemMapSourceColumnOptions {
public:
    std::string ClassName() const override { return "TTableItemMapSourceColumnOptions"; }
    // The item list from SelectedItems (delimited by ","), else SelectedTables, else Tables: one
    // included item per name, without destination.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    int IndexOfSourceItem(const std::string& name) const override;
    // Asks the source dictionary (when connected) for the tables and views of the item's schema.
    std::string MissingSourceItem(const std::string& name) const override;
};

class TItemMapDestColumnOptions : public TDataConvertModel {
public:
    std::string ClassName() const override { return "TItemMapDestColumnOptions"; }
    void SaveToFile(const std::string&, const std::string&) const override {}
    void LoadFromFile(const std::string&, const std::string&) override {}
    bool IsSame(const TDataConvertModel&) const override { return true; }

    virtual void SetSourceSet(TSourceSetOptions* sourceSet) { FSourceSet = sourceSet; }
    virtual void SetDestSet(TDestSetOptions* destSet) { FDestSet = destSet; }
    void SetItems(TItemMapItems* items) { FItems = items; }

    // Makes the current source and destination options follow the item's field map; destName is
    // the destination table the item is written to.
    virtual void ApplyFieldMap(const TItemMapItem& /*item*/, const std::string& /*destName*/) {}
    // The destination name the item is written to (here: as given).
    virtual std::string ResolveDestItem(const std::string& destName) { return destName; }
    // Creates the indexes of a table created for the last item, if any are still pending.
    virtual void CreateIndexes() {}
    // The destination name of the item at a position ("" when there is none).
    virtual std::string GetDestItemName(int position) const;

protected:
    TSourceSetOptions* FSourceSet = nullptr;  // not owned
    TDestSetOptions* FDestSet = nullptr;      // not owned
    TItemMapItems* FItems = nullptr;          // the map's list, not owned
};

class TTableItemMapDestColumnOptions : public TItemMapDestColumnOptions {
public:
    TTableItemMapDestColumnOptions();
    ~TTableItemMapDestColumnOptions() override;

    std::string ClassName() const override { return "TTableItemMapDestColumnOptions"; }
    // TableMaps, then FieldsMaps.
    void SaveToFile(const std::string& fileName, const std::string& section) const override;
    // Replaces the item list (included entries only) and the field maps. An empty or missing
    // TableMaps fails with the conversion error of its empty flag.
    void LoadFromFile(const std::string& fileName, const std::string& section) override;
    // The field maps line by line.
    bool IsSame(const TDataConvertModel& other) const override;

    // A created table takes every source column under its own name and the map is stored; so
    // does a "To Be Created" item whose table an earlier run created, while the session holds no
    // map for it (a command-line run does not save the session). Otherwise the stored map is
    // applied; an item without one throws EVerrandelError naming the item and the table.
    void ApplyFieldMap(const TItemMapItem& item, const std::string& destName) override;
    // Creates the destination table from the current source table when the destination schema
    // lacks it (only the table; its indexes wait for CreateIndexes). Returns the created table's
    // name, or the name as the destination side uses it.
    std::string ResolveDestItem(const std::string& destName) override;
    void CreateIndexes() override;

    // Whether ResolveDestItem created the current item's destination table.
    bool ToBeCreated() const { return FToBeCreated; }

    // Source item name = field-map text.
    TNameValueList FieldsMaps;

    // The command that creates missing tables in the target database, reading the source
    // dictionary; made on first use from the global database factories of both sides.
    TCreateDestTableCommand& CreateDestTableCommand();

private:
    bool FToBeCreated = false;
    std::unique_ptr<TCreateDestTableCommand> FCreateCommand;
    TFieldsMapStringTranslator FTranslator;
};

// The TableMaps text of the item list.
std::string TableMapsToText(const TItemMapItems& items);
// The included entries of a TableMaps text ("#" taken as ";" when the text has no ";"). Throws
// EConvertError "'<flag>' is not a valid boolean value" for an entry whose flag is no Boolean.
TItemMapItems TableMapsFromText(const std::string& text);

// The FieldsMaps value as written to the session file.
std::string FieldsMapsToText(const TNameValueList& fieldsMaps);
// Reads a FieldsMaps value as it stands in the file (enclosing quotes kept): quoted entries as
// written, with their commas, blanks and doubled quotes; "#" taken as ";" when the text has no
// ";" (older files).
TNameValueList FieldsMapsFromText(const std::string& text);

}  // namespace verrandel
