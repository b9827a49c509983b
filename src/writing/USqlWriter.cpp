/*
 * Writes a load as a script file of statements with literal values, one per row, in UTF-8 or in
 * UTF-16 of either byte order. BeforeWork opens the file, writes the byte-order mark and any
 * delete statement, and builds the row template after the creator's Prepare. Each row then starts
 * with StartRecord, gets its literals through SetValue or SetNull, and is rendered and written by
 * Write. The first write or close error is kept and thrown again by every later write and by
 * AfterWork.
 */
#include "writing/USqlWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "metadata/UDBHelper.h"
#include "platform/UErrors.h"
#include "platform/UStrUtils.h"
#include "reading/UTableStruct.h"

namespace verrandel {
namespace {

// Puts one UTF-16 unit into two bytes: high byte first for big endian, low byte first otherwise.
void AppendUnit(std::string& out, uint16_t unit, bool bigEndian) {
    const char hi = static_cast<char>(unit >> 8), lo = static_cast<char>(unit & 0xFF);
    out += bigEndian ? hi : lo;
    out += bigEndian ? lo : hi;
}

}  // namespace

std::string Utf8ToUtf16(std::string_view text, bool bigEndian) {
    std::string out;
    out.reserve(text.size() * 2);
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        uint32_t cp = 0xFFFD;
        size_t length = 1;
        if (b < 0x80) {
            cp = b;
        } else if ((b >> 5) == 6 || (b >> 4) == 14 || (b >> 3) == 30) {
            length = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
            uint32_t value = b & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
            bool valid = i + length <= text.size();
            for (size_t k = 1; valid && k < length; ++k) {
                const auto c = static_cast<unsigned char>(text[i + k]);
                valid = (c >> 6) == 2;
                value = (value << 6) | (c & 0x3F);
            }
            if (valid && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF)) {
                cp = value;
            } else {
                // A bad sequence consumes only its lead byte, so the bytes after it are read again
                // as new sequences.
                length = 1;
            }
        }
        i += length;
        // Code points above U+FFFF become a surrogate pair: U+1F600 minus 0x10000 is 0xF600,
        // giving 0xD800+0x3D=0xD83D and 0xDC00+0x200=0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            AppendUnit(out, static_cast<uint16_t>(0xD800 + (cp >> 10)), bigEndian);
            AppendUnit(out, static_cast<uint16_t>(0xDC00 + (cp & 0x3FF)), bigEndian);
        } else {
            AppendUnit(out, static_cast<uint16_t>(cp), bigEndian);
        }
    }
    return out;
}

TSqlWriter::TSqlWriter() : FSqlCreator(std::make_unique<TSqlCreator>()) {}
TSqlWriter::~TSqlWriter() {
    if (FFile >= 0)
        ::close(FFile);
}

void TSqlWriter::SetFileName(const std::string& fileName) {
    FFileName = fileName;
    FFileNameInUse = ExpandDateTags(fileName);
}

void TSqlWriter::SetFileName(const std::string& fileName, const std::tm& now) {
    FFileName = fileName;
    FFileNameInUse = ExpandDateTags(fileName, now);
}

void TSqlWriter::SetTableStruct(TTableStruct* tableStruct) {
    FTableStruct = tableStruct;
    FSqlCreator->SetTableStruct(tableStruct);
    if (tableStruct != nullptr)
        FFieldNames = tableStruct->FieldNames;
}

void TSqlWriter::InitBySourceTableStruct(TTableStruct& source) {
    FSourceFieldNames = source.FieldNames;
    // Source names stand in only when the destination gave none.
    if (FFieldNames.empty())
        FFieldNames = source.FieldNames;
    FSourceFieldTypes.clear();
    for (const auto& entry : source.FieldTypes) FSourceFieldTypes[entry.Name] = entry.Type;
    FSqlCreator->SetNumberFieldTypes(FSourceFieldTypes);
    std::vector<TFieldType> byPosition;
    for (const std::string& name : source.FieldNames) byPosition.push_back(source.FieldTypes.Get(name));
    FSqlCreator->SetSourceFieldTypes(std::move(byPosition));
}

void TSqlWriter::ReadSourceSample(const TSampleRows& rows) {
    FSqlCreator->DetectDateFormatsForFile(rows);
}

void TSqlWriter::WriteBytes(std::string_view bytes) {
    // Once a write has failed, every later write throws that same message without touching the
    // file.
    if (!FFailure.empty())
        throw EFileError(FFailure);
    if (FFile < 0)
        throw EFileError("Cannot write to \"" + FFileNameInUse + "\". The file is not open.");
    // write may store fewer bytes than asked; the loop sends the rest, retries on EINTR and treats
    // a zero count as EIO.
    while (!bytes.empty()) {
        const ssize_t n = ::write(FFile, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            FFailure = "Cannot write to \"" + FFileNameInUse + "\". " +
                       std::strerror(n < 0 ? errno : EIO);
            throw EFileError(FFailure);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

void TSqlWriter::WriteText(const std::string& text) {
    if (FEncoding == "Unicode") {
        WriteBytes(Utf8ToUtf16(text, false));
    } else if (FEncoding == "Unicode Big Endian") {
        WriteBytes(Utf8ToUtf16(text, true));
    } else {
        // "ANSI" is UTF-8 on this platform, as are the encodings named UTF-8.
        WriteBytes(text);
    }
}

void TSqlWriter::CloseFile() {
    if (FFile < 0)
        return;
    const int fd = FFile;
    // The descriptor is forgotten before close, so a failed close is never retried; its error is
    // kept only when no earlier failure is.
    FFile = -1;
    if (::close(fd) != 0 && FFailure.empty())
        FFailure = "Cannot close \"" + FFileNameInUse + "\". " + std::strerror(errno);
}

void TSqlWriter::BeforeWork() {
    namespace fs = std::filesystem;
    if (FFileNameInUse.empty())
        FFileNameInUse = ExpandDateTags(FFileName);
    const fs::path path(FFileNameInUse);
    std::error_code ec;
    if (path.has_parent_path()) {
        fs::create_directories(path.parent_path(), ec);
        if (ec)
            throw EFileError("Cannot create \"" + path.parent_path().string() + "\". " + ec.message());
    }
    // An existing script moves to name.bak after any older .bak is removed; only the rename's
    // error stops the run.
    if (fs::exists(path, ec)) {
        const fs::path backup = FFileNameInUse + ".bak";
        fs::remove(backup, ec);
        fs::rename(path, backup, ec);
        if (ec)
            throw EFileError("Cannot rename \"" + FFileNameInUse + "\". " + ec.message());
    }
    // A file left open by an earlier run is closed and its failure forgotten before the new file
    // is created.
    CloseFile();
    FFailure.clear();
    FFile = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (FFile < 0)
        throw EFileError("Cannot create file \"" + FFileNameInUse + "\". " + std::strerror(errno));
    if (FEncoding == "UTF-8 + BOM") {
        WriteBytes("\xEF\xBB\xBF");
    } else if (FEncoding == "Unicode") {
        WriteBytes("\xFF\xFE");
    } else if (FEncoding == "Unicode Big Endian") {
        WriteBytes("\xFE\xFF");
    }
    // Prepare must come before the template and ColumnCount, which read what it derives.
    FSqlCreator->Prepare();
    if (SameText(FSqlCreator->LoadType(), "replace"))
        WriteText(FSqlCreator->GetDeleteSql() + ";\r\n");
    FTemplate = FSqlCreator->BuildTemplate(FSqlCreator->StatementKindOfLoadType());
    // Columns never set in a row render as null inside their value expression.
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
}

void TSqlWriter::AfterWork() {
    CloseFile();
    // The failure is cleared before throwing so the writer can start a fresh run.
    if (!FFailure.empty()) {
        const std::string failure = FFailure;
        FFailure.clear();
        throw EFileError(failure);
    }
}

void TSqlWriter::StartRecord() {
    FCurrent.assign(FSqlCreator->ColumnCount(), TColumnLiteral{"null", false});
}

void TSqlWriter::SetValue(size_t column, std::string_view value) {
    FSqlCreator->ReplaceParamByValue(FCurrent, column, value);
}

void TSqlWriter::SetNull(size_t column) {
    TSqlCreator::NullLiteralTo(FCurrent.at(column));
}

void TSqlWriter::Write() {
    // One line buffer is reused across rows; each row becomes one statement ending in CRLF.
    FLine.clear();
    FTemplate.RenderTo(FCurrent, FLine);
    FLine += ";\r\n";
    WriteText(FLine);
}

}  // namespace verrandel
