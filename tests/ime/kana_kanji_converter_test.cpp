// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real Anthy in the temporary home the test main sets up, so what it learns
// here is thrown away.
#include <gtest/gtest.h>

#include <anthy/anthy.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/ime/anthy_home.h"
#include "platform/ime/kana_kanji_converter.h"

namespace kotopen {
namespace {

// A private word that code page 932 cannot hold, next to one it can. Anthy reads the
// private dictionary of the program's own home; this runs before any test starts it.
constexpr const char* kPrivateReading = "ぴかぴか";
// Both entries share one reading, so converting that reading brings up this word and its
// unencodable neighbour together.
constexpr const char* kPrivateWord = "ぴか星";

// Registered as a global environment because the fixture comes too late: by then another test may
// have made Anthy read its dictionary.
class PrivateDictionary : public testing::Environment {
public:
    // The folder is looked up here and not during static initialisation, since gtest calls this
    // from RUN_ALL_TESTS, after the test main has begun its own setup.
    void SetUp() override {
        const std::filesystem::path folder = std::filesystem::path(AnthyHomeFolder()) / ".anthy";
        std::filesystem::create_directories(folder);
        // The stream is a temporary, so the file is flushed and closed when the statement ends.
        // Opening it this way replaces whatever the file held before.
        std::ofstream(folder / "private_words_default") << kPrivateReading << " #T35*500 \xF0\x9F\x98\x80\n"
                                                        << kPrivateReading << " #T35*500 " << kPrivateWord << "\n";
    }
};
// The variable exists so that its initialiser registers the environment before main runs. gtest
// takes ownership and deletes the object, so nothing here may.
[[maybe_unused]] testing::Environment* const kPrivateDictionary =
    testing::AddGlobalTestEnvironment(new PrivateDictionary);

std::vector<std::string> Utf8Candidates(const KanaKanjiConverter& converter) {
    std::vector<std::string> texts;
    for (const CString& c : converter.Candidates()) texts.push_back(ToUtf8(c));
    return texts;
}

// Steps through the current segment's candidates to the one wanted.
bool Choose(KanaKanjiConverter& converter, std::string_view wanted) {
    // The current candidate is tested before stepping, so one already chosen is found without
    // moving. Stepping wraps around, so with 3 candidates a failed search tries three and ends on
    // the one it began with.
    for (size_t i = 0; i < converter.Candidates().size(); ++i) {
        if (ToUtf8(converter.SegmentText(converter.CurrentSegment())) == wanted) return true;
        converter.NextCandidate();
    }
    return false;
}

// Each test gets a fresh converter, but what Anthy learns outlives it within the process. A test
// that commits should therefore use a reading whose candidate order no other test depends on.
class KanaKanjiConverterTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to judge
    // conversions made without a dictionary.
    void SetUp() override { ASSERT_TRUE(converter.HasDictionary()) << "Anthy did not start"; }
    KanaKanjiConverter converter;
};

TEST_F(KanaKanjiConverterTest, OffersTheKanjiOfAWord) {
    converter.Begin(Sjis("がっこう"));
    ASSERT_TRUE(converter.IsConverting());
    // With one segment the whole text is that segment's candidate, which the comparison with the
    // first candidate below relies on.
    EXPECT_EQ(converter.SegmentCount(), 1);
    EXPECT_EQ(converter.CurrentCandidate(), 0);
    EXPECT_EQ(converter.Text(), converter.Candidates().front());
    const auto candidates = Utf8Candidates(converter);
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), "学校"), candidates.end());

    converter.Begin(Sjis("てれび"));
    EXPECT_EQ(ToUtf8(converter.Text()), "テレビ");
}

TEST_F(KanaKanjiConverterTest, CandidatesWrapAroundBothWays) {
    converter.Begin(Sjis("がっこう"));
    const size_t count = converter.Candidates().size();
    // With only two candidates, index 1 would also be the last one, and the two directions could
    // not be told apart.
    ASSERT_GT(count, 2u);
    converter.PreviousCandidate();
    EXPECT_EQ(converter.CurrentCandidate(), static_cast<int>(count) - 1);
    EXPECT_EQ(converter.Text(), converter.Candidates().back());
    converter.NextCandidate();
    converter.NextCandidate();
    EXPECT_EQ(converter.CurrentCandidate(), 1);
}

TEST_F(KanaKanjiConverterTest, ResizingMakesMountainTop) {
    converter.Begin(Sjis("やまのうえ"));
    // Anthy may take the five kana as one segment or cut them itself. Shortening by two leaves やまの
    // and うえ, so both cases go on from the same cut.
    if (converter.SegmentCount() == 1) converter.Resize(-2);
    ASSERT_EQ(converter.SegmentCount(), 2);
    EXPECT_EQ(ToUtf8(converter.Candidates().front()), "山の");
    EXPECT_TRUE(Choose(converter, "山の"));
    converter.SelectRight();
    EXPECT_EQ(converter.CurrentSegment(), 1);
    EXPECT_TRUE(Choose(converter, "上"));
    EXPECT_EQ(ToUtf8(converter.Text()), "山の上");

    // Growing past the end is refused and keeps the choices made.
    converter.NextCandidate();
    // The step just before moves off 上, so a refused resize that reset the segment to its earlier
    // choice would show up as changed text.
    const CString before = converter.Text();
    converter.Resize(5);
    EXPECT_EQ(converter.Text(), before);
    EXPECT_EQ(converter.SegmentCount(), 2);
}

TEST_F(KanaKanjiConverterTest, ResizingCutsOnlyTheFollowingSegmentsAnew) {
    converter.Begin(Sjis("やまのうえ"));
    if (converter.SegmentCount() == 1) converter.Resize(-2);
    ASSERT_EQ(converter.SegmentCount(), 2);
    converter.Resize(-1);  // [やま][の][うえ]
    ASSERT_EQ(converter.SegmentCount(), 3);
    EXPECT_TRUE(Choose(converter, "やま"));
    converter.SelectRight();
    EXPECT_EQ(ToUtf8(converter.SegmentText(1)), "の");
    // The middle segment takes one kana from its right neighbour: の becomes のう and え is left over.
    // The choice made for やま must survive, as it lies before the cut.
    converter.Resize(1);
    EXPECT_EQ(ToUtf8(converter.SegmentText(0)), "やま");
    std::string joined;
    for (int i = 0; i < converter.SegmentCount(); ++i) joined += ToUtf8(converter.SegmentText(i));
    EXPECT_EQ(joined, ToUtf8(converter.Text()));
    EXPECT_EQ(converter.CurrentSegment(), 1);
}

TEST_F(KanaKanjiConverterTest, SelectingSegmentsStopsAtTheEnds) {
    converter.Begin(Sjis("きょうはいいてんきですね"));
    const int last = converter.SegmentCount() - 1;
    // At least two segments are needed, or staying put and stopping at an end would look the same.
    ASSERT_GT(last, 0);
    converter.SelectLeft();
    EXPECT_EQ(converter.CurrentSegment(), 0);
    converter.SelectSegment(99);
    EXPECT_EQ(converter.CurrentSegment(), last);
    converter.SelectRight();
    EXPECT_EQ(converter.CurrentSegment(), last);
    converter.SelectSegment(-1);
    EXPECT_EQ(converter.CurrentSegment(), 0);
}

TEST_F(KanaKanjiConverterTest, KatakanaTurnsTheCurrentSegmentOrTheWholeText) {
    converter.Begin(Sjis("やまのうえ"));
    if (converter.SegmentCount() == 1) converter.Resize(-2);
    ASSERT_EQ(converter.SegmentCount(), 2);
    converter.Katakana();
    EXPECT_EQ(ToUtf8(converter.SegmentText(0)), "ヤマノ");
    // The katakana form has to be an entry of the candidate list with the index pointing at it, so
    // that stepping can continue from there.
    EXPECT_EQ(converter.Candidates()[static_cast<size_t>(converter.CurrentCandidate())], converter.SegmentText(0));
    EXPECT_EQ(ToUtf8(converter.Text()), "ヤマノ" + ToUtf8(converter.SegmentText(1)));

    converter.Begin(Sjis("がっこうにいく"));
    // Several segments must exist first, otherwise the merge into one would prove nothing.
    ASSERT_GT(converter.SegmentCount(), 1);
    converter.KatakanaWhole();
    EXPECT_EQ(converter.SegmentCount(), 1);
    EXPECT_EQ(ToUtf8(converter.Text()), "ガッコウニイク");
}

TEST_F(KanaKanjiConverterTest, CommitTeachesAnthyTheChoice) {
    converter.Begin(Sjis("はしる"));
    const std::string first = ToUtf8(converter.Text());
    converter.NextCandidate();
    const std::string chosen = ToUtf8(converter.Text());
    ASSERT_NE(chosen, first);
    EXPECT_EQ(ToUtf8(converter.Commit()), chosen);
    EXPECT_FALSE(converter.IsConverting());
    EXPECT_TRUE(converter.Text().IsEmpty());

    // The same reading is converted again in the same process: the committed choice must now come
    // first, without any stepping.
    converter.Begin(Sjis("はしる"));
    EXPECT_EQ(ToUtf8(converter.Text()), chosen);
}

TEST_F(KanaKanjiConverterTest, CancelTeachesNothing) {
    // This reading differs from the one committed in the test above, so the first candidate is not
    // already shifted by that lesson.
    converter.Begin(Sjis("かえる"));
    const std::string first = ToUtf8(converter.Text());
    converter.NextCandidate();
    converter.Cancel();
    EXPECT_FALSE(converter.IsConverting());
    EXPECT_TRUE(converter.Candidates().empty());
    converter.Begin(Sjis("かえる"));
    EXPECT_EQ(ToUtf8(converter.Text()), first);
}

TEST_F(KanaKanjiConverterTest, NeverOffersWhatCodePage932CannotHold) {
    converter.Begin(Sjis(kPrivateReading));
    // The count below looks at Anthy's first segment alone, so the reading must not be split.
    ASSERT_EQ(converter.SegmentCount(), 1);
    const auto offered = Utf8Candidates(converter);
    EXPECT_NE(std::find(offered.begin(), offered.end(), kPrivateWord), offered.end());

    // Anthy itself offers one candidate more: the one with no code-page-932 form.
    anthy_context_t raw = anthy_create_context();
    ASSERT_NE(raw, nullptr);
    // The encoding is set before the string, because the reading is passed as UTF-8 bytes.
    anthy_context_set_encoding(raw, ANTHY_UTF8_ENCODING);
    anthy_set_string(raw, kPrivateReading);
    anthy_segment_stat stat{};
    // The figures are copied into the local struct, so they stay readable once the context is
    // released.
    anthy_get_segment_stat(raw, 0, &stat);
    anthy_release_context(raw);
    EXPECT_EQ(static_cast<int>(offered.size()), stat.nr_candidate - 1);
    for (const std::string& text : offered) EXPECT_TRUE(RoundTripsThroughCp932(text)) << text;
}

TEST_F(KanaKanjiConverterTest, EmptyKanaConvertNothing) {
    converter.Begin(CString());
    EXPECT_FALSE(converter.IsConverting());
    EXPECT_EQ(converter.SegmentCount(), 0);
    // With no segment there is no current one to act on, so each of these calls must leave the
    // converter empty.
    converter.NextCandidate();
    converter.Resize(1);
    converter.Katakana();
    converter.KatakanaWhole();
    converter.SelectRight();
    EXPECT_TRUE(converter.Candidates().empty());
    EXPECT_TRUE(converter.Commit().IsEmpty());
}

// Anthy starts once per process, so the failure is tried in a fresh one.
TEST(KanaKanjiConverterWithoutAnthy, LeavesTheKanaAsTheyAre) {
    // This style runs the test binary anew for the child instead of only forking, so the child
    // does not inherit an Anthy that is already started.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations failing in the child would not reach the parent, so the outcome travels as the
    // exit code. Without a dictionary the kana form one segment with two candidates, themselves
    // and their katakana: the calls end on ガッコウ, and one step back restores がっこう for the commit.
    EXPECT_EXIT(
        {
            anthy_conf_override("DIC_FILE", "/nonexistent/anthy.dic");
            KanaKanjiConverter converter;
            const CString kana = Sjis("がっこう");
            converter.Begin(kana);
            converter.NextCandidate();
            converter.Resize(-1);
            converter.SelectRight();
            converter.Katakana();
            const bool unconverted = !converter.HasDictionary() && converter.SegmentCount() == 1 &&
                                     converter.Candidates().size() == 2 && converter.Text() == Sjis("ガッコウ");
            converter.PreviousCandidate();
            const bool kept = converter.Text() == kana && converter.Commit() == kana;
            std::exit(unconverted && kept ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kotopen
