#pragma once
// Runs a conversion session: walks its items in order, lets the session make each current, runs
// the record loop for it, classifies every item "Success", "Partly" or "Failed", goes on after a
// failed item and ends with a summary. Every line goes through the outputer (a log outputer in
// command-line runs, a progress outputer in interactive runs); an optional batch outputer shows
// one row or step per item.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "engine/UGridDataConverter.h"
#include "engine/USessionExecutor.h"

namespace verrandel {

class TBatchOutputer;
class TConvertOutputer;
class TConvertSession;

class TConvertSessionExecutor : public TSessionExecutor {
public:
    TConvertSessionExecutor();
    ~TConvertSessionExecutor() override;

    // Also keeps the session as a conversion session (anything else raises) and gives the
    // converter its item.
    void SetSession(TTaskSession* session) override;
    // Not owned; nil in command-line runs.
    void SetBatchOutputer(TBatchOutputer* outputer) { FBatchOutputer = outputer; }
    // Template session (interactive runs), item count, outputer binding, ConvertItems. False when
    // something outside the item loop failed; failed items still give true.
    bool Execute() override;
    // The current record finishes, the loop ends, the item is "Partly", no further item starts.
    void Stop() override;
    void SetStopSignal(std::function<bool()> requested) override;
    virtual void ConvertItems();

    // What a run leaves for its caller (the command line derives its exit status from it).
    int ItemCount() const { return FItemCount; }
    int64_t TotalConvertRecords() const { return FTotalConvertRecords; }
    // Names of the items that failed or converted only partly, in the order they failed.
    const std::vector<std::string>& FailedItems() const { return FFailedItems; }
    const std::vector<std::string>& SucceededItems() const { return FSucceededItems; }
    // Items the last run started (ItemCount unless stopped).
    int StartedItemCount() const { return FStartedItems; }
    // True when the last Execute returned true and every item of the session ended "Success".
    bool AllSucceeded() const;
    bool AllItemsSucceeded() const override { return AllSucceeded(); }

    TGridDataConverter& Converter() { return FConverter; }
    // The interface's event hook for the record loop (see TIterativeConverter::SetProcessEvents).
    void SetProcessEvents(TIterativeConverter::TProcessEvents hook) {
        FConverter.SetProcessEvents(std::move(hook));
    }

protected:
    // The outputer's Output and the same text as a debug line on "Global".
    void Output(const std::string& text);
    // An error line of the run: through the outputer, and on standard error in headless runs.
    void ReportError(const std::string& text);
    // "Convert Failed", where, the message (and the hint for "I/O error 32"), item "Failed", log.
    void HandleItemException(const std::exception& e, const std::string& where);
    // The batch outputer's row for the current item.
    void ReportItemStatus(const std::string& statusWord);
    // After the walk: a shared destination's writer that no item ended sends what it holds; rows
    // that fail there leave the total and fail the run.
    void EndOpenSharedWriter();
    // Interactive runs: the session written to <app data>/Verrandel/recent.<ext>.
    void WriteTemplateSession();

    // What the item walk asks of the session; each forwards to the conversion session (and
    // raises when there is none). A test double of the walk overrides them.
    virtual int SessionItemCount();
    virtual void SessionConfigOne(int index);
    // The current source options' GetSourceName.
    virtual std::string SessionItemName();
    virtual bool SessionNeedConvert();
    virtual void SessionAfterConvertOne(int index);
    virtual std::string SessionItemSourceText();
    virtual std::string SessionItemDestText();
    // The noun of the items in the summary (from the conversion type's source kind).
    virtual std::string SessionItemsWord();
    // The source set learns which items succeeded.
    virtual void SessionNotifySucceeded(const std::vector<std::string>& names);

    TConvertSession& Session();
    // Stops the run once the stop signal answers true; whether a stop was requested.
    bool PollStopSignal();

    bool FStopRequested = false;
    int FItemCount = 0;
    int64_t FTotalConvertRecords = 0;
    TConvertSession* FConvertSession = nullptr;
    TGridDataConverter FConverter;
    std::unique_ptr<IConvertLoopItem> FItemAdapter;  // the session's item as the loop runs it
    TConvertOutputer* FConvertOutputer = nullptr;
    TBatchOutputer* FBatchOutputer = nullptr;

private:
    std::vector<std::string> FFailedItems;
    std::vector<std::string> FSucceededItems;
    int FStartedItems = 0;
    int64_t FItemRecords = 0;  // records of the current item (0 when its rows are not copied)
    std::function<bool()> FStopSignal;
    bool FLastRunOk = false;
    bool FSharedWriterFailed = false;  // rows held for a shared destination did not land
};

}  // namespace verrandel
