// SPDX-License-Identifier: GPL-3.0-or-later
// What a save keeps: a record made is on disk before any dialog shows it, records taken
// out by hand stay out, a file written by an editor reads as meant, a file the reader
// did not take in whole is kept beside the new one, and links and files that cannot be
// linked do not stop the save.

#include <gtest/gtest.h>

#include <dirent.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>

#include "platform/core/profile_file.h"
#include "tests/records/records_driving.h"
#include "tests/records/records_file.h"

namespace kotopen::test {
namespace {

// UTF-8 text as an editor saves it as "Unicode": UTF-16 behind its signature.
std::string Utf16(std::string_view utf8, bool bigEndian) {
    // The byte order is named in full, so iconv writes no signature of its own; the return below
    // puts it in front.
    iconv_t cd = iconv_open(bigEndian ? "UTF-16BE" : "UTF-16LE", "UTF-8");
    // Ample room: a UTF-8 byte becomes at most two bytes of UTF-16.
    std::string out(utf8.size() * 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    if (cd == reinterpret_cast<iconv_t>(-1) || iconv(cd, &in, &inLeft, &dst, &dstLeft) == static_cast<size_t>(-1))
        std::abort();
    iconv_close(cd);
    out.resize(out.size() - dstLeft);
    return (bigEndian ? "\xFE\xFF" : "\xFF\xFE") + out;
}

// Starts the program on a profile prepared in the test's own folder, then looks at the files left
// behind. The helpers read names and raw bytes from disk, past the program's own reader, so a
// mistake there cannot hide itself.
class ProfileKeeping : public RecordsTest {
protected:
    std::string Folder() const { return m_config + "/kotopen"; }

    // The names in the profile's folder that begin with the kept-aside stem.
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> found;
        DIR* dir = opendir(Folder().c_str());
        // A folder that does not exist yet counts as nothing kept aside.
        if (dir == nullptr) return found;
        while (const dirent* e = readdir(dir))
            if (std::string(e->d_name).rfind("Kotopen.INI.unreadable-", 0) == 0) found.push_back(e->d_name);
        closedir(dir);
        return found;
    }

    static std::string ReadBytes(const std::string& path) {
        // Bytes as they are, CR LF included; a file that cannot be opened gives an empty string.
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Starts the program, gives the records it read, ends it (its save); stderr caught.
    Records StartAndEnd(std::string* errors = nullptr) {
        HeadlessProgram p;
        Records loaded;
        // Caught over the load and the closing save together. The records are copied in a step,
        // while the lesson window still exists.
        testing::internal::CaptureStderr();
        EXPECT_TRUE(p.Run({[&] { loaded = RecordsOf(p.Lesson()); }, "key Esc"}));
        const std::string err = testing::internal::GetCapturedStderr();
        if (errors != nullptr) *errors = err;
        return loaded;
    }
};

TEST_F(ProfileKeeping, NewRecordIsSavedBeforeTheScoreDialogOpens) {
    HeadlessProgram p;
    bool checked = false;
    std::vector<Step> steps = ChooseLesson("YHA");
    steps.push_back(FinishWith(p, 34));
    steps.push_back([&] {
        // A failed ASSERT leaves just this lambda and the other steps go on; checked then stays
        // false.
        ASSERT_EQ(TemplateOf(ActiveDialog() != nullptr ? ActiveDialog()->GetSafeHwnd() : nullptr), 208);
        EXPECT_TRUE(SavedLine("や,テ,あい", "1番=34")) << "while the score dialog is open";
        checked = true;
    });
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type taro", "key Enter"});
    EXPECT_FALSE(p.Run(steps));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=taro"));
}

TEST_F(ProfileKeeping, RecordsRemovedByHandStayRemoved) {
    HeadlessProgram p;
    std::vector<Step> steps = ChooseLesson("YHA");
    steps.push_back(FinishWith(p, 34));
    Append(steps, CloseScore());
    Append(steps, {LatinInput(p), "type taro", "key Enter"});
    // The program still holds taro with 34 in memory here. Its last save must not put that record
    // back into a file that has been edited since.
    steps.push_back([&] {
        ASSERT_TRUE(SavedLine("や,テ,あい", "name1=taro"));
        WriteProfileText("[や,テ,あい]\r\nname1=hana\r\n1番=12\r\n");  // taro's record taken out by hand
    });
    steps.push_back("key Esc");  // the selection after the ranking dialog: the program ends
    EXPECT_TRUE(p.Run(steps));
    EXPECT_FALSE(SavedLine("や,テ,あい", "name1=taro")) << ToUtf8(CString::FromBytes(ReadProfile()));
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=hana"));
    EXPECT_TRUE(SavedLine("や,テ,あい", "1番=12"));
}

TEST_F(ProfileKeeping, FileFromAnEditorReadsAsMeantAndIsSavedInCodePage932) {
    // The second header has a space before its name and a tab after it; the record behind it must
    // still be read, and the header written back as it stands.
    const std::string text = "; の記録\r\n[や,テ,あい]\r\nname1=たろう\r\n1番=7\r\n[ む,れ1,がぎ\t]\r\nname1=はな\r\n1番=40\r\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"UTF-8", text},
        {"UTF-8 with its signature", "\xEF\xBB\xBF" + text},
        {"code page 932 behind the UTF-8 signature", "\xEF\xBB\xBF" + Sjis(text).Bytes()},
        {"UTF-16 little-endian with its signature", Utf16(text, false)},
        {"UTF-16 big-endian with its signature", Utf16(text, true)},
    };
    Records expected = EmptyRecords();
    expected.Set(0, 0, "たろう", 7);
    expected.Set(17, 0, "はな", 40);
    for (const Case& c : cases) {
        SetUp();
        WriteProfileBytes(c.bytes);
        const Records loaded = StartAndEnd();
        EXPECT_EQ(loaded, expected) << c.what << "\n" << Describe(loaded);
        // Found at position 0, so the file starts with the comment line and no signature is left
        // in front of it.
        EXPECT_EQ(ReadProfile().rfind(Sjis("; の記録\r\n[や,テ,あい]\r\nname1=たろう\r\n1番=7\r\n").Bytes(), 0), 0u)
            << c.what << ": code page 932, the lines kept";
        EXPECT_NE(ReadProfile().find(Sjis("[ む,れ1,がぎ\t]\r\nname1=はな\r\n1番=40\r\n").Bytes()), std::string::npos)
            << c.what << ": the header as written";
        EXPECT_EQ(ReadProfile().find("む,れ1,がぎ]"), std::string::npos) << c.what << ": no second header";
        EXPECT_TRUE(KeptAside().empty()) << c.what;
    }
}

TEST_F(ProfileKeeping, FileNotReadInFullIsKeptAsideAndSaidSo) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The first section lies within the reading limit, filler lines of 106 bytes then take the
    // text past 5 MiB, and the last section comes after them.
    std::string huge = Sjis("[や,テ,あい]\r\nname1=big\r\n1番=77\r\n").Bytes();
    while (huge.size() < (size_t{5} << 20)) huge += "key=" + std::string(100, 'x') + "\r\n";
    huge += Sjis("[や,テ,ひら]\r\nname1=past\r\n1番=5\r\n").Bytes();
    // "n", then the first half of a surrogate pair alone, then CR LF: UTF-16BE.
    const std::string loneSurrogateLine("\x00" "n" "\xD8\x00" "\x00\r" "\x00\n", 8);
    // Utf16() puts a signature before whatever it is given, so substr(2) takes it off the piece
    // appended at the end of the file. The cases differ in where reading falls short: length,
    // characters, a name or a value.
    const Case cases[] = {
        {"past the reading limit", huge},
        {"a UTF-8 line code page 932 cannot hold", "[や,テ,あい]\r\nname1=たろう\r\nname2=😀\r\n1番=7\r\n"},
        {"a UTF-16 line code page 932 cannot hold", Utf16("[や,テ,あい]\r\nname1=たろう\r\nname2=😀\r\n1番=7\r\n", false)},
        {"a UTF-16 unit that does not decode",
         Utf16("[や,テ,あい]\r\nname1=たろう\r\n", true) + loneSurrogateLine + Utf16("1番=7\r\n", true).substr(2)},
        {"a name that cannot be shown", Sjis("[や,テ,あい]\r\nname1=ta\x01ro\r\n1番=7\r\n").Bytes()},
        {"a value no lesson can give", Sjis("[や,テ,あい]\r\n1番=7\r\n[や,れ1,あい]\r\n1番=-5\r\n").Bytes()},
    };
    for (const Case& c : cases) {
        SetUp();
        WriteProfileBytes(c.bytes);
        std::string errors;
        StartAndEnd(&errors);
        const std::vector<std::string> aside = KeptAside();
        ASSERT_EQ(aside.size(), 1u) << c.what;
        // Compared inside EXPECT_TRUE, which does not print the contents; one of the files is over
        // 5 MiB.
        EXPECT_TRUE(ReadBytes(Folder() + "/" + aside[0]) == c.bytes) << c.what << ": the old file, whole";
        EXPECT_NE(errors.find(aside[0]), std::string::npos) << c.what << ": " << errors;
        // 77 is the value in the long file, 7 the one in the others: what could be read survives.
        EXPECT_TRUE(SavedLine("や,テ,あい", "1番=77") || SavedLine("や,テ,あい", "1番=7")) << c.what;
        EXPECT_LT(ReadProfile().size(), ProfileFile::kMaxFileBytes) << c.what << ": the records within the reading limit";
        // This start reads the file just saved, which holds nothing unreadable, so no second copy
        // may appear.
        StartAndEnd();
        EXPECT_EQ(KeptAside().size(), 1u) << c.what << ": kept once, not at every save";
    }
}

TEST_F(ProfileKeeping, FileThatCannotBeLinkedIsMovedAsideAndTheSaveGoesOn) {
    // A folder cannot be hard-linked, even by root, as a file of another user cannot be
    // where links are protected.
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    ASSERT_EQ(mkdir(ProfilePath().c_str(), 0700), 0);
    StartAndEnd();
    struct stat st {};
    ASSERT_EQ(lstat(ProfilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The new file lists empty places too, so the value 0 shows that the records were written.
    EXPECT_TRUE(SavedLine("や,テ,あい", "1番=0"));
    EXPECT_EQ(KeptAside().size(), 1u);
}

TEST_F(ProfileKeeping, KeptAsideNameTakenAlreadyGetsAnother) {
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    // A named pipe in the profile's place is no regular file, so it too has to be moved aside
    // before the save.
    ASSERT_EQ(mkfifo(ProfilePath().c_str(), 0600), 0);
    // The kept-aside names end in the time in seconds. Files under the next 30 names leave the
    // save none of them, as long as it comes within half a minute.
    const std::time_t now = std::time(nullptr);
    for (std::time_t t = now; t < now + 30; ++t)  // every name of the next half minute
        std::ofstream(ProfilePath() + ".unreadable-" + std::to_string(t)) << "older";
    StartAndEnd();
    struct stat st {};
    ASSERT_EQ(lstat(ProfilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "saved";
    // 30 older files and the pipe: a count of 30 would mean that one had been overwritten.
    EXPECT_EQ(KeptAside().size(), 31u);
}

TEST_F(ProfileKeeping, LinkedProfileIsSavedWhereTheLinkLeadsWhenThatIsTheUsersOwn) {
    const std::string dotfiles = MakeTempFolder("kotopen-dotfiles");
    const std::string target = dotfiles + "/Kotopen.INI";
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    std::ofstream(target, std::ios::binary) << Sjis("[や,テ,あい]\r\nname1=taro\r\n1番=9\r\n").Bytes();
    ASSERT_EQ(symlink(target.c_str(), ProfilePath().c_str()), 0);
    const Records loaded = StartAndEnd();
    EXPECT_EQ(loaded.values[0][0], 9);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind.
    ASSERT_EQ(lstat(ProfilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link stays";
    // The target had one section at first, so this header can have come there by the save alone.
    EXPECT_NE(ReadBytes(target).find(Sjis("[む,れ2,漢字]").Bytes()), std::string::npos) << "saved where it leads";
}

TEST_F(ProfileKeeping, LinkToAnotherUsersFileIsReplacedAndSaidWhy) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    const std::string elsewhere = MakeTempFolder("kotopen-other");
    const std::string target = elsewhere + "/Kotopen.INI";
    const std::string before = Sjis("[や,テ,あい]\r\nname1=taro\r\n1番=9\r\n").Bytes();
    std::ofstream(target, std::ios::binary) << before;
    // The test runs as root here, so an owner with id 65534 is another user.
    ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
    ASSERT_EQ(mkdir(Folder().c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), ProfilePath().c_str()), 0);
    std::string errors;
    StartAndEnd(&errors);
    struct stat st {};
    ASSERT_EQ(lstat(ProfilePath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode)) << "a file of the user's own in place of the link";
    // The records are still read through the link, so taro is carried over into the new file.
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=taro"));
    EXPECT_EQ(ReadBytes(target), before) << "the other user's file untouched";
    EXPECT_NE(errors.find("another user"), std::string::npos) << errors;
}

}  // namespace
}  // namespace kotopen::test
