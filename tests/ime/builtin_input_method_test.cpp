// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in input method on the headless backend, typing into one bare edit box.
// Anthy runs for real, in the temporary home of the test main.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/hint.h"
#include "lesson/question_readings.h"
#include "platform/core/controls.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/core/key_names.h"
#include "platform/headless/headless_backend.h"
#include "platform/ime/builtin_input_method.h"
#include "platform/ime/anthy_home.h"
#include "platform/ime/kana_kanji_converter.h"

namespace kotopen {
namespace {

constexpr DWORD kFixedKana = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN | IME_CMODE_FIXED;
constexpr DWORD kWithConversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;

struct Modes {
    DWORD conversion;
    DWORD sentence;
};
constexpr Modes kFixed{kFixedKana, IME_SMODE_NONE};
constexpr Modes kConverting{kWithConversion, IME_SMODE_CONVERSATION};

// A box that records what the input method tells it, and may act on it as the lesson
// window does (completing inside the message).
class RecordingEdit : public CEdit {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_IME_COMPOSITION) {
            EXPECT_EQ(wParam, 0u);
            EXPECT_EQ(lParam, static_cast<LPARAM>(GCS_COMPSTR));
            seen.push_back(ToUtf8(TheInputMethod()->CompositionString()));
            if (onComposition) onComposition();
        }
        return CEdit::WindowProc(message, wParam, lParam);
    }
    std::vector<std::string> seen;
    std::function<void()> onComposition;
};

// Keys written as text: letters stand for themselves, <Name> for a key by its name
// ("Enter", "Shift+Left", "Ctrl+A").
std::vector<KeyStroke> Keys(std::string_view script) {
    std::vector<KeyStroke> keys;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '<') {
            const size_t end = script.find('>', i);
            const std::string_view name = script.substr(i + 1, end - i - 1);
            const auto key = KeyByName(name);
            EXPECT_TRUE(key.has_value()) << name;
            if (key) keys.push_back(*key);
            i = end;
            continue;
        }
        const char c = script[i];
        const bool capital = c >= 'A' && c <= 'Z';
        const UINT vk = c >= 'a' && c <= 'z' ? static_cast<UINT>(c - 'a' + 'A') : static_cast<UINT>(c);
        keys.push_back({vk, c, capital});
    }
    return keys;
}

class BuiltinInputMethodTest : public testing::Test {
protected:
    void SetUp() override {
        SetBackend(&backend);
        auto builtin = std::make_unique<BuiltinInputMethod>();
        im = builtin.get();
        InstallInputMethod(std::move(builtin));
        dialog.isDialog = true;
        edit.kind = ControlKind::Edit;
        edit.parent = &dialog;
        edit.wnd = &box;
        box.m_hWnd = &edit;
        im->SetOpen(true);
    }
    void TearDown() override {
        im->EditDetached(&edit);
        InstallInputMethod(nullptr);
        SetBackend(nullptr);
    }

    void UseModes(Modes modes) { im->SetConversionStatus(modes.conversion, modes.sentence); }

    // Types as the framework does: a key the input method takes goes to it, any other
    // key's character reaches the box.
    void Type(std::string_view script) {
        for (const KeyStroke& key : Keys(script)) {
            if (im->WantsKey(&edit, key)) {
                im->ProcessKey(&edit, key);
            } else if (key.ch >= 0x20 && !key.ctrl) {
                InsertTypedText(&edit, CString(&key.ch, 1));
            }
        }
    }

    std::string BoxText() const { return ToUtf8(edit.text); }
    std::string Composition() const { return ToUtf8(im->CompositionString()); }
    std::string Shown() const { return ToUtf8(backend.Composition().text); }

    HeadlessBackend backend;
    WindowState dialog;
    WindowState edit;
    RecordingEdit box;
    BuiltinInputMethod* im = nullptr;  // the program's input method, as ImmNotifyIME reaches it
};

struct TypingCase {
    Modes modes;
    const char* keys;
    const char* box;          // what the box holds afterwards
    const char* composition;  // what is still being composed (and shown)
};

TEST_F(BuiltinInputMethodTest, TypingComposesAndCommitsAsAJapaneseInputMethodDoes) {
    const TypingCase cases[] = {
        // Fixed kana: letters make kana, Enter commits, Space and conversion keys do nothing.
        {kFixed, "aiueo", "", "あいうえお"},
        {kFixed, "kak", "", "かk"},
        {kFixed, "aiueo<Enter>", "あいうえお", ""},
        {kFixed, "kin<Enter>", "きん", ""},
        {kFixed, "KAKI", "", "かき"},
        {kFixed, "1-2", "", "１ー２"},
        {kFixed, "neko<Space>", "", "ねこ"},
        {kFixed, "neko<Space><Down><F7><Left>", "", "ねこ"},
        {kFixed, "terebi<Space><Enter>", "てれび", ""},
        // Esc drops, Backspace takes the last letter or kana, and the box is untouched.
        {kFixed, "neko<Esc>", "", ""},
        {kFixed, "nekot<Backspace>", "", "ねこ"},
        {kFixed, "neko<Backspace>", "", "ね"},
        {kFixed, "ne<Backspace><Backspace>x", "", "x"},
        // With no composition the editing keys and Space belong to the box.
        {kFixed, "<Space>", " ", ""},
        {kFixed, "a<Enter><Space>i", "あ ", "い"},
        // Conversion: Space converts, Enter commits, Esc and Backspace go back to the kana.
        {kConverting, "terebi<Space>", "", "テレビ"},
        {kConverting, "terebi<Space><Enter>", "テレビ", ""},
        {kConverting, "gakkou<Space>", "", "学校"},
        {kConverting, "gakkou<Down>", "", "学校"},
        {kConverting, "gakkou<Space><Esc>", "", "がっこう"},
        {kConverting, "gakkou<Space><Esc><Esc>", "", ""},
        {kConverting, "gakkou<Space><Backspace>", "", "がっこう"},
        {kConverting, "kin<Space><Esc>", "", "きん"},
        {kConverting, "gakkou<Space>ni", "学校", "に"},
        {kConverting, "gakkou<Space>3", "学校", "３"},  // no list shown: a digit is typed
        // F7 makes katakana, of the whole composition or of the current segment.
        {kConverting, "neko<F7>", "", "ネコ"},
        {kConverting, "terebi<F7><Enter>", "テレビ", ""},
        {kConverting, "kainiiku<Space><Shift+Left><Shift+Left><Right><F7>", "", "買いにイク"},
        // Shift+arrows resize the current segment; the arrows move between segments.
        {kConverting, "kainiiku<Space><Shift+Left>", "", "かいにい区"},
        {kConverting, "kainiiku<Space><Shift+Left><Shift+Left>", "", "買いに行く"},
        {kConverting, "kainiiku<Space><Shift+Left><Shift+Left><Right><Shift+Right>", "", "買いに行く"},
        // Keys with Ctrl are the program's.
        {kConverting, "ne<Ctrl+A>", "", "ね"},
    };
    for (const TypingCase& c : cases) {
        SCOPED_TRACE(c.keys);
        edit.text.Empty();
        edit.caret = 0;
        UseModes(c.modes);
        Type(c.keys);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(Composition(), c.composition);
        EXPECT_EQ(Shown(), c.composition);
        im->Cancel();
    }
}

TEST_F(BuiltinInputMethodTest, TakesOnlyKeysThatMeanSomethingToIt) {
    const struct {
        const char* composing;  // typed first
        const char* key;
        bool taken;
    } cases[] = {
        {"", "a", true},        {"", "A", true},          {"", "5", true},       {"", "-", true},
        {"", "<Space>", false}, {"", "<Enter>", false},   {"", "<Esc>", false},  {"", "<Backspace>", false},
        {"", "<Left>", false},  {"", "<Down>", false},    {"", "<F7>", false},   {"", "<Ctrl+A>", false},
        {"ne", "<Space>", true}, {"ne", "<Enter>", true}, {"ne", "<Esc>", true}, {"ne", "<Backspace>", true},
        {"ne", "<Up>", true},   {"ne", "<Down>", true},   {"ne", "<Left>", true}, {"ne", "<Shift+Right>", true},
        {"ne", "<F7>", true},   {"ne", "<Tab>", false},   {"ne", "<Ctrl+A>", false},
    };
    UseModes(kConverting);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.composing) + " then " + c.key);
        Type(c.composing);
        EXPECT_EQ(im->WantsKey(&edit, Keys(c.key).front()), c.taken);
        im->Cancel();
    }
}

TEST_F(BuiltinInputMethodTest, ClosedReadOnlyOrLatinModeTakesNothing) {
    const KeyStroke letter = Keys("a").front();
    UseModes(kConverting);
    EXPECT_TRUE(im->WantsKey(&edit, letter));

    im->SetOpen(false);
    EXPECT_FALSE(im->WantsKey(&edit, letter));
    im->SetOpen(true);

    edit.readOnly = true;
    EXPECT_FALSE(im->WantsKey(&edit, letter));
    edit.readOnly = false;

    im->SetConversionStatus(IME_CMODE_ROMAN, IME_SMODE_CONVERSATION);
    EXPECT_FALSE(im->WantsKey(&edit, letter));
}

TEST_F(BuiltinInputMethodTest, TellsTheBoxOfEveryChangeBeforeShowingIt) {
    UseModes(kConverting);
    std::vector<std::string> shownWhenTold;
    box.onComposition = [&] { shownWhenTold.push_back(Shown()); };
    Type("tek<Backspace>rebi<Space><Esc><Backspace><Backspace><Backspace>");
    EXPECT_EQ(box.seen, (std::vector<std::string>{"t", "て", "てk", "て", "てr", "てれ", "てれb", "てれび", "テレビ",
                                                  "てれび", "てれ", "て", ""}));
    // Each message comes while the previous composition still shows.
    EXPECT_EQ(shownWhenTold, (std::vector<std::string>{"", "t", "て", "てk", "て", "てr", "てれ", "てれb", "てれび",
                                                       "テレビ", "てれび", "てれ", "て"}));
    EXPECT_EQ(Shown(), "");
    EXPECT_EQ(BoxText(), "");
}

TEST_F(BuiltinInputMethodTest, CompletionInsideTheMessageCommitsAtOnceAndIsNotUndone) {
    const struct {
        Modes modes;
        const char* keys;
        const char* completeAt;  // the composition the box completes
        const char* box;
        const char* composition;
    } cases[] = {
        {kFixed, "aiu", "あい", "あい", "う"},
        {kFixed, "aiueo", "あいうえお", "あいうえお", ""},
        {kConverting, "terebi<Space>", "テレビ", "テレビ", ""},
        {kConverting, "terebi<Space>ka", "テレビ", "テレビ", "か"},
        {kConverting, "gakkou<Space>", "学校", "学校", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        edit.text.Empty();
        edit.caret = 0;
        box.seen.clear();
        UseModes(c.modes);
        box.onComposition = [&] {
            if (Composition() == c.completeAt) ImmNotifyIME(ImmGetContext(&dialog), NI_COMPOSITIONSTR, CPS_COMPLETE, 0);
        };
        Type(c.keys);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(Composition(), c.composition);
        EXPECT_EQ(Shown(), c.composition);
        box.onComposition = nullptr;
        im->Cancel();
    }
}

TEST_F(BuiltinInputMethodTest, SecondSpaceOpensTheCandidateList) {
    UseModes(kConverting);
    Type("gakkou<Space>");
    EXPECT_TRUE(backend.Composition().candidates.empty());
    EXPECT_EQ(backend.Composition().segmentStart, 0);
    EXPECT_EQ(backend.Composition().segmentEnd, 4);

    Type("<Space>");
    const CompositionView& view = backend.Composition();
    ASSERT_GT(view.candidates.size(), 2u);
    EXPECT_EQ(ToUtf8(view.candidates[0]), "学校");
    EXPECT_EQ(view.selectedCandidate, 1);
    EXPECT_EQ(view.text, view.candidates[1]);

    Type("<Up>");
    EXPECT_EQ(backend.Composition().selectedCandidate, 0);
    EXPECT_EQ(Shown(), "学校");
    im->Cancel();
}

TEST_F(BuiltinInputMethodTest, DigitChoosesTheCandidateOfThatNumberOnThePageShown) {
    const struct {
        const char* keys;  // up to the list shown
        const char* digit;
        int chosen;        // the candidate chosen, -1: refused (the list stays as it was)
    } cases[] = {
        {"gakkou<Space><Space>", "3", 2},
        {"gakkou<Space><Space>", "1", 0},
        {"hirosi<Space><Space><Down><Down><Down><Down><Down><Down><Down><Down>", "2", 10},  // the second page
        {"gakkou<Space><Space>", "0", -1},
        {"gakkou<Space><Space>", "5", -1},  // four candidates
    };
    UseModes(kConverting);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.keys) + c.digit);
        edit.text.Empty();
        edit.caret = 0;
        Type(c.keys);
        const CompositionView before = backend.Composition();
        ASSERT_FALSE(before.candidates.empty());
        const int beeps = backend.Beeps();
        Type(c.digit);
        const CompositionView& after = backend.Composition();
        EXPECT_EQ(BoxText(), "");
        if (c.chosen < 0) {
            EXPECT_EQ(backend.Beeps(), beeps + 1);
            EXPECT_EQ(after.text, before.text);
            EXPECT_EQ(after.selectedCandidate, before.selectedCandidate);
        } else {
            ASSERT_LT(static_cast<size_t>(c.chosen), before.candidates.size());
            EXPECT_EQ(backend.Beeps(), beeps);
            EXPECT_EQ(after.text, before.candidates[static_cast<size_t>(c.chosen)]);
            EXPECT_TRUE(after.candidates.empty()) << "the list closes";
        }
        im->Cancel();
    }
}

TEST_F(BuiltinInputMethodTest, DigitChoosesForTheCurrentSegmentAndMovesToTheNext) {
    UseModes(kConverting);
    Type("kainiiku<Space><Shift+Left><Shift+Left><Space>");
    const CompositionView before = backend.Composition();
    ASSERT_GT(before.candidates.size(), 1u);
    ASSERT_EQ(before.segmentStart, 0);
    Type("2");
    const CompositionView& after = backend.Composition();
    EXPECT_EQ(ToUtf8(after.text).find(ToUtf8(before.candidates[1])), 0u);
    EXPECT_EQ(after.segmentStart, before.candidates[1].GetLength());
    EXPECT_TRUE(after.candidates.empty());
    im->Cancel();
}

TEST_F(BuiltinInputMethodTest, ABoxForANameOffersNamesFirstAndOtherBoxesTheDictionaryOrder) {
    UseModes(kConverting);
    KanaKanjiConverter dictionary;
    dictionary.Begin(Sjis("じろう"));
    const std::string dictionaryFirst = ToUtf8(dictionary.Text());
    ASSERT_NE(dictionaryFirst, "次郎") << "the case shows nothing";

    SetInputScope(&edit, IS_PERSONALNAME_FULLNAME);
    Type("jirou<Space>");
    EXPECT_EQ(Composition(), "次郎");
    im->Cancel();

    SetInputScope(&edit, IS_DEFAULT);
    Type("jirou<Space>");
    EXPECT_EQ(Composition(), dictionaryFirst);
    im->Cancel();
}

// Nothing resized is committed here: Anthy would learn the cut for the other tests.
TEST_F(BuiltinInputMethodTest, SegmentsShowWhichOneIsBeingConverted) {
    UseModes(kConverting);
    Type("kainiiku<Space><Shift+Left><Shift+Left>");
    EXPECT_EQ(backend.Composition().segmentStart, 0);
    EXPECT_EQ(backend.Composition().segmentEnd, 6);  // 買いに
    Type("<Right>");
    EXPECT_EQ(backend.Composition().segmentStart, 6);
    EXPECT_EQ(backend.Composition().segmentEnd, 10);  // 行く
    EXPECT_EQ(backend.Composition().caret, 10);
    Type("<Left>");
    EXPECT_EQ(backend.Composition().segmentStart, 0);
    im->Cancel();
}

TEST_F(BuiltinInputMethodTest, FocusLossCommitsDetachingDropsClosingCommits) {
    UseModes(kFixed);
    const struct {
        std::function<void(BuiltinInputMethod*, HWND)> event;
        const char* box;
    } cases[] = {
        {[](BuiltinInputMethod* m, HWND e) { m->FocusLeaving(e); }, "ねこ"},
        {[](BuiltinInputMethod* m, HWND e) { m->EditDetached(e); }, ""},
        {[](BuiltinInputMethod* m, HWND) { m->SetOpen(false); }, "ねこ"},
        {[](BuiltinInputMethod* m, HWND) { m->Cancel(); }, ""},
    };
    for (const auto& c : cases) {
        edit.text.Empty();
        edit.caret = 0;
        im->SetOpen(true);
        Type("neko");
        c.event(im, &edit);
        EXPECT_EQ(BoxText(), c.box);
        EXPECT_EQ(Composition(), "");
        EXPECT_EQ(Shown(), "");
        EXPECT_FALSE(im->IsComposing());
    }
}

// What a pupil types for a reading: the letters of its hint line, in lower case.
std::string Romaji(const CString& reading) {
    std::string letters(HintLetters(MakeHint(reading, 1)).View());
    for (char& c : letters)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return letters;
}

bool Exists(const std::string& path) {
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// Each question of the word sets written in kanji or katakana: its reading, then Space,
// gives the question; so it does again once a pupil has chosen another candidate for it.
TEST_F(BuiltinInputMethodTest, EveryWordSetQuestionIsTheFirstCandidateOfItsReadingAlsoAfterAnotherChoice) {
    UseModes(kConverting);
    const std::vector<WordReading> words = QuestionWords();
    ASSERT_FALSE(words.empty());
    im->AddWords(words);
    int otherChoices = 0;
    for (const WordReading& w : words) {
        const std::string question = ToUtf8(w.word);
        const std::string typed = Romaji(w.reading);
        SCOPED_TRACE(question + " " + typed);
        Type(typed);
        ASSERT_EQ(Composition(), ToUtf8(w.reading));
        Type("<Space>");
        EXPECT_EQ(Composition(), question);
        // Another candidate, chosen and committed: Anthy learns it.
        Type("<Space>");
        if (Composition() != question) ++otherChoices;
        Type("<Enter>");
        Type(typed + "<Space>");
        EXPECT_EQ(Composition(), question) << "after another choice";
        Type("<Enter>");
        edit.text.Empty();
        edit.caret = 0;
    }
    EXPECT_GT(otherChoices, 0);
}

// What the converter learns stays in the program's own home, out of the desktop's.
TEST_F(BuiltinInputMethodTest, TheConverterLearnsInTheProgramsOwnHome) {
    UseModes(kConverting);
    Type("gakkou<Space><Space><Enter>");
    const std::string home = std::getenv("HOME");
    const std::string own = std::string(std::getenv("XDG_DATA_HOME")) + "/kotopen/anthy";
    EXPECT_EQ(AnthyHomeFolder(), own);
    EXPECT_TRUE(Exists(own + "/.anthy/private_words_default"));
    EXPECT_FALSE(Exists(home + "/.anthy"));
}

// Words are refused where the private dictionary could not hold them; the rest are offered.
TEST_F(BuiltinInputMethodTest, AddedWordsMustBeAWordAndItsReadingInHiragana) {
    const struct {
        const char* word;
        const char* reading;
        bool taken;
    } cases[] = {
        {"漢字", "かんじ", true},      {"ケーキ屋", "けーきや", true}, {"二 語", "にご", false},
        {"漢字", "カンジ", false},     {"漢字", "kanji", false},       {"", "から", false},
        {"空", "", false},             {"改\n行", "かいぎょう", false},
    };
    for (const auto& c : cases) {
        const std::vector<WordReading> refused = AddConverterWords({{Sjis(c.word), Sjis(c.reading)}});
        EXPECT_EQ(refused.empty(), c.taken) << c.word << " " << c.reading;
        EXPECT_EQ(AddedWordFor(Sjis(c.reading)).has_value(), c.taken) << c.word << " " << c.reading;
    }
    UseModes(kConverting);
    Type("ke-kiya<Space>");
    EXPECT_EQ(Composition(), "ケーキ屋");
}

}  // namespace
}  // namespace kotopen
