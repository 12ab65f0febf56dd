// SPDX-License-Identifier: GPL-3.0-or-later
// The teacher's word lists in the pupils' program: which lists this pupil is offered, the
// row and the dialog that choose one, the lesson's draw without repeats, and the lists'
// own best five.

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "lesson/question_draw.h"
#include "lesson/word_list_dlg.h"
#include "platform/core/app.h"
#include "platform/core/encoding.h"
#include "records/tables/best_five_reading.h"
#include "records/tables/profile_sections.h"
#include "window/lesson_dlg.h"

namespace kotopen {
namespace {

// A title as the rows, the lesson line and the ranking dialog show it: at most the
// width of the bank's longest set label, cut with "…" when longer.
constexpr int kTitleCells = 20;

CString ListTitle(const WordList& list) {
    std::optional<CString> title = TryFromUtf8(list.title);
    if (!title || title->IsEmpty()) title = CString(list.id.c_str());
    if (QuestionCells(*title) <= kTitleCells) return *title;
    const CString ellipsis = Sjis("…");
    const std::string_view bytes = title->View();
    size_t end = 0;
    int cells = 0;
    while (end < bytes.size()) {
        const size_t step = IsLeadByte(static_cast<unsigned char>(bytes[end])) && end + 1 < bytes.size() ? 2 : 1;
        if (cells + static_cast<int>(step) > kTitleCells - QuestionCells(ellipsis)) break;
        cells += static_cast<int>(step);
        end += step;
    }
    return CString::FromBytes(std::string(bytes.substr(0, end))) + ellipsis;
}

}  // namespace

void CLessonDlg::TakeWordLists() {
    std::string complaint;
    WordFolder folder = m_wordsLoad.Take(&complaint);
    if (!complaint.empty()) std::fprintf(stderr, "kotopen: %s\n", complaint.c_str());
    // Said once: every file and line kept out, whoever is offered what.
    const std::string report = WordFolderReport(folder);
    if (!report.empty()) std::fputs(report.c_str(), stderr);
    m_wordListsRead = std::move(folder.lists);
}

void CLessonDlg::OfferWordLists() {
    std::vector<std::string> unknown;
    m_wordLists = OfferedWordLists(m_wordListsRead, m_settings.List("words"), &unknown);
    if (!m_wordListsRead.empty()) {
        for (const std::string& id : unknown)
            std::fprintf(stderr, "kotopen: words = %s: そういう名前の先生の問題はありません\n", id.c_str());
    }
    m_nWordList = -1;
    m_wordRecords.assign(m_wordLists.size(), WordListRecords{});
    if (m_wordLists.empty()) return;
    // Each kanji word is then the first candidate of its reading, as the bank's are.
    std::vector<WordReading> words;
    for (const WordList& list : m_wordLists)
        for (const WordQuestion& q : list.questions)
            if (!q.allKana) words.push_back({q.question, q.reading});
    if (InputMethod* im = TheInputMethod(); im != nullptr && !words.empty()) im->AddWords(words);
    LoadWordListBestFive();
}

bool CLessonDlg::OffersSource(LessonSource source, int mode) {
    const Lesson* lesson = FindSourceLesson(source, mode);
    if (lesson == nullptr || !m_lessonsOffered.OffersLesson(lesson->number)) return false;
    switch (source) {
        case LessonSource::WordList:
            return !m_wordLists.empty();
        case LessonSource::WeakKeys:
            return OffersWeakKeys();
        case LessonSource::Bank:
            break;
    }
    return false;
}

std::vector<ProblemSetRow> CLessonDlg::ProblemSetRowsOffered(int mode) {
    std::vector<ProblemSetRow> rows;
    for (const ProblemSetRow& row : ProblemSetRows())
        if (OffersSource(row.source, mode)) rows.push_back(row);
    return rows;
}

bool CLessonDlg::TakeSourceChoice(const ProblemSetRow& row) {
    if (row.source == LessonSource::WeakKeys) {
        ChooseWeakKeyLesson();
        return true;
    }
    if (row.source != LessonSource::WordList) return true;
    if (m_wordLists.size() == 1) {
        m_nWordList = 0;
        return true;
    }
    std::vector<CString> titles;
    for (const WordList& list : m_wordLists) titles.push_back(ListTitle(list));
    CWordListDlg listDlg(std::move(titles), this);
    listDlg.m_nChosen = std::max(0, m_nWordList);
    if (listDlg.DoModal() != IDOK || listDlg.m_nChosen < 0) return false;
    m_nWordList = listDlg.m_nChosen;
    return true;
}

CString CLessonDlg::ProblemSetLine() const {
    if (WordLesson()) return ListTitle(ChosenWordList());
    return Sjis(SetLabelOf(ChosenLesson()));
}

void CLessonDlg::DrawWord() {
    // Every question once in a shuffled order; then a new shuffle that does not begin with
    // the question just shown, so a long list never repeats within a round.
    const int count = static_cast<int>(ChosenWordList().questions.size());
    if (m_nWordNext >= m_wordOrder.size() || static_cast<int>(m_wordOrder.size()) != count) {
        const int last = m_wordOrder.empty() ? -1 : m_nWordQuestion;
        m_wordOrder.resize(static_cast<size_t>(count));
        std::iota(m_wordOrder.begin(), m_wordOrder.end(), 0);
        for (int i = count - 1; i > 0; --i) std::swap(m_wordOrder[static_cast<size_t>(i)], m_wordOrder[static_cast<size_t>(NextRawDraw() % (i + 1))]);
        if (count > 1 && m_wordOrder.front() == last) std::swap(m_wordOrder.front(), m_wordOrder.back());
        m_nWordNext = 0;
    }
    m_nWordQuestion = m_wordOrder[m_nWordNext++];
}

const CString& CLessonDlg::TypedQuestion() const {
    return WordLesson() && m_nMode == kPractice1 ? CurrentWord().reading : m_strQuestion;
}

const CString& CLessonDlg::HintSource() const { return WordLesson() ? CurrentWord().reading : m_strQuestion; }

void CLessonDlg::LoadWordListBestFive() {
    CWinApp& app = *AfxGetApp();
    for (size_t i = 0; i < m_wordLists.size(); ++i) {
        const bool allTaken =
            ReadBestFive([&app](const CString& section, const CString& key) { return app.GetProfileString(section, key, CString()); },
                         m_wordRecords[i].store.Tables(), WordListRecordSections(m_wordLists[i].id));
        if (!allTaken) app.KeepProfileAsideAtNextSave();
    }
}

}  // namespace kotopen
