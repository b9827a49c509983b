/*
 * Writes each row as an update and, if that affects no row, as an insert. Both statements come
 * from the same column literals, which SetValue and SetNull fill and Write resets afterwards.
 * BeforeWork must run first: it prepares the SQL creator, builds both templates and sets every
 * column's literal to null. Write settles each row once, as written or failed.
 */
#include "writing/UWriteExecutors.h"

namespace verrandel {

void TSimpleUpsertExecutor::BeforeWork() {
    FSqlCreator->Prepare();
    FUpdate = FSqlCreator->BuildTemplate(TStatementKind::skUpdate);
    FInsert = FSqlCreator->BuildTemplate(TStatementKind::skInsert);
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
}

void TSimpleUpsertExecutor::SetValue(int, size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TSimpleUpsertExecutor::SetNull(int, size_t column) {
    TSqlCreator::NullLiteralTo(FCurrent.at(column));
}

void TSimpleUpsertExecutor::Write(int row) {
    // The row's literals and the statement buffer are reused from row to row.
    FSql.clear();
    FUpdate.RenderTo(FCurrent, FSql);
    try {
        // A result above zero counts as written. Otherwise the insert runs, and its result is not
        // examined.
        const bool written = Connection().ExecSQL(FSql) > 0;
        if (!written) {
            FSql.clear();
            FInsert.RenderTo(FCurrent, FSql);
            Connection().ExecSQL(FSql);
        }
    } catch (const EDatabaseError& e) {
        // Reset comes before Settle and AbortOnFatal, so the next row starts from all nulls
        // whatever those calls do. The reason carries whichever statement failed.
        ResetRow();
        Settle(row, TRowResult::rrFailed, FSql + "\r\n" + e.what());
        AbortOnFatal(e, "", false);
        return;
    }
    ResetRow();
    Settle(row, TRowResult::rrWritten);
}

void TSimpleUpsertExecutor::ResetRow() {
    for (TColumnLiteral& literal : FCurrent) {
        literal.Text.assign("null", 4);
        literal.WholeExpression = false;
    }
}

}  // namespace verrandel
