// SPDX-License-Identifier: GPL-3.0-or-later
// Records outlive the program: a kill right after the ranking dialog closed keeps the
// record, and SIGTERM, SIGINT or SIGHUP save every record, with the name being typed,
// and end the program with status 0. Each run is a child process of its own.

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "platform/core/session_end.h"
#include "records/session_save.h"
#include "tests/records/held_profile_lock.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

// Each test with a history of its own, too.
class RecordSurvival : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        setenv("XDG_DATA_HOME", (m_config + "/data").c_str(), 1);
    }

    static std::vector<LessonRow> HistoryLessons() {
        HistoryReader reader;
        std::string why;
        EXPECT_TRUE(reader.Load({HistoryPath()}, &why)) << why;
        return reader.Lessons();
    }
};

// Runs the program in a child through the steps that `steps` makes; the wait status.
int RunInChild(const std::function<std::vector<Step>(HeadlessProgram&)>& steps, bool watchSessionEnd) {
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (watchSessionEnd) InstallSessionEnd(&SaveRecordsAtSessionEnd);
        {
            HeadlessProgram p;
            p.Run(steps(p));
        }
        _exit(99);  // the steps were meant to end the process before this
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

TEST_F(RecordSurvival, RecordMadeIsKeptWhenTheProgramIsKilledRightAfterTheRankingDialog) {
    const int status = RunInChild(
        [](HeadlessProgram& p) {
            std::vector<Step> steps = ChooseLesson("YHA");
            steps.push_back(FinishWith(p, 20, [] { raise(SIGKILL); }));
            Append(steps, CloseScore());
            Append(steps, {LatinInput(p), "type taro", "key Enter"});
            return steps;
        },
        false);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    EXPECT_TRUE(SavedLine("や,テ,あい", "name1=taro"));
    EXPECT_TRUE(SavedLine("や,テ,あい", "1番=20"));
}

// A kill while the records are being saved at a lesson's end (here while the save waits
// for another copy's lock, the moment it opens the lock file) leaves the lesson in the
// history: the history is written first.
TEST_F(RecordSurvival, LessonIsInTheHistoryBeforeTheRecordsAreSaved) {
    HeldProfileLock other(ProfilePath());
    const int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (m_config + "/kotopen").c_str(), IN_OPEN), 0);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        {
            HeadlessProgram p;
            std::vector<Step> steps = ChooseLesson("YHA");
            steps.push_back(FinishWith(p, 20));
            p.Run(steps);
        }
        _exit(99);
    }
    bool killed = false;
    alignas(inotify_event) char events[4096];
    for (pollfd ready{watch, POLLIN, 0}; !killed && poll(&ready, 1, 30'000) == 1;) {
        const ssize_t n = read(watch, events, sizeof events);
        for (ssize_t at = 0; at < n && !killed;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && std::string(e->name) == "Kotopen.INI.lock") killed = kill(pid, SIGKILL) == 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
        }
    }
    close(watch);
    int status = 0;
    if (!killed) kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    ASSERT_TRUE(killed) << "the save never began";
    EXPECT_FALSE(SavedLine("や,テ,あい", "1番=20")) << "killed before the save";
    const std::vector<LessonRow> lessons = HistoryLessons();
    ASSERT_EQ(lessons.size(), 1u);
    EXPECT_EQ(lessons[0].result, 20);
    EXPECT_EQ(lessons[0].place, 1);
}

// A signal comes; the backend sees the pipe readable and ends the session.
Step SignalAndWatch(int signal) {
    return [signal] {
        raise(signal);
        char byte = 0;
        if (!SessionEndRequested() || read(SessionEndFd(), &byte, 1) != 1) _exit(4);
        PollSessionEnd();
        _exit(5);  // PollSessionEnd should not have returned
    };
}

TEST_F(RecordSurvival, EndSignalSavesTheRecordsWithTheNameBeingTypedAndEndsWithStatusZero) {
    struct Case {
        int signal;
        const char* during;
        bool latin;        // the name typed in Latin letters, else composed in kana
        const char* name;  // what the file holds for the new record
    };
    const Case cases[] = {
        {SIGTERM, "ranking", true, "han"},
        {SIGINT, "ranking", true, "han"},
        {SIGHUP, "ranking", true, "han"},
        {SIGTERM, "ranking", false, "はな"},  // the composition is completed first
        {SIGTERM, "score", true, ""},       // the record, still without a name
    };
    for (const Case& c : cases) {
        SetUp();
        const int status = RunInChild(
            [&c](HeadlessProgram& p) {
                std::vector<Step> steps = ChooseLesson("YHA");
                steps.push_back(FinishWith(p, 20));
                if (std::string(c.during) == "ranking") {
                    Append(steps, CloseScore());
                    if (c.latin) steps.push_back(LatinInput(p));
                    steps.push_back(c.latin ? "type han" : "type hana");
                }
                steps.push_back(SignalAndWatch(c.signal));
                return steps;
            },
            true);
        const std::string what = std::string(strsignal(c.signal)) + " in the " + c.during + " dialog";
        ASSERT_TRUE(WIFEXITED(status)) << what << ": " << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << what;
        EXPECT_TRUE(SavedLine("や,テ,あい", std::string("name1=") + c.name)) << what << "\n"
                                                                           << ToUtf8(CString::FromBytes(ReadProfile()));
        EXPECT_TRUE(SavedLine("や,テ,あい", "1番=20")) << what;
        const std::vector<LessonRow> lessons = HistoryLessons();
        ASSERT_EQ(lessons.size(), 1u) << what;
        EXPECT_EQ(lessons[0].name, c.name) << what << ": the history has the name the records have";
    }
}

TEST_F(RecordSurvival, EndSignalBeforeAnyLessonWritesTheEmptyRecords) {
    const int status = RunInChild([](HeadlessProgram&) { return std::vector<Step>{SignalAndWatch(SIGTERM)}; }, true);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(SavedLine("む,れ2,漢字", "5番=0"));
    EXPECT_TRUE(SavedLine("む,れ2,がぎ", "5番=999"));
}

}  // namespace
}  // namespace kotopen::test
