#include "engine/UConvertItem.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/ULog.h"
#include "platform/UErrors.h"
#include "reading/UDataReader.h"
#include "session/UConvertRowsSelectOptions.h"
#include "session/UDestOptions.h"
#include "session/USourceOptions.h"
#include "writing/UDataWriter.h"

namespace verrandel {
namespace {

void LogStep(const std::string& step) {
    TLog::Global().Debug(step);
}

}  // namespace

TConvertItem::TConvertItem() = default;

TConvertItem::~TConvertItem() = default;

void TConvertItem::SetOptions(TSourceOptions* source, TDestOptions* dest, TConvertRowsSelectOptions* rows,
                              TConvertMiscOptions* misc) {
    FSourceOptions = source;
    FDestOptions = dest;
    FRowsSelectOptions = rows;
    FMiscOptions = misc;
}

void TConvertItem::PrepareConvert() {
    if (FSourceOptions == nullptr || FDestOptions == nullptr || FRowsSelectOptions == nullptr ||
        FMiscOptions == nullptr) {
        throw EVerrandelError("TConvertItem.PrepareConvert: no item is configured.");
    }
    LogStep("SourceOptions.PrepareConvert");
    TLog::GetLogger("cmdline").Debug("SourceOptions.PrepareConvert");
    FSourceOptions->PrepareConvert();

    LogStep("SourceOptions.DataReader");
    // The row window of the previous item reads from a reader that is being replaced.
    FDataReader = nullptr;
    FRowWindow.reset();
    FSourceReader = FSourceOptions->DataReader();
    FDataReader = FSourceReader;

    // Several items into one destination: the writer prepared for the first item stays in use.
    if (!IsSharedDest() || IsFirstItem()) {
        LogStep("DestOptions.PrepareConvert");
        FDestOptions->PrepareConvert();
        LogStep("DestOptions.DataWriter");
        FDataWriter = FDestOptions->DataWriter();
    }
    if (FDataReader == nullptr || FDataWriter == nullptr) {
        throw EVerrandelError("TConvertItem.PrepareConvert: the item has no data reader or data writer.");
    }

    LogStep("ConfigDataReaderWithConvertRowsSelectOptions");
    FRowWindow = FRowsSelectOptions->WrapReader(*FDataReader);
    if (FRowWindow)
        FDataReader = FRowWindow.get();

    if (FDataWriter->NeedInitBySourceTableStruct()) {
        LogStep("FDataWriter.InitBySourceTableStruct");
        FDataWriter->InitBySourceTableStruct(FSourceOptions->TableStruct());
    }
    if (IsMultiItem && FDataWriter->NeedReadSourceSample()) {
        LogStep("FDataWriter.ReadSourceSample");
        // The samples of the columns the reader delivers, in the writer's column order.
        FDataWriter->ReadSourceSample(FSourceOptions->SelectedSampleRows());
    }

    std::string text;
    FSourceOptions->GetDescription(text);
    LogStep(text);
    FDestOptions->GetDescription(text);
    LogStep(text);
    LogStep(FDataReader->GetInfo());
    LogStep(FDataWriter->GetInfo());
}

void TConvertItem::DoAfterDataReaderOpen() {
    if (FRowWindow) {
        // The window made at preparation could only check the skipped rows against a count the
        // reader had then; an open reader knows its total, and skipping all of it is an error,
        // not an empty success.
        FRowsSelectOptions->WrapReader(*FSourceReader);
    }
    FBadFileCreator.Init(FDataReader);
    CheckColumnCounts();
}

bool TConvertItem::NeedConvert() const {
    return FDestOptions != nullptr && FDestOptions->LoadsData();
}

int TConvertItem::MaxErrorCount() const {
    return FMiscOptions != nullptr ? FMiscOptions->ErrorsToAllow : 0;
}

bool TConvertItem::IsSharedDest() const {
    return FDestOptions != nullptr && FDestOptions->IsManyToOneItem;
}

bool TConvertItem::IsFirstItem() const {
    return FDestOptions == nullptr || !FDestOptions->IsManyToOneItem || FDestOptions->IsFirstItem;
}

bool TConvertItem::IsLastItem() const {
    return FDestOptions == nullptr || !FDestOptions->IsManyToOneItem || FDestOptions->IsLastItem;
}

void TConvertItem::CheckColumnCounts() {
    const int readCount = FDataReader->GetFieldCount();
    const size_t writeCount = FDataWriter->GetFieldNames().size();
    if (writeCount >= static_cast<size_t>(std::max(readCount, 0)))
        return;
    throw EVerrandelError(fmt::format(
        "ReadColumnCount: {} > WriteColumnCount: {}, SourceOptions.SelectedColumnCount: {}, "
        "SourceOptions.OriginColumnCount: {}. ",
        readCount, writeCount, FSourceOptions->SelectedColumnCount(), FSourceOptions->OriginColumnCount()));
}

}  // namespace verrandel
