// SPDX-License-Identifier: GPL-3.0-or-later
// The weak-key lesson: practice 1 on the words that hold the keys this pupil misses most.
// Offered below the problem sets once the history is read and holds enough practice;
// its words come from the weak-key draw, its line names the keys until the first
// question, and its score dialog says how each key went.

#include "lesson/weak_key_lesson.h"

#include <ctime>
#include <thread>

#include "history/history_location.h"
#include "catalogue/question_bank.h"
#include "lesson/question_draw.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"
#include "window/lesson_dlg.h"

namespace kotopen {

void WeakKeyRead::Start(const std::string& schoolFolder, const weak::Typist& typist) {
    m_shared = std::make_shared<Shared>();
    // Left to finish on its own should the program end first (a hanging network folder).
    std::thread([shared = m_shared, schoolFolder, typist] {
        WeakKeyMaterial material;
        material.history = weak::ReadPracticeHistory(weak::PracticeFiles(schoolFolder, typist.login), typist);
        std::lock_guard lock(shared->mutex);
        shared->result = std::move(material);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
}

std::optional<WeakKeyMaterial> WeakKeyRead::TryTake() {
    if (!m_shared) return std::nullopt;
    std::lock_guard lock(m_shared->mutex);
    if (!m_shared->result) return std::nullopt;
    std::optional<WeakKeyMaterial> taken = std::move(m_shared->result);
    m_shared->result.reset();
    return taken;
}

void WeakKeyRead::WaitFor(std::chrono::milliseconds limit) {
    if (!m_shared) return;
    std::unique_lock lock(m_shared->mutex);
    m_shared->done.wait_for(lock, limit, [&] { return m_shared->finished; });
}

void CLessonDlg::StartWeakKeyRead() {
    if (!m_settings.YesNo("weak-keys")) return;
    m_weakKeyRead.Start(m_school.schoolFolder, {LoginName(), m_pupil});
}

const std::vector<weak::KeyTally>& CLessonDlg::WeakKeysNow() {
    if (!m_weakMaterial && m_weakKeyRead.Started()) {
        m_weakMaterial = m_weakKeyRead.TryTake();
        if (m_weakMaterial) m_weakKeysKnown = weak::ChooseWeakKeys(m_weakMaterial->history);
    }
    return m_weakKeysKnown;
}

bool CLessonDlg::OffersWeakKeys() {
    return m_settings.YesNo("weak-keys") && m_nMode == kPractice1 && !WeakKeysNow().empty();
}

void CLessonDlg::ChooseWeakKeyLesson() {
    m_weakKeys = WeakKeysNow();
    m_nProblemSet = WeakKeyLesson().problemSet;
    m_nBlock = WeakKeyLesson().block;
}

void CLessonDlg::RenewWeakKeyLesson() {
    // The same lesson again: its keys as the history has them now, this lesson counted.
    if (!WeakKeysNow().empty()) m_weakKeys = WeakKeysNow();
    GetDlgItem(IDC_LESSON_LINE)->SetWindowText(WeakKeyLine());
}

CString CLessonDlg::WeakKeyLine() const {
    std::string line = "にがてキー:";
    for (const weak::KeyTally& k : m_weakKeys) line.append(" ").append(weak::KeyName(k.key));
    return Sjis(line);
}

void CLessonDlg::StartWeakKeyWords() {
    std::vector<weak::WeakWord> words;
    // The bank's practice-1 words of the chosen difficulty, then the teacher's.
    const int first = m_nDifficulty == kEasy ? 40 : 120;
    for (int slot = first; slot < first + 40; ++slot) words.push_back({m_strQuestions[slot], m_strQuestions[slot]});
    // The teacher's lists this pupil is offered: their hiragana questions, which practice 1
    // types as they stand.
    for (const WordList& list : m_wordLists)
        for (const WordQuestion& q : list.questions)
            if (q.question == q.reading) words.push_back({q.question, q.reading});
    std::string keys;
    for (const weak::KeyTally& k : m_weakKeys) keys += k.key;
    unsigned seed = static_cast<unsigned>(std::time(nullptr));
    DrawSeedOverridden(&seed);
    m_weakWords = std::make_unique<weak::WeakWordDraw>(std::move(words), keys, seed);
    // The line named the keys until now; the lesson's own line from the first question on.
    GetDlgItem(IDC_LESSON_LINE)->SetWindowText(Sjis("（") + m_strModeLabels[m_nMode] + Sjis("）（") +
                                               Sjis(SetLabelOf(WeakKeyLesson())) + Sjis("）"));
}

std::vector<CString> CLessonDlg::WeakKeyScoreLines() const {
    std::vector<CString> lines;
    const auto& now = m_tally.Keys();
    for (const weak::KeyTally& k : m_weakKeys) {
        std::string line = weak::KeyName(k.key);
        line.append(" ").append(std::to_string(weak::MissPercent(k.missed, k.expected))).append("% → ");
        const auto typed = now.find(k.key);
        if (typed != now.end() && typed->second.expected > 0)
            line.append(std::to_string(weak::MissPercent(typed->second.missed, typed->second.expected))).append("%");
        else
            line.append("－");  // not asked this lesson
        lines.push_back(Sjis(line));
    }
    return lines;
}

void CLessonDlg::AddToWeakKeyHistory(std::int64_t endedUtc) {
    if (m_nMode != kPractice1) return;
    WeakKeysNow();  // the read, should it have ended meanwhile
    if (!m_weakMaterial) return;
    // Lessons of this run come after everything read, in the order they ended.
    weak::PracticeLesson lesson{endedUtc, (std::int64_t{1} << 62) + m_nWeakRunLessons++, {}};
    std::int64_t expected = 0;
    for (const auto& [key, count] : m_tally.Keys()) {
        lesson.keys.push_back({key, count.expected, count.missed});
        expected += count.expected;
    }
    weak::PracticeHistory& h = m_weakMaterial->history;
    const std::int64_t expectedAll = h.expectedAll + expected;
    std::vector<weak::PracticeLesson> recent = std::move(h.recent);
    recent.push_back(std::move(lesson));
    h = weak::HistoryOf(std::move(recent));
    h.expectedAll = expectedAll;
    m_weakKeysKnown = weak::ChooseWeakKeys(h);
}

}  // namespace kotopen
