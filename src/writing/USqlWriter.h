#pragma once
// Writes the statements of a load into an SQL script file instead of executing them: one
// complete statement per row with literal values, in the chosen encoding.
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "writing/UDataWriter.h"
#include "writing/USqlCreator.h"

namespace verrandel {

class TSqlWriter : public TDataWriter {
public:
    TSqlWriter();
    ~TSqlWriter() override;
    std::string ClassName() const override { return "TSqlWriter"; }

    // The name may hold "#yyyy#", "#mm#", "#dd#", "#hh#", "#mi#", "#ss#" (any case), replaced
    // by the parts of the current local time (or of now).
    void SetFileName(const std::string& fileName);
    void SetFileName(const std::string& fileName, const std::tm& now);
    const std::string& FileNameInUse() const { return FFileNameInUse; }
    // "ANSI", "UTF-8", "UTF-8 + BOM", "Unicode" (UTF-16 LE) or "Unicode Big Endian".
    void SetEncoding(const std::string& encoding) { FEncoding = encoding; }
    // The destination structure (not owned): handed to the SQL creator; the destination field
    // names are taken from it.
    void SetTableStruct(TTableStruct* tableStruct);
    TSqlCreator& SqlCreator() const { return *FSqlCreator; }

    std::vector<std::string> GetFieldNames() const override { return FFieldNames; }
    // Creates missing folders, keeps an existing file as name + ".bak", writes the byte-order
    // mark and, for Replace, the delete statement. Throws EFileError when the file cannot be
    // made.
    void BeforeWork() override;
    // Closes the file. Throws EFileError (file name and the system's message) when the close
    // fails or any write of the run failed, so the item does not end as written.
    void AfterWork() override;
    void StartRecord() override;
    void SetValue(size_t column, std::string_view value) override;
    // The literal NULL.
    void SetNull(size_t column) override;
    // Writes the row's statement. Throws EFileError (file name and the system's message) when
    // it cannot be written whole; every later row then fails with the same error.
    void Write() override;
    std::string GetWriterDesc() const override { return "To File: " + FFileNameInUse; }
    bool NeedInitBySourceTableStruct() const override { return true; }
    void InitBySourceTableStruct(TTableStruct& source) override;
    bool NeedReadSourceSample() const override { return true; }
    void ReadSourceSample(const TSampleRows& rows) override;

private:
    void WriteText(const std::string& text);
    void WriteBytes(std::string_view bytes);
    void CloseFile();

    std::string FFileName;
    std::string FFileNameInUse;
    std::string FEncoding = "UTF-8";
    std::vector<std::string> FFieldNames;
    std::vector<std::string> FSourceFieldNames;
    std::map<std::string, TFieldType> FSourceFieldTypes;
    int FFile = -1;        // the open script file
    std::string FFailure;  // the first write error of the run
    TSqlStatementTemplate FTemplate;
    std::vector<TColumnLiteral> FCurrent;
    std::string FLine;
    TTableStruct* FTableStruct = nullptr;  // not owned
    std::unique_ptr<TSqlCreator> FSqlCreator;
};

// UTF-8 text as UTF-16 bytes; invalid sequences become U+FFFD.
std::string Utf8ToUtf16(std::string_view text, bool bigEndian);

}  // namespace verrandel
