#pragma once
// Writes rows into a database table through the database access layer. BeforeWork prepares the
// target (Replace empties it), picks the write method and makes its executor; rows and the end
// of the run are forwarded to the executor.
#include <memory>
#include <string>

#include "dac/UUniQuery.h"
#include "writing/UDBWriteExecutor.h"
#include "writing/UDBWriter.h"

namespace verrandel {

class TUniDBWriter : public TDBWriter {
public:
    TUniDBWriter();
    ~TUniDBWriter() override;
    std::string ClassName() const override { return "TUniDBWriter"; }

    // Binds the statement object to the destination connection (not owned).
    void SetConnection(TUniConnection* connection) { FQuery->SetConnection(connection); }
    TUniQuery& Query() const { return *FQuery; }

    // "one_by_one", "values_array", "loader", "batch_operate" or "simple_upsert".
    std::string WriteMethod;
    // The configured write method ([DBWrite] WriteMethod); "" keeps the per-database choice. It
    // is used only for Append and Replace into tables without binary large objects.
    std::string ConfiguredWriteMethod;

    void BeforeWork() override;
    void AfterWork() override;
    void StartRecord() override {
        if (FExecutor)
            FExecutor->StartRow();
    }
    void SetValue(size_t column, std::string_view value) override;
    // Stored as NULL by every write method (a text "null" is a text).
    void SetNull(size_t column) override;
    // Forwards the row to the executor; every call is one row index, whatever becomes of it.
    void Write() override;
    bool ReportsOutcomes() const override { return true; }
    void TakeOutcomes(std::vector<TRowOutcome>& out) override;
    void Flush() override;
    std::string GetWriterDesc() const override;

    // Which statement emptied the table at the last Replace ("truncate table" or "delete from").
    const std::string& ClearedBy() const { return FClearedBy; }
    TDBWriteExecutor* Executor() const { return FExecutor.get(); }

protected:
    virtual void InitWriteMethod() { WriteMethod = "one_by_one"; }
    virtual void DoBeforeWork() {}
    virtual void DoAfterClear() {}
    virtual void DoAfterWork() {}

    bool FStop = false;

private:
    void ClearTarget();
    void ApplyConfiguredWriteMethod();

    std::unique_ptr<TUniQuery> FQuery;
    std::unique_ptr<TDBWriteExecutor> FExecutor;
    int FRowCounter = 0;
    std::vector<TRowOutcome> FLastOutcomes;  // what the executor reported before it was released
    std::string FClearedBy;
};

}  // namespace verrandel
