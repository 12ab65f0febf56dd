// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLessonDlg: the program's one main window. It holds every piece of lesson state; each
// subsystem's operations are members of it, defined in the folder of that subsystem.

#include <memory>
#include <optional>
#include <vector>

#include "catalogue/lesson_catalogue.h"
#include "engine/spelling_matcher.h"
#include "goals/ladder.h"
#include "history/history_writer.h"
#include "history/lesson_tally.h"
#include "lesson/lessons_offered.h"
#include "lesson/problem_set_rows.h"
#include "lesson/weak_key_lesson.h"
#include "platform/core/app.h"
#include "platform/core/dialog.h"
#include "platform/core/input_method.h"
#include "records/tables/best_five_tables.h"
#include "records/tables/profile_sections.h"
#include "school/school_setup.h"
#include "window/answer_edit.h"
#include "words/word_folder.h"

namespace kotopen {

// Set by the lesson window's first paint, never cleared: every later paint waits first.
extern BOOL g_bKeyboardPainted;

class CScoreDlg;

class CLessonDlg : public CDialog {
public:
    explicit CLessonDlg(CWnd* pParent = nullptr);
    ~CLessonDlg() override;

    // The window's timers.
    enum Timer : UINT {
        kSecondsTimer = 1,  // a timed lesson's clock
        kMinuteTimer = 2,   // the end of a points lesson
        kPauseTimer = 3,    // the end of the pause after a right answer
        kSaveTimer = 16,    // a save of the records left for later: another copy was saving
    };

    // The lesson's state, in the order of the program's design rather than by subject.
    int m_nProblemSet = 0;
    CString m_strDifficultyLabels[2];
    CString m_strModeLabels[3];
    CString m_strProblemSetLabels[8];
    int m_bRunning = 0;
    int m_nBestValue[kLessonNumbers][5] = {};
    CString m_strBestName[kLessonNumbers][5];
    int m_nDifficulty = 0;
    int m_nMode = 0;
    int m_nBlock = 0;
    int m_nSeconds = 0;
    CStatic m_stcEcho;
    CAnswerEdit m_editAnswer;
    CString m_strQuestion;
    CString m_strHint;
    CString m_strMark;
    CString m_strPoints;
    HIMC m_hIMC = nullptr;
    CWnd m_btnStart;
    int m_nDrawCount = 0;
    char m_chNextKey = 0;
    CString m_strAnswer;
    CFont* m_pTextFont = nullptr;
    CFont* m_pButtonFont = nullptr;
    CFont* m_pMarkFont = nullptr;
    int m_nTypedLetters = 0;
    int m_nPoints = 0;
    int m_nQuestion = 0;
    CString m_strQuestions[200];
    HICON m_hIcon = nullptr;

    // Lesson content (lesson/lesson_selection.cpp, lesson/question_draw.cpp).
    // A lesson of another source than the bank is of its catalogue row's kind.
    LessonKind Kind() const { return WordLesson() ? ChosenLesson().kind : KindOf(m_nMode, m_nBlock); }
    // The catalogue's row of the three choices.
    const Lesson& ChosenLesson() const;
    int LessonNumber() const { return ChosenLesson().number; }
    void DrawQuestion();

    // The school's settings and who is typing (lesson/school_start.cpp, on school/): read off the window's
    // thread from the constructor on, in effect from the first dialog on. Without settings
    // files everything is built in and nothing changes.
    school::SchoolSetupLoad m_schoolLoad;
    school::SchoolSetup m_school;
    school::Settings m_settings;
    // The pupil chosen in the who-is-typing dialog of a shared login (grade, class,
    // number, name, reading and login as the class list has them); empty when not asked
    // or "なまえを えらばない". Every lesson of the run carries it.
    std::optional<school::Pupil> m_pupil;
    LessonsOffered m_lessonsOffered;  // the `lessons` setting for this pupil
    // What the choice dialogs offer: the setting, with the modes of the rows below the
    // sets that have a lesson to give (lesson/lesson_selection.cpp).
    LessonsOffered OfferedWithRows();
    bool m_bToldNothingOffered = false;
    void TakeSchoolSetup();
    void ApplySettings(const school::Settings& settings);

    // The level test (records/, on goals/): with a school folder and show-level, the speed
    // and the level under the score; the pupil's highest level so far comes from their
    // history file, read at the first level test of the run, then kept here.
    goals::Ladder m_ladder = goals::Ladder::Default();  // the `levels` setting for this pupil
    int m_nHighestLevel = -1;
    bool m_bHighestLevelRead = false;
    bool m_bHistoryUnreadable = false;
    bool ShowsLevel() const;
    std::optional<int> HighestLevelSoFar(const std::string& login);
    void TakeLevel(CScoreDlg& scoreDlg);

    // The teacher's word lists (lesson/word_lessons.cpp, on words/): read off the window's
    // thread beside the settings, narrowed to this pupil's `words` setting. Without a list
    // nothing of the dialogs changes.
    WordFolderLoad m_wordsLoad;
    std::vector<WordList> m_wordListsRead;  // every list of this machine
    std::vector<WordList> m_wordLists;      // those this pupil is offered
    int m_nWordList = -1;                   // the chosen list in m_wordLists; -1: none chosen
    std::vector<int> m_wordOrder;           // the list's questions in this round's shuffle
    size_t m_nWordNext = 0;                 // the next of m_wordOrder to draw
    int m_nWordQuestion = 0;                // the question shown, its index in the list
    struct WordListRecords {
        BestFiveStore store;           // the list's best five, in its lessons' rows
        std::vector<RunRecord> run;    // this run's records of the list
    };
    std::vector<WordListRecords> m_wordRecords;  // by list, as m_wordLists
    void TakeWordLists();
    void OfferWordLists();
    bool WordLesson() const { return m_nWordList >= 0 && ChosenLesson().source == LessonSource::WordList; }
    const WordList& ChosenWordList() const { return m_wordLists[static_cast<size_t>(m_nWordList)]; }
    const WordQuestion& CurrentWord() const {
        return ChosenWordList().questions[static_cast<size_t>(m_nWordQuestion)];
    }
    void DrawWord();
    // What the pupil types and is judged against: the reading in practice 1, else the question.
    const CString& TypedQuestion() const;
    // The text the hint is built from: the reading in a word-list lesson.
    const CString& HintSource() const;
    // The rows under the problem sets that have a lesson in `mode`, and their follow-up.
    std::vector<ProblemSetRow> ProblemSetRowsOffered(int mode);
    bool OffersSource(LessonSource source, int mode);  // may take a reading that is done
    bool TakeSourceChoice(const ProblemSetRow& row);
    CString ProblemSetLine() const;  // the set's part of the lesson line and the ranking dialog
    void LoadWordListBestFive();

    // The weak-key lesson (lesson/weak_key_lesson.cpp, on weak/): with weak-keys = yes the
    // pupil's practice-1 history and the teacher's words are read off the window's thread
    // from the school setup on; the lesson is offered in practice 1 once they are there
    // and name weak keys. Without the setting nothing is read and nothing changes.
    WeakKeyRead m_weakKeyRead;
    std::optional<WeakKeyMaterial> m_weakMaterial;
    std::vector<weak::KeyTally> m_weakKeysKnown;  // the weak keys as the history has them now
    std::vector<weak::KeyTally> m_weakKeys;       // the chosen lesson's, with their rates before it
    std::unique_ptr<weak::WeakWordDraw> m_weakWords;
    bool WeakKeyLessonChosen() const { return ChosenLesson().source == LessonSource::WeakKeys; }
    std::int64_t m_nWeakRunLessons = 0;
    void StartWeakKeyRead();
    const std::vector<weak::KeyTally>& WeakKeysNow();  // takes the read once it is done; never waits
    bool OffersWeakKeys();
    void ChooseWeakKeyLesson();
    void RenewWeakKeyLesson();  // before the same lesson once more
    CString WeakKeyLine() const;  // "にがてキー: R T N"
    void StartWeakKeyWords();
    std::vector<CString> WeakKeyScoreLines() const;  // "R 30% → 10%", a line a key
    void AddToWeakKeyHistory(std::int64_t endedUtc);

    // Lesson selection (lesson/lesson_selection.cpp).
    void SelectLesson();
    void OnChooseProblems();
    void ResetLessonDisplay();

    // Hint and typed-letter conversion (window/hint_builder.cpp, on engine/).
    void BuildHint();
    static CString ConvertToKana(CString text);
    // With `spellings = any`, practice 1's letters by every spelling the romaji rules make
    // of the question; empty otherwise, and where the rules cannot follow the hint.
    std::optional<SpellingMatcher> m_spellings;

    // Question cycle (window/question_cycle.cpp).
    // The question m_nQuestion of the lesson's block in the bank, as the question box
    // shows it; in a word-list lesson the list's question drawn.
    CString CurrentQuestion() const;
    void OnStart();
    void OnNext();
    void NextQuestion();
    BOOL JudgeAnswer(CString answer);
    void OnTimer(UINT nIDEvent);

    // Typed input and the input method (window/typed_input.cpp).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnChangeAnswer();
    // Practice 1's echo of the typed kana, emptied.
    void ClearEcho();
    void SetInputMethod(BOOL on);
    void SetConversionMode();  // the open input method's mode for the question (set, word)
    void ApplyModeInputMethod();

    // Keyboard guide (window/keyboard_guide.cpp).
    void OnPaint();

    // Results and records (records/lesson_end.cpp, records/best_five.cpp).
    void FinishTest();
    void LoadBestFive();
    // Brief: in front of the pupil; when another copy holds the profile lock past the
    // moment, the save is left for later and tried again on kSaveTimer until it is done.
    // Ending (the program's end, a session end): waits longer, then saves regardless.
    void SaveBestFive(CWinApp::LockWait wait = CWinApp::LockWait::Ending);
    bool HoldsRecords(const RecordSection& section) const;
    // Gives the name to the record the last test made, where it stands now.
    void NameLastRecord(const CString& name);
    // The place 0 to 4 the value takes in lesson L's best five, or -1 for none.
    int InsertRecord(int lesson, LessonKind kind, int value);
    // This run's records, merged into the file at every save (records/tables/).
    std::vector<RunRecord> m_runRecords;
    BestFiveTables BankBestFive() { return {m_nBestValue, m_strBestName}; }
    // The tables and run records of the chosen lesson: a word list's own, else the bank's.
    BestFiveTables BestFive() { return WordLesson() ? m_wordRecords[static_cast<size_t>(m_nWordList)].store.Tables() : BankBestFive(); }
    std::vector<RunRecord>& RunRecords() {
        return WordLesson() ? m_wordRecords[static_cast<size_t>(m_nWordList)].run : m_runRecords;
    }
    void OnCancel() override;

    // The lesson history (records/lesson_history.cpp, on history/): counted in memory
    // while a lesson runs, written once at its result, the name added when the ranking
    // dialog gives one.
    LessonTally m_tally;
    HistoryWriter m_history;
    std::int64_t m_nHistoryRow = 0;
    void WriteHistory(int place);
    void NameHistory(const CString& name);

    // Application shell (app/lesson_window_menu.cpp).
    void OnSysCommand(UINT nID, LPARAM lParam);
    HICON OnQueryDragIcon();
    void OnEndCommand();

protected:
    // The window itself (window/lesson_dlg.cpp).
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    const MessageMap* GetMessageMap() const override;

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnDestroy();
    void OnSetFocusAnswer();
};

}  // namespace kotopen
