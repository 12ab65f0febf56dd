/*
 * Turns a failed read of a history file into one Japanese sentence. The reader's own wording is
 * tried first, then the system error number, and the SQLite result code only when that number is
 * 0, so the most telling reason wins.
 */
#include "query/read_reason.h"

#include <sqlite3.h>

#include <cerrno>

namespace kotopen::query {
namespace {

// The reader's own reasons that say more than its result code.
constexpr struct {
    const char* reason;
    const char* text;
} kReasonTexts[] = {
    {"no such table", "練習の記録のファイルではありません"},
    {"no such column", "練習の記録のファイルではありません"},
    {"no lessons in it", "練習の記録のファイルではありません"},
    {"a table of the history is not a plain table", "練習の記録のファイルではありません"},
    {"not a file", "ふつうのファイルではありません"},
    {"cannot be copied to read it", "書きこみ中のファイルを写して読むことができません"},
};

}  // namespace

std::string ReasonText(const HistoryFailure& f) {
    // The message is "PATH: reason".
    const size_t colon = f.message.rfind(": ");
    // Cut at the last ": ", so a path that holds one itself does no harm; a message without any is
    // taken whole and then matched by its beginning.
    const std::string reason = colon == std::string::npos ? f.message : f.message.substr(colon + 2);
    for (const auto& known : kReasonTexts)
        if (reason.rfind(known.reason, 0) == 0) return known.text;
    switch (f.error) {
        case 0: break;
        case ENOENT: return "ファイルがありません";
        case EACCES:
        case EPERM: return "読む権限がありません";
        case ELOOP: return "リンクなので読みません";
        default: return "読めませんでした (システムのエラー " + std::to_string(f.error) + ")";
    }
    // The low byte is the primary code: an extended 266 (10 + 256) is handled as SQLITE_IOERR, 10.
    // The default text shows the full code.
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
