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

void TSimpleUpsertExecutor::Write(int) {
    const std::vector<TColumnLiteral> row = std::move(FCurrent);
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
    std::string sql = FUpdate.Render(row);
    try {
        if (Connection().ExecSQL(sql) > 0)
            return;
        sql = FInsert.Render(row);
        Connection().ExecSQL(sql);
    } catch (const EDatabaseError& e) {
        FBadData = "\r\n";
        for (size_t i = 0; i < row.size(); ++i) FBadData += (i ? "," : "") + row[i].Text;
        throw EDatabaseError(sql + "\r\n" + e.what());
    }
}

}  // namespace verrandel
