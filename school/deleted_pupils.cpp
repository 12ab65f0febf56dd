// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/deleted_pupils.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "school/csv_records.h"
#include "school/file_io.h"
#include "school/text_values.h"

namespace kotopen::school {
namespace {

constexpr std::string_view kSignature = "\xEF\xBB\xBF";
// The order gives the indexes used in ParseDeletedPupils: field(0) is the year, field(5) the
// login. The first four are the required ones.
constexpr std::array<std::string_view, 6> kColumns = {"年度", "学年", "組", "番号", "なまえ", "ログイン"};
// deleted.csv is readable by every teacher and holds names: it stays out of the pupils' reach.
constexpr mode_t kDeletedMode = 0660;

// Returns 0 for whatever is not a whole number from 1 to most, so callers need only one test.
// Trailing characters count as failure: "12a" gives 0, not 12.
int Number(std::string_view text, int most) {
    const std::string narrow = NarrowAscii(Trim(text));
    int value = 0;
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    if (error != std::errc() || end != narrow.data() + narrow.size() || value < 1 || value > most) return 0;
    return value;
}

// Days from 1970-01-01 to the date (the proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Counts years from March, so January and February belong to the year before and a leap day
    // falls at the end.
    y -= m <= 2;
    // Rounds towards minus infinity for negative years, which plain integer division would not do.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 moves day 0 to 1970-01-01. For 1970-04-01,
    // era 4 gives 584388 and doe is 135170, so the result is 90.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

}  // namespace

std::string DeletedPupilsText(const std::vector<DeletedPupil>& pupils) {
    std::string text(kSignature);
    text += "年度,学年,組,番号,なまえ,ログイン\r\n";
    for (const DeletedPupil& p : pupils) {
        for (const std::string& field : {std::to_string(p.year), std::to_string(p.grade), CsvField(p.classText),
                                         std::to_string(p.number), CsvField(p.name)}) {
            text += field;
            text += ',';
        }
        text += CsvField(p.login);
        text += "\r\n";
    }
    return text;
}

std::optional<DeletedPupils> ParseDeletedPupils(std::string_view bytes, std::string* whyNot) {
    if (bytes.starts_with(kSignature)) bytes.remove_prefix(kSignature.size());
    // A NUL byte is well-formed UTF-8, so it needs a test of its own.
    if (!IsUtf8(bytes) || bytes.find('\0') != std::string_view::npos) {
        *whyNot = "UTF-8 のテキストではありません";
        return std::nullopt;
    }
    DeletedPupils out;
    const std::vector<CsvRecord> records = ParseCsv(bytes);
    std::array<int, kColumns.size()> at{};
    at.fill(-1);
    size_t first = 0;
    // Skips blank lines and takes the first other record as the titles. Unlike the class list
    // reader, it does not search further down when they do not match.
    for (; first < records.size(); ++first) {
        const auto& fields = records[first].fields;
        if (fields.size() == 1 && Trim(fields[0]).empty()) continue;
        for (size_t i = 0; i < fields.size(); ++i)
            for (size_t c = 0; c < kColumns.size(); ++c)
                if (Trim(fields[i]) == kColumns[c] && at[c] < 0) at[c] = static_cast<int>(i);
        break;
    }
    if (first == records.size()) return out;  // empty: nobody left
    // Only year, grade, class and number must have a column. Without a name or login column those
    // fields read as empty.
    if (std::any_of(at.begin(), at.begin() + 4, [](int i) { return i < 0; })) {
        *whyNot = "1 行目に 年度,学年,組,番号 の列の名前がありません";
        return std::nullopt;
    }
    for (size_t r = first + 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        if (record.fields.size() == 1 && Trim(record.fields[0]).empty()) continue;
        auto field = [&](size_t c) {
            const int i = at[c];
            return i >= 0 && static_cast<size_t>(i) < record.fields.size() ? Trim(record.fields[static_cast<size_t>(i)])
                                                                          : std::string();
        };
        DeletedPupil p;
        p.year = Number(field(0), 9999);
        p.grade = Number(field(1), 9);
        p.classText = field(2);
        p.number = Number(field(3), 999);
        p.name = field(4);
        p.login = field(5);
        // An unreadable year is 0 from Number, so this one test catches it as well as years before
        // 1900. The chain reports only the first fault of a line.
        if (p.year < 1900) {
            out.problems.push_back({record.line, "年度が読めません（この行は使いません）"});
        } else if (p.grade == 0) {
            out.problems.push_back({record.line, "学年が 1〜9 ではありません（この行は使いません）"});
        } else if (p.classText.empty()) {
            out.problems.push_back({record.line, "組がありません（この行は使いません）"});
        } else if (p.number == 0) {
            out.problems.push_back({record.line, "番号が読めません（この行は使いません）"});
        } else {
            out.pupils.push_back(std::move(p));
        }
    }
    return out;
}

std::optional<DeletedPupils> ReadDeletedPupils(const std::string& schoolFolder, std::string* whyNot,
                                               std::string* bytesRead) {
    const std::string path = schoolFolder + "/" + std::string(kDeletedFileName);
    const FileRead read = ReadSmallFile(path);
    // Cleared before the status is tested, so a missing file gives empty bytes. AddDeletedPupil
    // then accepts an empty bytesRead as "there was no file yet".
    if (bytesRead != nullptr) bytesRead->clear();
    if (read.status == FileRead::Status::Missing) return DeletedPupils{};
    if (read.status != FileRead::Status::Read) {
        *whyNot = path + ": " + read.why;
        return std::nullopt;
    }
    if (bytesRead != nullptr) *bytesRead = read.bytes;
    std::string why;
    auto pupils = ParseDeletedPupils(read.bytes, &why);
    if (!pupils) *whyNot = path + ": " + why;
    return pupils;
}

// The caller passes the bytes its own ReadDeletedPupils call returned. The file is read again
// here, and if the bytes differ nothing is written, so the caller has to read again and decide on
// the current list.
bool AddDeletedPupil(const std::string& schoolFolder, const DeletedPupil& pupil, std::string_view bytesRead,
                     std::string* whyNot) {
    const std::string path = schoolFolder + "/" + std::string(kDeletedFileName);
    std::string now;
    const auto list = ReadDeletedPupils(schoolFolder, whyNot, &now);
    if (!list) return false;
    if (now != bytesRead) {
        *whyNot = path + " は読んだあとで変わりました。もう一度読んでからにしてください";
        return false;
    }
    std::vector<DeletedPupil> pupils = list->pupils;
    // A pupil already in the list counts as success, and the file is left untouched.
    if (std::find(pupils.begin(), pupils.end(), pupil) != pupils.end()) return true;
    pupils.push_back(pupil);
    // The lines that could not be read are kept as they were: a teacher wrote them.
    std::string text = DeletedPupilsText(pupils);
    if (!list->problems.empty()) {
        // Parses the same bytes as ParseDeletedPupils did, again without the three-byte signature,
        // so record lines match the lines noted in problems.
        const std::vector<CsvRecord> records = ParseCsv(std::string_view(now).substr(now.starts_with(kSignature) ? 3 : 0));
        for (const DeletedProblem& problem : list->problems) {
            for (const CsvRecord& r : records) {
                if (r.line != problem.line) continue;
                for (size_t i = 0; i < r.fields.size(); ++i) {
                    if (i > 0) text += ',';
                    // ParseCsv removed the quoting, so it has to be put back, or a comma inside a
                    // field would split it.
                    text += CsvField(r.fields[i]);
                }
                text += "\r\n";
            }
        }
    }
    return WriteFileAtomically(path, text, kDeletedMode, whyNot);
}

YearSpan SchoolYearSpan(int year) {
    constexpr std::int64_t kDay = 86'400;
    // The span is half-open, from 1 April to the next 1 April, so adjoining years share no second.
    // Year 1970 begins at 90 × 86400 = 7776000. The values are local wall-clock seconds, not UTC.
    return {DaysFromCivil(year, 4, 1) * kDay, DaysFromCivil(year + 1, 4, 1) * kDay};
}

// A lesson without a grade matches nobody. Otherwise grade, class and number must agree and the
// lesson must have ended in the listed school year, since the same number can belong to another
// pupil a year later.
bool IsDeletedLesson(const std::vector<DeletedPupil>& pupils, const LessonPupil& lesson) {
    if (lesson.grade == 0) return false;
    // Shifts to local time to compare with SchoolYearSpan. With an offset of 540 minutes, 32400
    // seconds are added, so a lesson ended on 31 March at 15:00 UTC falls on 1 April at 00:00, in
    // the new school year.
    const std::int64_t local = lesson.endedUtc + 60 * static_cast<std::int64_t>(lesson.utcOffsetMinutes);
    for (const DeletedPupil& p : pupils) {
        if (p.grade != lesson.grade || p.number != lesson.number || p.classText != lesson.classText) continue;
        // An entry without a login matches whatever login the lesson has; one with a login matches
        // only that login.
        if (!p.login.empty() && p.login != lesson.login) continue;
        const YearSpan span = SchoolYearSpan(p.year);
        if (local >= span.first && local < span.end) return true;
    }
    return false;
}

}  // namespace kotopen::school
