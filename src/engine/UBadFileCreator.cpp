#include "engine/UBadFileCreator.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

#include "app/ULog.h"
#include "platform/UErrors.h"
#include "platform/UFolders.h"
#include "reading/UDataReader.h"

namespace verrandel {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

// Creates (or empties) the file at path; false when that is not possible.
// Opens without truncating: a file continued after its item keeps its rows.
bool CanCreateFile(const std::filesystem::path& path) {
    std::ofstream probe(path, std::ios::binary | std::ios::app);
    return probe.is_open();
}

}  // namespace

std::string BadFileQuotedValue(const std::string& value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    for (char c : value) {
        if (c == '"') {
            quoted += "\"\"";
        } else if (c == '\r') {
            quoted += ' ';
        } else if (c != '\n') {
            quoted += c;
        }
    }
    quoted += '"';
    return quoted;
}

TBadFileCreator::~TBadFileCreator() {
    if (FIsOpen) {
        FWriter.close();
    }
    if (FSkipped.is_open()) {
        FSkipped.close();
    }
}

void TBadFileCreator::Init(TDataReader* reader) {
    FReader = reader;
    FFileName = reader->GetBadFileName();
    FColumnCount = reader->GetFieldCount();
}

void TBadFileCreator::StartCreate() {
    FHasRows = false;
    FContinue = false;
    FSkippedRows = false;
}

bool TBadFileCreator::OpenWriter() {
    const std::filesystem::path path(FFileName);
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    const bool holdsRows = FContinue && !ec && size > sizeof kByteOrderMark - 1;
    FContinue = false;
    FWriter.open(path, std::ios::binary | (holdsRows ? std::ios::app : std::ios::trunc));
    if (!FWriter.is_open()) {
        throw EFileError("Cannot create file \"" + FFileName + "\". " + std::strerror(errno));
    }
    if (!holdsRows) {
        FWriter.write(kByteOrderMark, 3);
    }
    if (!FWriter) {
        FWriter.close();
        throw EFileError("Unable to write to " + FFileName + ".");
    }
    return holdsRows;
}

bool TBadFileCreator::EnsureOpen() {
    if (FIsOpen) {
        return true;
    }
    FHasRows = false;
    try {
        if (!CanCreateFile(FFileName)) {
            const std::filesystem::path folder = DocumentsFolder() / "Verrandel";
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            FFileName = (folder / std::filesystem::path(FFileName).filename()).string();
        }
        FHasRows = OpenWriter();
        FIsOpen = true;
    } catch (const std::exception& e) {
        TLog::Global().Debug(std::string("Create bad file error: ") + e.what());
    }
    return FIsOpen;
}

void TBadFileCreator::WriteLine(const std::string& line) {
    FWriter << line << "\r\n";
    FWriter.flush();
    if (!FWriter) {
        throw EFileError("Unable to write to " + FFileName + ".");
    }
}

void TBadFileCreator::WriteCurrentRow() {
    if (!EnsureOpen()) {
        return;
    }
    try {
        std::string line;
        for (int i = 0; i < FColumnCount; ++i) {
            if (i > 0) {
                line += ',';
            }
            line += BadFileQuotedValue(FReader->GetValue(i));
        }
        WriteLine(line);
        FHasRows = true;
    } catch (const std::exception& e) {
        TLog::Global().Debug(std::string("Write bad file error: ") + e.what());
    }
}

namespace {

std::string QuotedLine(const std::vector<std::string>& values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            line += ',';
        }
        line += BadFileQuotedValue(values[i]);
    }
    return line;
}

}  // namespace

void TBadFileCreator::WriteRow(const std::vector<std::string>& values) {
    if (!EnsureOpen()) {
        return;
    }
    try {
        WriteLine(QuotedLine(values));
        FHasRows = true;
    } catch (const std::exception& e) {
        TLog::Global().Debug(std::string("Write bad file error: ") + e.what());
    }
}

std::string TBadFileCreator::SkippedFileName() const {
    static const std::string kBad = "_bad.csv";
    if (FFileName.size() >= kBad.size() &&
        FFileName.compare(FFileName.size() - kBad.size(), kBad.size(), kBad) == 0) {
        return FFileName.substr(0, FFileName.size() - kBad.size()) + "_skipped.csv";
    }
    return FFileName + "_skipped.csv";
}

void TBadFileCreator::WriteSkippedRow(const std::vector<std::string>& values, const std::string& reason) {
    try {
        if (!FSkipped.is_open()) {
            FSkippedName = SkippedFileName();
            const std::filesystem::path path(FSkippedName);
            if (path.has_parent_path()) {
                std::error_code ec;
                std::filesystem::create_directories(path.parent_path(), ec);
            }
            FSkipped.open(path, std::ios::binary | std::ios::trunc);
            if (!FSkipped.is_open()) {
                throw EFileError("Cannot create file \"" + FSkippedName + "\". " + std::strerror(errno));
            }
            std::filesystem::permissions(
                path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            FSkipped.write(kByteOrderMark, 3);
        }
        std::vector<std::string> line = values;
        line.push_back(reason);
        FSkipped << QuotedLine(line) << "\r\n";
        FSkipped.flush();
        if (!FSkipped) {
            throw EFileError("Unable to write to " + FSkippedName + ".");
        }
        FSkippedRows = true;
    } catch (const std::exception& e) {
        TLog::Global().Debug(std::string("Write skipped file error: ") + e.what());
    }
}

void TBadFileCreator::Close() {
    if (FIsOpen) {
        try {
            FWriter.close();
            if (FWriter.fail()) {
                FWriter.clear();
                throw EFileError("Unable to write to " + FFileName + ".");
            }
        } catch (const std::exception& e) {
            TLog::Global().Debug(std::string("Close bad file error: ") + e.what());
        }
        FWriter.clear();
        FIsOpen = false;
    }
    if (!FHasRows && !FFileName.empty()) {
        std::error_code ec;
        std::filesystem::remove(FFileName, ec);
    }
    if (FSkipped.is_open()) {
        FSkipped.close();
        FSkipped.clear();
    }
    if (!FSkippedRows && !FFileName.empty()) {
        std::error_code ec;
        std::filesystem::remove(SkippedFileName(), ec);
    }
}

}  // namespace verrandel
