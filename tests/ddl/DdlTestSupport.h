#pragma once
// Test doubles for table creation: an executor that records statements, a dictionary that
// answers with a prepared table structure, and a capture of the Global logger.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/ULog.h"
#include "app/UMemoryLogAppender.h"
#include "connect/USqlExecutor.h"
#include "metadata/UDBDictionary.h"
#include "platform/UErrors.h"

namespace verrandel::test {

class TRecordingExecutor : public TSqlExecutor {
public:
    std::vector<std::string> Statements;
    // Statements containing this text fail with an EDatabaseError (empty: none fail).
    std::string FailOn;

    bool ExecuteScript(const std::string& sql) override {
        Statements.push_back(sql);
        if (!FailOn.empty() && sql.find(FailOn) != std::string::npos) {
            throw EDatabaseError("statement failed: " + FailOn);
        }
        return true;
    }
};

class TFakeDictionary : public TDBDictionary {
public:
    std::unique_ptr<TTableInfo> Table = std::make_unique<TTableInfo>();
    std::string Error;  // when set, GetTableInfo fails with it
    std::vector<std::string> Asked;

    std::string ClassName() const override { return "TFakeDictionary"; }
    std::string GetConnectionName() const override { return "fake"; }
    std::vector<std::string> GetSchemas() override { return {}; }
    std::string GetDefaultSchema() override { return {}; }
    std::vector<std::string> GetTables(const std::string&) override { return {}; }
    std::vector<std::string> GetViews(const std::string&) override { return {}; }
    std::unique_ptr<TTableInfo> GetTableInfo(const std::string& schema, const std::string& table) override {
        Asked.push_back(schema + "." + table);
        if (!Error.empty()) {
            throw EDatabaseError(Error);
        }
        return std::make_unique<TTableInfo>(*Table);
    }
};

// Collects what the Global logger writes while it lives.
class TLogCapture {
public:
    TLogCapture() { TLog::Global().AddAppender(&FAppender); }
    ~TLogCapture() { TLog::Global().RemoveAppender(&FAppender); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;
    std::string Text() const { return FAppender.GetText(); }

private:
    TMemoryLogAppender FAppender{llDebug, 0};
};

}  // namespace verrandel::test
