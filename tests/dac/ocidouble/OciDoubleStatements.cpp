// Statements, binds, defines, fetches and large objects of the client-library test double.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "OciDoubleState.h"

using namespace ocidouble;

namespace {

// Renders each byte as two upper-case hex digits, so the bytes 0x0A and 0xFF become "0AFF";
// Deliver uses it when a binary column is fetched into a character define.
std::string Hex(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        char hex[3];
        std::snprintf(hex, sizeof hex, "%02X", c);
        out += hex;
    }
    return out;
}

// Converts one cell into one element of a define. 0: stored; 1: truncated; -1: type mismatch.
int Deliver(const TColumn& column, const TCell& cell, TDefine& d, size_t r, bool temporaryLobs) {
    // Element r of a define array starts Width bytes after element r-1; LOB defines ignore this
    // and index an array of locator pointers instead.
    char* target = d.Value + size_t(d.Width) * r;
    if (d.Code)
        d.Code[r] = 0;
    if (cell.Null) {
        if (d.Ind)
            d.Ind[r] = OCI_IND_NULL;
        return d.Ind ? 0 : -2;
    }
    const bool lobColumn = column.Type == SQLT_CLOB || column.Type == SQLT_BLOB || column.Type == SQLT_BFILE;
    const bool binaryColumn = column.Type == SQLT_BIN || column.Type == SQLT_LBI ||
                              column.Type == SQLT_BLOB || column.Type == SQLT_BFILE;
    // A LOB define must match the column type exactly and its element r must be a live locator of
    // the matching descriptor type. The cell's data is copied into the locator, and any BFILE is
    // marked closed again.
    if (d.Dty == SQLT_CLOB || d.Dty == SQLT_BLOB || d.Dty == SQLT_BFILE) {
        if (d.Dty != column.Type) {
            return -1;
        }
        auto* locator = As<TLocator>(reinterpret_cast<void**>(d.Value)[r],
                                     d.Dty == SQLT_BFILE ? OCI_DTYPE_FILE : OCI_DTYPE_LOB);
        if (locator == nullptr) {
            return -1;
        }
        locator->ColumnType = column.Type;
        locator->Data = cell.Data;
        if (temporaryLobs) {
            // A temporary LOB the locator still held is not freed by fetching over it.
            locator->Temporary = true;
            ++S().LiveTemporaryLobs;
        }
        locator->Open = false;
        if (d.Ind)
            d.Ind[r] = OCI_IND_NOTNULL;
        return 0;
    }
    std::string bytes;
    if (d.Dty == SQLT_BDOUBLE) {
        if (column.Type != SQLT_IBDOUBLE && column.Type != SQLT_IBFLOAT && column.Type != SQLT_NUM) {
            return -1;
        }
        // A BINARY_FLOAT holds a 4-byte float; the server widens it to double exactly.
        const double parsed = std::strtod(cell.Data.c_str(), nullptr);
        // Rounding through float first makes a BINARY_FLOAT column deliver the nearest float's
        // value, so "0.1" arrives as 0.100000001490116…, not 0.1.
        const double value = column.Type == SQLT_IBFLOAT ? double(static_cast<float>(parsed)) : parsed;
        bytes.assign(reinterpret_cast<const char*>(&value), sizeof value);
    } else if (d.Dty == SQLT_CHR || d.Dty == SQLT_LNG) {
        // Among LOB columns only a CLOB may be fetched as text; BLOB and BFILE columns give a type
        // mismatch.
        if (lobColumn && column.Type != SQLT_CLOB) {
            return -1;
        }
        bytes = binaryColumn ? Hex(cell.Data) : cell.Data;
        // Date and timestamp columns are rendered in the session's current NLS formats. TIMESTAMP
        // WITH LOCAL TIME ZONE shares the plain timestamp format.
        if (column.Type == SQLT_DAT || column.Type == SQLT_TIMESTAMP || column.Type == SQLT_TIMESTAMP_LTZ) {
            bytes = FormatDateTime(cell.Data, column.Type == SQLT_DAT ? S().DateFormat : S().TimestampFormat);
        } else if (column.Type == SQLT_TIMESTAMP_TZ) {
            bytes = FormatDateTime(cell.Data, S().TimestampTzFormat);
        }
    } else if (d.Dty == SQLT_BIN || d.Dty == SQLT_LBI) {
        if (!binaryColumn || lobColumn) {
            return -1;
        }
        bytes = cell.Data;
    } else {
        return -1;
    }
    const size_t width = size_t(d.Width);
    // Truncation example: a width of 5 and the value "abcdefg" store "abcde", set the length to 5,
    // the indicator to 7 and the code to 1406, and return 1.
    const size_t stored = std::min(bytes.size(), width);
    std::memcpy(target, bytes.data(), stored);
    if (d.Len)
        d.Len[r] = ub4(stored);
    if (stored < bytes.size()) {
        if (d.Ind)
            d.Ind[r] = bytes.size() > 32767 ? -2 : sb2(bytes.size());
        if (d.Code)
            d.Code[r] = 1406;
        return 1;
    }
    if (d.Ind)
        d.Ind[r] = OCI_IND_NOTNULL;
    return 0;
}

}  // namespace

extern "C" {

sword OCIStmtPrepare2(OCISvcCtx* svchp, OCIStmt** stmthp, OCIError* errhp, const OraText* stmttext,
                      ub4 stmt_len, const OraText*, ub4, ub4 language, ub4) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    if (svc == nullptr || As<TError>(errhp, OCI_HTYPE_ERROR) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Only native syntax is accepted; anything else fails without creating a handle.
    if (language != OCI_NTV_SYNTAX) {
        return Fail(errhp, 1002, "unsupported language");
    }
    auto* stmt = Make<TStmt>(OCI_HTYPE_STMT);
    stmt->Svc = svc;
    // The text is copied using the given length, so it need not be NUL-terminated.
    stmt->Sql.assign(reinterpret_cast<const char*>(stmttext), stmt_len);
    stmt->StmtType = StatementType(stmt->Sql);
    // The statement is registered with its service context so the context can find the statements
    // prepared on it.
    svc->Statements.insert(stmt);
    *stmthp = reinterpret_cast<OCIStmt*>(static_cast<THandle*>(stmt));
    Log("PREPARE " + stmt->Sql);
    return OCI_SUCCESS;
}

sword OCIStmtRelease(OCIStmt* stmthp, OCIError*, const OraText*, ub4, ub4) {
    auto* stmt = As<TStmt>(stmthp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Unregisters from the owning service context before destroying, so the context's set never
    // keeps a freed statement.
    stmt->Svc->Statements.erase(stmt);
    Destroy(stmt);
    return OCI_SUCCESS;
}

sword OCIBindByName2(OCIStmt* stmtp, OCIBind** bindpp, OCIError* errhp, const OraText* placeholder,
                     sb4 placeh_len, void* valuep, sb8 value_sz, ub2 dty, void* indp, ub4* alenp, ub2*,
                     ub4 maxarr_len, ub4* curelep, ub4) {
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    const std::string name(reinterpret_cast<const char*>(placeholder), size_t(placeh_len));
    // The placeholder must start with a colon and occur somewhere in the SQL text, matched by
    // Contains. Array binds, signalled by a maximum array length or a current-element pointer, are
    // refused.
    if (name.size() < 2 || name[0] != ':' || !Contains(stmt->Sql, name) || maxarr_len != 0 ||
        curelep != nullptr) {
        return Fail(errhp, 1036, "illegal variable name/number");
    }
    if (dty != SQLT_CHR && dty != SQLT_LNG && dty != SQLT_BIN && dty != SQLT_LBI) {
        return Fail(errhp, 3115, "unsupported network datatype or representation");
    }
    auto bind = std::make_unique<TBind>();
    bind->Type = OCI_HTYPE_BIND;
    // Names are kept upper-cased and keep their colon, so ":id" and ":ID" are the same bind.
    bind->Name = Upper(name);
    bind->Value = static_cast<char*>(valuep);
    bind->Width = value_sz;
    bind->Dty = dty;
    bind->Ind = static_cast<sb2*>(indp);
    bind->Len = alenp;
    auto same =
        std::find_if(stmt->Binds.begin(), stmt->Binds.end(), [&](auto& b) { return b->Name == bind->Name; });
    // Binding a name again replaces the old bind in its original slot. Slot order is what an
    // INSERT uses to map binds to columns.
    if (same != stmt->Binds.end()) {
        *same = std::move(bind);
        *bindpp = reinterpret_cast<OCIBind*>(static_cast<THandle*>(same->get()));
    } else {
        *bindpp = reinterpret_cast<OCIBind*>(static_cast<THandle*>(bind.get()));
        stmt->Binds.push_back(std::move(bind));
    }
    return OCI_SUCCESS;
}

sword OCIStmtExecute(OCISvcCtx* svchp, OCIStmt* stmtp, OCIError* errhp, ub4 iters, ub4 rowoff,
                     const OCISnapshot*, OCISnapshot*, ub4 mode) {
    Count("OCIStmtExecute");
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (svc == nullptr || stmt == nullptr || stmt->Svc != svc) {
        return OCI_INVALID_HANDLE;
    }
    // A lost connection is reported before the logon check, and ServerCall counts the call.
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    if (svc->Session == nullptr || !svc->Session->Begun) {
        return Fail(errhp, 1012, "not logged on");
    }
    Log("EXECUTE iters=" + std::to_string(iters) + " mode=" + std::to_string(mode));
    const bool query = stmt->StmtType == OCI_STMT_SELECT;
    // A query logs only the first element of each bind; DML logs one element per iteration.
    const ub4 rows = query ? 1 : iters;
    for (const auto& b : stmt->Binds) {
        for (ub4 r = 0; r < rows; ++r) {
            const char* v = b->Value + size_t(b->Width) * r;
            const bool null = b->Ind && b->Ind[r] == OCI_IND_NULL;
            const size_t len = b->Len ? b->Len[r] : size_t(b->Width);
            Log("BIND " + b->Name + "[" + std::to_string(r) + "]=" +
                (null ? std::string("NULL") : Shown(v, len, b->Dty == SQLT_BIN || b->Dty == SQLT_LBI)));
        }
    }
    // Cleared before any failure can occur, so a failed execute leaves the statement unfetchable
    // and its row count at zero.
    stmt->RowCount = 0;
    stmt->Executed = false;
    if (const TFailure* f = FindFailure("execute", stmt->Sql)) {
        return Fail(errhp, f->Code, f->Message);
    }
    if (query) {
        if (iters != 0) {
            return Fail(errhp, 24333, "zero iteration count expected by this test double for queries");
        }
        // For example, "select … where id = :ID" with ":ID" bound to "7" is routed on the text
        // "select … where id = :ID\n:ID=7". A NULL bind contributes ":ID=" with nothing after it.
        std::string routed = stmt->Sql;
        for (const auto& b : stmt->Binds) {
            const bool null = b->Ind && b->Ind[0] == OCI_IND_NULL;
            routed += "\n" + b->Name + "=" +
                      (null ? std::string() : std::string(b->Value, b->Len ? b->Len[0] : size_t(b->Width)));
        }
        TTable* table = RoutedTable(routed);
        if (table == nullptr) {
            return Fail(errhp, 942, "table or view does not exist");
        }
        stmt->Columns = table->Columns;
        // The rows are copied, so inserts made after this execute do not show up in this cursor.
        stmt->Rows = table->Rows;
        stmt->Position = 0;
        // A statement returns temporary LOBs when its SQL contains any configured pattern; Deliver
        // then counts each fetched locator as live.
        stmt->TemporaryLobs = std::any_of(S().TemporaryLobPatterns.begin(), S().TemporaryLobPatterns.end(),
                                          [&](const std::string& p) { return Contains(stmt->Sql, p); });
        stmt->RowsFetched = 0;
        stmt->Executed = true;
        return OCI_SUCCESS;
    }
    if (iters == 0) {
        return Fail(errhp, 24333, "zero iteration count");
    }
    // Set before the INSERT routing, so a DML statement that fails on routing or on a row still
    // counts as executed.
    stmt->Executed = true;
    // Savepoints and AlterSession only act on statements they recognise; their results are not
    // checked here.
    Savepoints(stmt->Sql);
    AlterSession(stmt->Sql);
    if (stmt->StmtType == 4 /* INSERT */) {
        TTable* table = RoutedTable(stmt->Sql);
        if (table == nullptr) {
            return Fail(errhp, 942, "table or view does not exist");
        }
        const TFailure* rowFailure = FindFailure("row", stmt->Sql);
        // Iterations start at rowoff. A row failure fires when the iteration index equals After,
        // and rows appended before it stay in the table. For example, iters 5 with After 2 appends
        // rows 0 and 1, sets RowCount to 2, then fails.
        for (ub4 r = rowoff; r < iters; ++r) {
            if (rowFailure && long(r) == rowFailure->After) {
                return Fail(errhp, rowFailure->Code, rowFailure->Message);
            }
            // Bind c fills column c. Columns beyond the binds stay NULL, and binds beyond the
            // columns are ignored.
            std::vector<TCell> row(table->Columns.size());
            for (size_t c = 0; c < row.size() && c < stmt->Binds.size(); ++c) {
                const TBind& b = *stmt->Binds[c];
                if (b.Ind && b.Ind[r] == OCI_IND_NULL) {
                    continue;
                }
                row[c].Null = false;
                row[c].Data.assign(b.Value + size_t(b.Width) * r, b.Len ? b.Len[r] : size_t(b.Width));
            }
            // The new rows lie past the table's committed count until Commit runs.
            table->Rows.push_back(std::move(row));
            ++stmt->RowCount;
        }
    }
    if (mode & OCI_COMMIT_ON_SUCCESS) {
        Commit();
    }
    return OCI_SUCCESS;
}

sword OCIDefineByPos2(OCIStmt* stmtp, OCIDefine** defnpp, OCIError* errhp, ub4 position, void* valuep,
                      sb8 value_sz, ub2 dty, void* indp, ub4* rlenp, ub2* rcodep, ub4 mode) {
    auto* stmt = As<TStmt>(stmtp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Positions are 1-based; only the default mode and a positive element width are accepted.
    if (position == 0 || mode != OCI_DEFAULT || value_sz <= 0) {
        return Fail(errhp, 24301, "define position, mode or size not valid for this test double");
    }
    auto def = std::make_unique<TDefine>();
    def->Type = OCI_HTYPE_DEFINE;
    def->Value = static_cast<char*>(valuep);
    def->Width = value_sz;
    def->Dty = dty;
    def->Ind = static_cast<sb2*>(indp);
    def->Len = rlenp;
    def->Code = rcodep;
    *defnpp = reinterpret_cast<OCIDefine*>(static_cast<THandle*>(def.get()));
    // The new define becomes a live handle, and a define it replaces at the same position stops
    // being one before its owning pointer frees it.
    Live().insert(def.get());
    if (auto old = stmt->Defines.find(position); old != stmt->Defines.end()) {
        Live().erase(old->second.get());
    }
    stmt->Defines[position] = std::move(def);
    return OCI_SUCCESS;
}

sword OCIStmtFetch2(OCIStmt* stmthp, OCIError* errhp, ub4 nrows, ub2 orientation, sb4 fetchOffset, ub4 mode) {
    Count("OCIStmtFetch2");
    auto* stmt = As<TStmt>(stmthp, OCI_HTYPE_STMT);
    if (stmt == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    if (!stmt->Executed || stmt->StmtType != OCI_STMT_SELECT) {
        return Fail(errhp, 24338, "statement handle not executed");
    }
    if (orientation != OCI_FETCH_NEXT || fetchOffset != 0 || mode != OCI_DEFAULT || nrows == 0) {
        return Fail(errhp, 24391, "invalid fetch operation");
    }
    // Every result column needs a define before any row is fetched.
    for (ub4 c = 1; c <= stmt->Columns.size(); ++c) {
        if (stmt->Defines.count(c) == 0) {
            return Fail(errhp, 24374, "define not done before fetch or execute and fetch");
        }
    }
    // Position is the index of the next unfetched row, so remaining is 0 once the result set is
    // exhausted.
    const size_t remaining = stmt->Rows.size() - stmt->Position;
    const size_t n = std::min<size_t>(nrows, remaining);
    stmt->RowsFetched = 0;
    // The failure fires when this fetch would reach past After rows. For example, After 10,
    // Position 8 and n 5 fail, because 13 > 10. Nothing is delivered and Position does not move.
    if (const TFailure* f = FindFailure("fetch", stmt->Sql); f && long(stmt->Position + n) > f->After) {
        return Fail(errhp, f->Code, f->Message);
    }
    if (const TFailure* h = FindFailure("hang", stmt->Sql); h && long(stmt->Position + n) > h->After) {
        // Blocks like a call waiting for a server that does not answer.
        Log("HANG " + stmt->Sql);
        const auto start = std::chrono::steady_clock::now();
        // Polls every 5 ms. Whichever comes first wins: a break, the service context's call
        // time-out (0 means none), or 30 seconds.
        while (!S().BreakRequested) {
            const auto waited = std::chrono::steady_clock::now() - start;
            if (stmt->Svc->CallTimeoutMs > 0 &&
                waited >= std::chrono::milliseconds(stmt->Svc->CallTimeoutMs)) {
                Log("HANG ENDED BY THE CALL TIME-OUT");
                return Fail(errhp, 3156, "OCI call timed out");
            }
            if (waited > std::chrono::seconds(30)) {
                Log("HANG ENDED BY THE NETWORK");
                return Fail(errhp, 3113, "end-of-file on communication channel");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        // The request is consumed, so a later hang waits again.
        S().BreakRequested = false;
        Log("HANG ENDED BY A BREAK");
        return Fail(errhp, 1013, "user requested cancel of current operation");
    }
    bool truncated = false;
    for (size_t r = 0; r < n; ++r) {
        const auto& row = stmt->Rows[stmt->Position + r];
        for (ub4 c = 1; c <= stmt->Columns.size(); ++c) {
            const int rc =
                Deliver(stmt->Columns[c - 1], row[c - 1], *stmt->Defines[c], r, stmt->TemporaryLobs);
            // An error on a later row leaves earlier rows of this fetch written into the defines,
            // while Position and RowsFetched stay unchanged.
            if (rc == -1) {
                return Fail(errhp, 932, "inconsistent datatypes");
            }
            if (rc == -2) {
                return Fail(errhp, 1405, "fetched column value is NULL");
            }
            truncated = truncated || rc == 1;
        }
    }
    stmt->Position += n;
    stmt->RowsFetched = ub4(n);
    stmt->RowCount += n;
    Log("FETCH " + std::to_string(nrows) + " got=" + std::to_string(n));
    // A short batch returns OCI_NO_DATA even when it delivered rows, and then truncation goes
    // unreported; callers read RowsFetched for the count.
    if (n < nrows) {
        return OCI_NO_DATA;
    }
    if (truncated) {
        // The truncation is recorded on the error handle while the call still succeeds with info.
        Fail(errhp, 24345, "A Truncation or null fetch error occurred");
        return OCI_SUCCESS_WITH_INFO;
    }
    return OCI_SUCCESS;
}

sword OCILobGetLength2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* lenp) {
    Count("OCILobGetLength2");
    // Both LOB and BFILE locators are accepted, tried in that order.
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (loc == nullptr) {
        loc = As<TLocator>(locp, OCI_DTYPE_FILE);
    }
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Here a lost connection is reported before an unopened BFILE, whereas OCILobRead2 checks the
    // file first.
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    if (loc->ColumnType == SQLT_BFILE && !loc->Open) {
        return Fail(errhp, 22289, "cannot perform operation on an unopened file or LOB");
    }
    // CLOB and NCLOB lengths count UTF-16 code units: a character outside the BMP counts twice.
    *lenp = loc->ColumnType == SQLT_CLOB ? Ucs2Units(loc->Data) : loc->Data.size();
    return OCI_SUCCESS;
}

sword OCILobRead2(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp, ub8* byte_amtp, ub8* char_amtp,
                  ub8 offset, void* bufp, ub8 bufl, ub1 piece, void* ctxp,
                  sb4 (*cbfp)(void*, const void*, ub8, ub1, void**, ub8*), ub2 csid, ub1 csfrm) {
    Count("OCILobRead2");
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (loc == nullptr) {
        loc = As<TLocator>(locp, OCI_DTYPE_FILE);
    }
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Only single-piece reads without callbacks are supported, and offsets are 1-based, so 0 is
    // refused.
    if (piece != OCI_ONE_PIECE || ctxp != nullptr || cbfp != nullptr || offset == 0) {
        return Fail(errhp, 24801, "illegal parameter value in OCI lob function");
    }
    if (loc->ColumnType == SQLT_BFILE && !loc->Open) {
        return Fail(errhp, 22289, "cannot perform operation on an unopened file or LOB");
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    if (loc->ColumnType == SQLT_CLOB) {
        if (csid != OCI_AL32UTF8 || csfrm == 0) {
            return Fail(errhp, 24801, "illegal parameter value in OCI lob function");
        }
        // Offset and amount count UTF-16 code units; only whole characters are delivered, as
        // many as the amount and the buffer allow.
        const size_t begin = Ucs2Offset(loc->Data, offset - 1);
        if (begin == std::string::npos) {
            return Fail(errhp, 24801, "illegal parameter value in OCI lob function");
        }
        // An amount of 0 means as many characters as the buffer holds.
        const ub8 wanted = *char_amtp ? *char_amtp : ub8(-1);
        size_t end = begin;
        ub8 units = 0;
        while (end < loc->Data.size()) {
            const size_t width = Utf8Width(static_cast<unsigned char>(loc->Data[end]));
            // A 4-byte UTF-8 character is outside the BMP and takes two code units. Reading "a😀b"
            // from offset 1 with an amount of 2 delivers only "a", because adding 😀 would make 3
            // units; the byte and character amounts both become 1.
            const ub8 count = width == 4 ? 2 : 1;
            if (units + count > wanted || end + width - begin > bufl) {
                break;
            }
            units += count;
            end += width;
        }
        std::memcpy(bufp, loc->Data.data() + begin, end - begin);
        *byte_amtp = end - begin;
        *char_amtp = units;
        return OCI_SUCCESS;
    }
    // An offset past the end clamps to the end, giving a successful read of 0 bytes.
    const size_t begin = std::min<size_t>(offset - 1, loc->Data.size());
    // The byte amount requested (0 means all), the buffer size and the bytes left after the offset
    // bound the copy; the smallest wins.
    const size_t amount = std::min<size_t>(
        {size_t(*byte_amtp ? *byte_amtp : loc->Data.size()), size_t(bufl), loc->Data.size() - begin});
    std::memcpy(bufp, loc->Data.data() + begin, amount);
    *byte_amtp = amount;
    return OCI_SUCCESS;
}

sword OCILobFileOpen(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* filep, ub1 mode) {
    auto* loc = As<TLocator>(filep, OCI_DTYPE_FILE);
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Only read-only opening succeeds; any other mode is refused as a privilege error.
    if (mode != OCI_FILE_READONLY) {
        return Fail(errhp, 22286,
                    "insufficient privileges on file or directory to perform FILEOPEN operation");
    }
    loc->Open = true;
    return OCI_SUCCESS;
}

sword OCILobFileClose(OCISvcCtx* svchp, OCIError*, OCILobLocator* filep) {
    auto* loc = As<TLocator>(filep, OCI_DTYPE_FILE);
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Closing needs no server call and succeeds on a file that is already closed.
    loc->Open = false;
    return OCI_SUCCESS;
}

sword OCILobIsTemporary(OCIEnv* envp, OCIError*, OCILobLocator* locp, boolean* is_temporary) {
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (As<TEnv>(envp, OCI_HTYPE_ENV) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    *is_temporary = loc->Temporary ? 1 : 0;
    return OCI_SUCCESS;
}

sword OCILobFreeTemporary(OCISvcCtx* svchp, OCIError* errhp, OCILobLocator* locp) {
    Count("OCILobFreeTemporary");
    auto* loc = As<TLocator>(locp, OCI_DTYPE_LOB);
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr || loc == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    // Freeing a locator twice, or one that never held a temporary LOB, fails with ORA-22275,
    // leaving the live count untouched.
    if (!loc->Temporary) {
        return Fail(errhp, 22275, "invalid LOB locator specified");
    }
    loc->Temporary = false;
    // Keeps the process-wide count of temporary LOBs still live in step with the locator flags
    // that Deliver sets.
    --S().LiveTemporaryLobs;
    return OCI_SUCCESS;
}

}  // extern "C"
