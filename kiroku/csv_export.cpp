#include "kiroku/csv_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

constexpr const char* kSignature = "\xEF\xBB\xBF";
constexpr const char* kTitles[] = {"終わった日時", "時差", "コンピューター", "なまえ", "むずかしさ", "モード", "問題",
                                   "結果", "単位", "答えた数", "正解", "×", "順位"};

// A field quoted when it must be. A text a pupil or a machine named that begins like a
// formula gets a leading apostrophe, so a spreadsheet shows it rather than runs it.
void AppendField(std::string& out, const std::string& text, bool typedText = false) {
    constexpr std::string_view kFormulaStart = "=+-@\t\r";
    const bool guard = typedText && !text.empty() && kFormulaStart.find(text.front()) != std::string_view::npos;
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos;
    if (quote) out += '"';
    if (guard) out += '\'';
    for (const char c : text) {
        if (quote && c == '"') out += '"';
        out += c;
    }
    if (quote) out += '"';
}

void AppendNumber(std::string& out, long long n) {
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", n);
    out.append(digits, static_cast<size_t>(length));
}

}  // namespace

std::string CsvHead() {
    std::string csv = kSignature;
    for (size_t i = 0; i < std::size(kTitles); ++i) {
        if (i > 0) csv += ',';
        csv += kTitles[i];
    }
    csv += "\r\n";
    return csv;
}

void AppendCsvLine(std::string& out, const LessonRow& r) {
    AppendField(out, EndedText(r));
    out += ',';
    AppendField(out, OffsetText(r));
    out += ',';
    AppendField(out, r.host, true);
    out += ',';
    AppendField(out, r.name, true);
    out += ',';
    AppendField(out, DifficultyText(r));
    out += ',';
    AppendField(out, ModeText(r));
    out += ',';
    AppendField(out, ProblemSetText(r));
    out += ',';
    AppendNumber(out, r.result);
    out += ',';
    AppendField(out, r.unit);
    for (const int v : {r.answered, r.right, r.refused}) {
        out += ',';
        AppendNumber(out, v);
    }
    out += ',';
    if (r.place > 0) AppendNumber(out, r.place);
    out += "\r\n";
}

std::string LessonsCsv(const std::vector<LessonRow>& rows) {
    std::string csv = CsvHead();
    for (const LessonRow& r : rows) AppendCsvLine(csv, r);
    return csv;
}

bool WriteLessonsCsv(const std::string& path, query::LessonStore& store, const query::LessonFilter& filter,
                     const query::LessonOrder& order, const query::Progress& progress, const query::Cancel& cancel,
                     std::int64_t* rows, std::string* whyNot) {
    *rows = 0;
    whyNot->clear();
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        *whyNot = path + ": " + std::strerror(errno);
        return false;
    }
    int error = 0;
    auto write = [&](std::string_view text) {
        if (error == 0 && std::fwrite(text.data(), 1, text.size(), out) != text.size()) error = errno != 0 ? errno : EIO;
        return error == 0;
    };
    write(CsvHead());
    std::string why;
    const bool streamed = store.Stream(
        filter, order, [](const LessonRow& r, std::string& text) { AppendCsvLine(text, r); }, write, progress, cancel, rows, &why);
    if (std::fclose(out) != 0 && error == 0) error = errno != 0 ? errno : EIO;
    if (error != 0) {
        *whyNot = path + ": " + std::strerror(error);
        return false;
    }
    *whyNot = why;
    return streamed;
}

}  // namespace kotopen::kiroku
