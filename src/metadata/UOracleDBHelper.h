#pragma once
// The Oracle dialect: double-quoted names, MERGE ... USING dual upserts, ROWNUM row limits,
// to_char select expressions, to_date/to_timestamp conversions.
#include "metadata/UDBHelper.h"

namespace verrandel {

class TOracleDBHelper : public TDBHelper {
public:
    std::string ClassName() const override { return "TOracleDBHelper"; }

    // Unchanged when the name already holds a double quote.
    std::string QuoteName(const std::string& name) const override;
    std::string GetUpsertSql(const std::string& schema, const std::string& table,
                             const std::vector<std::string>& valueExpressions,
                             const std::vector<std::string>& columnNames,
                             const std::string& keyColumn) const override;
    std::string GetCurrentDateFunction() const override { return "sysdate"; }
    bool UsesStringToDateFunction() const override { return true; }
    // to_date for dates and times, to_timestamp, to_timestamp_tz; empty for other types.
    std::string GetStringToDateFunction(TFieldType fieldType) const override;
    std::string GetTestSql() const override { return "select sysdate from dual"; }
    // "select * from t" gets " where ROWNUM <= n"; any statement with more than one plain
    // table after "from" (a condition, an order, a join, ...) is wrapped:
    // "select * from (<sql>) where ROWNUM <= n".
    std::string AddRowLimit(const std::string& sql, int64_t n) const override;
    std::string GetDateSelectExpression(const std::string& column, const std::string& format) const override;
    std::string GetNumberSelectExpression(const std::string& column,
                                          const std::string& format) const override;
    // True when the client's loader program exists under ORACLE_HOME and the connection's
    // "Direct" option is "false".
    bool CanUseLoader(const TUniConnection* connection) const override;
    // False for PIVOT and UNPIVOT queries.
    bool CanCountRecords(const TUniConnection* connection, const std::string& sql) const override;
};

}  // namespace verrandel
