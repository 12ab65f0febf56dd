// Copies of the program saving one profile (several machines over one network home
// folder): each save puts that copy's records into the file as it is then, so no
// copy's records are lost, whether the copies save in turn or at once.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/backend.h"
#include "platform/core/encoding.h"
#include "platform/headless/headless_backend.h"
#include "res/program_resources.h"
#include "tests/records/records_driving.h"
#include "tests/records/records_file.h"
#include "window/lesson_dlg.h"

namespace kotopen::test {
namespace {

struct Copy {
    pid_t pid;
    int go;  // a byte written here starts its saves
};

// A copy that reads the records at once, then, when told, makes `count` records of the
// real test of lesson 0 (values first, first + 2, ...), saving each with its name.
Copy StartCopy(int first, int count, const std::string& who) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) std::abort();
    const pid_t pid = fork();
    if (pid == 0) {
        HeadlessBackend backend;
        SetBackend(&backend);
        SetResources(&ProgramResources());
        CWinApp app;
        CLessonDlg d;
        d.LoadBestFive();
        (void)!write(ready[1], "r", 1);
        char c = 0;
        (void)!read(go[0], &c, 1);
        for (int i = 0; i < count; ++i) {
            const int place = d.InsertRecord(0, LessonKind::Points, first + 2 * i);
            if (place >= 0) d.m_strBestName[0][place] = Sjis(who + std::to_string(i));
            d.SaveBestFive();
        }
        _exit(0);
    }
    char c = 0;
    (void)!read(ready[0], &c, 1);
    close(ready[0]);
    close(ready[1]);
    close(go[0]);
    return {pid, go[1]};
}

void Go(const Copy& copy) {
    (void)!write(copy.go, "g", 1);
    close(copy.go);
}

void Wait(const Copy& copy) {
    int status = 0;
    waitpid(copy.pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

class ConcurrentSave : public RecordsTest {
protected:
    // Lesson 0's best five as the file holds them.
    Records Saved() {
        HeadlessBackend backend;
        SetBackend(&backend);
        SetResources(&ProgramResources());
        Records r;
        {
            CWinApp app;
            CLessonDlg d;
            d.LoadBestFive();
            r = RecordsOf(d);
        }
        SetBackend(nullptr);
        return r;
    }
};

TEST_F(ConcurrentSave, NoCopysRecordsAreLostSavingInTurnOrAtOnce) {
    constexpr int kSaves = 30;
    // Copy a holds the even values 2..60, copy b the odd ones 3..61: the best five of
    // both are 61 b29, 60 a29, 59 b28, 58 a28, 57 b27.
    Records expected = EmptyRecords();
    for (int place = 0; place < 5; ++place) {
        const int value = 61 - place;
        const int i = (value - (value % 2 == 0 ? 2 : 3)) / 2;
// GCC 12 warns, wrongly, that the libstdc++ inlined for a literal + std::string may copy
// overlapping bytes (-Wrestrict, GCC bug 105329); the sum is an ordinary one.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
        expected.Set(0, place, (value % 2 == 0 ? "a" : "b") + std::to_string(i), value);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    }
    for (const bool atOnce : {false, true}) {
        SetUp();
        Copy a = StartCopy(2, kSaves, "a");
        Copy b = StartCopy(3, kSaves, "b");  // both have read the records before either saves
        Go(a);
        if (!atOnce) Wait(a);
        Go(b);
        if (atOnce) Wait(a);
        Wait(b);
        const Records saved = Saved();
        EXPECT_EQ(saved.values[0], expected.values[0]) << (atOnce ? "at once" : "in turn") << "\n" << Describe(saved);
        EXPECT_EQ(saved.names[0], expected.names[0]) << (atOnce ? "at once" : "in turn") << "\n" << Describe(saved);
    }
}

}  // namespace
}  // namespace kotopen::test
