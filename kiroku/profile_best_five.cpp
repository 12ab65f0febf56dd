#include "kiroku/profile_best_five.h"

#include "catalogue/lesson_catalogue.h"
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
        const Lesson& lesson = *LessonNumbered(section.lesson);
        b.difficulty = DifficultyLabelText()[static_cast<size_t>(lesson.difficulty)];
        b.mode = ModeLabelText()[static_cast<size_t>(lesson.mode)];
        b.problemSet = ProblemSetLabelText()[static_cast<size_t>(lesson.setLabel)];
        b.unit = ResultKindOf(lesson.kind).unit;
        for (int k = 0; k < 5; ++k) {
            b.value[k] = dlg.m_nBestValue[section.lesson][k];
            b.name[k] = ToUtf8(dlg.m_strBestName[section.lesson][k]);
        }
        all.push_back(std::move(b));
    }
    return all;
}

}  // namespace kotopen::kiroku
