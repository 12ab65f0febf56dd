#include "query/read_reason.h"

#include <sqlite3.h>

#include <cerrno>

namespace kotopen::query {

std::string ReasonText(const HistoryFailure& f) {
    switch (f.error) {
        case 0: break;
        case ENOENT: return "ファイルがありません";
        case EACCES:
        case EPERM: return "読む権限がありません";
        case ELOOP: return "リンクなので読みません";
        default: return "読めませんでした (システムのエラー " + std::to_string(f.error) + ")";
    }
    if (f.sqliteCode == 0 && f.message.size() >= 10 && f.message.compare(f.message.size() - 10, 10, "not a file") == 0)
        return "ふつうのファイルではありません";
    switch (f.sqliteCode & 0xFF) {
        case SQLITE_OK: return "書きこみ中のファイルを写して読むことができません";
        case SQLITE_NOTADB: return "SQLite のファイルではないか、こわれています";
        case SQLITE_CORRUPT: return "ファイルがこわれています";
        case SQLITE_CANTOPEN: return "ファイルを開けません";
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "ほかのプログラムが使っていて読めません";
        case SQLITE_NOMEM: return "メモリが足りなくて読めません";
        case SQLITE_IOERR: return "ディスクから読めません";
        case SQLITE_ERROR: return "練習の記録のファイルではありません";
        default: return "読めませんでした (SQLite のエラー " + std::to_string(f.sqliteCode) + ")";
    }
}

}  // namespace kotopen::query
