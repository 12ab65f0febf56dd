#include "kiroku/profile_best_five.h"

#include "lesson/lesson_catalogue.h"
#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "records/profile_sections.h"
#include "records/result_kinds.h"
#include "res/program_resources.h"
#include "window/lesson_dlg.h"

namespace kotopen::kiroku {

std::vector<BestFive> ReadBestFive() {
    // The program's own reading, with its rules for damaged lines: a lesson window that
    // is never shown loads them from the profile of an application that never runs.
    SetResources(&ProgramResources());
    CWinApp app;
    CLessonDlg dlg;
    dlg.LoadBestFive();
    std::vector<BestFive> all;
    for (const RecordSection& section : RecordSections()) {
        BestFive b;
        b.lesson = section.lesson;
        const int set = section.lesson % 4, mode = section.lesson / 4 % 3, difficulty = section.lesson / 12;
        b.difficulty = DifficultyLabelText()[static_cast<size_t>(difficulty)];
        b.mode = ModeLabelText()[static_cast<size_t>(mode)];
        b.problemSet = ProblemSetLabelText()[static_cast<size_t>(difficulty * 4 + set)];
        b.unit = ResultKindOf(KindOf(mode, BlockFor(difficulty, mode, set))).unit;
        for (int k = 0; k < 5; ++k) {
            b.value[k] = dlg.m_nBestValue[section.lesson][k];
            b.name[k] = ToUtf8(dlg.m_strBestName[section.lesson][k]);
        }
        all.push_back(std::move(b));
    }
    return all;
}

}  // namespace kotopen::kiroku
