#pragma once
// Our own declarations of the Oracle Call Interface, written from the client library's documented
// prototypes and constants. No Oracle header is used: the library is loaded at run time.
#include <cstddef>

namespace verrandel::oci {

using ub1 = unsigned char;
using sb1 = signed char;
using ub2 = unsigned short;
using sb2 = signed short;
using ub4 = unsigned int;
using sb4 = signed int;
using ub8 = unsigned long long;
using sb8 = signed long long;
using sword = signed int;
using OraText = unsigned char;
using boolean = int;

struct OCIEnv;
struct OCIError;
struct OCISvcCtx;
struct OCIServer;
struct OCISession;
struct OCIStmt;
struct OCIBind;
struct OCIDefine;
struct OCIParam;
struct OCILobLocator;
struct OCISnapshot;

// Return codes.
inline constexpr sword OCI_SUCCESS = 0;
inline constexpr sword OCI_SUCCESS_WITH_INFO = 1;
inline constexpr sword OCI_NEED_DATA = 99;
inline constexpr sword OCI_NO_DATA = 100;
inline constexpr sword OCI_ERROR = -1;
inline constexpr sword OCI_INVALID_HANDLE = -2;
inline constexpr sword OCI_STILL_EXECUTING = -3123;

// Modes.
inline constexpr ub4 OCI_DEFAULT = 0x0;
inline constexpr ub4 OCI_THREADED = 0x1;
inline constexpr ub4 OCI_OBJECT = 0x2;
inline constexpr ub4 OCI_CRED_RDBMS = 1;
inline constexpr ub4 OCI_SYSDBA = 0x2;
inline constexpr ub4 OCI_SYSOPER = 0x4;
inline constexpr ub4 OCI_STMT_CACHE = 0x40;
inline constexpr ub4 OCI_NTV_SYNTAX = 1;
inline constexpr ub4 OCI_DESCRIBE_ONLY = 0x10;
inline constexpr ub4 OCI_COMMIT_ON_SUCCESS = 0x20;
inline constexpr ub4 OCI_BATCH_ERRORS = 0x80;
inline constexpr ub4 OCI_STRLS_CACHE_DELETE = 0x10;
inline constexpr ub2 OCI_FETCH_NEXT = 0x02;
inline constexpr ub1 OCI_ONE_PIECE = 0;
inline constexpr ub1 OCI_LOB_READONLY = 1;
inline constexpr ub1 OCI_FILE_READONLY = 1;

// Handle and descriptor types.
inline constexpr ub4 OCI_HTYPE_ENV = 1;
inline constexpr ub4 OCI_HTYPE_ERROR = 2;
inline constexpr ub4 OCI_HTYPE_SVCCTX = 3;
inline constexpr ub4 OCI_HTYPE_STMT = 4;
inline constexpr ub4 OCI_HTYPE_BIND = 5;
inline constexpr ub4 OCI_HTYPE_DEFINE = 6;
inline constexpr ub4 OCI_HTYPE_SERVER = 8;
inline constexpr ub4 OCI_HTYPE_SESSION = 9;
inline constexpr ub4 OCI_DTYPE_LOB = 50;
inline constexpr ub4 OCI_DTYPE_PARAM = 53;
inline constexpr ub4 OCI_DTYPE_FILE = 56;

// Attributes (ids are unique per handle type only).
inline constexpr ub4 OCI_ATTR_DATA_SIZE = 1;                  // param, ub2
inline constexpr ub4 OCI_ATTR_DATA_TYPE = 2;                  // param, ub2
inline constexpr ub4 OCI_ATTR_NAME = 4;                       // param, text
inline constexpr ub4 OCI_ATTR_PRECISION = 5;                  // param, sb2
inline constexpr ub4 OCI_ATTR_SCALE = 6;                      // param, sb1
inline constexpr ub4 OCI_ATTR_IS_NULL = 7;                    // param, ub1
inline constexpr ub4 OCI_ATTR_SERVER = 6;                     // svcctx
inline constexpr ub4 OCI_ATTR_SESSION = 7;                    // svcctx
inline constexpr ub4 OCI_ATTR_ROW_COUNT = 9;                  // stmt, ub4
inline constexpr ub4 OCI_ATTR_PREFETCH_ROWS = 11;             // stmt, ub4
inline constexpr ub4 OCI_ATTR_PARAM_COUNT = 18;               // stmt, ub4
inline constexpr ub4 OCI_ATTR_USERNAME = 22;                  // session, text
inline constexpr ub4 OCI_ATTR_PASSWORD = 23;                  // session, text
inline constexpr ub4 OCI_ATTR_STMT_TYPE = 24;                 // stmt, ub2
inline constexpr ub4 OCI_ATTR_CHARSET_FORM = 32;              // param, ub1
inline constexpr ub4 OCI_ATTR_SERVER_STATUS = 143;            // server, ub4
inline constexpr ub4 OCI_ATTR_ROWS_FETCHED = 197;             // stmt, ub4
inline constexpr ub4 OCI_ATTR_CURRENT_SCHEMA = 224;           // session, text
inline constexpr ub4 OCI_ATTR_CHAR_SIZE = 286;                // param, ub2
inline constexpr ub4 OCI_ATTR_CALL_TIMEOUT = 531;             // svcctx, ub4 milliseconds
inline constexpr ub4 OCI_ATTR_LOBPREFETCH_SIZE = 439;         // define, ub4
inline constexpr ub4 OCI_ATTR_LOBPREFETCH_LENGTH = 440;       // define, boolean
inline constexpr ub4 OCI_ATTR_UB8_ROW_COUNT = 457;            // stmt, ub8
inline constexpr ub4 OCI_ATTR_TRANSACTION_IN_PROGRESS = 484;  // session, boolean

inline constexpr ub4 OCI_SERVER_NORMAL = 1;
inline constexpr ub2 OCI_STMT_SELECT = 1;

// External data types.
inline constexpr ub2 SQLT_CHR = 1;
inline constexpr ub2 SQLT_NUM = 2;
inline constexpr ub2 SQLT_LNG = 8;
inline constexpr ub2 SQLT_RID = 11;
inline constexpr ub2 SQLT_DAT = 12;
inline constexpr ub2 SQLT_BFLOAT = 21;
inline constexpr ub2 SQLT_BDOUBLE = 22;
inline constexpr ub2 SQLT_BIN = 23;
inline constexpr ub2 SQLT_LBI = 24;
inline constexpr ub2 SQLT_AFC = 96;
inline constexpr ub2 SQLT_IBFLOAT = 100;
inline constexpr ub2 SQLT_IBDOUBLE = 101;
inline constexpr ub2 SQLT_RDD = 104;
inline constexpr ub2 SQLT_CLOB = 112;
inline constexpr ub2 SQLT_BLOB = 113;
inline constexpr ub2 SQLT_BFILE = 114;
inline constexpr ub2 SQLT_DATE = 184;
inline constexpr ub2 SQLT_TIMESTAMP = 187;
inline constexpr ub2 SQLT_TIMESTAMP_TZ = 188;
inline constexpr ub2 SQLT_INTERVAL_YM = 189;
inline constexpr ub2 SQLT_INTERVAL_DS = 190;
inline constexpr ub2 SQLT_TIMESTAMP_LTZ = 232;
// The same column kinds as the server's own type numbers (seen in dumps and on the wire).
inline constexpr ub2 ORA_TYPE_ROWID = 69;
inline constexpr ub2 ORA_TYPE_TIMESTAMP = 180;
inline constexpr ub2 ORA_TYPE_TIMESTAMP_TZ = 181;
inline constexpr ub2 ORA_TYPE_INTERVAL_YM = 182;
inline constexpr ub2 ORA_TYPE_INTERVAL_DS = 183;
inline constexpr ub2 ORA_TYPE_UROWID = 208;
inline constexpr ub2 ORA_TYPE_TIMESTAMP_LTZ = 231;

inline constexpr ub1 SQLCS_IMPLICIT = 1;
inline constexpr ub1 SQLCS_NCHAR = 2;
inline constexpr ub2 OCI_AL32UTF8 = 873;

inline constexpr sb2 OCI_IND_NOTNULL = 0;
inline constexpr sb2 OCI_IND_NULL = -1;

// Function types, as the library exports them (plain C calling convention).
extern "C" {
using FnEnvNlsCreate = sword (*)(OCIEnv**, ub4, void*, void* (*)(void*, size_t),
                                 void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t, void**, ub2,
                                 ub2);
using FnHandleAlloc = sword (*)(const void*, void**, ub4, size_t, void**);
using FnHandleFree = sword (*)(void*, ub4);
using FnDescriptorAlloc = sword (*)(const void*, void**, ub4, size_t, void**);
using FnDescriptorFree = sword (*)(void*, ub4);
using FnAttrGet = sword (*)(const void*, ub4, void*, ub4*, ub4, OCIError*);
using FnAttrSet = sword (*)(void*, ub4, void*, ub4, ub4, OCIError*);
using FnParamGet = sword (*)(const void*, ub4, OCIError*, void**, ub4);
using FnErrorGet = sword (*)(void*, ub4, OraText*, sb4*, OraText*, ub4, ub4);
using FnServerAttach = sword (*)(OCIServer*, OCIError*, const OraText*, sb4, ub4);
using FnServerDetach = sword (*)(OCIServer*, OCIError*, ub4);
using FnSessionBegin = sword (*)(OCISvcCtx*, OCIError*, OCISession*, ub4, ub4);
using FnSessionEnd = sword (*)(OCISvcCtx*, OCIError*, OCISession*, ub4);
using FnStmtPrepare2 = sword (*)(OCISvcCtx*, OCIStmt**, OCIError*, const OraText*, ub4, const OraText*, ub4,
                                 ub4, ub4);
using FnStmtRelease = sword (*)(OCIStmt*, OCIError*, const OraText*, ub4, ub4);
using FnStmtExecute = sword (*)(OCISvcCtx*, OCIStmt*, OCIError*, ub4, ub4, const OCISnapshot*, OCISnapshot*,
                                ub4);
using FnStmtFetch2 = sword (*)(OCIStmt*, OCIError*, ub4, ub2, sb4, ub4);
using FnDefineByPos2 = sword (*)(OCIStmt*, OCIDefine**, OCIError*, ub4, void*, sb8, ub2, void*, ub4*, ub2*,
                                 ub4);
using FnBindByName2 = sword (*)(OCIStmt*, OCIBind**, OCIError*, const OraText*, sb4, void*, sb8, ub2, void*,
                                ub4*, ub2*, ub4, ub4*, ub4);
using FnTransCommit = sword (*)(OCISvcCtx*, OCIError*, ub4);
using FnTransRollback = sword (*)(OCISvcCtx*, OCIError*, ub4);
using FnPing = sword (*)(OCISvcCtx*, OCIError*, ub4);
using FnServerVersion = sword (*)(void*, OCIError*, OraText*, ub4, ub1);
using FnLobRead2 = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, ub8*, ub8*, ub8, void*, ub8, ub1, void*,
                             sb4 (*)(void*, const void*, ub8, ub1, void**, ub8*), ub2, ub1);
using FnLobGetLength2 = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, ub8*);
using FnLobFileOpen = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*, ub1);
using FnLobFileClose = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*);
using FnClientVersion = void (*)(sword*, sword*, sword*, sword*, sword*);
using FnLobIsTemporary = sword (*)(OCIEnv*, OCIError*, OCILobLocator*, boolean*);
using FnLobFreeTemporary = sword (*)(OCISvcCtx*, OCIError*, OCILobLocator*);
using FnBreak = sword (*)(void*, OCIError*);
}

}  // namespace verrandel::oci
