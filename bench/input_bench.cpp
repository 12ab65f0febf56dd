// SPDX-License-Identifier: GPL-3.0-or-later
// What a key costs the pupil on the way from the keyboard to the question cycle: the key
// of practice 1 that completes an answer (checked, converted, echoed and judged), and
// Space converting a question's reading in the built-in input method.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/lesson_app.h"
#include "engine/hint.h"
#include "catalogue/question_bank.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/core/framework.h"
#include "platform/headless/headless_backend.h"
#include "platform/ime/builtin_input_method.h"
#include "res/program_resources.h"
#include "bench/support/bench_main.h"
#include "bench/support/word_readings.h"
#include "tests/support/temp_home.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

using Clock = std::chrono::steady_clock;

// The key that types a hint letter in lower case; practice 1 refuses key codes below 0x30,
// so a mark gets one of the mark keys' codes.
KeyStroke KeyFor(char letter) {
    if (letter >= 'A' && letter <= 'Z') return {static_cast<UINT>(letter), static_cast<char>(letter - 'A' + 'a')};
    if (letter >= '0' && letter <= '9') return {static_cast<UINT>(letter), letter};
    return {VK_OEM_1, letter};
}

std::string Lower(std::string_view letters) {
    std::string lower(letters);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// The practice questions, as slots of the bank (the word set of the real test excluded).
std::vector<CString> PracticeQuestions() {
    std::vector<CString> questions;
    const auto& bank = QuestionBankText();
    for (int slot = 0; slot < 160; ++slot)
        if (slot < 80 || slot >= 120) questions.push_back(Sjis(bank[static_cast<size_t>(slot)]));
    return questions;
}

// Runs the program on the headless backend: the keys choose the lesson, then body runs
// inside the lesson window's loop.
void RunProgram(std::vector<UINT> keys, const std::function<void(CLessonDlg&)>& body) {
    HeadlessBackend backend;
    Framework framework(backend, ProgramResources(), std::make_unique<BuiltinInputMethod>());
    size_t next = 0;
    bool ran = false;
    backend.SetSource([&] {
        HWND active = ActiveWindow();
        if (next < keys.size()) {
            PressKey(active->focus != nullptr ? active->focus : active, {keys[next++], 0});
            return true;
        }
        if (ran) return false;
        ran = true;
        body(*dynamic_cast<CLessonDlg*>(AfxGetApp()->m_pMainWnd));
        return true;
    });
    CLessonApp app;
    try {
        app.Run();
    } catch (const EventsExhausted&) {
    }
    backend.SetSource({});
}

// Practice 1: every letter but the last is in the box; the timed key is the last one,
// from its key-down to the accepted answer, with the kana put into the box.
void BM_Practice1KeyToJudgedAnswer(benchmark::State& state) {
    const std::vector<CString> questions = PracticeQuestions();
    RunProgram({'Y', 'F', 'A', 'S'}, [&](CLessonDlg& d) {
        HWND answer = d.m_editAnswer.GetSafeHwnd();
        size_t question = 0;
        int accepted = 0;
        for (auto _ : state) {
            d.m_strQuestion = questions[question];
            question = (question + 1) % questions.size();
            d.m_strHint = MakeHint(d.m_strQuestion, kPractice1);
            const CString letters = HintLetters(d.m_strHint);
            const int last = letters.GetLength() - 1;
            d.KillTimer(3);
            d.EnableWindow(TRUE);
            d.m_strMark.Empty();
            d.m_nPoints = 0;
            d.m_nTypedLetters = 0;
            d.m_editAnswer.SetWindowText(CString::FromBytes(Lower(letters.Left(last).View())));
            d.m_nTypedLetters = last;
            d.m_chNextKey = letters[last];

            const KeyStroke key = KeyFor(letters[last]);
            const auto start = Clock::now();
            PressKey(answer, key);
            ReleaseKey(answer, key);
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
            accepted += d.m_editAnswer.GetWindowText() == d.m_strQuestion ? 1 : 0;
        }
        if (accepted != static_cast<int>(state.iterations())) state.SkipWithError("an answer was not accepted");
    });
}
BENCHMARK(BM_Practice1KeyToJudgedAnswer)->UseManualTime()->Unit(benchmark::kMicrosecond);


// Space on a composed reading: Anthy cuts and converts it, and the box is told and shown
// the result. The first conversion, which loads the dictionary, is not counted.
void BM_SpaceConvertsAReading(benchmark::State& state) {
    HeadlessBackend backend;
    auto owned = std::make_unique<BuiltinInputMethod>();
    BuiltinInputMethod& im = *owned;
    Framework framework(backend, ProgramResources(), std::move(owned));
    WindowState dialog;
    dialog.isDialog = true;
    WindowState edit;
    edit.kind = ControlKind::Edit;
    edit.parent = &dialog;
    CEdit box;
    box.m_hWnd = &edit;
    edit.wnd = &box;
    im.SetOpen(true);
    im.SetConversionStatus(IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN, IME_SMODE_CONVERSATION);

    std::vector<std::string> typed;
    for (const char* reading : bench::kWordReadings) typed.push_back(Lower(HintLetters(MakeHint(Sjis(reading), kPractice1)).View()));
    const KeyStroke space{VK_SPACE, ' '};
    const KeyStroke escape{VK_ESCAPE, 0x1B};
    auto compose = [&](const std::string& letters) {
        for (const char c : letters) im.ProcessKey(&edit, KeyStroke{0, c});
    };
    compose("hajimete");
    im.ProcessKey(&edit, space);
    im.Cancel();

    size_t next = 0;
    for (auto _ : state) {
        compose(typed[next]);
        next = (next + 1) % typed.size();
        const auto start = Clock::now();
        im.ProcessKey(&edit, space);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (!im.IsConverting()) state.SkipWithError("Space converted nothing");
        im.ProcessKey(&edit, escape);
        im.ProcessKey(&edit, escape);
    }
    im.EditDetached(&edit);
}
BENCHMARK(BM_SpaceConvertsAReading)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) {
    return kotopen::bench::RunBenchmarks(argc, argv);
}
