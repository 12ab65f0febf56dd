// SPDX-License-Identifier: GPL-3.0-or-later
#include "lesson/question_draw.h"

#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

// A linear congruential generator taking bits 16 to 30 of its state: every raw value
// 0 to 32767 is equally likely, so a rejected draw costs little.
unsigned g_state = 1;
bool g_overridden = false;
unsigned g_override = 0;

}  // namespace

int g_nDrawHistory[40] = {};

void SeedQuestionDraws(unsigned seed) { g_state = seed; }

int NextRawDraw() {
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void OverrideDrawSeed(unsigned seed) {
    g_overridden = true;
    g_override = seed;
}

bool DrawSeedOverridden(unsigned* seed) {
    if (g_overridden && seed != nullptr) *seed = g_override;
    return g_overridden;
}

void CLessonDlg::DrawQuestion() {
    if (WordLesson()) {
        DrawWord();
        return;
    }
    if (WeakKeyLessonChosen() && m_weakWords && !m_weakWords->Empty()) {
        m_nQuestion = m_weakWords->Next();
        return;
    }
    const int bound = m_nBlock < 3 ? 19 : 39;
    for (;;) {
        const int value = NextRawDraw();
        if (value > bound) continue;
        bool drawn = false;
        for (int i = 0; i < m_nDrawCount; ++i) drawn = drawn || g_nDrawHistory[i] == value;
        if (drawn) continue;
        m_nQuestion = value;
        g_nDrawHistory[m_nDrawCount] = value;
        ++m_nDrawCount;
        if (m_nDrawCount > bound) m_nDrawCount = 0;
        return;
    }
}

}  // namespace kotopen
