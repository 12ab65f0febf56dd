// SPDX-License-Identifier: GPL-3.0-or-later
// The rows below the problem sets ("先生の問題(T)", "にがてキー(N)") and the word-list dialog
// under a Wayland compositor, as the choice dialogs before them: each dialog lies whole
// in the compositor's own screenshot, takes its keys, and leads where it should (T to the
// list dialog, Esc back, N to the weak-key lesson). tests/screen/candidate_list_wayland.sh
// runs this under a headless weston; on any other platform it is skipped.
#include <QGuiApplication>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "app/lesson_app.h"
#include "platform/core/encoding.h"
#include "tests/program_on_qt/compositor_screenshot.h"
#include "tests/program_on_qt/lesson_on_qt.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// The test program's own folder: generate-history is built beside it.
std::string OwnFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string self(path, static_cast<size_t>(n));
    return self.substr(0, self.rfind('/'));
}

class PupilDialogsOnWayland : public testing::Test {
protected:
    void SetUp() override {
        if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
            GTEST_SKIP() << "needs a Wayland compositor (tests/screen/candidate_list_wayland.sh)";
        // Two of the teacher's lists on this machine, and weak keys on a pupil's history.
        m_words = Env("XDG_DATA_HOME") + "/kotopen/words";
        m_conf = Env("XDG_CONFIG_DIRS") + "/kotopen/kotopen.conf";
        m_history = Env("XDG_DATA_HOME") + "/kotopen/history";
        for (const std::string& folder : {Env("XDG_DATA_HOME"), Env("XDG_DATA_HOME") + "/kotopen", m_words, m_history,
                                          Env("XDG_CONFIG_DIRS") + "/kotopen"})
            mkdir(folder.c_str(), 0755);
        std::ofstream(m_words + "/animals.txt") << "# タイトル: どうぶつ\nいぬ\nねこ\n";
        std::ofstream(m_words + "/unit3.txt") << "# タイトル：3年の ことば\n学校\tがっこう\nさくら\n";
        std::ofstream(m_conf) << "weak-keys = yes\n";
        const std::string generate = OwnFolder() + "/generate-history " + m_history + " 1 300 1 5 >/dev/null";
        ASSERT_EQ(std::system(generate.c_str()), 0) << generate;
    }
    void TearDown() override {
        // The other tests of the run see the program without them.
        if (m_conf.empty()) return;
        std::remove(m_conf.c_str());
        std::remove((m_words + "/animals.txt").c_str());
        std::remove((m_words + "/unit3.txt").c_str());
        std::system(("rm -rf '" + m_history + "'").c_str());
    }

    std::string m_words, m_conf, m_history;
};

QWidget* WidgetOfWindow(HWND window) { return QtBackend::WidgetOf(window); }

// Whether the dialog lies whole in the compositor's screenshot, once it has been drawn;
// the screenshot is kept in $KOTOPEN_SCREENSHOTS as `name` when that is set.
bool ShownWhole(HWND dialog, const char* name) {
    QWidget* widget = WidgetOfWindow(dialog);
    if (widget == nullptr) return false;
    for (int look = 0; look < 25; ++look) {
        QTest::qWait(200);
        const QImage screen = test::CompositorScreenshot();
        if (screen.isNull() || !test::Find(screen, test::PictureOf(*widget))) continue;
        if (const QByteArray folder = qgetenv("KOTOPEN_SCREENSHOTS"); !folder.isEmpty())
            screen.save(QDir(QString::fromLocal8Bit(folder)).filePath(QString::fromUtf8(name)));
        return true;
    }
    return false;
}

std::string TextOf(HWND dialog, int id) {
    const WindowState* control = dialog->Child(id);
    return control != nullptr && control->visible ? ToUtf8(control->text) : std::string("(hidden)");
}

TEST_F(PupilDialogsOnWayland, TheRowsAndTheWordListDialogShowWholeAndTakeTheirKeys) {
    CLessonApp app;
    std::vector<std::string> steps;  // what the driver saw, in order
    int problemSets = 0;
    bool weakKeyLesson = false;
    bool looking = false;  // the driver's timer fires again while a look waits for the compositor
    const auto whole = [&](HWND dialog, const char* name) {
        looking = true;
        const bool shown = ShownWhole(dialog, name);
        looking = false;
        return shown ? " whole" : " not whole";
    };
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        HWND active = ActiveWindow();
        if (looking || active == nullptr || active->ending) return;
        auto* lesson = dynamic_cast<CLessonDlg*>(app.m_pMainWnd);
        switch (active->templateId) {
            case IDD_DIFFICULTY:
                if (!steps.empty()) return;
                steps.push_back("difficulty");
                test::Press(active, Qt::Key_Y);
                return;
            case IDD_MODE:
                if (steps.back() != "difficulty") return;
                steps.push_back("mode");
                // The problem sets show the N row once the pupil's history is read.
                if (lesson != nullptr) lesson->m_weakKeyRead.WaitFor(std::chrono::seconds(5));
                test::Press(active, Qt::Key_F);
                return;
            case IDD_PROBLEM_SET_ROWS2_IN_K: {
                if (steps.back() != "mode" && steps.back() != "back") return;
                const bool first = problemSets++ == 0;
                steps.push_back(std::string("sets ") + TextOf(active, IDC_SET_ROW0) + " " + TextOf(active, IDC_SET_ROW0 + 1) +
                                whole(active, first ? "wayland-problem-sets.png" : "wayland-problem-sets-again.png"));
                test::Press(active, first ? Qt::Key_T : Qt::Key_N);
                return;
            }
            case IDD_WORD_LIST:
                if (steps.back().rfind("sets", 0) != 0) return;
                steps.push_back("lists " + TextOf(active, IDC_LIST_ROW0) + " " + TextOf(active, IDC_LIST_ROW0 + 1) +
                                whole(active, "wayland-word-lists.png"));
                test::Press(active, Qt::Key_Escape);
                steps.push_back("back");
                return;
            case IDD_LESSON:
                driver.stop();
                weakKeyLesson = lesson != nullptr && lesson->WeakKeyLessonChosen();
                PressButton(active->Child(IDCANCEL));
                return;
            default:
                // Any other dialog is not where these keys lead: step back out of the program.
                steps.push_back("template " + std::to_string(active->templateId));
                driver.stop();
                test::Press(active, Qt::Key_Escape);
                return;
        }
    });
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        ADD_FAILURE() << "the dialogs did not run through";
        if (ActiveWindow() != nullptr) test::Press(ActiveWindow(), Qt::Key_Escape);
    });
    driver.start(0);
    watchdog.start(60000);
    app.Run();
    const std::vector<std::string> expected = {
        "difficulty",
        "mode",
        "sets 先生の問題(T) にがてキー(N) whole",
        "lists どうぶつ(1) 3年の ことば(2) whole",
        "back",
        "sets 先生の問題(T) にがてキー(N) whole",
    };
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(weakKeyLesson) << "N did not start the weak-key lesson";
}

}  // namespace
}  // namespace kotopen
