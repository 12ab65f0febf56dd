// SPDX-License-Identifier: GPL-3.0-or-later
#include "school/setting_keys.h"

#include <array>

#include "school/text_values.h"

namespace kotopen::school {
namespace {

using enum SettingType;

// name, type, default, choices, sample value, per class, meaning (English, Japanese)
constexpr std::array<SettingKey, 16> kKeys = {{
    {"school-folder", Folder, "", "", "/srv/kotopen/school", false,
     "The school folder (only in the machine's file; KOTOPEN_SCHOOL_DIR overrides it).",
     "学校のフォルダ（マシンのファイルでだけ有効。KOTOPEN_SCHOOL_DIR が優先）。"},
    {"school-name", Text, "", "", "みなみ小学校", false,
     "The school's name, for reports and certificates.",
     "学校の名前（報告書と認定証に使う）。"},
    {"principal-name", Text, "", "", "山田 花子", false,
     "The principal's name, for certificates.",
     "校長の名前（認定証に使う）。"},
    {"school-type", Choice, "primary", "primary,junior,compulsory", "primary", false,
     "primary (grades 1-6), junior (grades 1-3) or compulsory (grades 1-9).",
     "primary（小学校、1〜6年）、junior（中学校、1〜3年）、compulsory（義務教育学校、1〜9年）。"},
    {"ask-who", YesNo, "no", "", "no", true,
     "On a shared login, ask once per start who is typing (needs names.csv).",
     "共有ログインで、起動のたびに一度だれが打つかをたずねる（names.csv がいる）。"},
    {"lessons", List, "", "", "", true,
     "The lessons offered, by the catalogue's names (easy-real-hiragana; easy-practice1-* for all that begin so); empty offers every lesson.",
     "出すレッスン（カタログの名前。easy-real-hiragana など、easy-practice1-* はそうはじまるものすべて）。空ならすべてのレッスン。"},
    {"show-level", YesNo, "no", "", "yes", true,
     "After a level test, show the speed and the level reached.",
     "級のテストのあとに、はやさと級を見せる。"},
    {"level-test", Text, "easy-real-hiragana", "", "easy-real-hiragana", true,
     "The real test that gives a level, by the catalogue's name.",
     "級をきめる本番テスト（カタログの名前）。"},
    {"levels", List,
     "10級:5, 9級:10, 8級:15, 7級:20, 6級:25, 5級:30, 4級:35, 3級:40, 2級:50, 1級:60, 初段:70, 二段:80, 三段:100",
     "", "10級:5, 9級:10, 8級:15, 7級:20, 6級:25, 5級:30, 4級:35, 3級:40, 2級:50, 1級:60, 初段:70, 二段:80, 三段:100",
     true, "The level ladder: name:characters per minute, rising.",
     "級の表（名前:1分あたりの文字数、小さい順）。"},
    {"goal", Number, "", "", "30", true,
     "The goal in characters per minute; empty takes the school type's goal for the grade, 0 is no goal.",
     "目標（1分あたりの文字数）。空なら学校の種類と学年できまる目標、0 なら目標なし。"},
    {"terms", List, "4-7, 9-12, 1-3", "", "4-7, 9-12, 1-3", false,
     "The school's terms as month ranges.",
     "学期（月の範囲）。"},
    {"below", Number, "", "", "", true,
     "Pupils under this speed are listed first; empty is half the goal.",
     "このはやさより下の児童生徒を先に並べる。空なら目標の半分。"},
    {"words", List, "", "", "", true,
     "The teacher's word lists offered, by file name without .txt; empty offers all.",
     "出す先生の問題（ファイル名、.txt なし）。空ならすべて。"},
    {"hint-style", Choice, "as-designed", "as-designed,hepburn", "as-designed", true,
     "The spelling the practice hints show first: as-designed (SI TI TU) or hepburn (SHI CHI TSU; practice 2 shows the as-designed line second).",
     "れんしゅうのヒントで先に見せるつづり。as-designed は SI TI TU、hepburn は SHI CHI TSU（れんしゅう 2 は as-designed の行を2行目に出す）。"},
    {"spellings", Choice, "shown", "shown,any", "shown", true,
     "shown: practice 1 takes the hint's own letters; any: every spelling the input method's romaji table takes (si or shi, tu or tsu, ja or zya, xtu or a doubled consonant for a small tsu), and the hint and the keyboard guide follow the spelling typed.",
     "shown: れんしゅう 1 はヒントのつづりだけをうけつける。any: 入力メソッドのローマ字表がうけつけるつづりすべて（si でも shi でも、tu でも tsu でも、ja でも zya でも、小さい っ は xtu でも 子音を2つでも）。ヒントとキーボードの案内は打っているつづりにあわせる。"},
    {"weak-keys", YesNo, "no", "", "yes", true,
     "Offer a practice 1 lesson built from the pupil's weak keys.",
     "にがてなキーからつくる れんしゅう 1 のレッスンを出す。"},
}};

}  // namespace

// The table is a constant, so the span stays valid for the whole run. The order of its rows
// matters while the program runs: Settings keeps its values in a vector with the same indexes.
std::span<const SettingKey> SettingKeys() { return kKeys; }

// Compares the whole name, byte by byte, so "Goal" does not find "goal". The pointer leads into
// the constant table and never dangles. SettingsFile::Analyse takes nullptr as an unknown key: it
// reports the line and makes no entry of it, so the keys in its entries are always rows of this
// table.
const SettingKey* FindSettingKey(std::string_view name) {
    for (const SettingKey& key : kKeys) {
        if (key.name == name) return &key;
    }
    return nullptr;
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// SettingType grows. The return after it only serves a value outside the enumerators.
std::string_view TypeName(SettingType type) {
    switch (type) {
        case Text: return "text";
        case Folder: return "folder";
        case YesNo: return "yes/no";
        case Choice: return "choice";
        case Number: return "number";
        case List: return "list";
    }
    return "text";
}

// `whyNot` is written only when the answer is false, and must not be null then. The reasons are
// the tail of a sentence and begin with a space, because Analyse puts them straight after the key
// and the value: "goal = abc" is reported as 'goal' の値 'abc' は 数ではありません.
bool IsValidValue(const SettingKey& key, std::string_view value, std::string* whyNot) {
    switch (key.type) {
        case Text:
        case List:
            return true;
        case Folder:
            // An empty value is valid and names no folder. Otherwise only the leading slash is
            // looked at; whether the folder exists is found out later, by ReadSchoolSetup. The
            // empty test has to come first, since front() needs a character.
            if (value.empty() || value.front() == '/') return true;
            *whyNot = " / ではじまるフォルダではありません";
            return false;
        case YesNo:
            // Exactly these two words in lower case: "Yes", "on", "1" and an empty value are
            // refused. Settings::YesNo relies on this, as it takes whatever is not "yes" for no.
            if (value == "yes" || value == "no") return true;
            *whyNot = " yes でも no でもありません";
            return false;
        case Choice:
            // Compares with whole words of the list, so "prim" is refused although "primary"
            // begins with it.
            for (const std::string& choice : SplitList(key.choices)) {
                if (choice == value) return true;
            }
            *whyNot = std::string(" ").append(key.choices).append(" のどれでもありません");
            return false;
        case Number:
            // Empty is allowed because keys such as `goal` and `below` give it a meaning of its
            // own, different from 0.
            if (value.empty()) return true;
            // At most six digits, so the largest value is 999999, which fits a 32-bit int. Digits
            // alone rule out "-5", "+5" and "3.5"; leading zeros as in "007" pass. Full-width
            // digits are other bytes in UTF-8 and are refused.
            if (value.size() <= 6 && value.find_first_not_of("0123456789") == std::string_view::npos) return true;
            *whyNot = " 数ではありません";
            return false;
    }
    // Every case above returns, so this is reached only for a type outside the enumerators.
    return true;
}

}  // namespace kotopen::school
