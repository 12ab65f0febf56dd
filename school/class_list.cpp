// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/class_list.h"

#include <array>
#include <map>
#include <tuple>
#include <vector>

#include "platform/core/encoding.h"
#include "school/csv_records.h"
#include "school/text_values.h"

namespace kotopen::school {
namespace {

constexpr std::string_view kSignature = "\xEF\xBB\xBF";
// U+FFFD in UTF-8, the mark DecodeExport's fallback leaves for a byte it could not decode.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr size_t kHeaderSearch = 10;  // a title or a blank line may come before the names of the columns

// The values index kColumnNames, ColumnMap and kReadAs, so all of them must keep this order.
// kColumns stays last because it is the count.
enum Column { kGrade, kClass, kNumber, kName, kFamilyName, kGivenName, kReading, kLogin, kColumns };

// The names school systems and spreadsheets give each column, after NarrowAscii and
// without spaces. Columns not named here (性別, 生年月日, …) are left out.
const std::array<std::vector<std::string_view>, kColumns> kColumnNames = {{
    {"学年", "年"},
    {"組", "クラス", "学級", "組名"},
    {"出席番号", "番号", "出席番", "出席No", "No", "No."},
    {"氏名", "なまえ", "名前", "児童氏名", "生徒氏名", "児童名", "生徒名"},
    {"姓", "氏"},
    {"名"},
    {"ふりがな", "フリガナ", "よみがな", "ヨミガナ", "よみ", "ヨミ", "かな", "カナ", "氏名かな", "氏名カナ", "氏名ふりがな",
     "氏名フリガナ"},
    {"ログイン", "ログイン名", "ログインID", "ユーザー名", "ユーザ名", "ユーザーID", "アカウント", "ID", "login", "user"},
}};

std::string HeaderKey(std::string_view field) {
    std::string key;
    for (const char c : NarrowAscii(Trim(field))) {
        if (c != ' ') key += c;
    }
    // The ideographic space is three bytes in UTF-8, so the byte loop above cannot drop it; it is
    // searched for as a string instead.
    const std::string_view ideographic = "\u3000";
    for (size_t at; (at = key.find(ideographic)) != std::string::npos;) key.erase(at, ideographic.size());
    return key;
}

// Which field holds each column; -1 for none.
using ColumnMap = std::array<int, kColumns>;

// Tries one record as the row of titles. Titles must match a known name exactly after HeaderKey,
// and nullopt tells the caller to try the next record.
std::optional<ColumnMap> MapColumns(const std::vector<std::string>& fields) {
    ColumnMap map;
    map.fill(-1);
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string key = HeaderKey(fields[i]);
        for (int column = 0; column < kColumns; ++column) {
            for (std::string_view name : kColumnNames[static_cast<size_t>(column)]) {
                // The first field with a matching title wins; a later duplicate leaves the map
                // unchanged.
                if (key == name && map[static_cast<size_t>(column)] < 0) map[static_cast<size_t>(column)] = static_cast<int>(i);
            }
        }
    }
    // A name may come whole or as family and given name together. Reading and login are optional
    // and stay -1 when absent.
    const bool named = map[kName] >= 0 || (map[kFamilyName] >= 0 && map[kGivenName] >= 0);
    if (!named || map[kGrade] < 0 || map[kClass] < 0 || map[kNumber] < 0) return std::nullopt;
    return map;
}

// The text as UTF-8: with a signature or well-formed it is UTF-8, else code page 932.
std::optional<std::string> DecodeExport(std::string_view bytes, std::string* whyNot) {
    if (bytes.starts_with(kSignature)) bytes.remove_prefix(kSignature.size());
    // These are the two UTF-16 byte order marks. They are refused here, before the fallback would
    // take the bytes for code page 932.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        *whyNot = "UTF-16 のファイルは読めません。UTF-8 の CSV で保存してください";
        return std::nullopt;
    }
    if (IsUtf8(bytes)) return std::string(bytes);
    // Each undecodable byte shows as U+FFFD, which the line's check then finds.
    return ToUtf8(CString::FromBytes(bytes));
}

// The limit of three digits keeps std::stoi on an accepted text from overflowing. Zero passes
// here, so callers that need a positive number test for it themselves.
bool IsNumber(std::string_view text) {
    return !text.empty() && text.size() <= 3 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Gives an empty string both for a column the export does not have (-1) and for a record that is
// shorter than the row of titles.
std::string Field(const CsvRecord& record, int index) {
    return index >= 0 && static_cast<size_t>(index) < record.fields.size() ? Trim(record.fields[static_cast<size_t>(index)])
                                                                          : std::string();
}

}  // namespace

int SchoolYearOf(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // tm_mon counts from 0, so values below 3 are January to March, which belong to the year
    // before: 31 March 2025 gives 2024, 1 April 2025 gives 2025. The date is taken in the
    // machine's time zone.
    return local.tm_year + 1900 - (local.tm_mon < 3 ? 1 : 0);
}

bool IsUsableLogin(std::string_view login) {
    // The test for empty must come first, since front() needs at least one character.
    if (login.empty() || login.size() > 32 || login.front() == '-' || login.front() == '.') return false;
    for (const char c : login) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Copies the pattern from left to right and replaces each {…}. With year 2025, class key "2" and
// number 7, "s{年度}{組}{番号:2}" becomes "s2025" + "2" + "07" = "s2025207". An empty result means
// failure, with the reason in whyNot.
std::string LoginFromPattern(std::string_view pattern, const Pupil& pupil, int year, std::string* whyNot) {
    std::string login;
    for (size_t i = 0; i < pattern.size();) {
        if (pattern[i] != '{') {
            login += pattern[i++];
            continue;
        }
        const size_t close = pattern.find('}', i);
        if (close == std::string_view::npos) {
            *whyNot = "ログインの型の { が閉じていません";
            return "";
        }
        std::string name(pattern.substr(i + 1, close - i - 1));
        int width = 0;
        // Splits "番号:2" into the name and the width 2. Without a colon the width stays 0, which
        // neither pads nor cuts.
        if (const size_t colon = name.find(':'); colon != std::string::npos) {
            const std::string digits = name.substr(colon + 1);
            if (!IsNumber(digits)) {
                *whyNot = "ログインの型の {" + name + "} の桁数が読めません";
                return "";
            }
            width = std::stoi(digits);
            name.resize(colon);
        }
        std::string value;
        if (name == "年度" || name == "year") {
            value = std::to_string(year);
            // Only the year is cut, to its last digits: width 2 turns 2025 into "25". The other
            // values are only padded, so number 123 with width 2 stays "123".
            if (width > 0 && static_cast<size_t>(width) < value.size()) value = value.substr(value.size() - static_cast<size_t>(width));
        } else if (name == "学年" || name == "grade") {
            value = std::to_string(pupil.grade);
        } else if (name == "組" || name == "class") {
            value = ClassKey(pupil.classText);
        } else if (name == "番号" || name == "number") {
            value = std::to_string(pupil.number);
        } else {
            *whyNot = "ログインの型の {" + name + "} は知らない名前です";
            return "";
        }
        while (static_cast<int>(value.size()) < width) value.insert(value.begin(), '0');
        login += value;
        i = close + 1;
    }
    // Checked on the finished login, because literal text in the pattern or a class key can bring
    // in characters a login may not have, and the total may pass 32 bytes.
    if (!IsUsableLogin(login)) {
        *whyNot = "ログインの型からできる「" + login + "」は、ログインに使えない文字をふくみます";
        return "";
    }
    return login;
}

// Works in stages: decode the bytes, choose the separator, find the titles, then check each record
// in turn. Only the first stages can fail the whole file; a bad record goes to problems and
// reading continues.
std::optional<ClassList> ReadClassListExport(std::string_view bytes, const ClassListOptions& options,
                                             std::string* whyNot) {
    const std::optional<std::string> text = DecodeExport(bytes, whyNot);
    if (!text) return std::nullopt;
    // Tabs separate fields only when the text holds no comma at all; a single comma anywhere
    // selects commas.
    const char separator =
        text->find(',') == std::string::npos && text->find('\t') != std::string::npos ? '\t' : ',';
    const std::vector<CsvRecord> records = ParseCsv(*text, separator);

    std::optional<ColumnMap> map;
    size_t first = 0;
    // The increment still runs after the match, so first ends on the record after the titles:
    // titles in record 0 leave first at 1. That is why the titles are read from first - 1 below.
    for (; first < records.size() && first < kHeaderSearch && !map; ++first) map = MapColumns(records[first].fields);
    if (!map) {
        *whyNot = "学年・組・番号・氏名の見出しの行がありません";
        return std::nullopt;
    }

    ClassList list;
    {
        constexpr std::array<std::string_view, kColumns> kReadAs = {"学年", "組", "番号", "氏名", "姓", "名", "よみ", "ログイン"};
        const CsvRecord& titles = records[first - 1];
        list.titleLine = titles.line;
        for (size_t i = 0; i < titles.fields.size(); ++i) {
            ClassListColumn column{Trim(titles.fields[i]), ""};
            for (size_t c = 0; c < kColumns; ++c)
                if ((*map)[c] == static_cast<int>(i)) column.readAs = kReadAs[c];
            list.columns.push_back(std::move(column));
        }
    }
    // Both maps hold only lines that passed the checks, so a rejected line does not block a later
    // good one for the same pupil.
    std::map<std::tuple<int, std::string, int>, int> lineOfPupil;
    std::map<std::string, std::tuple<int, std::string, int>> lineOfLogin;  // grade, class, line
    for (size_t r = first; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // Only notes the problem; the caller must follow it with continue, or the pupil would
        // still be added.
        auto skip = [&](std::string reason) { list.problems.push_back({record.line, std::move(reason), true}); };
        bool blank = true;
        // Spreadsheets often export empty rows as bare separators. Such a row is passed over
        // without a remark.
        for (const std::string& field : record.fields) blank = blank && Trim(field).empty();
        if (blank) continue;
        bool undecodable = false;
        // Looks at every field, including those of columns that are not read.
        for (const std::string& field : record.fields) undecodable = undecodable || field.find(kReplacement) != std::string::npos;
        if (undecodable) {
            skip("UTF-8 でもシフト JIS でも読めない文字があります");
            continue;
        }
        const auto& m = *map;
        Pupil pupil;
        pupil.grade = GradeNumber(Field(record, m[kGrade]));
        pupil.classText = Field(record, m[kClass]);
        const std::string number = NarrowAscii(Field(record, m[kNumber]));
        pupil.name = m[kName] >= 0 ? Field(record, m[kName]) : std::string();
        // Falls back to the two-part name when the whole name has no column or is empty on this
        // line. If one part is missing, the other stands alone without the space.
        if (pupil.name.empty() && m[kFamilyName] >= 0) {
            const std::string family = Field(record, m[kFamilyName]);
            const std::string given = Field(record, m[kGivenName]);
            pupil.name = family.empty() || given.empty() ? family + given : family + "\u3000" + given;
        }
        pupil.reading = KatakanaToHiragana(Field(record, m[kReading]));
        pupil.login = Field(record, m[kLogin]);
        if (pupil.grade < 1 || pupil.grade > 9) {
            skip("学年「" + Field(record, m[kGrade]) + "」が 1 から 9 の数ではありません");
            continue;
        }
        if (ClassKey(pupil.classText).empty()) {
            skip("組がありません");
            continue;
        }
        // IsNumber must come first, so that std::stoi sees one to three digits. Together the tests
        // allow 1 to 999.
        if (!IsNumber(number) || std::stoi(number) == 0) {
            skip("番号「" + Field(record, m[kNumber]) + "」が数ではありません");
            continue;
        }
        pupil.number = std::stoi(number);
        if (pupil.name.empty()) {
            skip("氏名がありません");
            continue;
        }
        // Uses ClassKey rather than the text, so spellings of a class that give the same key count
        // as one class; classText itself stays as written.
        const auto key = std::make_tuple(pupil.grade, ClassKey(pupil.classText), pupil.number);
        if (const auto seen = lineOfPupil.find(key); seen != lineOfPupil.end()) {
            skip(std::string("同じ学年・組・番号が ") + std::to_string(seen->second) + " 行目にあります");
            continue;
        }
        // An unusable login in the export drops the whole line, whereas a pattern that fails below
        // only leaves the login empty and keeps the pupil.
        if (!pupil.login.empty() && !IsUsableLogin(pupil.login)) {
            skip("ログイン「" + pupil.login + "」に使えない文字があります");
            continue;
        }
        // Needs grade, class and number already checked, because the pattern may use all three.
        if (pupil.login.empty() && !options.loginPattern.empty()) {
            std::string why;
            pupil.login = LoginFromPattern(options.loginPattern, pupil, options.year, &why);
            if (pupil.login.empty()) list.problems.push_back({record.line, why + "（ログインなしで読みました）", false});
        }
        if (!pupil.login.empty()) {
            // A login on several lines of one class is the class's shared login.
            const auto seen = lineOfLogin.find(pupil.login);
            // The same login in another grade or class is refused, as it could not tell the two
            // classes apart. This covers logins made by the pattern too.
            if (seen != lineOfLogin.end() &&
                (std::get<0>(seen->second) != pupil.grade || std::get<1>(seen->second) != ClassKey(pupil.classText))) {
                skip("同じログイン「" + pupil.login + "」が " + std::to_string(std::get<2>(seen->second)) +
                     " 行目の別の組にあります");
                continue;
            }
            if (seen == lineOfLogin.end()) lineOfLogin[pupil.login] = {pupil.grade, ClassKey(pupil.classText), record.line};
        }
        // Entered only now, after the last check that can skip the line.
        lineOfPupil[key] = record.line;
        list.pupils.push_back(std::move(pupil));
    }
    return list;
}

// The titles written here are all in kColumnNames, which is what lets ReadClassListFile read the
// text back. Changing one means changing the other.
std::string ClassListText(const std::vector<Pupil>& pupils) {
    std::string text(kSignature);
    text += "学年,組,番号,なまえ,よみ,ログイン\r\n";
    for (const Pupil& p : pupils) {
        text += std::to_string(p.grade) + "," + CsvField(p.classText) + "," + std::to_string(p.number) + "," +
                CsvField(p.name) + "," + CsvField(p.reading) + "," + CsvField(p.login) + "\r\n";
    }
    return text;
}

std::optional<ClassList> ReadClassListFile(std::string_view bytes, std::string* whyNot) {
    // The default options have no pattern, so missing logins stay empty and the year is not used.
    return ReadClassListExport(bytes, {}, whyNot);
}

std::string RosterFileName(int year) { return std::string("roster-") + std::to_string(year) + ".csv"; }

}  // namespace kotopen::school
