#include "dac/UUniQuery.h"

#include <algorithm>
#include <cctype>

#include "dac/UUniConnection.h"
#include "platform/UStrUtils.h"

namespace verrandel {
namespace {

bool IsParamNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == '_' || c == '$' || c == '#' || u >= 0x80;
}

}  // namespace

std::vector<TParamOccurrence> ParseSqlParams(std::string_view sql, bool mysqlSyntax) {
    std::vector<TParamOccurrence> result;
    const size_t n = sql.size();
    size_t i = 0;
    while (i < n) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            // Quoted text or identifier: a doubled quote stays inside; MySQL also escapes by '\'.
            size_t j = i + 1;
            while (j < n) {
                if (mysqlSyntax && sql[j] == '\\' && c != '`') {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            i = j + 1;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const size_t eol = sql.find('\n', i);
            i = eol == std::string_view::npos ? n : eol + 1;
        } else if (c == '#' && mysqlSyntax) {
            const size_t eol = sql.find('\n', i);
            i = eol == std::string_view::npos ? n : eol + 1;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const size_t end = sql.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 2;
        } else if (c == ':') {
            if (i + 1 < n && (sql[i + 1] == ':' || sql[i + 1] == '=')) {
                i += 2;  // "::" cast, ":=" assignment
                continue;
            }
            size_t j = i + 1;
            while (j < n && IsParamNameChar(sql[j])) ++j;
            if (j > i + 1 && (i == 0 || sql[i - 1] != ':')) {
                result.push_back({std::string(sql.substr(i + 1, j - i - 1)), i, j - i});
            }
            i = std::max(j, i + 1);
        } else {
            ++i;
        }
    }
    return result;
}

TUniQuery::TUniQuery(TUniConnection* connection) : FConnection(connection) {}

TUniQuery::~TUniQuery() = default;

void TUniQuery::SetConnection(TUniConnection* connection) {
    Unprepare();
    FConnection = connection;
    if (!FSql.empty())
        SetSql(std::string(FSql));  // the provider decides how quotes read
}

void TUniQuery::SetSql(const std::string& sql) {
    Unprepare();
    FSql = sql;
    const bool mysql = FConnection != nullptr && SameText(FConnection->ProviderName, "MySQL");
    FOccurrences = ParseSqlParams(FSql, mysql);
    std::vector<std::string> names;
    names.reserve(FOccurrences.size());
    for (const TParamOccurrence& o : FOccurrences) names.push_back(o.Name);
    FParams.Assign(names);
}

IDacStatement& TUniQuery::Statement() {
    if (FConnection == nullptr)
        throw EDatabaseError("Connection is not set");
    IDacSession& session = FConnection->Session();
    if (FStatement && FStatementSerial != FConnection->SessionSerial()) {
        FResult.reset();
        FStatement.reset();
    }
    if (!FStatement) {
        // Replace each ":name" by the provider's placeholder; occurrence counts per name.
        std::string providerSql;
        providerSql.reserve(FSql.size());
        std::vector<std::pair<std::string, size_t>> seen;
        size_t pos = 0;
        for (const TParamOccurrence& o : FOccurrences) {
            providerSql.append(FSql, pos, o.Offset - pos);
            size_t occurrence = 0;
            auto it = std::find_if(seen.begin(), seen.end(),
                                   [&](const auto& s) { return SameText(s.first, o.Name); });
            if (it == seen.end()) {
                seen.emplace_back(o.Name, 1);
            } else {
                occurrence = it->second++;
            }
            providerSql += session.Placeholder(o.Name, occurrence);
            pos = o.Offset + o.Length;
        }
        providerSql.append(FSql, pos);
        FProviderSql = std::move(providerSql);
        FStatement = session.CreateStatement(FProviderSql);
        FStatementSerial = FConnection->SessionSerial();
    }
    return *FStatement;
}

void TUniQuery::BindParams() {
    std::vector<const TDacParam*> bound;
    bound.reserve(FOccurrences.size());
    for (const TParamOccurrence& o : FOccurrences) bound.push_back(&FParams.ParamByName(o.Name));
    Statement().Bind(bound);
}

void TUniQuery::Prepare() {
    Statement().Prepare();
}

void TUniQuery::Unprepare() {
    Close();
    FStatement.reset();
    FProviderSql.clear();
}

bool TUniQuery::Prepared() const {
    return FStatement != nullptr && FStatement->Prepared();
}

int64_t TUniQuery::Execute() {
    Close();
    BindParams();
    return FStatement->Execute();
}

int64_t TUniQuery::ExecuteArray(size_t rows) {
    Close();
    if (rows == 0)
        return 0;
    for (size_t i = 0; i < FParams.Count(); ++i) {
        if (FParams[i].ArraySize() < rows) {
            throw EDatabaseError("Parameter '" + FParams[i].Name() + "' has " +
                                 std::to_string(FParams[i].ArraySize()) + " array elements, " +
                                 std::to_string(rows) + " are needed");
        }
    }
    BindParams();
    return FStatement->ExecuteArray(rows);
}

void TUniQuery::Open() {
    Close();
    const int fetchRows = std::clamp(FetchRows, 1, 65535);
    BindParams();
    if (Streaming && FStatement->StreamsRows()) {
        CountRecords();
        try {
            if (BeforeStream)
                BeforeStream();
            FResult = FStatement->OpenStreaming(fetchRows);
        } catch (...) {
            FRecordCount = -1;
            throw;
        }
    } else {
        // Counted after the statement ran (its warnings are read first).
        FResult = FStatement->Open(fetchRows);
        CountRecords();
    }
    FEof = !FResult->Fetch();
    FRecNo = FEof ? 0 : 1;
}

void TUniQuery::CountRecords() {
    if (!RecordCountOnOpen)
        return;
    // A count that fails leaves the count unavailable and reading goes on.
    try {
        std::unique_ptr<IDacStatement> count =
            FConnection->Session().CreateStatement("select count(*) from (" + FProviderSql + ") a");
        std::vector<const TDacParam*> bound;
        for (const TParamOccurrence& o : FOccurrences) bound.push_back(&FParams.ParamByName(o.Name));
        count->Bind(bound);
        std::unique_ptr<IDacResult> r = count->Open(1);
        if (r->Fetch() && !r->Value(0).IsNull)
            FRecordCount = std::stoll(std::string(r->Value(0).Data));
    } catch (const std::exception&) {
        FRecordCount = -1;
    }
}

void TUniQuery::Close() {
    FResult.reset();
    FEof = true;
    FRecNo = 0;
    FRecordCount = -1;
}

void TUniQuery::Next() {
    if (FEof || !FResult)
        return;
    if (FResult->Fetch()) {
        ++FRecNo;
    } else {
        FEof = true;
    }
}

int64_t TUniQuery::RecordCount() const {
    // Also valid in BeforeStream, before the result is there.
    if (FRecordCount < 0)
        throw EDatabaseError("Record count is not available");
    return FRecordCount;
}

size_t TUniQuery::FieldCount() const {
    return FResult ? FResult->Columns().size() : 0;
}

const TDacColumn& TUniQuery::Column(size_t i) const {
    if (!FResult || i >= FResult->Columns().size()) {
        throw EDatabaseError("Field index out of range: " + std::to_string(i));
    }
    return FResult->Columns()[i];
}

int TUniQuery::FindField(std::string_view name) const {
    if (!FResult)
        return -1;
    const auto& columns = FResult->Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        if (SameText(columns[i].Name, name))
            return static_cast<int>(i);
    }
    return -1;
}

TDacFieldView TUniQuery::Value(size_t i) const {
    if (!FResult || i >= FResult->Columns().size()) {
        throw EDatabaseError("Field index out of range: " + std::to_string(i));
    }
    if (FEof)
        return {};
    TDacFieldView v = FResult->Value(i);
    if (TrimFixedChar && !v.IsNull) {
        const TFieldType type = FResult->Columns()[i].FieldType;
        if (type == TFieldType::ftFixedChar || type == TFieldType::ftFixedWideChar) {
            while (!v.Data.empty() && v.Data.back() == ' ') v.Data.remove_suffix(1);
        }
    }
    return v;
}

TDacFieldView TUniQuery::DateTimeValue(size_t i) const {
    if (!FResult || i >= FResult->Columns().size()) {
        throw EDatabaseError("Field index out of range: " + std::to_string(i));
    }
    if (FEof)
        return {};
    return FResult->DateTimeValue(i);
}

}  // namespace verrandel
