/*
 * Runs a conversion session item by item and reports the outcome. Execute checks the outputer,
 * takes the item count and lets the converter reach the session's TConvertItem through an adapter.
 * For each item ConvertItems makes it current, copies its rows when the destination loads data,
 * runs AfterConvertOne and files the item name as succeeded or failed. Per-item errors are
 * reported and the loop moves on; only errors outside an item make Execute return false. A stop,
 * from Stop or a polled signal, ends the loop between items and reaches the converter while rows
 * move.
 */
#include "engine/UConvertSessionExecutor.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "app/UFileLogAppender.h"
#include "app/UGlobals.h"
#include "app/ULog.h"
#include "engine/UBatchOutputer.h"
#include "engine/UConvertItem.h"
#include "engine/UConvertSession.h"
#include "engine/UOutputer.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "platform/UTextFile.h"
#include "session/USessionObjectFactory.h"
#include "session/USourceOptions.h"

namespace verrandel {

namespace {

// The session's item as the loop sees it; every call goes to the item's own
// operations.
class TConvertItemLoopAdapter : public IConvertLoopItem {
public:
    explicit TConvertItemLoopAdapter(TConvertItem& item) : FItem(item) {}
    void PrepareConvert() override { FItem.PrepareConvert(); }
    void DoAfterDataReaderOpen() override { FItem.DoAfterDataReaderOpen(); }
    int MaxErrorCount() const override { return FItem.MaxErrorCount(); }
    TDataReader* DataReader() const override { return FItem.DataReader(); }
    TDataWriter* DataWriter() const override { return FItem.DataWriter(); }
    TBadFileCreator& BadFileCreator() override { return FItem.BadFileCreator(); }
    bool IsSharedDest() const override { return FItem.IsSharedDest(); }
    bool IsFirstItem() const override { return FItem.IsFirstItem(); }
    bool IsLastItem() const override { return FItem.IsLastItem(); }

private:
    TConvertItem& FItem;
};

}  // namespace

TConvertSessionExecutor::TConvertSessionExecutor() = default;

TConvertSessionExecutor::~TConvertSessionExecutor() = default;

void TConvertSessionExecutor::SetSession(TTaskSession* session) {
    // A null session is accepted and clears the adapter; any other kind throws before the base
    // class or the converter is touched.
    auto* convertSession = dynamic_cast<TConvertSession*>(session);
    if (session != nullptr && convertSession == nullptr) {
        throw EVerrandelError("TConvertSessionExecutor: the session is not a conversion session.");
    }
    TSessionExecutor::SetSession(session);
    FConvertSession = convertSession;
    // The converter only holds the adapter's pointer, so each SetSession rebuilds the adapter for
    // the new session's item and re-points the converter.
    FItemAdapter = convertSession != nullptr
                       ? std::make_unique<TConvertItemLoopAdapter>(convertSession->Item())
                       : nullptr;
    FConverter.SetConvertItem(FItemAdapter.get());
}

void TConvertSessionExecutor::Output(const std::string& text) {
    FOutputer->Output(text);
    TLog::Global().Debug(text);
}

bool TConvertSessionExecutor::AllSucceeded() const {
    // Partly items count as failed, so 2 successes and 1 Partly item give false; so does a run
    // stopped after 2 of 3 items, since 2 differs from FItemCount.
    return FLastRunOk && !FSharedWriterFailed && FFailedItems.empty() &&
           static_cast<int>(FSucceededItems.size()) == FItemCount;
}

bool TConvertSessionExecutor::Execute() {
    FLastRunOk = false;
    FFailedItems.clear();
    FSucceededItems.clear();
    FStartedItems = 0;
    FTotalConvertRecords = 0;
    // Outside the try because it catches its own errors; it writes the session as it stands before
    // any item is converted.
    WriteTemplateSession();
    bool result = false;
    try {
        // Binding the conversion outputer to the converter's status lets it show progress while
        // rows move.
        FConvertOutputer = dynamic_cast<TConvertOutputer*>(FOutputer);
        if (FConvertOutputer == nullptr) {
            throw EVerrandelError(
                "TConvertSessionExecutor.Execute: the outputer "
                "cannot show a conversion.");
        }
        FItemCount = SessionItemCount();
        if (FBatchOutputer != nullptr) {
            FBatchOutputer->Clear();
            FBatchOutputer->SetItemCount(FItemCount);
        }
        FConvertOutputer->Bind(FConverter.Status());
        ConvertItems();
        result = true;
    } catch (const std::exception& e) {
        if (FOutputer != nullptr) {
            FOutputer->Output(e.what());
        }
        TLog::Global().Error(std::string("In TConvertSessionExecutor.Execute, ") + e.what());
    }
    FLastRunOk = result;
    if (AppIsGUIMode()) {
        TExceptionStat::ReportPendingErrors("Convert Has Exception.");
    }
    return result;
}

void TConvertSessionExecutor::ConvertItems() {
    FTotalConvertRecords = 0;
    FFailedItems.clear();
    FSucceededItems.clear();
    FStartedItems = 0;
    FSharedWriterFailed = false;
    Output("Start Convert");
    // The stop signal is polled before each item, so a stop ends the loop between items and
    // FStartedItems counts only the items begun.
    for (int i = 0; i < FItemCount && !PollStopSignal(); ++i) {
        ++FStartedItems;
        FItemRecords = 0;
        std::string name;
        try {
            // name is assigned only after both calls succeed, so in the handler it is empty and
            // the item is listed by index, e.g. "Item on index: 2".
            SessionConfigOne(i);
            name = SessionItemName();
        } catch (const std::exception& e) {
            HandleItemException(e, "ConvertSession.ConfigOne(" + std::to_string(i) + ")");
            if (name.empty()) {
                name = "Item on index: " + std::to_string(i);
            }
            FFailedItems.push_back(name);
            continue;
        }
        const bool needConvert = SessionNeedConvert();
        if (needConvert) {
            try {
                FConverter.Execute();
            } catch (const std::exception& e) {
                // The converter's own reason, when it has one, is preferred over the exception
                // text for the debug line.
                const std::string reason = FConverter.MaybeExceptReason().empty()
                                               ? std::string(e.what())
                                               : FConverter.MaybeExceptReason();
                TLog::Global().Debug("MaybeExceptReason: " + reason +
                                     " , DataIndex: " + std::to_string(FConverter.DataIndex()) + ". ");
                HandleItemException(e, "GridDataConverter.Execute");
                // Rows committed before the failure stay in the target and count in the total.
                FItemRecords = FConverter.Status().ConvertedRecords();
                FTotalConvertRecords += FItemRecords;
                FFailedItems.push_back(name);
                continue;
            }
        }
        // After the rows (indexes of a created table): a failure leaves the rows in place, so
        // the item is "Partly", and the reason is an error line, not a debug note.
        bool afterFailed = false;
        try {
            SessionAfterConvertOne(i);
        } catch (const std::exception& e) {
            afterFailed = true;
            ReportError(name + ": " + e.what());
            TLog::Global().Error("ConvertSession.AfterConvertOne(" + std::to_string(i) + "): " + e.what());
        }
        // Success needs all three: AfterConvertOne did not throw, the converter was not stopped
        // and no row went to errors; e.g. 1000 rows with 3 error rows end Partly.
        std::string statusWord = afterFailed ? "Partly" : "Success";
        if (needConvert) {
            FItemRecords = FConverter.Status().ConvertedRecords();
            FTotalConvertRecords += FItemRecords;
            if (FConverter.IsStopped() || FConverter.Status().ErrorRecords() > 0) {
                statusWord = "Partly";
            }
        }
        (statusWord == "Success" ? FSucceededItems : FFailedItems).push_back(name);
        ReportItemStatus(statusWord);
    }
    // A stop that came during the last item (ending a call the item waited for) is reported too.
    PollStopSignal();
    // Cleared so the next Execute starts unstopped; the shared writer below is still ended after a
    // stop.
    FStopRequested = false;
    // Ended before the totals are printed, so rows lost there are already subtracted.
    EndOpenSharedWriter();
    Output("Total Convert Records: " + std::to_string(FTotalConvertRecords));
    Output("End Convert");
    // e.g. 5 items with a stop after 3 began, 1 of them Partly: Total 5, Converted 3, Succeeded 2,
    // Failed (partly) 1.
    if (FItemCount > 1) {
        const std::string noun = SessionItemsWord();
        const int failed = static_cast<int>(FFailedItems.size());
        Output("Total " + std::to_string(FItemCount) + " " + noun);
        Output("Converted " + std::to_string(FStartedItems) + " " + noun);
        Output("Succeeded " + std::to_string(FStartedItems - failed) + " " + noun);
        Output("Failed (partly) " + std::to_string(failed) + " " + noun);
        if (failed > 0) {
            Output("Failed (partly) " + noun + ":");
            for (const std::string& name : FFailedItems) {
                Output(name);
            }
        }
    }
    if (FBatchOutputer != nullptr) {
        FBatchOutputer->Finish(FTotalConvertRecords);
    }
    SessionNotifySucceeded(FSucceededItems);
}

void TConvertSessionExecutor::ReportError(const std::string& text) {
    FOutputer->Output(text);
    if (!AppIsGUIMode()) {
        // A headless run's errors also reach standard error, cut to a readable length there.
        std::fprintf(stderr, "%s\n", StdErrText(text).c_str());
    }
}

void TConvertSessionExecutor::HandleItemException(const std::exception& e, const std::string& where) {
    FOutputer->Output("Convert Failed");
    FOutputer->Output("ConvertSessionExecutor.Convert " + where + " Exception");
    FOutputer->Output(e.what());
    // The trimmed message must match exactly; only then is the hint about closing the file added.
    if (Trim(e.what()) == "I/O error 32") {
        FOutputer->Output("Please close data file if it is opened in other application.");
    }
    ReportItemStatus("Failed");
    TLog::Global().Error("In " + where + ", " + e.what());
}

void TConvertSessionExecutor::EndOpenSharedWriter() {
    // Sampled first: a successful end that leaves fewer converted records means the difference was
    // not kept, e.g. 1200 before and 1000 after take 200 off a total of 1500, giving 1300, never
    // below 0.
    const int64_t convertedBefore = FConverter.Status().ConvertedRecords();
    try {
        if (!FConverter.EndOpenSharedWriter()) {
            return;
        }
    } catch (const std::exception& e) {
        // The rows since the last commit are gone; how many of them is not known here.
        FSharedWriterFailed = true;
        FOutputer->Output("Convert Failed");
        FOutputer->Output("ConvertSessionExecutor.Convert DataWriter.AfterWork Exception");
        FOutputer->Output(e.what());
        TLog::Global().Error(std::string("In DataWriter.AfterWork, ") + e.what());
        return;
    }
    const int64_t failed = convertedBefore - FConverter.Status().ConvertedRecords();
    if (failed > 0) {
        FSharedWriterFailed = true;
        FTotalConvertRecords = std::max<int64_t>(0, FTotalConvertRecords - failed);
    }
}

void TConvertSessionExecutor::ReportItemStatus(const std::string& statusWord) {
    if (FBatchOutputer == nullptr) {
        return;
    }
    // An item that failed while being made current may have no texts yet.
    const auto text = [](auto get) {
        try {
            return get();
        } catch (const std::exception&) {
            return std::string();
        }
    };
    FBatchOutputer->SetItemSource(text([this] { return SessionItemSourceText(); }));
    FBatchOutputer->SetItemStatus(statusWord);
    if (statusWord != "Failed") {
        // An item whose rows are not copied converted nothing, whatever the
        // previous item did.
        FBatchOutputer->SetItemRecords(FItemRecords);
    }
    FBatchOutputer->SetItemDest(text([this] { return SessionItemDestText(); }));
}

TConvertSession& TConvertSessionExecutor::Session() {
    // Every Session* wrapper goes through here, so each throws when no conversion session is set.
    if (FConvertSession == nullptr) {
        throw EVerrandelError("TConvertSessionExecutor: no session.");
    }
    return *FConvertSession;
}

int TConvertSessionExecutor::SessionItemCount() {
    return Session().ItemCount();
}

void TConvertSessionExecutor::SessionConfigOne(int index) {
    Session().ConfigOne(index);
}

std::string TConvertSessionExecutor::SessionItemName() {
    return Session().GetItemSourceName();
}

bool TConvertSessionExecutor::SessionNeedConvert() {
    return Session().NeedConvert();
}

void TConvertSessionExecutor::SessionAfterConvertOne(int index) {
    Session().AfterConvertOne(index);
}

std::string TConvertSessionExecutor::SessionItemSourceText() {
    return Session().GetItemSourceText();
}

std::string TConvertSessionExecutor::SessionItemDestText() {
    return Session().GetItemDestText();
}

std::string TConvertSessionExecutor::SessionItemsWord() {
    return TConvertSessionObjectFactory::GetSetItemsWord(Session().ConvertTypeOptions().SourceType);
}

void TConvertSessionExecutor::SessionNotifySucceeded(const std::vector<std::string>& names) {
    Session().SourceSetOptions().NotifySucceededItems(names);
}

void TConvertSessionExecutor::Stop() {
    FStopRequested = true;
    FConverter.Stop();
    if (FOutputer != nullptr) {
        FOutputer->Output("Stopped");
    }
}

void TConvertSessionExecutor::SetStopSignal(std::function<bool()> requested) {
    FStopSignal = std::move(requested);
    // The converter checks through PollStopSignal, so a signal it notices also sets this
    // executor's flag and runs Stop; an empty function removes the converter's check.
    FConverter.SetStopCheck(FStopSignal ? std::function<bool()>([this] { return PollStopSignal(); }) : nullptr);
}

bool TConvertSessionExecutor::PollStopSignal() {
    // The signal is asked only while no stop is recorded, so Stop runs once until ConvertItems
    // clears the flag; later polls return true without asking again.
    if (!FStopRequested && FStopSignal && FStopSignal()) {
        Stop();
    }
    return FStopRequested;
}

void TConvertSessionExecutor::WriteTemplateSession() {
    if (!AppIsGUIMode() || FConvertSession == nullptr) {
        return;
    }
    std::string file;
    try {
        file = GetAppDataFolder("Verrandel") + "recent." + FConvertSession->DefaultExt;
        // Opening with trunc creates or empties the file, so the scratch copy WriteToFile makes is
        // empty and the file ends up with only this session's keys; a file that cannot be opened
        // is logged and skipped.
        std::ofstream create(file, std::ios::binary | std::ios::trunc);
        if (!create.is_open()) {
            throw EFileError("Cannot create file \"" + file + "\".");
        }
    } catch (const std::exception& e) {
        TLog::Global().Debug("Cannot create template session file \"" + file + "\": " + e.what());
        return;
    }
    try {
        FConvertSession->WriteToFile(file);
        TLog::Global().Debug(ReadTextFile(file));
    } catch (const std::exception& e) {
        TLog::Global().Debug(std::string("Cannot dump session file: ") + e.what());
    }
}

}  // namespace verrandel
