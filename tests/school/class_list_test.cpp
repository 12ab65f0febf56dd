// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "school/class_list.h"

namespace kotopen::school {
namespace {

// Feeds class lists as raw bytes to the reader and compares the pupils and skipped lines that come
// back. The export cases are a table of inputs in UTF-8 or code page 932, each with the pupils
// expected as single lines of text. Other tests check that unusable files are refused with a
// reason, that a list written by ClassListText reads back unchanged, and that the school year
// turns over in April. The school year is passed in, so the results do not depend on today's date.
std::string Cp932(std::string_view utf8) { return TryFromUtf8(utf8).value().Bytes(); }

// A pupil as one line of text, for comparing: grade/class/number/name/reading/login.
std::string Line(const Pupil& p) {
    // One string holds all the fields, so a failed comparison shows the whole pupil. A missing
    // reading or login leaves its slash in place, as in 5/2/3/佐藤 花子//.
    return std::to_string(p.grade) + "/" + p.classText + "/" + std::to_string(p.number) + "/" + p.name + "/" + p.reading +
           "/" + p.login;
}

struct ExportCase {
    const char* what;
    std::string bytes;
    // Fills in logins the file does not give; a login from the file's own column is kept.
    std::string pattern;
    std::vector<std::string> pupils;
    std::vector<int> skipped;  // lines left out
};

const std::vector<ExportCase>& ExportCases() {
    static const std::vector<ExportCase> cases = {
        {"UTF-8 without a signature", "学年,組,番号,氏名,ふりがな\n5,2,1,山田 太郎,やまだ たろう\n", "",
         {"5/2/1/山田 太郎/やまだ たろう/"}, {}},
        {"UTF-8 with a signature and CRLF", "\xEF\xBB\xBF学年,組,出席番号,氏名\r\n5,2,3,佐藤 花子\r\n", "",
         {"5/2/3/佐藤 花子//"}, {}},
        {"code page 932, as school systems export", Cp932("学年,組,番号,氏名,フリガナ\r\n６,１,12,鈴木 一郎,スズキ イチロウ\r\n"),
         "", {"6/１/12/鈴木 一郎/すずき いちろう/"}, {}},
        {"code page 932 with ソ and 表, whose second bytes look like ASCII",
         Cp932("学年,組,番号,氏名\r\n1,1,1,表 ソウタ\r\n"), "", {"1/1/1/表 ソウタ//"}, {}},
        {"school-system columns: 性別 and others dropped, in any order",
         "性別,なまえ,生年月日,出席番号,組,学年,フリガナ\n女,田中 さくら,2015-05-01,7,さくら,3年,タナカ サクラ\n", "",
         {"3/さくら/7/田中 さくら/たなか さくら/"}, {}},
        {"a title line before the columns' names", "令和8年度 名簿,,,\n学年,組,番号,氏名\n2,1,4,高橋 健\n", "",
         {"2/1/4/高橋 健//"}, {}},
        {"family and given names in columns of their own", "学年,組,番号,姓,名\n4,3,9,伊藤,翼\n", "",
         {"4/3/9/伊藤\u3000翼//"}, {}},
        {"katakana readings become hiragana, ヴ as う゛", "学年,組,番号,氏名,ふりがな\n1,2,3,ヴィクター,ヴィクター\n", "",
         {"1/2/3/ヴィクター/う゛ぃくたー/"}, {}},
        {"full-width digits and 組", "学年,組,番号,氏名\n５,２組,０８,木村 光\n", "", {"5/２組/8/木村 光//"}, {}},
        {"a login column kept as it is", "学年,組,番号,氏名,ログイン\n5,2,1,山田,yamada-t\n", "s{年度}{組}{番号:2}",
         {"5/2/1/山田//yamada-t"}, {}},
        {"missing logins from the pattern", "学年,組,番号,氏名\n5,２組,7,山田\n5,2,12,佐藤\n", "s{年度}{組}{番号:2}",
         {"5/２組/7/山田//s2026207", "5/2/12/佐藤//s2026212"}, {}},
        {"the year's last two digits and the grade", "学年,組,番号,氏名\n5,1,3,山田\n", "p{年度:2}-{学年}{組}{番号:3}",
         {"5/1/3/山田//p26-51003"}, {}},
        {"a pattern that gives no usable login leaves it empty", "学年,組,番号,氏名\n5,さくら,3,山田\n", "s{組}{番号}",
         {"5/さくら/3/山田//"}, {}},
        {"quoted fields with commas and line ends", "学年,組,番号,氏名\n5,2,1,\"山田, \"\"太郎\"\"\"\n5,2,2,\"二\n行\"\n",
         "", {"5/2/1/山田, \"太郎\"//", "5/2/2/二\n行//"}, {}},
        {"tab-separated", "学年\t組\t番号\t氏名\n5\t2\t1\t山田\n", "", {"5/2/1/山田//"}, {}},
        {"bad lines skipped with their number, blank lines ignored",
         "学年,組,番号,氏名\n5,2,1,山田\n\n十,2,2,佐藤\n5,,3,鈴木\n5,2,x,高橋\n5,2,4,\n5,2,1,田中\n5,2,5,伊藤,\n", "",
         {"5/2/1/山田//", "5/2/5/伊藤//"}, {4, 5, 6, 7, 8}},
        {"a login with characters no login has", "学年,組,番号,氏名,ログイン\n5,2,1,山田,やまだ\n5,2,2,佐藤,-rf\n", "", {},
         {2, 3}},
        {"one login in two classes", "学年,組,番号,氏名,ログイン\n5,2,1,山田,s1\n5,3,2,佐藤,s1\n", "", {"5/2/1/山田//s1"}, {3}},
        {"a class's shared login", "学年,組,番号,氏名,ログイン\n5,2,1,山田,c52\n5,２組,2,佐藤,c52\n", "",
         {"5/2/1/山田//c52", "5/２組/2/佐藤//c52"}, {}},
        {"a line code page 932 cannot decode", Cp932("学年,組,番号,氏名\r\n") + "5,2,1,\x83\xbf\r\n5,2,2,\x85\x40\r\n", "",
         {"5/2/1/α//"}, {3}},
    };
    return cases;
}

TEST(ClassList, ReadsWhatSchoolSystemsExport) {
    for (const ExportCase& c : ExportCases()) {
        std::string why;
        const std::optional<ClassList> list = ReadClassListExport(c.bytes, {2026, c.pattern}, &why);
        ASSERT_TRUE(list.has_value()) << c.what << ": " << why;
        std::vector<std::string> pupils;
        for (const Pupil& p : list->pupils) pupils.push_back(Line(p));
        EXPECT_EQ(pupils, c.pupils) << c.what;
        std::vector<int> skipped;
        // A problem need not mean that the line was left out, so only those marked skipped are
        // collected, but each has to give a reason.
        for (const ClassListProblem& p : list->problems) {
            if (p.skipped) skipped.push_back(p.line);
            EXPECT_FALSE(p.reason.empty()) << c.what;
        }
        EXPECT_EQ(skipped, c.skipped) << c.what;
    }
}

TEST(ClassList, RefusesAFileWithoutTheColumnsItNeeds) {
    // One file is empty; others have names and readings but no grade, class or number, or headings
    // that mean nothing to the reader.
    const std::string files[] = {"", "氏名,ふりがな\n山田,やまだ\n", "a,b,c\n1,2,3\n", "\xFF\xFE\x66\x00"};
    for (const std::string& bytes : files) {
        std::string why;
        EXPECT_FALSE(ReadClassListExport(bytes, {}, &why).has_value()) << bytes;
        EXPECT_FALSE(why.empty());
    }
}

TEST(ClassList, ItsOwnFileReadsBackAsWritten) {
    // Picks values that are easily damaged on the way: a comma and quotes inside a name, a class
    // that is not a number, empty fields, and a name that a spreadsheet would take for a formula.
    const std::vector<Pupil> pupils = {
        {5, "2", 1, "山田 太郎", "やまだ たろう", "s2026201"},
        {1, "ひまわり", 12, "佐藤, \"花\"", "", ""},
        {3, "い", 3, "=SUM(A1)", "", ""},
    };
    std::string why;
    const std::optional<ClassList> list = ReadClassListFile(ClassListText(pupils), &why);
    ASSERT_TRUE(list.has_value()) << why;
    ASSERT_EQ(list->pupils.size(), pupils.size());
    for (size_t i = 0; i < pupils.size(); ++i) {
        EXPECT_EQ(Line(list->pupils[i]), Line(pupils[i]));
    }
    EXPECT_TRUE(list->problems.empty());
}

TEST(ClassList, TheSchoolYearBeginsInApril) {
    struct Case {
        int year, month, day, schoolYear;
    } cases[] = {{2026, 4, 1, 2026}, {2026, 3, 31, 2025}, {2026, 12, 31, 2026}, {2027, 1, 1, 2026}};
    for (const Case& c : cases) {
        std::tm t{};
        // std::tm counts years from 1900 and months from 0, so April 2026 is 126 and 3.
        t.tm_year = c.year - 1900;
        t.tm_mon = c.month - 1;
        t.tm_mday = c.day;
        // Noon keeps the date clear of midnight, and -1 below lets mktime work out whether summer
        // time applies in the local zone.
        t.tm_hour = 12;
        t.tm_isdst = -1;
        EXPECT_EQ(SchoolYearOf(std::mktime(&t)), c.schoolYear) << c.year << "-" << c.month << "-" << c.day;
    }
}

}  // namespace
}  // namespace kotopen::school
