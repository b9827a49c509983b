#include "ddl/UTableCreator.h"

#include <algorithm>

#include <fmt/format.h>

#include "connect/USqlExecutor.h"
#include "ddl/UDdlSettings.h"
#include "ddl/UNameValueWalk.h"
#include "metadata/UDBHelper.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"

namespace verrandel {

namespace {

const std::string kCrLf = "\r\n";

bool ContainsName(const std::vector<std::string>& names, const std::string& name) {
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameText(n, name); });
}

std::vector<std::string> SplitColumns(const std::string& list) {
    std::vector<std::string> columns;
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        columns.push_back(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) {
            return columns;
        }
        start = comma + 1;
    }
}

bool IsPlainIdentifier(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '$';
    });
}

}  // namespace

TTableCreator::TTableCreator() = default;
TTableCreator::~TTableCreator() = default;

void TTableCreator::Initialize() {
    FillFieldTypes(FFieldTypes, FDefaultFieldType);
    FillLobTypes(FLobTypes);
    FRemovedChars = {"\"", "[", "]"};
    FInvalidChars = {"(", ")", "'", "#", "$"};
    FSeparatorChars = {" ", "\t", "|", "/", ".", ",", ";", ":", "-", "+", "<br/>", "<br>"};
    FWideChars = {"\xEF\xBC\x88", "\xEF\xBC\x89"};  // full-width parentheses
    FHelper = CreateHelper();
    FFieldTypeModes = {LowerCase(FDefaultFieldType), LowerCase(FHelper->GetClobTypeName())};
    if (std::string configured = ConfiguredDefaultFieldType(); !configured.empty()) {
        FDefaultFieldType = configured;
    }
}

std::string TTableCreator::GetQualifiedTableName() const {
    return FHelper->GetQualifiedName(FTableInfo->SchemaName, FTableInfo->TableName);
}

// ---- names ----

std::string TTableCreator::CleanName(const std::string& name, int maxLength, bool dottedRule) const {
    std::string result = Trim(name);
    for (const auto& removed : FRemovedChars) {
        result = ReplaceAll(result, removed, "");
    }
    for (const auto& invalid : FInvalidChars) {
        result = ReplaceAll(result, invalid, "");
    }
    if (dottedRule && Contains(result, ".")) {
        // Names taken from nested documents ("orders.order.id", "item-list.list"): a plural
        // container or a hyphenated repeat of the next part is dropped.
        const std::vector<std::string> parts = [&] {
            std::vector<std::string> split;
            size_t start = 0;
            for (size_t dot; (dot = result.find('.', start)) != std::string::npos; start = dot + 1) {
                split.push_back(result.substr(start, dot - start));
            }
            split.push_back(result.substr(start));
            return split;
        }();
        for (size_t i = 0; i + 1 < parts.size(); ++i) {
            const std::string& part = parts[i];
            const std::string& next = parts[i + 1];
            if (part == next + "s") {
                const size_t at = result.find(part + ".");
                if (at != std::string::npos) {
                    result = result.substr(at + part.size() + 1);
                }
            } else if (const size_t dash = part.find('-');
                       dash != std::string::npos && next.starts_with(part.substr(dash + 1))) {
                const size_t at = result.find(part);
                if (at != std::string::npos) {
                    result.replace(at, part.size(), part.substr(0, dash));
                }
            }
        }
    }
    for (const auto& separator : FSeparatorChars) {
        result = ReplaceAll(result, separator, "_");
    }
    for (const auto& wide : FWideChars) {
        result = ReplaceAll(result, wide, "_");
    }
    if (Utf8Length(result) > static_cast<size_t>(maxLength)) {
        result = Utf8Left(result, static_cast<size_t>(maxLength));
    }
    return AdjustNameCase(result);
}

std::string TTableCreator::CleanTableName(const std::string& name) const {
    return CleanName(name, GetMaxTableNameLength(), false);
}

std::string TTableCreator::CleanFieldName(const std::string& name) const {
    return CleanName(name, GetMaxFieldNameLength(), true);
}

std::string TTableCreator::CheckName(const std::string& name, const char* what, int maxLength) const {
    if (Utf8Length(name) > static_cast<size_t>(maxLength)) {
        return fmt::format("{} Name length can not > {}.", what, maxLength);
    }
    std::string found;
    for (const auto* list : {&FInvalidChars, &FSeparatorChars}) {
        for (const auto& c : *list) {
            if (Contains(name, c)) {
                found += c + " ";
            }
        }
    }
    if (found.empty()) {
        return {};
    }
    return fmt::format("{} Name can not contain char \" {} \".", what, found);
}

std::string TTableCreator::CheckTableName(const std::string& name) const {
    return CheckName(name, "Table", GetMaxTableNameLength());
}

std::string TTableCreator::CheckFieldName(const std::string& name) const {
    return CheckName(name, "Field", GetMaxFieldNameLength());
}

std::string TTableCreator::CheckIndexName(const std::string& name) const {
    return CheckName(name, "Index", GetMaxFieldNameLength());
}

std::string TTableCreator::KeyOrIndexName(const std::string& name) const {
    return IsPlainIdentifier(name) ? name : FHelper->QuoteName(name);
}

// ---- building ----

void TTableCreator::Prepare() {
    if (FTableInfo == nullptr) {
        throw EVerrandelError("TTableCreator: no table info to create");
    }
    TTableInfo& info = *FTableInfo;
    // Not-null flags follow the key and the single-column unique indexes on columns the source
    // holds NOT NULL; other columns are created nullable. (A nullable unique column made NOT NULL
    // would refuse the source's rows that hold NULL there.)
    const TNameValueList sourceNotNulls = info.NotNulls;
    info.NotNulls.Clear();
    ForEachEntry(info.PrimaryKeys, [&](const std::string& column, const std::string&) {
        if (info.PrimaryKeys.BoolValue(column)) {
            info.NotNulls.SetBoolValue(column, true);
        }
    });
    ForEachEntry(info.IndexColumns, [&](const std::string& index, const std::string& columns) {
        if (SameText(info.IndexKinds.Value(index), "UNIQUE") && !Contains(columns, ",") &&
            sourceNotNulls.BoolValue(columns)) {
            info.NotNulls.SetBoolValue(columns, true);
        }
    });

    const auto maxLength = static_cast<size_t>(GetMaxFieldNameLength());
    FOutputFieldNames.clear();
    for (const std::string& field : info.FieldNames) {
        std::string name = Utf8Length(field) > maxLength ? Utf8Left(field, maxLength) : field;
        const auto same = std::find_if(FOutputFieldNames.begin(), FOutputFieldNames.end(),
                                       [&](const std::string& n) { return SameText(n, name); });
        if (same != FOutputFieldNames.end()) {
            // The renamed column follows the spelling already written: X and x give X and X_2.
            name = *same;
            if (Utf8Length(name) == maxLength) {
                name = Utf8Left(name, maxLength - 2);
            }
            for (int suffix = 2;; ++suffix) {
                const std::string candidate = name + "_" + std::to_string(suffix);
                if (!ContainsName(FOutputFieldNames, candidate)) {
                    name = candidate;
                    break;
                }
            }
        }
        FOutputFieldNames.push_back(name);
    }
}

void TTableCreator::BuildTableSql() {
    const TTableInfo& info = *FTableInfo;
    FSql = "create table " + GetQualifiedTableName() + " (" + kCrLf;
    std::string keyList;
    for (size_t i = 0; i < info.FieldNames.size(); ++i) {
        const std::string& column = info.FieldNames[i];
        FCurrentField.Clear();
        FCurrentField.Name = FOutputFieldNames[i];
        FCurrentField.FieldType = info.FieldTypes.Value(column);
        if (FCurrentField.FieldType.empty()) {
            FCurrentField.FieldType = FDefaultFieldType;
        }
        FCurrentField.NotNull = info.NotNulls.BoolValue(column);
        FCurrentField.PrimaryKey = info.PrimaryKeys.BoolValue(column);
        FCurrentField.AutoIncrement = info.AutoIncrements.BoolValue(column);
        FCurrentField.DefaultValue = Trim(info.DefaultValues.Value(column));

        const std::string quoted = FHelper->QuoteName(FCurrentField.Name);
        FSql += quoted + " " + GetFieldTypeText(FCurrentField.FieldType);
        if (!FCurrentField.DefaultValue.empty()) {
            FSql += GetDefaultClause();
        }
        if (FCurrentField.NotNull) {
            FSql += " not null ";
        }
        if (FCurrentField.AutoIncrement) {
            FSql += GetAutoIncrementClause();
        }
        FSql += "," + kCrLf;
        if (FCurrentField.PrimaryKey) {
            keyList += quoted + ",";
        }
    }
    if (!keyList.empty() && !Contains(UpperCase(FSql), "PRIMARY KEY")) {
        keyList.pop_back();
        std::string keyName = ReplaceAll(ReplaceAll(info.TableName, " ", ""), "-", "_");
        keyName = Utf8Left("pk_" + keyName, static_cast<size_t>(GetMaxFieldNameLength()));
        FSql += "CONSTRAINT " + KeyOrIndexName(keyName) + " PRIMARY KEY(" + keyList + ")";
    } else {
        FSql = Trim(FSql);
        if (!FSql.empty() && FSql.back() == ',') {
            FSql.pop_back();
        }
    }
    FSql += kCrLf + ")" + GetTableOptions();
}

std::string TTableCreator::OutputNameOf(const std::string& column) const {
    // The exact spelling first: columns may differ only in letter case.
    const auto& fields = FTableInfo->FieldNames;
    for (size_t i = 0; i < fields.size(); ++i) {
        if (fields[i] == column) {
            return FOutputFieldNames[i];
        }
    }
    for (size_t i = 0; i < fields.size(); ++i) {
        if (SameText(fields[i], column)) {
            return FOutputFieldNames[i];
        }
    }
    return column;
}

std::string TTableCreator::UniqueIndexName(std::string name, const std::vector<std::string>& used) {
    if (Utf8Length(name) <= 3 || !ContainsName(used, name)) {
        return name;
    }
    std::uniform_int_distribution<int> draw(0, 99);
    std::string base = name.substr(0, name.size() - 3);
    for (int attempt = 1; ContainsName(used, name); ++attempt) {
        if (attempt % 100 == 0 && base.size() > 3) {
            base.resize(base.size() - 3);
        }
        name = base + "_" + std::to_string(draw(FRandom));
    }
    return name;
}

void TTableCreator::BuildIndexSqls() {
    const TTableInfo& info = *FTableInfo;
    FIndexSqls.clear();
    std::vector<std::string> used;
    ForEachEntry(info.IndexColumns, [&](const std::string& index, const std::string& columnList) {
        const std::vector<std::string> columns = SplitColumns(columnList);
        if (std::any_of(columns.begin(), columns.end(),
                        [&](const std::string& c) { return info.PrimaryKeys.BoolValue(c); })) {
            return;
        }
        std::string name = index;
        if (!IndexNamesPerTable() && !EndsText(info.TableName, name)) {
            name += "_" + info.TableName;
        }
        name = ReplaceAll(name, " ", "");
        name = Utf8Left(name, static_cast<size_t>(GetMaxFieldNameLength()));
        name = ReplaceAll(name, ".", "_");
        name = UniqueIndexName(name, used);
        used.push_back(name);

        std::string quotedColumns;
        for (const std::string& column : columns) {
            // Columns renamed by the table statement (cut or made unique) keep their index.
            quotedColumns += (quotedColumns.empty() ? "" : ",") + FHelper->QuoteName(OutputNameOf(column));
        }
        const bool unique = info.IndexKinds.Value(index) == "UNIQUE";
        FIndexSqls.push_back(std::string("create ") + (unique ? "unique " : "") + "index " +
                             KeyOrIndexName(name) + " on " + GetQualifiedTableName() + " (" + quotedColumns +
                             ")");
    });
}

void TTableCreator::Build() {
    Prepare();
    BuildTableSql();
    BuildIndexSqls();
}

std::string TTableCreator::GetScript() const {
    std::string script = FSql + kCrLf;
    for (const auto& sql : FIndexSqls) {
        script += sql + kCrLf;
    }
    return script;
}

// ---- running ----

bool TTableCreator::Execute(const std::string& sql) {
    if (FSqlExecutor == nullptr) {
        throw EVerrandelError("TTableCreator: no SQL executor");
    }
    return FSqlExecutor->ExecuteScript(sql);
}

bool TTableCreator::CreateTable() {
    Build();
    BeforeCreate();
    const bool created = Execute(FSql);
    if (created) {
        for (const auto& sql : FIndexSqls) {
            Execute(sql);
        }
    }
    AfterCreate();
    return created;
}

bool TTableCreator::CreateTableOnly() {
    Build();
    BeforeCreate();
    const bool created = Execute(FSql);
    AfterCreate();
    return created;
}

void TTableCreator::CreateIndexes() {
    for (const auto& sql : FIndexSqls) {
        Execute(sql);
    }
}

// ---- default clauses ----

std::string TTableCreator::QuotedDefault() const {
    return " DEFAULT '" + FHelper->EscapeString(FCurrentField.DefaultValue) + "' ";
}

std::string TTableCreator::NumberOrQuotedDefault() const {
    // A default placed unquoted must be a valid number; anything else travels as a literal.
    return IsPlainNumber(FCurrentField.DefaultValue) ? " DEFAULT " + FCurrentField.DefaultValue + " "
                                                     : QuotedDefault();
}

}  // namespace verrandel
