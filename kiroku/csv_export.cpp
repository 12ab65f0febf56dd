#include "kiroku/csv_export.h"

#include <cerrno>
#include <cstring>
#include <string_view>
#include <fstream>

#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

constexpr const char* kSignature = "\xEF\xBB\xBF";
constexpr const char* kTitles[] = {"終わった日時", "時差", "コンピューター", "なまえ", "むずかしさ", "モード", "問題",
                                   "結果", "単位", "答えた数（〇か×のついた問題）",
                                   "正解（〇のついた問題）", "×（×のついた問題）", "順位"};

// A field quoted when it must be. A text a pupil or a machine named that begins like a
// formula gets a leading apostrophe, so a spreadsheet shows it rather than runs it.
std::string Field(const std::string& text, bool typedText = false) {
    constexpr std::string_view kFormulaStart = "=+-@\t\r";
    const bool guard = typedText && !text.empty() && kFormulaStart.find(text.front()) != std::string_view::npos;
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos;
    std::string field;
    if (quote) field += '"';
    if (guard) field += '\'';
    for (const char c : text) {
        if (quote && c == '"') field += '"';
        field += c;
    }
    if (quote) field += '"';
    return field;
}

}  // namespace

std::string LessonsCsv(const std::vector<LessonRow>& rows) {
    std::string csv = kSignature;
    for (size_t i = 0; i < std::size(kTitles); ++i) {
        if (i > 0) csv += ',';
        csv += kTitles[i];
    }
    csv += "\r\n";
    for (const LessonRow& r : rows) {
        const std::string fields[] = {
            Field(EndedText(r)), Field(OffsetText(r)), Field(r.host, true), Field(r.name, true),
            Field(DifficultyText(r)), Field(ModeText(r)), Field(ProblemSetText(r)), std::to_string(r.result),
            Field(r.unit), std::to_string(r.answered), std::to_string(r.right), std::to_string(r.refused),
            r.place > 0 ? std::to_string(r.place) : "",
        };
        for (size_t i = 0; i < std::size(fields); ++i) {
            if (i > 0) csv += ',';
            csv += fields[i];
        }
        csv += "\r\n";
    }
    return csv;
}

bool WriteLessonsCsv(const std::string& path, const std::vector<LessonRow>& rows, std::string* whyNot) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *whyNot = path + ": " + std::strerror(errno);
        return false;
    }
    out << LessonsCsv(rows);
    out.close();
    if (!out) {
        *whyNot = path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace kotopen::kiroku
