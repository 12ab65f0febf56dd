#include "kiroku/command_line.h"

#include <cstdio>

#include "history/history_reader.h"
#include "kiroku/csv_export.h"
#include "kiroku/history_sources.h"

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
    HistoryReader reader;
    if (!reader.Load(files, &why)) {
        std::fprintf(stderr, "kotopen-kiroku: 記録を読めません: %s\n", why.c_str());
        return 2;
    }
    if (!WriteLessonsCsv(line.exportCsv, reader.Lessons(), &why)) {
        std::fprintf(stderr, "kotopen-kiroku: CSV を書けません: %s\n", why.c_str());
        return 2;
    }
    return 0;
}

}  // namespace kotopen::kiroku
