/*
 * Keeps the per-field destination mapping as parallel data. FieldNames holds the order, while date
 * formats, NULLIF texts and flags are looked up by field name, so every index-based getter first
 * turns the index into a name. TDestSetOptions wraps one such object and cannot be built without
 * it.
 */
#include "session/UDestOptions.h"

#include <algorithm>

#include "writing/UDataWriter.h"

namespace verrandel {

TDestOptions::TDestOptions() = default;

TDestOptions::~TDestOptions() = default;

void TDestOptions::AddField(const TDestItemInfo& info) {
    FieldNames.push_back(info.Name);
    // The format is kept only when both texts are non-empty and AcceptsDateFormat agrees. A
    // derived class can narrow this; AddFieldAsRead skips the check.
    if (!info.Name.empty() && !info.DateFormat.empty() && AcceptsDateFormat(info.Name))
        DateFormats.SetValue(info.Name, info.DateFormat);
    if (!info.Name.empty() && !info.NullIf.empty())
        NullIfValues.SetValue(info.Name, info.NullIf);
    if (info.Flag)
        FlaggedFields.push_back(info.Name);
}

void TDestOptions::AddFieldAsRead(const TDestItemInfo& info) {
    FieldNames.push_back(info.Name);
    if (!info.Name.empty() && !info.DateFormat.empty())
        DateFormats.SetValue(info.Name, info.DateFormat);
    if (!info.Name.empty() && !info.NullIf.empty())
        NullIfValues.SetValue(info.Name, info.NullIf);
    if (info.Flag)
        FlaggedFields.push_back(info.Name);
}

void TDestOptions::ClearFields() {
    FieldNames.clear();
    DateFormats.Clear();
    NullIfValues.Clear();
    FlaggedFields.clear();
}

std::string TDestOptions::FieldName(size_t index) const {
    // An index past the end gives an empty name instead of throwing, and the other index getters
    // pass that name on to their lookups.
    return index < FieldNames.size() ? FieldNames[index] : std::string();
}

std::string TDestOptions::DateFormat(size_t index) const {
    return DateFormats.Value(FieldName(index));
}

std::string TDestOptions::NullIf(size_t index) const {
    return NullIfValues.Value(FieldName(index));
}

bool TDestOptions::IsFlagged(size_t index) const {
    const std::string name = FieldName(index);
    // A linear search by name, so two fields that share one name are flagged together.
    return std::find(FlaggedFields.begin(), FlaggedFields.end(), name) != FlaggedFields.end();
}

void TDestOptions::FreeDataWriters() {
    FDataWriter = nullptr;
}

void TDestOptions::PrepareConvert() {
    Refresh();
    ConfigWriter();
}

bool TDestOptions::AcceptsDateFormat(const std::string& /*fieldName*/) const {
    return true;
}

TDestSetOptions::TDestSetOptions(const std::string& itemKind, std::unique_ptr<TDestOptions> inner)
    : FItemKind(itemKind), FInner(std::move(inner)) {
    // Failing at construction lets Inner() dereference FInner without a check.
    if (!FInner)
        throw EVerrandelError("TDestSetOptions: no destination options for item kind " + itemKind);
}

TDestSetOptions::~TDestSetOptions() = default;

}  // namespace verrandel
