#pragma once
// Runs SQL script text against one database; the table creators and the destination-table
// commands send their statements through it.
#include <string>

namespace verrandel {

class TSqlExecutor {
public:
    virtual ~TSqlExecutor() = default;
    // Runs every statement of the text in order and stops at the first that fails. Returns
    // whether all succeeded; a failing statement raises its database error to the caller.
    virtual bool ExecuteScript(const std::string& sql) = 0;
};

}  // namespace verrandel
