#pragma once
// The bad file of one conversion item: every record the record loop could not convert, as a
// comma-separated line of quoted values, in <documents>/Verrandel/<table in lower case>_bad.csv.
//
// The file is created (UTF-8 with byte-order mark, no header line) when the first failed record
// of an item arrives, replacing a file of that name from an earlier item, and is deleted at the
// end of an item that wrote nothing. Every line has the same form, whatever the write method.
//
// Beside it, <table>_skipped.csv lists the rows the writer skipped (a key already taken) or
// could not match (Update): the same line form with the reason as a last field. It follows the
// same life: created on its first row, deleted at the end of an item that skipped nothing.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace verrandel {

class TDataReader;

// One value as a bad-file field: enclosed in double quotes, inner double quotes doubled, every
// carriage return replaced by a blank and every line feed removed.
std::string BadFileQuotedValue(const std::string& value);

class TBadFileCreator {
public:
    TBadFileCreator() = default;
    ~TBadFileCreator();
    TBadFileCreator(const TBadFileCreator&) = delete;
    TBadFileCreator& operator=(const TBadFileCreator&) = delete;

    // Called once the item's reader is open: keeps the reader (not owned), takes its bad-file
    // name and column count.
    void Init(TDataReader* reader);
    // Start of an item: nothing written yet; the file is not created here.
    void StartCreate();
    // The reader's current record as one line (every column's GetValue, quoted). Failures to
    // create or write the file are logged at debug level on "Global" and never thrown.
    void WriteCurrentRow();
    // One failed row given by its values (quoted as above). Failures are logged, never thrown.
    void WriteRow(const std::vector<std::string>& values);
    // One skipped or unmatched row into the skipped file, with the reason as a last field.
    // Failures are logged, never thrown.
    void WriteSkippedRow(const std::vector<std::string>& values, const std::string& reason);
    // End of the item: closes the file; deletes it when nothing was written during this item.
    void Close();
    // After Close: the next line goes after the rows the file already holds instead of starting
    // it anew (rows of a shared destination that reach the bad file after its last item ended).
    void ContinueAfterClose() { FContinue = true; }

    bool HasRows() const { return FHasRows; }
    const std::string& FileName() const { return FFileName; }
    // The skipped file beside the bad file: the bad file's name with "_skipped.csv" for
    // "_bad.csv".
    std::string SkippedFileName() const;
    bool HasSkippedRows() const { return FSkippedRows; }
    bool IsOpen() const { return FIsOpen; }

private:
    // Creates the file on the first line of an item. Returns false (after logging) on failure.
    bool EnsureOpen();
    // Opens the stream on FFileName, truncating and writing the byte-order mark, or after what
    // it holds when continuing; throws. True when the file already held rows.
    bool OpenWriter();
    // Appends line + CR LF and flushes; throws EFileError on failure.
    void WriteLine(const std::string& line);

    std::string FFileName;
    bool FHasRows = false;
    TDataReader* FReader = nullptr;
    std::ofstream FWriter;
    int FColumnCount = 0;
    bool FIsOpen = false;
    bool FContinue = false;  // the next open appends
    std::ofstream FSkipped;
    std::string FSkippedName;  // the skipped file in use this item ("" until opened)
    bool FSkippedRows = false;
};

}  // namespace verrandel
