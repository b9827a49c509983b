#pragma once
// The MySQL/MariaDB dialect: backtick-quoted names, backslash escapes, INSERT ... ON DUPLICATE
// KEY UPDATE upserts, LIMIT row limits, str_to_date, and the row-size rule for new tables.
#include "metadata/UDBHelper.h"

namespace verrandel {

class TMysqlDBHelper : public TDBHelper {
public:
    // Sum of varchar lengths above which long varchar columns of a new table become text. A
    // utf8mb4 character takes up to 4 bytes: 15000 characters keep a row within 60,000 bytes.
    static constexpr int64_t kVarcharSumLimit = 15000;
    // Varchar columns up to this length keep their type when the rule applies.
    static constexpr int64_t kVarcharKeptLength = 250;

    std::string ClassName() const override { return "TMysqlDBHelper"; }

    // Unchanged when the name already holds a backtick.
    std::string QuoteName(const std::string& name) const override;
    // "\" becomes "\\", then "'" becomes "\'" (sessions run without NO_BACKSLASH_ESCAPES).
    std::string EscapeString(const std::string& text) const override;
    void AppendEscaped(std::string_view text, std::string& out) const override;
    int GetBatchSize() const override { return 50; }
    std::string GetUpsertSql(const std::string& schema, const std::string& table,
                             const std::vector<std::string>& valueExpressions,
                             const std::vector<std::string>& columnNames,
                             const std::string& keyColumn) const override;
    bool UsesStringToDateFunction() const override { return true; }
    std::string GetStringToDateFunction(TFieldType) const override { return "str_to_date"; }
    std::string GetTestSql() const override { return "select now()"; }
    std::string AddRowLimit(const std::string& sql, int64_t n) const override;
    std::string GetClobTypeName() const override { return "TEXT"; }
    // Only statements with a single "select".
    bool CanCountRecords(const TUniConnection* connection, const std::string& sql) const override;
    // When the varchar lengths of the list sum to more than kVarcharSumLimit, every varchar
    // longer than kVarcharKeptLength becomes "text". Throws EVerrandelError when a varchar
    // length is not a whole number.
    void AdjustFieldTypes(TNameValueList& fieldTypes) const override;
};

}  // namespace verrandel
