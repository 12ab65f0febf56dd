// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/csv_export.h"

#include <string_view>

#include "kiroku/atomic_file.h"
#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

constexpr const char* kSignature = "\xEF\xBB\xBF";
constexpr const char* kTitles[] = {"終わった日時", "時差", "コンピューター", "なまえ", "むずかしさ", "モード", "問題",
                                   "結果", "単位", "答えた数（〇か×のついた問題）",
                                   "正解（〇のついた問題）", "×（×のついた問題）", "順位",
                                   // Added later, after the first ones, which scripts read by position.
                                   "ログイン", "学年", "組", "番号", "名簿のなまえ"};

// A text a spreadsheet would run as a formula: one that begins (after spaces) with one
// of these.
bool LooksLikeFormula(std::string_view text) {
    constexpr std::string_view kFormulaStart = "=+-@\t\r\n";
    const size_t first = text.find_first_not_of(' ');
    return first != std::string_view::npos && kFormulaStart.find(text[first]) != std::string_view::npos;
}

// A text field, quoted when it must be. Whoever wrote the file (a pupil's name, a host, a
// crafted unit), a text that begins like a formula gets a leading apostrophe, so that a
// spreadsheet shows it rather than runs it.
std::string Field(const std::string& text) {
    const bool quote = text.find_first_of(",\"\r\n") != std::string::npos;
    std::string field;
    if (quote) field += '"';
    if (LooksLikeFormula(text)) field += '\'';
    for (const char c : text) {
        if (quote && c == '"') field += '"';
        field += c;
    }
    if (quote) field += '"';
    return field;
}

// "UTC+09:00": a bare "+09:00" is taken by a spreadsheet for a time of day.
std::string OffsetField(const LessonRow& r) { return Field("UTC" + OffsetText(r)); }

void AppendLine(std::string& csv, const std::string* fields, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) csv += ',';
        csv += fields[i];
    }
    csv += "\r\n";
}

}  // namespace

std::string CsvHead() {
    std::string csv = kSignature;
    const std::vector<std::string> titles(std::begin(kTitles), std::end(kTitles));
    AppendLine(csv, titles.data(), titles.size());
    return csv;
}

void AppendCsvRecord(std::string& out, const LessonRow& r, const query::PupilAttribution& who) {
    const query::AttributedPupil pupil = who.Of(r);
    using From = query::AttributedPupil::From;
    const bool listed = pupil.from == From::Chosen || pupil.from == From::ClassList;
    const std::string fields[] = {
        Field(EndedText(r)), OffsetField(r), Field(r.host), Field(r.name),
        Field(DifficultyText(r)), Field(ModeText(r)), Field(ProblemSetText(r)), std::to_string(r.result),
        Field(r.unit), std::to_string(r.answered), std::to_string(r.right), std::to_string(r.refused),
        r.place > 0 ? std::to_string(r.place) : "",
        Field(r.login), pupil.grade > 0 ? std::to_string(pupil.grade) : "", Field(pupil.classText),
        pupil.number > 0 ? std::to_string(pupil.number) : "", listed ? Field(pupil.name) : "",
    };
    AppendLine(out, fields, std::size(fields));
}

std::string CsvRecord(const LessonRow& r, const query::PupilAttribution& who) {
    std::string line;
    AppendCsvRecord(line, r, who);
    return line;
}

std::string LessonsCsv(const std::vector<LessonRow>& rows, const query::PupilAttribution& who) {
    std::string csv = CsvHead();
    for (const LessonRow& r : rows) csv += CsvRecord(r, who);
    return csv;
}

bool WriteLessonsCsv(const std::string& path, const std::vector<LessonRow>& rows, std::string* whyNot,
                     const query::PupilAttribution& who) {
    return WriteFileAtomically(path, LessonsCsv(rows, who), whyNot);
}

bool WriteLessonsCsv(const std::string& path, query::LessonStore& store, const query::LessonFilter& filter,
                     const query::LessonOrder& order, const query::Progress& progress, const query::Cancel& cancel,
                     std::int64_t* rows, std::string* whyNot, const query::PupilAttribution& who) {
    *rows = 0;
    whyNot->clear();
    AtomicFile out;
    if (!out.Open(path, whyNot) || !out.Append(CsvHead(), whyNot)) return false;
    std::string writeWhy, streamWhy;
    bool written = true;
    const bool streamed = store.Stream(
        filter, order, [&who](const LessonRow& r, std::string& text) { AppendCsvRecord(text, r, who); },
        [&](std::string_view text) { return written = out.Append(text, &writeWhy); }, progress, cancel, rows,
        &streamWhy);
    if (!written) {
        *whyNot = writeWhy;
        return false;
    }
    if (!streamed) {
        *whyNot = streamWhy;
        return false;
    }
    return out.Commit(whyNot);
}

}  // namespace kotopen::kiroku
