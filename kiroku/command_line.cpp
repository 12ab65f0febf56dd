#include "kiroku/command_line.h"

#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "kiroku/csv_export.h"
#include "kiroku/history_sources.h"
#include "query/folder_store.h"

namespace kotopen::kiroku {

bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* whyNot) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        std::string* value = a == "--export-csv" ? &line->exportCsv : a == "--from" ? &line->from : nullptr;
        if (value == nullptr) {
            *whyNot = "知らない引数です: " + a;
            return false;
        }
        if (i + 1 >= args.size() || args[i + 1].empty()) {
            *whyNot = a + " のあとにファイルかフォルダの名前がいります";
            return false;
        }
        *value = args[++i];
    }
    return true;
}

int RunExport(const CommandLine& line) {
    std::vector<std::string> files;
    std::string why;
    if (line.from.empty()) {
        files = DefaultFiles();
    } else if (!FilesFrom(line.from, &files, &why)) {
        std::fprintf(stderr, "kotopen-kiroku: 記録を読めません: %s\n", why.c_str());
        return 2;
    }
    query::FolderStore store(files);
    const query::Cancel never(false);
    for (const query::SourceState& s : store.Open({}, never)) {
        if (!s.read) {
            std::fprintf(stderr, "kotopen-kiroku: 記録を読めません: %s: %s\n", s.path.c_str(), s.note.c_str());
            return 2;
        }
    }
    // A line that tells how far it is, on a terminal only (never into a log).
    const bool terminal = isatty(STDERR_FILENO) == 1;
    int shown = -1;
    std::mutex mutex;  // the store tells its progress from its threads
    auto progress = [&](std::int64_t done, std::int64_t total) {
        const std::lock_guard lock(mutex);
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        if (!terminal || percent == shown) return;
        shown = percent;
        std::fprintf(stderr, "\rkotopen-kiroku: 書き出し中 %3d%%", percent);
    };
    std::int64_t rows = 0;
    const bool ok = WriteLessonsCsv(line.exportCsv, store, {}, {query::SortColumn::Ended, false}, progress, never,
                                    &rows, &why);
    if (terminal && shown >= 0) std::fputs("\n", stderr);
    if (!ok) {
        std::fprintf(stderr, "kotopen-kiroku: CSV を書けません: %s\n", why.c_str());
        return 2;
    }
    return 0;
}

}  // namespace kotopen::kiroku
