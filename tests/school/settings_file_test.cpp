/*
 * Checks how the text of a kotopen.conf is read, layered and rewritten, mostly through tables
 * whose rows carry a description that is printed when they fail. Text becomes a SettingsFile
 * through Parsed; a Settings over up to two of them answers with a value and its source for one
 * pupil, while Problems gives the lines that could not be used. The edit tests compare the whole
 * text, so a change to a neighbouring line fails them. The last test goes through the disk, where
 * a save needs the bytes its load returned in order to notice another writer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "school/file_io.h"
#include "school/settings.h"
#include "tests/support/temp_home.h"
#include "school/settings_file.h"

namespace kotopen::school {
namespace {

// ASSERT_TRUE cannot be used in a function that returns a value, so a failed parse is recorded and
// an empty file stands in for it, which lets the caller go on without touching an empty optional.
SettingsFile Parsed(std::string_view text) {
    std::string why;
    std::optional<SettingsFile> file = SettingsFile::Parse(text, &why);
    EXPECT_TRUE(file.has_value()) << why;
    return file ? *file : *SettingsFile::Parse("", &why);
}

// An empty pupil means nobody is known, so no section applies. The source names the kind of layer
// and not the file: a [grade 5] section gives "grade" whether the machine's or the school's file
// holds it.
struct OverrideCase {
    const char* what;
    const char* machine;  // nullptr: no file
    const char* school;
    PupilClass pupil;
    const char* key;
    const char* expected;
    const char* source;
};

// A section beats the top of either file, and between equal kinds the school's file beats the
// machine's. With goal = 30 in the machine's [grade 5] and goal = 40 at the top of the school's
// file, a pupil of grade 5 gets 30; had the 40 been in the school's own [grade 5], it would be 40.
// A value that cannot be used counts as absent, so "maybe" in the school's file lets the machine's
// "yes" through.
const OverrideCase kOverrides[] = {
    {"no files: the built-in value", nullptr, nullptr, {}, "ask-who", "no", "default"},
    {"the machine's file", "ask-who = yes\n", nullptr, {}, "ask-who", "yes", "machine"},
    {"the school's file over the machine's", "ask-who = yes\n", "ask-who = no\n", {}, "ask-who", "no", "school"},
    {"a grade over the school", nullptr, "goal = 20\n[grade 5]\ngoal = 40\n", {5, "2"}, "goal", "40", "grade"},
    {"another grade's section does not apply", nullptr, "goal = 20\n[grade 4]\ngoal = 40\n", {5, "2"}, "goal", "20",
     "school"},
    {"a class over its grade", nullptr, "[grade 5]\ngoal = 40\n[class 5 2]\ngoal = 45\n", {5, "2"}, "goal", "45", "class"},
    {"a class of the same name in another grade does not apply", nullptr, "[class 4 2]\ngoal = 45\n", {5, "2"}, "goal",
     "", "default"},
    {"a class written with 組 and full-width digits", nullptr, "[class ５ ２組]\ngoal = 45\n", {5, "2"}, "goal", "45",
     "class"},
    {"a class named in kana", nullptr, "[class 3 さくら]\nask-who = yes\n", {3, "さくら"}, "ask-who", "yes", "class"},
    {"a combined class of two grades, first grade", nullptr, "[class 1,2 ひまわり]\ngoal = 15\n", {1, "ひまわり"}, "goal",
     "15", "class"},
    {"a combined class of two grades, second grade", nullptr, "[class 1,2 ひまわり]\ngoal = 15\n", {2, "ひまわり"},
     "goal", "15", "class"},
    {"sections apply only to a known pupil", nullptr, "[grade 5]\ngoal = 40\n", {}, "goal", "", "default"},
    {"the school's grade section over the machine's", "[grade 5]\ngoal = 30\n", "[grade 5]\ngoal = 40\n", {5, "1"}, "goal",
     "40", "grade"},
    {"the machine's grade section over the school's top", "[grade 5]\ngoal = 30\n", "goal = 40\n", {5, "1"}, "goal", "30",
     "grade"},
    {"a malformed value leaves the value below", "ask-who = yes\n", "ask-who = maybe\n", {}, "ask-who", "yes", "machine"},
    {"the later line of a key wins", nullptr, "ask-who = yes\nask-who = no\n", {}, "ask-who", "no", "school"},
    {"a school's file cannot move the school folder", "school-folder = /srv/a\n", "school-folder = /srv/b\n", {},
     "school-folder", "/srv/a", "machine"},
    {"a whole-school key in a grade section is not used", nullptr, "[grade 5]\nschool-name = x\n", {5, "1"},
     "school-name", "", "default"},
    {"keys in an unknown section are not used", nullptr, "[grades 5]\nask-who = yes\n", {5, "1"}, "ask-who", "no",
     "default"},
    {"a list value keeps its UTF-8 text", nullptr, "school-name = みなみ小学校\n", {}, "school-name", "みなみ小学校",
     "school"},
    {"CRLF, signature and blanks around the equals sign", nullptr, "\xEF\xBB\xBF  ask-who\t=  yes  \r\n", {}, "ask-who",
     "yes", "school"},
    {"a value in double quotes", nullptr, "school-name = \"北 小学校\"\n", {}, "school-name", "北 小学校", "school"},
};

TEST(Settings, LayersOverrideInOrder) {
    for (const OverrideCase& c : kOverrides) {
        // Declared inside the loop so that no file is carried over from the row before, and ahead
        // of the settings, which are given pointers to them.
        std::optional<SettingsFile> machine, school;
        if (c.machine != nullptr) machine = Parsed(c.machine);
        if (c.school != nullptr) school = Parsed(c.school);
        const Settings settings(machine ? &*machine : nullptr, school ? &*school : nullptr, c.pupil);
        EXPECT_EQ(settings.Text(c.key), c.expected) << c.what;
        // The value alone could be right by accident: "no" is both the built-in ask-who and what
        // some rows set, and only the source tells them apart.
        EXPECT_EQ(settings.SourceOf(c.key), c.source) << c.what;
    }
}

TEST(Settings, ListValuesSplitOnCommas) {
    // The ASCII comma, the Japanese 、 and the full-width ， all separate. Blanks around an entry
    // are dropped, and so is the empty entry between the two commas after c.
    const SettingsFile file = Parsed("lessons = a, b ,c,,d、e，f\n");
    const Settings settings(nullptr, &file);
    EXPECT_EQ(settings.List("lessons"), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
}

struct ProblemCase {
    const char* what;
    const char* text;
    std::vector<int> lines;  // the lines reported
};

const ProblemCase kProblems[] = {
    {"a well-formed file", "# comment\n; comment\n\nask-who = yes\n[grade 2]\ngoal = 10\n", {}},
    {"an unknown key, with its line", "ask-who = yes\nfavourite-colour = blue\n", {2}},
    {"an unknown key in a class section", "[class 5 2]\nsize = 3\n", {2}},
    {"a line without an equals sign", "ask-who yes\n", {1}},
    {"a key that is not ASCII", "なまえ = x\n", {1}},
    {"a malformed value", "school-type = high\ngoal = many\n", {1, 2}},
    {"an unknown section and nothing of it", "[pupils]\nask-who = yes\nx = 1\n", {1}},
    {"a grade that is no grade", "[grade 12]\n[grade]\n[class 5]\n", {1, 2, 3}},
    {"a whole-school key in a grade", "[grade 3]\nschool-type = junior\n", {2}},
};

TEST(SettingsFile, ReportsEachLineItCannotUse) {
    for (const ProblemCase& c : kProblems) {
        const SettingsFile file = Parsed(c.text);
        std::vector<int> lines;
        for (const SettingsProblem& p : file.Problems()) lines.push_back(p.line);
        // Comparing whole vectors also checks the order and that no line is reported twice.
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(SettingsFile, RefusesTextThatIsNotUtf8) {
    // The first text has a continuation byte with no lead byte before it. The second needs its
    // length given, or the view would end at the NUL and hold just "a"; a NUL is valid UTF-8, yet
    // it is refused as well.
    for (std::string_view text : {std::string_view("school-name = \x93\xec\n"), std::string_view("a\0b", 3)}) {
        std::string why;
        EXPECT_FALSE(SettingsFile::Parse(text, &why).has_value());
        EXPECT_FALSE(why.empty());
    }
}

// An empty section means the lines ahead of the first heading.
struct EditCase {
    const char* what;
    const char* before;
    const char* section;
    const char* key;
    const char* value;  // nullptr: remove
    const char* after;
};

// A new key goes in before the blank line that closes its section, so the gap ahead of the next
// heading remains. A section is matched by grade and class, not by spelling: "class 5 2" finds
// [class ５ ２組] and leaves that heading as written. Removing the last key of a section keeps its
// heading.
const EditCase kEdits[] = {
    {"a value is replaced in place, comments and unknown keys kept",
     "# the school\nask-who = no   \n# later\nmystery = 1\n", "", "ask-who", "yes",
     "# the school\nask-who = yes\n# later\nmystery = 1\n"},
    {"a new key goes after the last key of its section", "ask-who = no\n\n[grade 5]\ngoal = 1\n", "", "lessons", "a, b",
     "ask-who = no\nlessons = a, b\n\n[grade 5]\ngoal = 1\n"},
    {"a new key of a file of comments goes before the first section", "# only comments\n\n[grade 5]\ngoal = 1\n", "",
     "ask-who", "yes", "# only comments\nask-who = yes\n\n[grade 5]\ngoal = 1\n"},
    {"a new section goes at the end", "ask-who = no\n", "class 5 さくら", "goal", "30",
     "ask-who = no\n\n[class 5 さくら]\ngoal = 30\n"},
    {"a section is found by its meaning", "[class ５ ２組]\ngoal = 1\n", "class 5 2", "goal", "2",
     "[class ５ ２組]\ngoal = 2\n"},
    {"the signature and CRLF stay", "\xEF\xBB\xBF# x\r\nask-who = no\r\n", "", "ask-who", "yes",
     "\xEF\xBB\xBF# x\r\nask-who = yes\r\n"},
    {"remove takes every line of the key", "ask-who = no\n# keep\nask-who = yes\n", "", "ask-who", nullptr, "# keep\n"},
    {"the same key in another section stays", "goal = 1\n[grade 2]\ngoal = 2\n", "grade 2", "goal", nullptr,
     "goal = 1\n[grade 2]\n"},
};

TEST(SettingsFile, EditsChangeOnlyTheirLines) {
    for (const EditCase& c : kEdits) {
        SettingsFile file = Parsed(c.before);
        if (c.value != nullptr) {
            file.Set(c.section, c.key, c.value);
        } else {
            // Both rows that remove have the key in their section, so the call has to report that
            // it took something out.
            EXPECT_TRUE(file.Remove(c.section, c.key)) << c.what;
        }
        EXPECT_EQ(file.Text(), c.after) << c.what;
    }
}

TEST(SettingsFile, AnUnchangedFileIsWrittenBackAsRead) {
    // Holds what a rewrite could easily lose: the signature, CRLF line ends, blank lines, both
    // comment signs, an unknown key and a heading for two grades.
    const char* text = "\xEF\xBB\xBF# コメント\r\n\r\nask-who = yes\r\nunknown = 1\r\n[class 1,2 ひまわり]\r\n; note\r\ngoal = 3\r\n";
    EXPECT_EQ(Parsed(text).Text(), text);
}

TEST(SettingsFile, ASaveRefusesAFileChangedSinceItWasRead) {
    const std::string path = test::MakeTempFolder("kotopen-conf") + "/kotopen.conf";
    std::string bytes, why;
    // Missing: read as empty, saved as new.
    std::optional<SettingsFile> file = LoadSettingsFile(path, &bytes, &why);
    ASSERT_TRUE(file.has_value()) << why;
    file->Set("", "ask-who", "yes");
    // The bytes go back in as the load gave them, so the save can compare them with what is on the
    // disk now; here that is a file that still does not exist.
    ASSERT_TRUE(SaveSettingsFile(path, *file, bytes, &why)) << why;
    EXPECT_EQ(ReadSmallFile(path).bytes, "ask-who = yes\n");

    // Loaded again because the bytes from the first load no longer match the file just saved.
    file = LoadSettingsFile(path, &bytes, &why);
    ASSERT_TRUE(file.has_value()) << why;
    std::string otherBytes;
    // A second editor starts from the same state and saves first, which makes the bytes held for
    // the first one out of date.
    std::optional<SettingsFile> other = LoadSettingsFile(path, &otherBytes, &why);
    other->Set("grade 5", "goal", "40");
    ASSERT_TRUE(SaveSettingsFile(path, *other, otherBytes, &why)) << why;
    file->Set("", "ask-who", "no");
    // The refusal has to leave the disk alone: the second editor's goal stays, and the "no" set
    // here is not written.
    EXPECT_FALSE(SaveSettingsFile(path, *file, bytes, &why));
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(ReadSmallFile(path).bytes, "ask-who = yes\n\n[grade 5]\ngoal = 40\n");
}

}  // namespace
}  // namespace kotopen::school
