#pragma once
// The item selector of a conversion session: the session points it at one source item after
// another (TConvertSession::ConfigOne); for each, it builds the data reader and the data writer
// that the record loop moves rows between, and owns the item's bad file.
#include <memory>
#include <string>

#include "engine/UBadFileCreator.h"

namespace verrandel {

class TConvertMiscOptions;
class TConvertRowsSelectOptions;
class TDataReader;
class TDataWriter;
class TDestOptions;
class TSourceOptions;

class TConvertItem {
public:
    TConvertItem();
    virtual ~TConvertItem();
    TConvertItem(const TConvertItem&) = delete;
    TConvertItem& operator=(const TConvertItem&) = delete;

    // True when the session has more than one item.
    bool IsMultiItem = false;

    // The session's current source and destination options and its two run option objects
    // (none owned); re-pointed by every ConfigOne.
    void SetOptions(TSourceOptions* source, TDestOptions* dest, TConvertRowsSelectOptions* rows,
                    TConvertMiscOptions* misc);
    TSourceOptions* SourceOptions() const { return FSourceOptions; }
    TDestOptions* DestOptions() const { return FDestOptions; }

    // Builds reader and writer: source options prepared and reader taken; destination prepared
    // and writer taken (kept from the first item for a shared destination); the row window
    // applied; the writer given the source structure and samples when it asks for them.
    virtual void PrepareConvert();
    // Once the reader is open: the skipped rows checked against the total it now knows (a count
    // is often only known after opening), the bad file bound to the reader, then
    // CheckColumnCounts.
    virtual void DoAfterDataReaderOpen();
    // The current destination options' LoadsData.
    virtual bool NeedConvert() const;
    // The misc options' ErrorsToAllow (0: no limit).
    virtual int MaxErrorCount() const;

    // The reader of the item (the row window when rows are selected); not owned by the caller.
    virtual TDataReader* DataReader() const { return FDataReader; }
    // The writer of the item, owned by the destination options.
    virtual TDataWriter* DataWriter() const { return FDataWriter; }
    TBadFileCreator& BadFileCreator() { return FBadFileCreator; }

    // Several items share one destination (many-to-one); the writer starts at the first and is
    // finished after the last.
    virtual bool IsSharedDest() const;
    virtual bool IsFirstItem() const;
    virtual bool IsLastItem() const;

    // Throws "ReadColumnCount: R > WriteColumnCount: W, SourceOptions.SelectedColumnCount: S,
    // SourceOptions.OriginColumnCount: O. " when the writer takes fewer columns than the reader
    // delivers.
    void CheckColumnCounts();

protected:
    TSourceOptions* FSourceOptions = nullptr;
    TDestOptions* FDestOptions = nullptr;
    TConvertRowsSelectOptions* FRowsSelectOptions = nullptr;
    TConvertMiscOptions* FMiscOptions = nullptr;
    TDataReader* FSourceReader = nullptr;     // the source options' reader
    TDataReader* FDataReader = nullptr;       // the source options' reader or FRowWindow
    std::unique_ptr<TDataReader> FRowWindow;  // rows selection over the source reader
    TDataWriter* FDataWriter = nullptr;       // owned by the destination options
    TBadFileCreator FBadFileCreator;
};

}  // namespace verrandel
