// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/lesson_dlg.h"

#include <ctime>

#include "catalogue/question_bank.h"
#include "lesson/question_draw.h"
#include "lesson/question_readings.h"
#include "platform/core/encoding.h"
#include "res/resource_ids.h"

namespace kotopen {

CLessonDlg::CLessonDlg(CWnd* pParent) : CDialog(IDD_LESSON, pParent) {
    // The members the header initialises are emptied again here, as the program's design
    // has its constructor do: the two together say what a fresh lesson window holds.
    m_strQuestion.Empty();
    m_strHint.Empty();
    m_strMark.Empty();
    m_strPoints.Empty();
    m_schoolLoad.Start();  // while the window is made; taken before the first dialog
    m_wordsLoad.Start();
    m_hIcon = LoadIconResource(IDR_MAINFRAME);
    for (int i = 0; i < 2; ++i) m_strDifficultyLabels[i] = Sjis(DifficultyLabelText()[static_cast<size_t>(i)]);
    for (int i = 0; i < 3; ++i) m_strModeLabels[i] = Sjis(ModeLabelText()[static_cast<size_t>(i)]);
    for (int i = 0; i < 8; ++i) m_strProblemSetLabels[i] = Sjis(ProblemSetLabelText()[static_cast<size_t>(i)]);
    for (int i = 0; i < kQuestionCount; ++i) m_strQuestions[i] = Sjis(QuestionBankText()[static_cast<size_t>(i)]);
    // Every question written in kanji or katakana is then the first candidate of its reading.
    if (InputMethod* im = TheInputMethod()) im->AddWords(QuestionWords());
    m_nTypedLetters = 0;
    m_nQuestion = 0;
    m_nBlock = 0;
    unsigned seed = 0;
    if (!DrawSeedOverridden(&seed)) seed = static_cast<unsigned>(std::time(nullptr));
    SeedQuestionDraws(seed);
}

CLessonDlg::~CLessonDlg() = default;

const MessageMap* CLessonDlg::GetMessageMap() const {
    static const MessageMap map{CDialog::GetMessageMap(),
                                {
                                    OnSysCommandEntry(&CLessonDlg::OnSysCommand),
                                    OnQueryDragIconEntry(&CLessonDlg::OnQueryDragIcon),
                                    OnCreateEntry(&CLessonDlg::OnCreate),
                                    OnVoidEntry(WM_DESTROY, &CLessonDlg::OnDestroy),
                                    OnCommandEntry(IDC_NEXT_HIDDEN, &CLessonDlg::NextQuestion),
                                    OnVoidEntry(WM_PAINT, &CLessonDlg::OnPaint),
                                    OnNotifyEntry(EN_CHANGE, IDC_ANSWER, &CLessonDlg::OnChangeAnswer),
                                    OnNotifyEntry(EN_SETFOCUS, IDC_ANSWER, &CLessonDlg::OnSetFocusAnswer),
                                    OnCommandEntry(IDC_NEXT, &CLessonDlg::OnNext),
                                    OnCommandEntry(static_cast<int>(ID_END), &CLessonDlg::OnEndCommand),
                                    OnTimerEntry(&CLessonDlg::OnTimer),
                                    OnCommandEntry(IDC_START, &CLessonDlg::OnStart),
                                    OnCommandEntry(IDC_CHOOSE, &CLessonDlg::OnChooseProblems),
                                }};
    return &map;
}

void CLessonDlg::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_START, m_btnStart);
    DDX_Control(pDX, IDC_ECHO, m_stcEcho);
    DDX_Control(pDX, IDC_ANSWER, m_editAnswer);
    DDX_Text(pDX, IDC_QUESTION, m_strQuestion);
    DDX_Text(pDX, IDC_HINT, m_strHint);
    DDX_Text(pDX, IDC_MARK, m_strMark);
    DDX_Text(pDX, IDC_POINTS, m_strPoints);
}

int CLessonDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
    SetWindowText(Sjis("Kotopenレッスン"));
    return 0;
}

BOOL CLessonDlg::OnInitDialog() {
    CDialog::OnInitDialog();

    if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
        const CString strAboutMenu = Resources().String(IDS_ABOUTBOX);
        if (!strAboutMenu.IsEmpty()) {
            pSysMenu->AppendMenu(MF_SEPARATOR);
            pSysMenu->AppendMenu(MF_STRING, IDM_ABOUTBOX, strAboutMenu);
        }
    }
    SetIcon(m_hIcon, TRUE);
    SetIcon(m_hIcon, FALSE);

    LoadBestFive();

    static const int kButtonFontControls[] = {IDCANCEL, IDC_NEXT, IDC_CHOOSE, IDC_START, IDC_TITLE_LINE,
                                              IDC_LESSON_LINE};
    static const int kTextFontControls[] = {IDC_QUESTION, IDC_HINT, IDC_ANSWER};
    m_pButtonFont = new CFont;
    m_pButtonFont->CreatePointFont(200, Sjis("ＭＳ Ｐゴシック"));
    for (int id : kButtonFontControls) GetDlgItem(id)->SetFont(m_pButtonFont, TRUE);
    m_pTextFont = new CFont;
    m_pTextFont->CreatePointFont(250, Sjis("ＭＳ Ｐゴシック"));
    for (int id : kTextFontControls) GetDlgItem(id)->SetFont(m_pTextFont, TRUE);
    m_pMarkFont = new CFont;
    m_pMarkFont->CreatePointFont(1000, Sjis("ＭＳ ゴシック"));
    GetDlgItem(IDC_MARK)->SetFont(m_pMarkFont, TRUE);

    m_hIMC = ImmGetContext(m_editAnswer.GetSafeHwnd());

    TakeSchoolSetup();
    SelectLesson();
    return TRUE;
}

void CLessonDlg::OnOK() {
    // Enter and the default button never close the lesson window.
}

void CLessonDlg::OnDestroy() {
    CDialog::OnDestroy();
    delete m_pMarkFont;
    delete m_pTextFont;
    delete m_pButtonFont;
}

// The answer box's focus notification is mapped, as in the program's design, and does
// nothing: the input method follows the mode when a lesson is chosen or started
// (SetInputMethod, ApplyModeInputMethod), not each time the box gains the focus.
void CLessonDlg::OnSetFocusAnswer() {}

}  // namespace kotopen
