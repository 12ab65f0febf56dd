// Records outlive the program: a kill right after the ranking dialog closed keeps the
// record, and SIGTERM, SIGINT or SIGHUP save every record, with the name being typed,
// and end the program with status 0. Each run is a child process of its own.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/session_end.h"
#include "records/session_save.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using RecordSurvival = RecordsTest;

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
