#pragma once
// Control entry points of the client-library test double, for tests only. The double serves
// scripted tables: statements that contain a routed pattern read from (queries) or append to
// (INSERT) a table; everything the provider sends is written to a journal, one event a line.
// Values are stored in one canonical text form: dates "[-]YYYY-MM-DD HH24:MI:SS" ("-" before
// Christ), timestamps with nine fraction digits and " +HH:MM" for a zone, numbers with ".";
// binary and large-object columns as their bytes. Dates and timestamps are returned in the
// session's NLS formats (Oracle's defaults until ALTER SESSION sets others).
#ifdef __cplusplus
extern "C" {
#endif

void OciDoubleReset(void);
// The one user/password pair the double accepts (user compared without regard to case).
void OciDoubleSetLogon(const char* user, const char* password);
// Adds a column to a table, creating the table. type is the describe code the server reports.
void OciDoubleAddColumn(const char* table, const char* name, int type, int size, int precision, int scale,
                        int charsetForm);
void OciDoubleAddRow(const char* table);
// Sets a cell of the last row; data NULL makes the value NULL. The row counts as committed.
void OciDoubleSetCell(const char* table, int column, const char* data, long length);
// Statements containing pattern (without regard to case) read from or insert into table. A query
// is matched with its bound values appended, one line ":NAME=value" each; "a&&b" needs both.
void OciDoubleRoute(const char* pattern, const char* table);
// Connect identifiers the listener knows: kind "alias" (a tnsnames.ora entry), "sid" or "service".
// After a reset: alias SALES, SID ORCL, service SALES.EXAMPLE.COM. Others fail as a real client
// does: ORA-12154 (alias), ORA-12505 (SID), ORA-12514 (service).
void OciDoubleListen(const char* kind, const char* name);
// Statements containing pattern return temporary LOBs (TO_CLOB, concatenations): each stays
// allocated until OCILobFreeTemporary, also when its locator is fetched into again.
void OciDoubleTemporaryLobs(const char* pattern);
long OciDoubleLiveTemporaryLobs(void);
// Injected failures. where: "attach" (pattern in the connect string), "execute" (pattern in the
// statement), "fetch" (a fetch that would pass afterRows rows fails), "row" (array execution
// fails at row afterRows, 0-based), "hang" (a fetch of a matching statement that would pass afterRows rows
// blocks until OCIBreak (ORA-01013) or the call time-out (ORA-03156)). Codes 28, 3113, 3114, 3135 and 3156 lose the
// connection. Further lines of message starting "ORA-nnnnn: " are further error records.
void OciDoubleFail(const char* where, const char* pattern, int code, const char* message, long afterRows);
// Rows of a table: committed ones, or all including the open transaction's.
long OciDoubleRowCount(const char* table, int committedOnly);
// The journal since the last reset.
const char* OciDoubleJournal(void);
// Server calls made after the connection was lost.
long OciDoubleCallsAfterLost(void);
// Handles and descriptors still allocated, the process environment excepted.
long OciDoubleLiveHandles(void);
// How the last client environment was made: "mode=M charset=C ncharset=N" (kept across resets:
// the provider makes one environment per process).
const char* OciDoubleEnvironment(void);
// Calls of a client function since the last reset ("OCILobRead2", "OCIStmtFetch2", ...).
long OciDoubleCalls(const char* function);

#ifdef __cplusplus
}
#endif
