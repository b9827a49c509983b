#pragma once
// Proposals of a date format for a destination column from sample rows, for the field-map
// screens. The parser is not owned: it belongs to the table structure or the source options.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/UDateFormatParser.h"
#include "platform/UFieldType.h"

namespace verrandel {

class TDateFormatMatcher {
public:
    explicit TDateFormatMatcher(TDateFormatParser* parser = nullptr) : FParser(parser) {}
    virtual ~TDateFormatMatcher() = default;

    virtual TDateFormatParser* GetParser() const { return FParser; }
    virtual std::string MatchColumn(size_t column, const TSampleRows& rows);
    virtual bool IsEnabled() const { return false; }
    virtual bool IsDateColumn(std::string_view columnName) const;

    // Empty unless enabled, a date column and a parser exist; then MatchColumn.
    std::string SuggestFormat(std::string_view columnName, size_t column, const TSampleRows& rows);
    // The parser's choice list; empty without a parser.
    std::vector<std::string> GetFormatChoices() const;

private:
    TDateFormatParser* FParser;
};

// Matches for a table destination: date columns are those whose field type is a date kind.
// The field types come from the table structure through the lookup.
class TTableDateFormatMatcher : public TDateFormatMatcher {
public:
    using TFieldTypeLookup = std::function<TFieldType(std::string_view columnName)>;
    TTableDateFormatMatcher(TDateFormatParser* parser, TFieldTypeLookup fieldTypeOf)
        : TDateFormatMatcher(parser), FFieldTypeOf(std::move(fieldTypeOf)) {}

    bool IsEnabled() const override { return true; }
    bool IsDateColumn(std::string_view columnName) const override;

private:
    TFieldTypeLookup FFieldTypeOf;
};

// Matches for a file source: every column may hold dates; no proposal for spreadsheet serials,
// yyyymm or values that match nothing.
class TFileDateFormatMatcher : public TDateFormatMatcher {
public:
    using TDateFormatMatcher::TDateFormatMatcher;

    std::string MatchColumn(size_t column, const TSampleRows& rows) override;
    bool IsEnabled() const override { return true; }
    bool IsDateColumn(std::string_view) const override { return true; }
};

}  // namespace verrandel
