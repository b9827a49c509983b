// A stand-in for Oracle's client library, built only for tests: it exports the entry points the
// Oracle provider calls, with their documented signatures, return codes and buffer conventions,
// and serves scripted tables instead of a server. It parses no SQL beyond the statement's first
// keyword; routes decide which table a statement reads or fills.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "OciDoubleState.h"

using namespace ocidouble;

extern "C" {

void OCIClientVersion(sword* major, sword* minor, sword* update, sword* patch, sword* port) {
    *major = 19;
    *minor = 3;
    *update = 0;
    *patch = 0;
    *port = 0;
}

void OCIThreadProcessInit(void) {}

sword OCIEnvNlsCreate(OCIEnv** envhpp, ub4 mode, void*, void* (*)(void*, size_t),
                      void* (*)(void*, void*, size_t), void (*)(void*, void*), size_t, void**, ub2 charset,
                      ub2 ncharset) {
    // Counted before anything else, so OciDoubleCalls("OCIEnvNlsCreate") sees every environment
    // the provider creates.
    Count("OCIEnvNlsCreate");
    // The fixture file, if the environment variable names one, is loaded only on the first
    // environment. Later environments therefore do not add its tables, routes and failures a
    // second time.
    LoadFixtureFromEnvironment();
    *envhpp = reinterpret_cast<OCIEnv*>(static_cast<THandle*>(Make<TEnv>(OCI_HTYPE_ENV)));
    // The mode and both character-set ids are kept as text so a test can read back, through
    // OciDoubleEnvironment, how the provider built its environment. OciDoubleReset leaves this
    // value alone.
    S().Environment = "mode=" + std::to_string(mode) + " charset=" + std::to_string(charset) +
                      " ncharset=" + std::to_string(ncharset);
    Log("ENV " + S().Environment);
    return OCI_SUCCESS;
}

sword OCIHandleAlloc(const void* parenth, void** hndlpp, const ub4 type, const size_t, void**) {
    // Only an environment can parent the handles made here. Any other parent is answered with
    // OCI_INVALID_HANDLE before the requested type is looked at.
    if (As<TEnv>(parenth, OCI_HTYPE_ENV) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    THandle* h = nullptr;
    // Only error, server, service-context and session handles are made here. Any other type, a
    // statement handle included, falls to the default case and returns OCI_INVALID_HANDLE.
    switch (type) {
        case OCI_HTYPE_ERROR:
            h = Make<TError>(type);
            break;
        case OCI_HTYPE_SERVER:
            h = Make<TServer>(type);
            break;
        case OCI_HTYPE_SVCCTX:
            h = Make<TSvc>(type);
            break;
        case OCI_HTYPE_SESSION:
            h = Make<TSession>(type);
            break;
        default:
            return OCI_INVALID_HANDLE;
    }
    *hndlpp = h;
    return OCI_SUCCESS;
}

sword OCIHandleFree(void* hndlp, const ub4 type) {
    auto* h = static_cast<THandle*>(hndlp);
    // A handle is freed only while it is still in the live set, its recorded type equals the type
    // the caller names, and it is not a descriptor. Freeing the same pointer twice is rejected,
    // because Destroy has already removed it from the live set.
    if (Live().count(h) == 0 || h->Type != type || h->Descriptor) {
        return OCI_INVALID_HANDLE;
    }
    // Destroy removes the pointer from the live set and deletes it. For a service context, the
    // destructor also destroys every statement listed on it.
    Destroy(h);
    return OCI_SUCCESS;
}

sword OCIDescriptorAlloc(const void* parenth, void** descpp, const ub4 type, const size_t, void**) {
    // Only LOB and BFILE locators can be allocated here. Param descriptors come only from
    // OCIParamGet.
    if (As<TEnv>(parenth, OCI_HTYPE_ENV) == nullptr || (type != OCI_DTYPE_LOB && type != OCI_DTYPE_FILE)) {
        return OCI_INVALID_HANDLE;
    }
    *descpp = Make<TLocator>(type, true);
    return OCI_SUCCESS;
}

sword OCIDescriptorFree(void* descp, const ub4 type) {
    auto* h = static_cast<THandle*>(descp);
    // Mirrors OCIHandleFree, but only for descriptors. A param from OCIParamGet must therefore be
    // freed here with OCI_DTYPE_PARAM.
    if (Live().count(h) == 0 || h->Type != type || !h->Descriptor) {
        return OCI_INVALID_HANDLE;
    }
    Destroy(h);
    return OCI_SUCCESS;
}

sword OCIErrorGet(void* hndlp, ub4 recordno, OraText*, sb4* errcodep, OraText* bufp, ub4 bufsiz, ub4 type) {
    auto* h = static_cast<THandle*>(hndlp);
    if (Live().count(h) == 0 || h->Type != type) {
        return OCI_INVALID_HANDLE;
    }
    // Records are numbered from 1. A recordno of 0, or one past the last record, gives
    // OCI_NO_DATA, which ends a caller's loop over records. Example: after a failure message of
    // two ORA lines, records 1 and 2 succeed and record 3 returns OCI_NO_DATA.
    if (recordno == 0 || recordno > h->Records.size()) {
        return OCI_NO_DATA;
    }
    *errcodep = h->Records[recordno - 1].Code;
    // snprintf cuts the text to bufsiz-1 bytes and terminates it when bufsiz is above zero. The
    // text keeps the trailing newline that Fail appends.
    std::snprintf(reinterpret_cast<char*>(bufp), bufsiz, "%s", h->Records[recordno - 1].Text.c_str());
    return OCI_SUCCESS;
}

sword OCIAttrSet(void* trgthndlp, ub4 trghndltyp, void* attributep, ub4 size, ub4 attrtype, OCIError* errhp) {
    // Dispatches on which live handle kind the target is, and the declared trghndltyp must agree
    // with it. A target that matches no kind returns OCI_INVALID_HANDLE. A known kind with an
    // attribute not handled below falls through to ORA-24315.
    if (auto* svc = As<TSvc>(trgthndlp, OCI_HTYPE_SVCCTX); svc && trghndltyp == OCI_HTYPE_SVCCTX) {
        if (attrtype == OCI_ATTR_SERVER) {
            // Only a live server is stored. Any other pointer leaves Server null and returns
            // OCI_INVALID_HANDLE, and OCISessionBegin then fails with ORA-03114.
            svc->Server = As<TServer>(attributep, OCI_HTYPE_SERVER);
            return svc->Server ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
        if (attrtype == OCI_ATTR_SESSION) {
            svc->Session = As<TSession>(attributep, OCI_HTYPE_SESSION);
            return svc->Session ? OCI_SUCCESS : OCI_INVALID_HANDLE;
        }
        if (attrtype == OCI_ATTR_CALL_TIMEOUT) {
            // attributep must point to a ub4. The value is kept on the service context and written
            // to the journal.
            svc->CallTimeoutMs = *static_cast<ub4*>(attributep);
            Log("CALL TIMEOUT " + std::to_string(svc->CallTimeoutMs));
            return OCI_SUCCESS;
        }
    } else if (auto* ses = As<TSession>(trgthndlp, OCI_HTYPE_SESSION);
               ses && trghndltyp == OCI_HTYPE_SESSION) {
        // Username and password are taken as exactly size bytes, not up to a NUL. OCISessionBegin
        // later compares them with the pair set by OciDoubleSetLogon.
        if (attrtype == OCI_ATTR_USERNAME || attrtype == OCI_ATTR_PASSWORD) {
            (attrtype == OCI_ATTR_USERNAME ? ses->User : ses->Password) =
                std::string(static_cast<const char*>(attributep), size);
            return OCI_SUCCESS;
        }
    } else if (auto* stmt = As<TStmt>(trgthndlp, OCI_HTYPE_STMT); stmt && trghndltyp == OCI_HTYPE_STMT) {
        // Prefetch settings change no behaviour here. They are only written to the journal, so a
        // test can check what the provider asked for.
        if (attrtype == OCI_ATTR_PREFETCH_ROWS) {
            Log("PREFETCH " + std::to_string(*static_cast<ub4*>(attributep)));
            return OCI_SUCCESS;
        }
    } else if (auto* def = As<TDefine>(trgthndlp, OCI_HTYPE_DEFINE); def && trghndltyp == OCI_HTYPE_DEFINE) {
        if (attrtype == OCI_ATTR_LOBPREFETCH_SIZE) {
            Log("LOBPREFETCH size=" + std::to_string(*static_cast<ub4*>(attributep)));
            return OCI_SUCCESS;
        }
        if (attrtype == OCI_ATTR_LOBPREFETCH_LENGTH) {
            Log("LOBPREFETCH length=" + std::to_string(*static_cast<boolean*>(attributep)));
            return OCI_SUCCESS;
        }
    } else {
        return OCI_INVALID_HANDLE;
    }
    // Reached only when the handle kind was recognised but the attribute was not. The error
    // replaces the records in errhp.
    return Fail(errhp, 24315, "illegal attribute type");
}

sword OCIAttrGet(const void* trgthndlp, ub4 trghndltyp, void* attributep, ub4* sizep, ub4 attrtype,
                 OCIError* errhp) {
    if (auto* stmt = As<TStmt>(trgthndlp, OCI_HTYPE_STMT); stmt && trghndltyp == OCI_HTYPE_STMT) {
        switch (attrtype) {
            case OCI_ATTR_STMT_TYPE:
                *static_cast<ub2*>(attributep) = stmt->StmtType;
                return OCI_SUCCESS;
            case OCI_ATTR_PARAM_COUNT:
                // The column count exists only after execution; asking earlier gives ORA-24338.
                if (!stmt->Executed) {
                    return Fail(errhp, 24338, "statement handle not executed");
                }
                *static_cast<ub4*>(attributep) = ub4(stmt->Columns.size());
                return OCI_SUCCESS;
            case OCI_ATTR_ROW_COUNT:
                *static_cast<ub4*>(attributep) = ub4(stmt->RowCount);
                return OCI_SUCCESS;
            case OCI_ATTR_UB8_ROW_COUNT:
                *static_cast<ub8*>(attributep) = stmt->RowCount;
                return OCI_SUCCESS;
            case OCI_ATTR_ROWS_FETCHED:
                *static_cast<ub4*>(attributep) = stmt->RowsFetched;
                return OCI_SUCCESS;
        }
    } else if (auto* p = As<TParam>(trgthndlp, OCI_DTYPE_PARAM); p && trghndltyp == OCI_DTYPE_PARAM) {
        // Every answer comes from the copy of the column taken when OCIParamGet made this param.
        // Later changes to the table do not reach it.
        const TColumn& c = p->Column;
        switch (attrtype) {
            case OCI_ATTR_DATA_SIZE: {
                int size = c.Size;
                // Character columns: bytes, as many as the size in characters can take in the
                // database character set (AL32UTF8: 4, the national AL16UTF16: 2), at most the
                // type's limit.
                if (c.Type == SQLT_CHR || c.Type == SQLT_AFC) {
                    const int limit = c.Type == SQLT_CHR ? 4000 : 2000;
                    // Example: a VARCHAR2 column of 100 characters reports min(4000, 400) = 400.
                    // An NCHAR column of 1500 characters reports min(2000, 3000) = 2000.
                    size = std::min(limit, c.Size * (c.CharsetForm == SQLCS_NCHAR ? 2 : 4));
                }
                // Numbers and dates report fixed widths whatever Size holds, and LOB and BFILE
                // columns report 4000. The result is written as a ub2, so the caller's buffer must
                // be one.
                if (c.Type == SQLT_NUM)
                    size = 22;
                if (c.Type == SQLT_DAT)
                    size = 7;
                if (c.Type == SQLT_CLOB || c.Type == SQLT_BLOB || c.Type == SQLT_BFILE)
                    size = 4000;
                *static_cast<ub2*>(attributep) = ub2(size);
                return OCI_SUCCESS;
            }
            case OCI_ATTR_DATA_TYPE:
                *static_cast<ub2*>(attributep) = ub2(c.Type);
                return OCI_SUCCESS;
            case OCI_ATTR_NAME:
                *static_cast<const OraText**>(attributep) = reinterpret_cast<const OraText*>(c.Name.c_str());
                *sizep = ub4(c.Name.size());
                return OCI_SUCCESS;
            case OCI_ATTR_PRECISION:
                *static_cast<sb2*>(attributep) = sb2(c.Precision);
                return OCI_SUCCESS;
            case OCI_ATTR_SCALE:
                *static_cast<sb1*>(attributep) = sb1(c.Scale);
                return OCI_SUCCESS;
            // Every column is described as nullable.
            case OCI_ATTR_IS_NULL:
                *static_cast<ub1*>(attributep) = 1;
                return OCI_SUCCESS;
            case OCI_ATTR_CHARSET_FORM:
                *static_cast<ub1*>(attributep) = ub1(c.CharsetForm);
                return OCI_SUCCESS;
            case OCI_ATTR_CHAR_SIZE:
                *static_cast<ub2*>(attributep) = IsText(c.Type) && c.Type != SQLT_LNG ? ub2(c.Size) : 0;
                return OCI_SUCCESS;
        }
    } else if (auto* ses = As<TSession>(trgthndlp, OCI_HTYPE_SESSION);
               ses && trghndltyp == OCI_HTYPE_SESSION) {
        if (attrtype == OCI_ATTR_TRANSACTION_IN_PROGRESS) {
            bool open = false;
            // The session handle itself is not consulted. A transaction counts as open when any
            // table holds rows past its committed count. Example: 5 rows with 3 committed gives 1.
            for (auto& [name, t] : S().Tables) {
                open = open || t.Rows.size() != t.Committed;
            }
            *static_cast<boolean*>(attributep) = open ? 1 : 0;
            return OCI_SUCCESS;
        }
    } else {
        return OCI_INVALID_HANDLE;
    }
    return Fail(errhp, 24315, "illegal attribute type");
}

sword OCIParamGet(const void* hndlp, ub4 htype, OCIError* errhp, void** parmdpp, ub4 pos) {
    auto* stmt = As<TStmt>(hndlp, OCI_HTYPE_STMT);
    if (stmt == nullptr || htype != OCI_HTYPE_STMT) {
        return OCI_INVALID_HANDLE;
    }
    if (!stmt->Executed) {
        return Fail(errhp, 24338, "statement handle not executed");
    }
    // pos is 1-based, so 0 or any value above the column count gives ORA-24334.
    if (pos < 1 || pos > stmt->Columns.size()) {
        return Fail(errhp, 24334, "no descriptor for this position");
    }
    // Each call makes a new param descriptor. It counts in OciDoubleLiveHandles until the caller
    // frees it with OCIDescriptorFree.
    auto* p = Make<TParam>(OCI_DTYPE_PARAM, true);
    p->Column = stmt->Columns[pos - 1];
    *parmdpp = p;
    return OCI_SUCCESS;
}

namespace {

// The value of "(NAME=value)" inside a descriptor, "" when absent.
std::string DescriptorValue(const std::string& link, const std::string& name) {
    const std::string upper = Upper(link);
    const size_t at = upper.find("(" + name + "=");
    if (at == std::string::npos) {
        return {};
    }
    // The name is found in an upper-cased copy, and the value starts two bytes past the name to
    // skip "(" and "=". Example: for "(sid=orcl)" the result is "ORCL", upper-cased like the name.
    const size_t begin = at + name.size() + 2;
    return Upper(link.substr(begin, link.find(')', begin) - begin));
}

// What the naming methods and the listener say about a connect string.
sword Listen(void* errhp, const std::string& link) {
    const TState& s = S();
    // Three forms are recognised: a descriptor starting with "(", an EZConnect string with a
    // slash, and otherwise a tnsnames alias.
    if (!link.empty() && link.front() == '(') {
        const std::string sid = DescriptorValue(link, "SID");
        if (!sid.empty() && s.Sids.count(sid) == 0) {
            return Fail(errhp, 12505,
                        "TNS:listener does not currently know of SID given in connect descriptor");
        }
        const std::string service = DescriptorValue(link, "SERVICE_NAME");
        // SERVICE_NAME is checked only when the descriptor gives no SID.
        if (sid.empty() && s.Services.count(service) == 0) {
            return Fail(errhp, 12514,
                        "TNS:listener does not currently know of service requested in connect descriptor");
        }
        return OCI_SUCCESS;
    }
    // Starting the search past a leading "//" keeps those slashes from being taken as the service
    // separator. Example: "//db:1521/sales.example.com" yields service "SALES.EXAMPLE.COM". Any
    // ":", "/" or "?" after the service ends it.
    const size_t slash = link.find('/', link.rfind("//", 0) == 0 ? 2 : 0);
    if (slash != std::string::npos) {
        const std::string service =
            Upper(link.substr(slash + 1, link.find_first_of(":/?", slash + 1) - slash - 1));
        if (s.Services.count(service) == 0) {
            return Fail(errhp, 12514,
                        "TNS:listener does not currently know of service requested in connect descriptor");
        }
        return OCI_SUCCESS;
    }
    // Anything without a slash or a leading parenthesis is looked up as an alias, upper-cased, so
    // "sales" resolves after a reset.
    if (s.Aliases.count(Upper(link)) == 0) {
        return Fail(errhp, 12154, "TNS:could not resolve the connect identifier specified");
    }
    return OCI_SUCCESS;
}

}  // namespace

sword OCIServerAttach(OCIServer* srvhp, OCIError* errhp, const OraText* dblink, sb4 dblink_len, ub4) {
    auto* srv = As<TServer>(srvhp, OCI_HTYPE_SERVER);
    if (srv == nullptr || As<TError>(errhp, OCI_HTYPE_ERROR) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // dblink is read with its given length, not up to a NUL.
    const std::string link(reinterpret_cast<const char*>(dblink), size_t(dblink_len));
    Log("ATTACH " + link);
    // Scripted "attach" failures are checked before the listener, so a test can fail even a known
    // alias. A code that loses the connection also sets Lost, through Fail.
    if (const TFailure* f = FindFailure("attach", link)) {
        return Fail(errhp, f->Code, f->Message);
    }
    if (sword rc = Listen(errhp, link); rc != OCI_SUCCESS) {
        return rc;
    }
    // A successful attach clears Lost, so calls made after reconnecting succeed again.
    srv->Attached = true;
    S().Lost = false;
    return OCI_SUCCESS;
}

sword OCIServerDetach(OCIServer* srvhp, OCIError*, ub4) {
    auto* srv = As<TServer>(srvhp, OCI_HTYPE_SERVER);
    if (srv == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // A detach after the connection was lost still succeeds, so the provider can always clean up.
    // It is counted in CallsAfterLost all the same.
    if (S().Lost) {
        ++S().CallsAfterLost;
    }
    srv->Attached = false;
    Log("DETACH");
    return OCI_SUCCESS;
}

sword OCISessionBegin(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4 credt, ub4 mode) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* ses = As<TSession>(usrhp, OCI_HTYPE_SESSION);
    // The session must already have been set on this context through OCIAttrSet(OCI_ATTR_SESSION).
    if (svc == nullptr || ses == nullptr || svc->Session != ses) {
        return OCI_INVALID_HANDLE;
    }
    if (svc->Server == nullptr || !svc->Server->Attached) {
        return Fail(errhp, 3114, "not connected to ORACLE");
    }
    Log("LOGON " + ses->User + " credentials=" + std::to_string(credt) + " mode=" + std::to_string(mode));
    // The user is compared without regard to case; the password must match exactly.
    if (Upper(ses->User) != Upper(S().User) || ses->Password != S().Password) {
        return Fail(errhp, 1017, "invalid username/password; logon denied");
    }
    ses->Begun = true;
    // Each logon restores the default NLS formats, so an ALTER SESSION from an earlier session
    // does not carry over.
    ResetNlsFormats();
    return OCI_SUCCESS;
}

sword OCISessionEnd(OCISvcCtx* svchp, OCIError* errhp, OCISession* usrhp, ub4) {
    auto* svc = As<TSvc>(svchp, OCI_HTYPE_SVCCTX);
    auto* ses = As<TSession>(usrhp, OCI_HTYPE_SESSION);
    if (svc == nullptr || ses == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // After the connection is lost this fails with ORA-03114 before anything is committed.
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    // Ending a session commits its open transaction; the server frees its temporary LOBs.
    Commit();
    // Temporary LOBs still held are recorded in the journal, then the count is set to zero so the
    // next session starts from nothing.
    if (S().LiveTemporaryLobs > 0) {
        Log("TEMPORARY LOBS NOT FREED " + std::to_string(S().LiveTemporaryLobs));
        S().LiveTemporaryLobs = 0;
    }
    ses->Begun = false;
    Log("LOGOFF");
    return OCI_SUCCESS;
}

sword OCITransCommit(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    Commit();
    // Commit fixes every table's committed count at its current size. Any savepoint is dropped,
    // since it can no longer be rolled back to.
    S().Savepoint.clear();
    Log("COMMIT");
    return OCI_SUCCESS;
}

sword OCITransRollback(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    // Rollback cuts every table back to its committed rows and clears the savepoint.
    Rollback();
    Log("ROLLBACK");
    return OCI_SUCCESS;
}

sword OCIPing(OCISvcCtx* svchp, OCIError* errhp, ub4) {
    if (As<TSvc>(svchp, OCI_HTYPE_SVCCTX) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // A ping succeeds unless the connection was lost. In that case it counts as a call after loss
    // and returns ORA-03114.
    return ServerCall(errhp);
}

sword OCIServerVersion(void* hndlp, OCIError* errhp, OraText* bufp, ub4 bufsz, ub1 hndltype) {
    // hndltype is passed to As, so the handle must be a service context named with its own type.
    if (As<TSvc>(hndlp, hndltype) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    if (sword rc = ServerCall(errhp); rc != OCI_SUCCESS) {
        return rc;
    }
    std::snprintf(reinterpret_cast<char*>(bufp), bufsz, "Oracle client test double 19.3.0.0.0");
    return OCI_SUCCESS;
}

// May be called from another thread while a call of the session blocks.
sword OCIBreak(void* hndlp, OCIError*) {
    if (As<TSvc>(hndlp, OCI_HTYPE_SVCCTX) == nullptr && As<TServer>(hndlp, OCI_HTYPE_SERVER) == nullptr) {
        return OCI_INVALID_HANDLE;
    }
    // Only sets the flag. Per the control header, a fetch blocked by a "hang" failure then ends
    // with ORA-01013.
    S().BreakRequested = true;
    return OCI_SUCCESS;
}

}  // extern "C"
