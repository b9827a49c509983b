/*
 * Writes rows into a database table through a write executor chosen per run. BeforeWork resets the
 * run state, lets the subclass hook stop the run, empties the target for the replace load type,
 * prepares the SQL creator, picks the write method, and creates and starts the executor. SetValue,
 * SetNull and Write then pass each value to the executor under the current row index. AfterWork
 * finishes the executor and keeps its row outcomes for TakeOutcomes.
 */
#include "writing/UUniDBWriter.h"

#include "app/UAppSettings.h"
#include "app/ULog.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

bool IsInsertOnlyMethod(const std::string& method) {
    return method == "one_by_one" || method == "values_array" || method == "loader" ||
           method == "batch_operate";
}

}  // namespace

// The configured write method is read from the settings once, when the writer is made.
TUniDBWriter::TUniDBWriter()
    : ConfiguredWriteMethod(TConfigSettings::Current().WriteMethod), FQuery(std::make_unique<TUniQuery>()) {}

TUniDBWriter::~TUniDBWriter() = default;

void TUniDBWriter::ClearTarget() {
    TUniConnection* connection = FQuery->Connection();
    if (connection == nullptr)
        throw EDatabaseError("The writer's statement is not bound to a connection");
    const std::string truncate = FSqlCreator->GetTruncateSql();
    // Truncate is tried first; when the database rejects it, the failure is logged and a delete is
    // run, whose error is thrown with its statement text.
    try {
        connection->ExecSQL(truncate);
        FClearedBy = "truncate table";
    } catch (const EDatabaseError& e) {
        TLog::Global().Info(truncate + " failed, deleting instead: " + e.what());
        const std::string del = FSqlCreator->GetDeleteSql();
        try {
            connection->ExecSQL(del);
            FClearedBy = "delete from";
        } catch (const EDatabaseError& e2) {
            throw EDatabaseError(del + "\r\n" + e2.what());
        }
    }
    TLog::Global().Info("TUniDBWriter.BeforeWork, " + FSqlCreator->GetQualifiedTableName() + " emptied by " +
                        FClearedBy);
}

void TUniDBWriter::ApplyConfiguredWriteMethod() {
    const std::string method = LowerCase(Trim(ConfiguredWriteMethod));
    // An empty setting or the method already chosen leaves WriteMethod as it is.
    if (method.empty() || method == WriteMethod)
        return;
    const std::string load = LowerCase(FTableStruct->LoadType);
    if (!IsInsertOnlyMethod(method)) {
        TLog::Global().Log(llWarn, "Configured write method " + method + " is unknown; using " + WriteMethod);
    } else if ((load == "append" || load == "replace") && !FSqlCreator->HasBinaryLob()) {
        WriteMethod = method;
    } else {
        TLog::Global().Info("Configured write method " + method + " does not apply to load type " +
                            FTableStruct->LoadType + " of this table; using " + WriteMethod);
    }
}

void TUniDBWriter::BeforeWork() {
    FRowCounter = 0;
    FStop = false;
    FExecutor.reset();
    FLastOutcomes.clear();
    if (GetFieldNames().empty())
        throw EVerrandelError("FieldNames is not init.");
    DoBeforeWork();
    // When DoBeforeWork sets FStop no executor is made, and Flush, AfterWork and TakeOutcomes skip
    // it.
    if (FStop)
        return;
    if (SameText(FTableStruct->LoadType, "replace"))
        ClearTarget();
    DoAfterClear();
    FSqlCreator->Prepare();
    InitWriteMethod();
    // Runs after InitWriteMethod so the configured method can override its choice.
    ApplyConfiguredWriteMethod();
    TLog::Global().Debug("TUniDBWriter.BeforeWork, WriteMethod: " + WriteMethod);
    FExecutor = CreateWriteExecutor(WriteMethod);
    FExecutor->SetDataSet(FQuery.get());
    FExecutor->Init(FSqlCreator.get(), GetFieldNames());
    FExecutor->BeforeWork();
}

void TUniDBWriter::SetValue(size_t column, std::string_view value) {
    FExecutor->SetValue(FRowCounter, column, value);
}

void TUniDBWriter::SetNull(size_t column) {
    FExecutor->SetNull(FRowCounter, column);
}

void TUniDBWriter::Write() {
    // The index moves on also when the executor throws: the row has its outcome by then.
    const int row = FRowCounter++;
    FExecutor->Write(row);
}

void TUniDBWriter::Flush() {
    if (FExecutor)
        FExecutor->Flush();
}

void TUniDBWriter::AfterWork() {
    if (!FExecutor)
        return;
    // The executor leaves FExecutor before finishing, so a second AfterWork does nothing; its
    // outcomes are kept and DoAfterWork runs also when AfterWork throws.
    std::unique_ptr<TDBWriteExecutor> executor = std::move(FExecutor);
    try {
        executor->AfterWork();
    } catch (...) {
        executor->TakeOutcomes(FLastOutcomes);
        DoAfterWork();
        throw;
    }
    executor->TakeOutcomes(FLastOutcomes);
    DoAfterWork();
}

void TUniDBWriter::TakeOutcomes(std::vector<TRowOutcome>& out) {
    if (FExecutor)
        FExecutor->TakeOutcomes(out);
    // Outcomes of a live executor come first, then those kept when the last run ended.
    out.insert(out.end(), std::make_move_iterator(FLastOutcomes.begin()),
               std::make_move_iterator(FLastOutcomes.end()));
    FLastOutcomes.clear();
}

std::string TUniDBWriter::GetWriterDesc() const {
    return "To Table: " + FSqlCreator->GetQualifiedTableName();
}

}  // namespace verrandel
