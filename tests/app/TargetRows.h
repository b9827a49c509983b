#pragma once
// The rows of a table as the server's text of each value, to compare a target with the rows it
// must hold.
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "dac/UUniConnection.h"
#include "dac/UUniQuery.h"

namespace verrandel::test {

// Every row as the server's text of each value, sorted: binary and BIT values in hexadecimal,
// floats widened so that every bit shows, NULL as NULL.
inline std::vector<std::string> TableRows(TUniConnection& connection, const std::string& schema,
                                          const std::string& table) {
    TUniQuery types(&connection);
    types.SetSql("SELECT column_name, data_type FROM information_schema.columns WHERE table_schema = '" + schema +
                 "' AND table_name = '" + table + "' ORDER BY ordinal_position");
    types.Open();
    std::string select;
    for (; !types.Eof(); types.Next()) {
        const std::string name = "`" + std::string(types.Value(0).Data) + "`";
        const std::string type(types.Value(1).Data);
        std::string expression = "QUOTE(" + name + ")";
        if (type == "blob" || type == "varbinary" || type == "binary" || type == "bit")
            expression = "IFNULL(CONCAT('0x', HEX(" + name + ")), 'NULL')";
        else if (type == "float")
            expression = "QUOTE(" + name + " * 1e0)";
        select += (select.empty() ? "" : ", ' | ', ") + expression;
    }
    TUniQuery q(&connection);
    q.SetSql("SELECT CONCAT(" + select + ") AS r FROM `" + schema + "`.`" + table + "`");
    q.Open();
    std::vector<std::string> rows;
    for (; !q.Eof(); q.Next()) rows.emplace_back(q.Value(0).Data);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The rows only one of two sorted lists holds, marked "-" (expected only) or "+" (actual only).
inline std::string RowDifference(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
    std::vector<std::string> missing, extra;
    std::set_difference(expected.begin(), expected.end(), actual.begin(), actual.end(),
                        std::back_inserter(missing));
    std::set_difference(actual.begin(), actual.end(), expected.begin(), expected.end(),
                        std::back_inserter(extra));
    std::string text;
    for (const std::string& row : missing) text += "- " + row + "\n";
    for (const std::string& row : extra) text += "+ " + row + "\n";
    return text;
}

}  // namespace verrandel::test
