// SPDX-License-Identifier: GPL-3.0-or-later
// What one accepted key of practice 1 costs on the real backend: from the key event at
// the answer box (through the input filter, the letter check, the box's own typing, the
// kana echo and the judging) to the lesson window painted again with the keyboard
// guide on the next key. Qt runs on the offscreen platform, which paints into memory.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <memory>
#include <vector>

#include "app/lesson_app.h"
#include "engine/hint.h"
#include "platform/core/dispatch.h"
#include "platform/core/framework.h"
#include "platform/ime/builtin_input_method.h"
#include "platform/qt/artwork.h"
#include "platform/qt/backend.h"
#include "res/guide_pictures.h"
#include "res/program_resources.h"
#include "res/qt/program_artwork.h"
#include "bench/support/bench_main.h"
#include "tests/support/temp_home.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kSecondsTimer = 1;  // the timed lesson's clock, stopped so that it cannot fire inside a key
constexpr UINT kPauseTimer = 3;    // the pause after a right answer
constexpr int kLastQuestion = 9;   // a timed lesson ends after it; the benchmark goes round instead

// The pupil's key for a capital hint letter, as the keyboard sends it: the letter key, in lower case.
QKeyEvent KeyEventFor(QEvent::Type type, char letter) {
    const auto key = static_cast<Qt::Key>(Qt::Key_A + (letter - 'A'));
    return QKeyEvent(type, key, Qt::NoModifier, QString(QChar(letter - 'A' + 'a')));
}

// Whether the lesson window's last paint drew the keyboard with the next key marked.
bool GuidePaintedFor(const CLessonDlg& d) {
    const HWND window = d.GetSafeHwnd();
    if (window->invalid) return false;
    const int expected = KeyboardPictureFor(static_cast<unsigned char>(d.m_chNextKey));
    for (const DrawRecord& record : window->paintOps)
        if (const auto* bitmap = std::get_if<DrawBitmap>(&record.op); bitmap != nullptr && bitmap->bitmap == expected)
            return true;
    return false;
}

// Runs what the key left in the queue, which paints the window it invalidated; should
// the platform hold the paint back, it is forced.
void PaintPending(const CLessonDlg& d, QWidget* window) {
    QCoreApplication::processEvents();
    if (d.GetSafeHwnd()->invalid) window->repaint();
}

// After the right answer: the pause is cut short and the next question put up, the
// tenth followed by the first again, and the window painted for it.
void NextQuestionAtOnce(CLessonDlg& d, QWidget* window) {
    d.KillTimer(kPauseTimer);
    d.EnableWindow(TRUE);
    if (d.m_nQuestion == kLastQuestion) d.m_nQuestion = -1;
    d.NextQuestion();
    PaintPending(d, window);
}

void TimeAcceptedKeys(benchmark::State& state, CLessonDlg& d) {
    QWidget* window = QtBackend::WidgetOf(d.GetSafeHwnd());
    QWidget* answer = QtBackend::WidgetOf(d.m_editAnswer.GetSafeHwnd());
    if (window == nullptr || answer == nullptr || d.m_nMode != kPractice1 || !d.m_bRunning) {
        state.SkipWithError("practice 1 did not start");
        return;
    }
    d.KillTimer(kSecondsTimer);
    PaintPending(d, window);

    int notAccepted = 0;
    int notPainted = 0;
    for (auto _ : state) {
        const CString letters = HintLetters(d.m_strHint);
        const int typed = d.m_nTypedLetters;
        QKeyEvent press = KeyEventFor(QEvent::KeyPress, letters[typed]);

        const auto start = Clock::now();
        QCoreApplication::sendEvent(answer, &press);
        PaintPending(d, window);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());

        QKeyEvent release = KeyEventFor(QEvent::KeyRelease, letters[typed]);
        QCoreApplication::sendEvent(answer, &release);
        if (d.m_nTypedLetters != typed + 1) ++notAccepted;
        if (!GuidePaintedFor(d)) ++notPainted;
        if (d.m_nTypedLetters == letters.GetLength()) NextQuestionAtOnce(d, window);
    }
    if (notAccepted > 0) state.SkipWithError("a key of the hint was not accepted");
    if (notPainted > 0) state.SkipWithError("the window was not painted for the next key");
}

// Runs the real program on the Qt backend: easy, practice 1, あいうえお, then Start, each
// as a key delivered to the window that has the focus; then the keys are timed inside
// the lesson window's loop, and the window is closed.
void BM_Practice1KeyToPaintedGuide(benchmark::State& state) {
    QtBackend backend;
    backend.SetSilent(true);
    Framework framework(backend, ProgramResources(), std::make_unique<BuiltinInputMethod>());
    SetArtwork(&ProgramArtwork());

    const std::vector<UINT> keys = {'Y', 'F', 'A', 'S'};
    size_t next = 0;
    QTimer driver;
    driver.setInterval(0);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HWND active = ActiveWindow();
        if (active == nullptr) return;
        if (next < keys.size()) {
            PressKey(active->focus != nullptr ? active->focus : active, {keys[next++], 0});
            return;
        }
        driver.stop();
        auto* lesson = dynamic_cast<CLessonDlg*>(AfxGetApp()->m_pMainWnd);
        if (lesson == nullptr) {
            state.SkipWithError("no lesson window");
            return;
        }
        TimeAcceptedKeys(state, *lesson);
        lesson->EndDialog(IDCANCEL);
    });
    driver.start();
    CLessonApp app;
    app.Run();

    SetArtwork(nullptr);
}
BENCHMARK(BM_Practice1KeyToPaintedGuide)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The offscreen platform says so at every dialog it is asked to raise; nothing else is dropped.
QtMessageHandler g_qtMessages = nullptr;
void QuietRaise(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.contains(QStringLiteral("does not support raise()"))) return;
    g_qtMessages(type, context, message);
}

}  // namespace
}  // namespace kotopen

int main(int argc, char** argv) {
    kotopen::bench::UsePrivateFolders();  // before Qt looks at XDG_RUNTIME_DIR
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kotopen::g_qtMessages = qInstallMessageHandler(kotopen::QuietRaise);
    int qtArgc = 1;
    QApplication qt(qtArgc, argv);
    return kotopen::bench::RunBenchmarks(argc, argv);
}
