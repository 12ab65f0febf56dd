// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class list (名簿) of a school year: grade, class, attendance number, name, reading
// and login of every pupil. Read from what school systems export (UTF-8 with or without
// a signature, or code page 932; their own column names), written as roster-<年度>.csv
// for the teachers and names.csv for the pupils' machines.

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kotopen::school {

struct Pupil {
    int grade = 0;          // 1 to 9
    std::string classText;  // as the list writes it: "2", "さくら"
    int number = 0;         // 出席番号
    std::string name;       // 氏名
    std::string reading;    // ふりがな, in hiragana
    std::string login;      // empty when not known
};

// A line of the file that was left out, or a remark on one that was kept.
struct ClassListProblem {
    int line = 0;
    std::string reason;
    bool skipped = true;
};

// A column of the export as the reader took it: its title, and what it was read as
// ("学年", "組", "番号", "氏名", "姓", "名", "よみ", "ログイン"), empty for a column left out.
struct ClassListColumn {
    std::string title;
    std::string readAs;
};

struct ClassList {
    std::vector<Pupil> pupils;
    std::vector<ClassListProblem> problems;
    std::vector<ClassListColumn> columns;  // of the export, in its order
    int titleLine = 0;                     // the line of the columns' titles
};

struct ClassListOptions {
    int year = 0;              // the school year (年度), for {年度} in the pattern
    std::string loginPattern;  // e.g. "s{年度}{組}{番号:2}"; empty leaves missing logins empty
};

// The school year (年度) a moment belongs to: it begins in April.
int SchoolYearOf(std::time_t when);

// The login the pattern makes for a pupil: {年度}, {学年}, {組}, {番号}, each optionally
// {名前:N} (a number zero-padded to N digits, the year's last N digits). Empty, with the
// reason, when the result is not a usable login.
std::string LoginFromPattern(std::string_view pattern, const Pupil& pupil, int year, std::string* whyNot);

// Whether a login is one the program accepts: ASCII letters, digits, '.', '_' and '-',
// not beginning with '-' or '.', at most 32 bytes.
bool IsUsableLogin(std::string_view login);

// A school system's export. nullopt, with the reason, when no line of it can be read as
// the columns' names or its text is neither UTF-8 nor code page 932.
std::optional<ClassList> ReadClassListExport(std::string_view bytes, const ClassListOptions& options,
                                             std::string* whyNot);

// The program's own form of the list (roster-<年度>.csv, names.csv): UTF-8 with a
// signature, columns 学年,組,番号,なまえ,よみ,ログイン.
std::string ClassListText(const std::vector<Pupil>& pupils);
// Reads that form back (it is also a valid export, so this is the same reader).
std::optional<ClassList> ReadClassListFile(std::string_view bytes, std::string* whyNot);

// The file names in a school folder.
std::string RosterFileName(int year);
inline constexpr std::string_view kNamesFileName = "names.csv";

}  // namespace kotopen::school
