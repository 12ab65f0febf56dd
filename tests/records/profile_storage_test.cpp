// SPDX-License-Identifier: GPL-3.0-or-later
// The records in the profile file: the first start, the exact file of a save, values
// taken as stored, names that come back as typed, and damaged files.

#include <optional>

#include "tests/records/records_driving.h"
#include "tests/records/records_file.h"

namespace kotopen::test {
namespace {

using ProfileStorage = RecordsTest;

// Starts the program, notes the records it loaded, ends it normally (Esc in the first
// choice dialog) and gives the records.
Records LoadThenEnd(std::function<void(CLessonDlg&)> change = {}) {
    // The program lives only inside this function, so a second call starts afresh and can know the
    // first run's records only through the profile file.
    HeadlessProgram p;
    Records loaded;
    // The records are copied before `change` runs, so the caller gets what was loaded from the
    // file. Whatever `change` does is still in memory when Esc ends the program and the records
    // are saved.
    const bool ended = p.Run({[&] {
                                  loaded = RecordsOf(p.Lesson());
                                  if (change) change(p.Lesson());
                              },
                              "key Esc"});
    EXPECT_TRUE(ended) << "the first choice dialog's Esc ends the program";
    return loaded;
}

// The fixture's new folder holds no profile, which is what makes this a first start.
TEST_F(ProfileStorage, FirstStartHasEmptyPlacesAndTheFirstEndWritesEveryKeyInOrder) {
    ASSERT_FALSE(ProfileExists());
    const Records loaded = LoadThenEnd();
    EXPECT_EQ(loaded, EmptyRecords()) << Describe(loaded);

    const std::string saved = ReadProfile();
    // The same comparison is made twice: here as UTF-8, so that a failure can be read, and then on
    // the raw bytes, which also catches differences that the conversion could hide.
    EXPECT_EQ(ToUtf8(CString::FromBytes(saved)), ToUtf8(CString::FromBytes(FileOf(EmptyRecords()))));
    EXPECT_EQ(saved, FileOf(EmptyRecords()));
    // The first lines in raw bytes: や 82 E2, テ 83 65, あ 82 A0, い 82 A2, 番 94 D4.
    const std::string firstLines = "[\x82\xe2,\x83\x65,\x82\xa0\x82\xa2]\r\nname1=\r\n1\x94\xd4=0\r\nname2=\r\n";
    EXPECT_EQ(saved.substr(0, firstLines.size()), firstLines);
}

// The points 3, 50, 7 are out of order on purpose. A load that sorted them would move "a" to the
// first place and fail.
TEST_F(ProfileStorage, ValuesAreTakenAsStoredWithoutSorting) {
    WriteProfileText(
        "[や,テ,あい]\r\nname1=c\r\n1番=3\r\nname2=a\r\n2番=50\r\nname3=b\r\n3番=7\r\n"
        "[や,れ1,あい]\r\n1番=500\r\n2番=100\r\n");
    Records expected = EmptyRecords();
    expected.Set(0, 0, "c", 3);
    expected.Set(0, 1, "a", 50);
    expected.Set(0, 2, "b", 7);
    // Lesson 4 has 999 in its empty places, so 500 and 100 differ from the default, and places 3
    // to 5 must stay 999.
    expected.Set(4, 0, "", 500);
    expected.Set(4, 1, "", 100);
    const Records loaded = LoadThenEnd();
    EXPECT_EQ(loaded, expected) << Describe(loaded);
    // This run reads the file that the first run saved at its end, so saving must not sort the
    // values either.
    const Records again = LoadThenEnd();
    EXPECT_EQ(again, expected) << Describe(again);
}

TEST_F(ProfileStorage, NamesComeBackAsTypedWithBlanksAndQuotesAtEitherEnd) {
    const char* const names[] = {" taro", "taro ", " ", "   ", "\"taro\"", "'hana'", "\"", "ta ro",
                                 "たろう", "ソ表示", "a=b", "[x]", ";c", "\"a\" ", "　はな　"};
    Records typed = EmptyRecords();
    size_t n = 0;
    // The 15 names fill the five places of the first three sections, lessons 0, 2 and 3. The
    // values fall from 10 to 6 with the place, so the best-first order is also the order of the
    // list.
    for (const FileSection& s : kFileSections)
        for (int place = 0; place < 5 && n < std::size(names); ++place) typed.Set(s.lesson, place, names[n++], 10 - place);
    // Made as records of this run, as the end of a lesson makes them: a save puts them
    // into the best five the file holds.
    LoadThenEnd([&](CLessonDlg& d) {
        for (const FileSection& s : kFileSections)
            for (size_t place = 0; place < 5; ++place) {
                const std::string& name = typed.names[static_cast<size_t>(s.lesson)][place];
                // Sections after the third have no names in `typed`. They are left alone, so they
                // keep their empty values.
                if (name.empty()) continue;
                // The name is stored at the index that InsertRecord returns, so name and value
                // stay in the same place.
                const int at = d.InsertRecord(s.lesson, LessonKind::Points, typed.values[static_cast<size_t>(s.lesson)][place]);
                d.m_strBestName[s.lesson][at] = Sjis(name);
            }
    });
    // A blank at either end puts the value in double quotes in the file; without them it could not
    // be told from padding.
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=\" taro\"")) << ToUtf8(CString::FromBytes(ReadProfile()));
    EXPECT_TRUE(SavedLine("や,テ,あい", "name4=\"   \""));
    const Records again = LoadThenEnd();
    EXPECT_EQ(again, typed) << Describe(again);
}

// Turns UTF-8 text into code page 932 bytes. A literal given here ends at its first NUL, so the
// cases with a NUL inside build a std::string with an explicit length.
std::string S(std::string_view utf8) { return Sjis(utf8).Bytes(); }

struct Place {
    int lesson, place;
    const char* name;
    int value;
};

// Each case runs the program twice: the first start must keep just the readable places, and the
// second must find the same records in the file saved by the first.
TEST_F(ProfileStorage, DamagedFileGivesEmptyPlacesWhereAKeyCannotBeReadAndSavesWhatItRead) {
    std::string binary;
    // The seed is fixed and unsigned arithmetic wraps, so every run gets the same 8192 bytes and a
    // failure can be repeated.
    for (unsigned x = 12345, i = 0; i < 8192; ++i) {
        x = x * 1103515245u + 12345u;
        binary += static_cast<char>(x >> 23);
    }
    // The section after more than 5 MiB of filler is well formed, yet its value 5 is not among the
    // expected records: only what stands before the filler counts.
    const std::string huge = S("[や,テ,あい]\r\nname1=big\r\n1番=77\r\n[junk]\r\n") +
                             [] {
                                 std::string lines;
                                 while (lines.size() < (size_t{5} << 20)) lines += "key=" + std::string(100, 'x') + "\r\n";
                                 return lines;
                             }() +
                             S("[や,テ,ひら]\r\n1番=5\r\n");
    struct Case {
        const char* what;
        // With nullopt no file is written at all, unlike the empty string, which makes a file of
        // no bytes.
        std::optional<std::string> file;
        std::vector<Place> readable;  // the rest are empty places
    };
    // Name and value are read apart, so one can survive without the other. Of duplicate keys the
    // first wins: 5, not 6. Blanks around a number and a plus sign are accepted, while "12abc",
    // "0x10", "1 2", negative and too large numbers leave the place empty.
    const Case cases[] = {
        {"missing", std::nullopt, {}},
        {"empty", "", {}},
        {"cut in a number", S("[や,テ,あい]\r\nname1=taro\r\n1番=4"), {{0, 0, "taro", 4}}},
        {"cut in a character", S("[や,テ,あい]\r\nname1=taro\r\n1番=45\r\nname2=た") + "\x82", {{0, 0, "taro", 45}}},
        {"cut in a section name", S("[や,テ,あい]\r\n1番=45\r\n[や,れ"), {{0, 0, "", 45}}},
        {"binary", binary, {}},
        {"binary inside a section",
         S("[や,テ,あい]\r\nname1=") + std::string("ta\0ro", 5) + S("\r\n1番=") + std::string("\0" "7", 2) +
             S("\r\nname2=\x01\x02\r\n2番=6\r\n"),
         {{0, 1, "", 6}}},
        {"invalid Shift-JIS", S("[や,テ,あい]\r\nname1=") + "\x81\x20" + S("\r\n1番=12\r\n[") + "\x82" + S("]\r\n1番=5\r\n"),
         {{0, 0, "", 12}}},
        {"huge", huge, {{0, 0, "big", 77}}},
        {"duplicate keys and sections",
         S("[や,テ,あい]\r\nname1=first\r\nname1=second\r\n1番=5\r\n1番=6\r\n[や,テ,あい]\r\n2番=3\r\nname2=x\r\n"),
         {{0, 0, "first", 5}, {0, 1, "x", 3}}},
        {"misspelt keys and sections",
         S("[や,テ,あい]\r\nnmae1=taro\r\n1ban=5\r\nname 1=x\r\n１番=9\r\n[や，テ，あい]\r\n2番=4\r\n[や,テ,あいう]\r\n3番=4\r\n"),
         {}},
        {"values that are not numbers",
         S("[や,れ1,あい]\r\n1番=abc\r\n2番=12abc\r\n3番=\r\n4番=99999999999\r\n5番= 7 \r\n"
           "[や,テ,あい]\r\n1番=-3\r\n2番=+8\r\n3番=0x10\r\n4番=1 2\r\n"),
         {{4, 4, "", 7}, {0, 1, "", 8}}},
        {"values no lesson can give",
         S("[や,れ1,あい]\r\n1番=-5\r\n2番=0\r\n3番=1\r\n[や,テ,あい]\r\n1番=-1\r\n2番=0\r\n3番=2\r\n"),
         {{4, 2, "", 1}, {0, 2, "", 2}}},
        {"names and keys in other case", S("[や,テ,あい]\r\nNAME1=Taro\r\n1番=3\r\n"), {{0, 0, "Taro", 3}}},
        {"control characters in names", S("[や,テ,あい]\r\nname1=ta\tro\r\nname2=\x1b[31m\r\n2番=2\r\n"), {{0, 1, "", 2}}},
        {"lines ended by CR alone", S("[や,テ,あい]\rname1=cr\r1番=9"), {{0, 0, "cr", 9}}},
        {"comments and lines before the first section",
         S("; Kotopen\r\nname1=lost\r\n[や,テ,あい]\r\n;name1=no\r\nname2=yes\r\n"), {{0, 1, "yes", 0}}},
    };
    for (const Case& c : cases) {
        // The test framework calls SetUp once per test, so without this call a case would start
        // with the file saved by the case before.
        SetUp();  // a folder of its own for each case
        if (c.file) WriteProfileBytes(*c.file);
        Records expected = EmptyRecords();
        for (const Place& r : c.readable) expected.Set(r.lesson, r.place, r.name, r.value);
        const Records loaded = LoadThenEnd();
        EXPECT_EQ(loaded, expected) << c.what << "\n" << Describe(loaded);
        const Records again = LoadThenEnd();
        EXPECT_EQ(again, expected) << c.what << ": the saved file reads back the same\n" << Describe(again);
    }
}

TEST_F(ProfileStorage, UnwritableFolderIsReportedAndTheProgramGoesOn) {
    // A file where the folder should be: no one can create the folder, not even root.
    const std::string blocker = m_config + "/kotopen";
    // The temporary stream is closed at the end of this statement, so the blocking file is
    // complete before the program starts.
    std::ofstream(blocker) << "not a folder";
    HeadlessProgram p;
    bool stillRunning = false;
    testing::internal::CaptureStderr();
    std::vector<Step> steps = ChooseLesson("YHA");
    // The callback runs when FinishTest has returned, after the steps below have closed its
    // dialogs. The lesson window being active again shows that the failed save did not stop the
    // program.
    steps.push_back(FinishWith(p, 20, [&] { stillRunning = p.Active() == p.Lesson().GetSafeHwnd(); }));
    Append(steps, CloseScore());
    steps.push_back(LatinInput(p));
    Append(steps, {"type taro", "key Enter", [&] {
                       EXPECT_TRUE(stillRunning);
                       EXPECT_EQ(ToUtf8(p.Lesson().m_strBestName[0][0]), "taro") << "kept in memory";
                   },
                   "key Esc"});
    const bool ended = p.Run(steps);
    // The capture ends only after Run, so it covers the save at the lesson's end as well as the
    // one at the program's end.
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(ended);
    EXPECT_NE(errors.find("could not be saved"), std::string::npos) << errors;
}

}  // namespace
}  // namespace kotopen::test
