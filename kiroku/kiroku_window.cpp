// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/kiroku_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <sys/stat.h>

#include <ctime>

#include "catalogue/lesson_catalogue.h"
#include "district/server_store.h"
#include "history/history_location.h"
#include "kiroku/banded_style.h"
#include "kiroku/best_five_tab.h"
#include "kiroku/class_tab.h"
#include "kiroku/date_entry.h"
#include "kiroku/export_tab.h"
#include "kiroku/goals_tab.h"
#include "kiroku/history_sources.h"
#include "kiroku/lessons_model.h"
#include "kiroku/lessons_tab.h"
#include "kiroku/number_text.h"
#include "kiroku/pickers.h"
#include "kiroku/progress_chart.h"
#include "kiroku/roster_tab.h"
#include "kiroku/school_folder_of.h"
#include "kiroku/server_school.h"
#include "kiroku/settings_tab.h"
#include "kiroku/weak_keys_tab.h"
#include "kiroku/word_lists_tab.h"
#include "platform/core/profile_disk.h"
#include "query/folder_store.h"
#include "words/word_folder.h"

namespace kotopen::kiroku {
namespace {

// Short forms for the texts below: a UTF-8 literal, a std::string, and a count with its digits
// grouped, each as a QString.
QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
QString N(std::int64_t n) { return Q(GroupedNumber(n)); }

// Days are counted from 1970-01-01 as day 0, so day 365 is 1971-01-01. DateOf and DayOf are each
// other's inverse.
const QDate kEpoch(1970, 1, 1);
QDate DateOf(query::Day day) { return kEpoch.addDays(day); }
// The grade picker's choice of the lessons no class list places.
constexpr int kNotPlaced = -1;
// The grade picker's school year of a grade, over several years.
constexpr int kYearRole = Qt::UserRole + 1;
query::Day DayOf(QDate date) { return kEpoch.daysTo(date); }

}  // namespace

// What the background reading of a folder hands to the window.
struct KirokuWindow::Reading {
    // The text shown to the teacher for what was read: a folder, a file path or the server, not
    // necessarily a path to open.
    QString source;
    std::string folder;   // the folder the files were found in, if any
    std::string missing;  // why the folder or file could not be listed
    std::shared_ptr<query::LessonStore> store;
    std::vector<query::SourceState> states;
    bool stopped = false;
    std::string schoolFolder;  // of the files read, for deleted.csv and the school's tabs
    std::string leftOutWhy;    // deleted.csv could not be read
    query::Rosters rosters;    // its class lists
    std::vector<district::ServerStore::School> schools;  // on a server
    std::string failure;                                 // why the server could not be read
};

// Builds the pickers and tabs, connects them, and starts the first reading last, because
// StartReading clears the tabs and sets the progress widgets and so needs them all to exist. The
// pickers all lead to ApplyFilter; m_filling is set while code rather than the teacher changes
// them, so that one change does not start several queries.
KirokuWindow::KirokuWindow(const std::string& folder, const std::string& server, const std::string& school)
    : m_server(server), m_schoolAsked(school) {
    // Tall frames, scroll bars and headers painted on the window's thread alone.
    BandedStyle::UseForTheApplication();
    // The title is the program's display name, "Kotopen の記録 (先生用)".
    m_background = new Background(this);
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    // Stays hidden until a reading ends with something the teacher must know; StartReading hides
    // it again.
    m_banner = new QLabel;
    m_banner->setWordWrap(true);
    m_banner->setStyleSheet("QLabel { color: #a00000; font-weight: bold; }");
    m_banner->hide();
    layout->addWidget(m_banner);

    // Two rows of pickers: when and who, then where and what.
    auto* who = new QHBoxLayout;
    auto* filter = new QHBoxLayout;
    m_from = new DateEntry;
    m_to = new DateEntry;
    m_host = new QComboBox;
    m_name = new QComboBox;
    m_lesson = new QComboBox;
    m_gradePicker = new QComboBox;
    m_classPicker = new QComboBox;
    m_pupilPicker = new QComboBox;
    for (QComboBox* c : {m_host, m_name, m_lesson}) MakePicker(c, c == m_lesson ? 14 : 8);
    MakePicker(m_gradePicker, 5);
    MakePicker(m_classPicker, 5);
    MakePicker(m_pupilPicker, 18);
    // The item すべて carries no data. Throughout this window an invalid currentData() means no
    // restriction, and index 0 is the place to fall back to when an earlier choice is gone.
    for (QComboBox* c : {m_gradePicker, m_classPicker, m_pupilPicker}) c->addItem(U("すべて"));
    FillLessonPicker(m_lesson, true);
    // A district's server: the school first, above the class's own choices.
    m_schoolLabel = new QLabel(U("学校:"));
    m_school = new QComboBox;
    MakePicker(m_school, 10);
    who->addWidget(m_schoolLabel);
    who->addWidget(m_school);
    // These two widgets exist without a server as well, so the code that connects them needs no
    // second case.
    m_schoolLabel->setVisible(!m_server.empty());
    m_school->setVisible(!m_server.empty());
    who->addWidget(new QLabel(U("期間:")));
    who->addWidget(m_from);
    who->addWidget(new QLabel(U("〜")));
    who->addWidget(m_to);
    // Reached from the keyboard too: Alt and the letter, then the arrows.
    for (const auto& [text, picker] : {std::pair{"学年(&G):", m_gradePicker}, std::pair{"組(&K):", m_classPicker},
                                       std::pair{"児童生徒(&P):", m_pupilPicker}}) {
        auto* label = new QLabel(U(text));
        label->setBuddy(picker);
        who->addWidget(label);
        who->addWidget(picker, picker == m_pupilPicker ? 1 : 0);
    }
    layout->addLayout(who);
    filter->addWidget(new QLabel(U("コンピューター:")));
    filter->addWidget(m_host);
    filter->addWidget(new QLabel(U("なまえ:")));
    filter->addWidget(m_name);
    filter->addWidget(new QLabel(U("レッスン:")));
    filter->addWidget(m_lesson, 1);
    m_count = new QLabel;
    filter->addWidget(m_count);
    layout->addLayout(filter);

    m_tabs = new QTabWidget;
    m_lessons = new LessonsTab(m_background);
    m_tabs->addTab(m_lessons, U("授業の記録"));
    m_progress = new ProgressChart(m_background);
    m_tabs->addTab(m_progress, U("のびぐあい"));
    m_weakKeys = new WeakKeysTab(m_background);
    m_tabs->addTab(m_weakKeys, U("にがてなキー"));
    m_bestFiveTab = new BestFiveTab(m_background);
    m_tabs->addTab(m_bestFiveTab, U("ベスト5"));
    m_class = new ClassTab;
    m_tabs->addTab(m_class, U("クラス"));
    // The export asks for the table's row order through a function, so it gets the order at the
    // moment of the call and not the one at construction.
    m_export = new ExportTab(m_background, [this] { return m_lessons->Model()->Order(); });
    m_tabs->addTab(m_export, U("書き出し"));
    m_tabs->addTab(m_settings = new SettingsTab, U("設定"));
    m_tabs->addTab(m_roster = new RosterTab, U("名簿"));
    // Reads the same folder again, so that the pupils now listed in deleted.csv are left out of
    // the store.
    connect(m_roster, &RosterTab::LessonsLeftOut, this, [this] { StartReading(m_reading); });
    m_tabs->addTab(m_goals = new GoalsTab(m_background), U("目標"));
    // No school folder is known yet; FinishReading gives this tab the right folder once a reading
    // has found one.
    m_tabs->addTab(m_wordLists = new WordListsTab(WordFolderPath({})), U("問題の作成"));
    // A district's server has no school folder for the school's settings and class lists.
    if (!m_server.empty())
        for (QWidget* tab : {static_cast<QWidget*>(m_settings), static_cast<QWidget*>(m_roster)})
            m_tabs->setTabVisible(m_tabs->indexOf(tab), false);
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);
    resize(1280, 800);

    m_readProgress = new QProgressBar;
    m_readProgress->setFormat(U("読みこみ中"));
    m_readProgress->setMinimumWidth(280);
    m_stop = new QPushButton(U("やめる"));
    statusBar()->addPermanentWidget(m_readProgress);
    statusBar()->addPermanentWidget(m_stop);
    m_readProgress->hide();
    m_stop->hide();
    // Only raises the flag. The reading notices it, returns what it has so far, and FinishReading
    // then hides the button; StartReading enables it again for the next reading.
    connect(m_stop, &QPushButton::clicked, this, [this] {
        if (m_stopReading) *m_stopReading = true;
        m_stop->setEnabled(false);
    });

    // The next and the previous tab from anywhere in the window, even from the table.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                // A copy: a structured binding cannot be captured before clang 16.
                [this, step = step] {
                    // Adding the count keeps the left side of % from going below zero: with 10
                    // tabs, one step back from tab 0 gives (0 - 1 + 10) % 10 = 9. From tab 9 a
                    // step forward gives 20 % 10 = 0.
                    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
                });
    }
    for (QDateEdit* d : {m_from, m_to})
        connect(d, &QDateEdit::dateChanged, this, [this] {
            // The pupil pickers follow the period's school years: last year's 5年2組 is
            // not this year's.
            if (!m_filling && PeriodYears() != m_pickerYears) {
                // The order matters: classes depend on the grade and pupils on both. FillGrades
                // keeps its own choice, but FillClasses does not, so the class is saved first and
                // put back before the pupils are filled. findData gives -1 for a class that is
                // gone, which max turns into すべて.
                m_filling = true;
                const QVariant klass = m_classPicker->currentData();
                FillGrades();
                FillClasses();
                if (klass.isValid()) m_classPicker->setCurrentIndex(std::max(0, m_classPicker->findData(klass)));
                FillPupils();
                m_filling = false;
            }
            ApplyFilter();
        });
    // The names depend on the machine, so they are filled before the filter is read; otherwise a
    // name not typed on the new machine would still be in it.
    connect(m_host, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling) return;
        FillNames();
        ApplyFilter();
    });
    // No test of m_filling here, since ApplyFilter makes it itself.
    for (QComboBox* c : {m_name, m_lesson, m_pupilPicker})
        connect(c, &QComboBox::currentIndexChanged, this, &KirokuWindow::ApplyFilter);
    connect(m_school, &QComboBox::currentIndexChanged, this, &KirokuWindow::ChooseSchool);
    // Refilling the two lower pickers would send their own change signals; m_filling silences
    // those, and the single ApplyFilter at the end sees all three in their final state.
    connect(m_gradePicker, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling) return;
        m_filling = true;
        FillClasses();
        FillPupils();
        m_filling = false;
        ApplyFilter();
    });
    connect(m_classPicker, &QComboBox::currentIndexChanged, this, [this] {
        if (m_filling) return;
        m_filling = true;
        FillPupils();
        m_filling = false;
        ApplyFilter();
    });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { RefreshCurrentTab(); });
    // Replaces the text 数えています… that ApplyFilter put there when it handed the table its filter.
    connect(m_lessons, &LessonsTab::Counted, this, [this](std::int64_t lessons) {
        m_count->setText(U("%1 回").arg(N(lessons)));
        emit LessonsShown();
    });
    connect(m_class, &ClassTab::FolderChosen, this, [this](const QString& f) { OpenFolder(f.toStdString()); });

    m_lessons->setFocus();
    m_bestFive = ReadBestFive();
    m_bestFiveTab->Show(&m_bestFive, DefaultProfilePath());
    m_progress->SetBestFive(&m_bestFive);
    // An empty folder stands for the default sources, as in FindSources.
    StartReading(folder);
}

KirokuWindow::~KirokuWindow() {
    // The reading looks at this flag and not at the cancel flag it is handed, so CancelAll alone
    // would not stop it.
    if (m_stopReading) *m_stopReading = true;
    m_background->CancelAll();
}

// Read off the progress bar, which StartReading shows and FinishReading hides. Qt calls a child
// visible only when its window is shown too.
bool KirokuWindow::Loading() const { return m_readProgress->isVisible(); }

void KirokuWindow::OpenFolder(const std::string& folder) { StartReading(folder); }

// Empties the window, then reads on the background thread. The first function passed to Run works
// on captured copies only and fills a Reading; the second hands it to FinishReading, which may
// touch the window's members.
void KirokuWindow::StartReading(const std::string& folder) {
    // folder may be a reference to m_reading itself, when the roster tab asks for another reading.
    // Assigning it to itself changes nothing, but m_reading must not be cleared before this line.
    m_reading = folder;
    m_background->CancelAll();
    // Jobs still running hold their own shared pointer to the old store, so letting go of it here
    // does not pull it away from them.
    m_store.reset();
    m_lessons->Clear();
    m_progress->SetStore(nullptr, {});
    m_weakKeys->SetStore(nullptr, {});
    m_bestFiveTab->SetStore(nullptr, {}, nullptr);
    m_goals->SetStore(nullptr, {});
    m_export->SetStore(nullptr, {});
    m_class->Reset({});
    m_count->clear();
    m_banner->hide();
    // The old reading's flag is raised and a new one made. Lowering the old flag for the new
    // reading instead could let the old one go on.
    if (m_stopReading) *m_stopReading = true;
    m_stopReading = std::make_shared<query::Cancel>(false);
    // A range of 0 to 0 makes the bar show that it is busy without a share done. It also marks
    // that no progress has come yet, which the progress function below tests.
    m_readProgress->setRange(0, 0);
    m_readProgress->setValue(0);
    m_readProgress->show();
    m_stop->setEnabled(true);
    m_stop->show();
    statusBar()->showMessage(U("記録のファイルをさがしています…"));
    // Everything the job needs is copied into locals. The QPointers turn null if the widgets are
    // destroyed before a queued update is run.
    auto stop = m_stopReading;
    QPointer<QProgressBar> bar = m_readProgress;
    QPointer<QStatusBar> status = statusBar();
    const std::string server = m_server;
    m_readJob.Replace(m_background->Run(
        [folder, server, stop, bar, status](const query::Cancel& /*cancel: the stop flag is checked instead*/) {
            Reading r;
            // This branch leaves the files, the school folder and the class lists empty. No
            // progress function is passed, so the bar stays in its busy state.
            if (!server.empty()) {
                // The server counts and keeps the lessons: only its schools' figures come here.
                auto store = std::make_shared<district::ServerStore>(server);
                r.source = U("教育委員会のサーバー");
                r.states = store->Open({}, *stop);
                r.failure = store->Failure().message;
                r.schools = store->Schools();
                r.stopped = *stop;
                r.store = std::move(store);
                return r;
            }
            std::vector<std::string> files;
            // Without a folder the text names the class folder if one is set, else this user's own
            // file. A folder that cannot be found goes into missing, which skips the search below;
            // the store is then made with no files and the banner tells why.
            if (folder.empty()) {
                const std::string classFolder = ClassHistoryFolder();
                r.source = classFolder.empty() ? Q(HistoryPath()) : Q(classFolder);
                struct stat st {};
                if (!classFolder.empty() && stat(classFolder.c_str(), &st) != 0) r.missing = classFolder;
            } else {
                r.source = Q(folder);
                struct stat st {};
                if (stat(folder.c_str(), &st) != 0) r.missing = folder;
            }
            HistorySources sources;
            std::string why;
            if (r.missing.empty() && FindSources(folder, &sources, &why)) files = sources.files;
            r.folder = sources.folder;
            auto store = std::make_shared<query::FolderStore>(files);
            // FindSources knows the school when a school folder was opened or the environment
            // names one; otherwise it is worked out from the folder the files were found in.
            r.schoolFolder = sources.school.empty() ? SchoolFolderOf(r.folder) : sources.school;
            if (!r.schoolFolder.empty()) r.rosters = query::ReadRosters(r.schoolFolder);
            // Without a result nobody is left out; leftOutWhy then carries the reason, if there is
            // one, to the banner. The store is told before Open reads the files.
            if (const auto leftOut = LeftOutPupils(r.schoolFolder, &r.leftOutWhy)) store->LeaveOut(*leftOut);
            // The bar moves at most every 1/50 of the files, so a folder of many small
            // files does not flood the window with updates.
            const std::int64_t step = std::max<std::int64_t>(1, static_cast<std::int64_t>(files.size()) / 50);
            // With 500 files the step is 10. Starting from -1, the updates that pass are 9, 19, 29
            // and so on, and the last one passes because done equals total. With fewer than 100
            // files the step is 1 and each change passes.
            std::atomic<std::int64_t> shown{-1};
            // shown is captured by reference and ends with this job, so Open must make its last
            // call before it returns. The function posted to the bar runs later on the window's
            // thread and therefore takes copies.
            auto progress = [bar, status, step, &shown](std::int64_t done, std::int64_t total) {
                if (done != total && done - shown.load() < step) return;
                shown = done;
                QMetaObject::invokeMethod(
                    bar, [bar, status, done, total] {
                        if (bar == nullptr) return;
                        // The maximum is 0 only until the first update sets the range, so for a
                        // folder with files the message changes once.
                        if (bar->maximum() == 0 && status != nullptr) status->showMessage(U("記録のファイルを読んでいます…"));
                        bar->setRange(0, static_cast<int>(total));
                        bar->setValue(static_cast<int>(done));
                        bar->setFormat(U("読みこみ中 %1 / %2 ファイル").arg(N(done), N(total)));
                    },
                    Qt::QueuedConnection);
            };
            // Stopped by the teacher: the files read so far are shown. A reading replaced
            // by another is stopped too, and its result is dropped.
            r.states = store->Open(progress, *stop);
            r.stopped = *stop;
            r.store = std::move(store);
            return r;
        },
        [this](Reading r) { FinishReading(std::move(r)); }));
}

// Takes over a reading on the window's thread: first the store and class lists go to the tabs,
// then the message and banner are made up, then the pickers are reset and the table is asked for.
// The pickers' choices follow from a second background job, so the table appears before them.
void KirokuWindow::FinishReading(Reading r) {
    m_readProgress->hide();
    m_stop->hide();
    m_store = r.store;
    m_who = std::make_shared<query::PupilAttribution>(r.rosters);
    m_lessons->Model()->SetAttribution(m_who);
    m_export->SetPupils(m_who);
    // The pupils and names belong to the old store. They are emptied now, so that nothing of them
    // is offered until the job at the end brings the new ones.
    m_pupils = {};
    m_everyPupil.clear();
    m_namesByHost.clear();
    m_namesJob.Cancel();
    QString rosterNote;
    if (!r.schoolFolder.empty())
        rosterNote = r.rosters.byYear.empty() ? U("\n名簿 (roster-年度.csv) がないので、児童生徒はログインか氏名で見せています。")
                                              : U("\n名簿: %1 年度分").arg(r.rosters.byYear.size());
    for (const std::string& problem : r.rosters.problems) rosterNote += U("\n名簿を読めません: ") + Q(problem);
    m_class->SetSource(U("いま見ている記録: ") + r.source + rosterNote);
    // The school folder the other tabs use, also when the teacher opened it rather than its history/.
    m_goals->SetStore(m_store, r.schoolFolder.empty() ? r.folder : r.schoolFolder);
    // The cast succeeds only for a district's server. Both functions capture the shared pointer,
    // which keeps the store alive for as long as the goals tab holds them.
    if (auto server = std::dynamic_pointer_cast<district::ServerStore>(m_store)) {
        m_goals->SetSchoolReader([server](std::int64_t now, const query::Cancel& cancel) {
            return ServerSchoolContext(*server, now, cancel);
        });
        m_goals->SetComparer([server](const GoalQuestion& question, const query::Cancel& cancel) {
            // The time is taken at each question, not when the function is set, so a window left
            // open overnight compares against the right day.
            const auto now = static_cast<std::int64_t>(std::time(nullptr));
            ComparisonText text = TextOf(CompareOnServer(*server, question, now, cancel), question.idleDays);
            return GoalsTab::Compared{std::move(text.headers), std::move(text.rows)};
        });
    }
    std::int64_t lessons = 0, readCount = 0, unread = 0, skipped = 0;
    // Each source falls into one of three counts: read, reached but unreadable, or never reached
    // because the reading was stopped. Ten files stopped after six, one of them damaged, give 5
    // read, 1 unread and 4 skipped.
    for (const query::SourceState& s : r.states) {
        if (s.read) ++readCount, lessons += s.lessons;
        else if (s.reached) ++unread;
        else ++skipped;
    }
    QString message = (m_server.empty() ? U("%1 個のファイルから %2 回の授業を読みました")
                                        : U("サーバーの %1 校から %2 回の授業を読みました"))
                          .arg(N(readCount), N(lessons));
    if (skipped > 0) message = U("読みこみを やめました: ") + message + U(" (読んでいないファイル %1 個)").arg(N(skipped));
    if (unread > 0) message += U("。読めないファイルが %1 個あります (「クラス」のタブに理由があります)").arg(N(unread));
    // From here the count message gives way to a more telling one, in this order: the folder is
    // missing, the server failed, there was nothing to read. The class tab's source is set a
    // second time to match the first case.
    if (!r.missing.empty()) {
        message = U("フォルダがありません: ") + Q(r.missing);
        m_banner->setText(U("記録のフォルダがありません: %1\nフォルダの名前 (KOTOPEN_HISTORY_DIR や --from) をたしかめてください。")
                              .arg(Q(r.missing)));
        m_banner->show();
        m_class->SetSource(U("記録のフォルダがありません: ") + Q(r.missing));
    } else if (!r.failure.empty()) {
        message = U("サーバーの記録を読めません");
        m_banner->setText(U("サーバーの記録を読めません: %1").arg(Q(r.failure)));
        m_banner->show();
    } else if (r.states.empty()) {
        message = U("記録のファイルがまだありません: ") + r.source;
    }
    if (!m_server.empty()) {
        // Filling and selecting send change signals, which ChooseSchool ignores while m_filling is
        // set. The school is therefore passed to the store directly below, before the first
        // ApplyFilter asks it for lessons.
        m_filling = true;
        m_school->clear();
        m_school->addItem(U("すべて"));
        // A school without a name is shown by its code; the data is the code in both cases.
        for (const auto& school : r.schools) AddChoice(m_school, school.name.empty() ? school.code : school.name, school.code);
        // findData gives -1 for a school the server does not have, and 0 is すべて; in both cases the
        // selection stays where it is.
        if (const int asked = m_school->findData(Q(m_schoolAsked)); asked > 0) m_school->setCurrentIndex(asked);
        m_filling = false;
        if (auto* store = dynamic_cast<district::ServerStore*>(m_store.get())) {
            const QVariant code = m_school->currentData();
            store->SetSchool(code.isValid() ? std::optional(code.toString().toStdString()) : std::nullopt);
        }
    }
    if (!r.leftOutWhy.empty()) {
        m_banner->setText(U("deleted.csv を読めないので、転出した児童生徒の記録も表に出ています: ") + Q(r.leftOutWhy));
        m_banner->show();
    }
    statusBar()->showMessage(message);
    // The export never writes over one of the files read or inside the folder read.
    HistorySources read{r.folder, {}, r.schoolFolder};
    for (const query::SourceState& s : r.states) read.files.push_back(s.path);
    m_export->SetStore(m_store, std::move(read));
    // The period covers the lessons of all files read. Files with days 100 to 200 and 150 to 300
    // give 100 and 300; unread files and files without lessons do not count, and with none left
    // both ends stay empty. A source with a first day must have a last day too.
    m_firstDay.reset();
    m_lastDay.reset();
    for (const query::SourceState& s : r.states) {
        if (!s.read || !s.firstDay) continue;
        m_firstDay = std::min(m_firstDay.value_or(*s.firstDay), *s.firstDay);
        m_lastDay = std::max(m_lastDay.value_or(*s.lastDay), *s.lastDay);
    }
    // The states are moved away here, so the loops that read them must stay above this line.
    m_class->Reset(std::move(r.states));
    // Reading the same school again leaves these three tabs as they are; only another school
    // folder makes them load anew.
    if (r.schoolFolder != m_schoolFolder) {
        m_schoolFolder = r.schoolFolder;
        m_settings->SetSchoolFolder(m_schoolFolder);
        m_roster->SetSchoolFolder(m_schoolFolder);
        m_wordLists->SetFolder(WordFolderPath(m_schoolFolder));
    }

    // All the pickers go back to the whole range and すべて with their signals ignored, then one
    // ApplyFilter asks for the unfiltered table. With no lessons both dates are today.
    m_filling = true;
    const QDate today = QDate::currentDate();
    m_from->setDate(m_firstDay ? DateOf(*m_firstDay) : today);
    m_to->setDate(m_lastDay ? DateOf(*m_lastDay) : today);
    m_host->clear();
    m_host->addItem(U("すべて"));
    m_name->clear();
    m_name->addItem(U("すべて"));
    for (QComboBox* c : {m_gradePicker, m_classPicker, m_pupilPicker}) {
        c->clear();
        c->addItem(U("すべて"));
    }
    m_lesson->setCurrentIndex(0);
    m_filling = false;
    ApplyFilter();
    // The machines and names to choose from come a moment later: the table need not wait.
    // They are sorted out in the background too: a school has thousands of them.
    struct Found {
        ChoiceList hosts, nameChoices, pupils;  // the pickers' choices, every machine's and pupil's
        std::vector<std::string> names;   // typed on any machine
        query::SchoolPupils school;
        Choices everyPupil;
    };
    auto store = m_store;
    auto who = m_who;
    m_choicesJob.Replace(m_background->Run(
        [store, who](const query::Cancel& cancel) {
            Found c;
            Choices hostChoices;
            // The empty filter takes in the whole store, whatever period the teacher has chosen in
            // the meantime.
            for (const query::GroupTotal& t : store->Totals({}, query::kByHost, cancel)) hostChoices.emplace_back(t.host, t.host);
            c.hosts = ChoiceItems(hostChoices);
            for (const query::GroupTotal& t : store->Totals({}, query::kByName, cancel)) c.names.push_back(t.name);
            c.nameChoices = ChoiceItems(NameChoices(c.names));
            c.school = query::SchoolPupils(store->Totals({}, query::kByPupil, cancel), *who);
            // Several school years' lists: each pupil named with the year that places them.
            const bool years = c.school.YearsPlaced().size() > 1;
            for (const query::AttributedPupil& p : c.school.PupilsOf({}))
                c.everyPupil.emplace_back(query::PupilLabel(p, years), p.identity);
            c.pupils = ChoiceItems(c.everyPupil);
            return c;
        },
        [this](Found c) {
            // The members come first, because the Fill functions read them: FillNames uses
            // m_namesByHost, the other three m_pupils, and FillPupils also m_everyPupil. The items
            // were made on the background thread, so only adding them to the pickers is left to do
            // here.
            m_pupils = std::move(c.school);
            m_everyPupil = c.pupils;  // the same strings as the picker's
            // The names typed on any machine are filed under the key FillNames looks up when no
            // machine is chosen.
            m_namesByHost = {{"", std::move(c.names)}};
            m_filling = true;
            AddChoices(m_host, std::move(c.hosts));
            FillNames(std::move(c.nameChoices));
            FillGrades();
            FillClasses();
            FillPupils(std::move(c.pupils));
            m_filling = false;
            emit Loaded();
        }));
}

// Lessons without a name are left out here because FillNames offers them as an item of their own.
Choices KirokuWindow::NameChoices(const std::vector<std::string>& names) {
    Choices choices;
    for (const std::string& n : names)
        if (!n.empty()) choices.emplace_back(n, n);
    return choices;
}

void KirokuWindow::FillNames(std::optional<ChoiceList> made) {
    // The names of the machine chosen: a name nobody typed there is no choice.
    const QVariant kept = m_name->currentData();
    const QString keptText = m_name->currentText();
    // This runs both on its own and while others are filling, so the earlier value is put back at
    // the end; setting false would let signals through in the middle of a caller's work.
    const bool wasFilling = m_filling;
    m_filling = true;
    m_name->clear();
    m_name->addItem(U("すべて"));
    const auto host = m_host->currentData();
    const std::string machine = host.isValid() ? host.toString().toStdString() : std::string();
    const auto found = m_namesByHost.find(machine);
    if (found != m_namesByHost.end()) {
        // Only the first name is tested, so the list must come with the empty name in front. Its
        // item has valid data, unlike すべて, and so restricts the filter to lessons without a name.
        if (!found->second.empty() && found->second.front().empty()) m_name->addItem(U("なまえなし"), QString(""));
        // The list made ahead holds every machine's names and fits only while no machine is
        // chosen; if one is, its own names are used.
        if (made && !host.isValid()) AddChoices(m_name, std::move(*made));
        else AddChoices(m_name, NameChoices(found->second));
    } else if (m_store != nullptr && host.isValid()) {
        // The name chosen stays until the machine's names come.
        if (kept.isValid()) m_name->addItem(keptText, kept);
        LearnNames(machine);
    }
    // A name the machine does not have falls back to すべて without a signal, so the caller must
    // apply the filter afterwards.
    const int again = kept.isValid() ? m_name->findData(kept) : 0;
    m_name->setCurrentIndex(std::max(0, again));
    m_filling = wasFilling;
}

// Asks for one machine's names in the background and keeps them in m_namesByHost, so that machine
// is not asked about again until the next reading. The second FillNames finds them there and does
// not come back here.
void KirokuWindow::LearnNames(const std::string& machine) {
    auto store = m_store;
    m_namesJob.Replace(m_background->Run(
        [store, machine](const query::Cancel& cancel) {
            query::LessonFilter f;
            f.host = machine;
            std::vector<std::string> names;
            for (const query::GroupTotal& t : store->Totals(f, query::kByName, cancel)) names.push_back(t.name);
            return names;
        },
        [this, store, machine](std::vector<std::string> names) {
            // Names from a store since replaced are dropped. Names for a machine no longer chosen
            // are still kept for later, but leave the picker alone.
            if (store != m_store) return;
            m_namesByHost[machine] = std::move(names);
            const QVariant host = m_host->currentData();
            if (!host.isValid() || host.toString().toStdString() != machine) return;
            const QVariant before = m_name->currentData();
            FillNames();
            // The name chosen was never typed on that machine: every name of it, then.
            if (m_name->currentData() != before) ApplyFilter();
        }));
}

void KirokuWindow::FillGrades() {
    // Over several school years, each year's grades apart ("2025年度 5年"), the latest
    // first; the grade chosen stays when it is still there.
    const QVariant kept = m_gradePicker->currentData(), keptYear = m_gradePicker->currentData(kYearRole);
    // The four callers of the grade, class and pupil fillers set m_filling around them; without
    // it, clearing a picker would start a query.
    m_gradePicker->clear();
    m_gradePicker->addItem(U("すべて"));
    // Remembered so that a date change within the same school years does not refill the pickers.
    m_pickerYears = PeriodYears();
    const std::vector<int> years = m_pupils.YearsPlaced(m_pickerYears);
    // Wide enough for its year, which tells the grades apart.
    m_gradePicker->setMinimumContentsLength(years.size() > 1 ? 12 : 5);
    // Over 2024 and 2025, the fifth grade appears twice: each item holds 5 as its data and its own
    // year under kYearRole. Grade 0, the pupils no list places, is skipped here and added once by
    // the loop below.
    if (years.size() > 1) {
        for (const int y : years)
            for (const int g : m_pupils.Grades({y, y})) {
                if (g == 0) continue;
                m_gradePicker->addItem(U("%1年度 %2年").arg(y).arg(g), g);
                m_gradePicker->setItemData(m_gradePicker->count() - 1, y, kYearRole);
            }
    }
    for (const int g : m_pupils.Grades(m_pickerYears))
        if (g == 0 || years.size() <= 1)
            m_gradePicker->addItem(g > 0 ? U("%1年").arg(g) : U("名簿にない"), g > 0 ? g : kNotPlaced);
    // Grade and year must both match. A grade chosen while only one year was on offer has no year,
    // so when the period grows to several years it matches none of them and すべて remains.
    for (int i = 1; kept.isValid() && i < m_gradePicker->count(); ++i)
        if (m_gradePicker->itemData(i) == kept && m_gradePicker->itemData(i, kYearRole) == keptYear)
            m_gradePicker->setCurrentIndex(i);
}

void KirokuWindow::FillClasses() {
    // The classes of the grade chosen; without a grade, none to choose.
    m_classPicker->clear();
    m_classPicker->addItem(U("すべて"));
    const QVariant grade = m_gradePicker->currentData();
    // Pupils no list places have kNotPlaced, which is below zero, so they have no classes to
    // choose from either.
    m_classPicker->setEnabled(grade.isValid() && grade.toInt() > 0);
    if (!m_classPicker->isEnabled()) return;
    for (const std::string& c : m_pupils.ClassesOf(grade.toInt(), PupilChoiceNow().years))
        AddChoice(m_classPicker, query::ClassLabel(c), c);
}

void KirokuWindow::FillPupils(std::optional<ChoiceList> made) {
    // The pupils of the grade and class chosen; the one chosen stays when still there.
    const QVariant kept = m_pupilPicker->currentData();
    m_pupilPicker->clear();
    m_pupilPicker->addItem(U("すべて"));
    query::PupilChoice choice = PupilChoiceNow();
    choice.pupil.reset();
    // With no grade or class chosen and all pupils inside the period, the items made in the
    // background are used again, which spares building thousands of labels on the window's thread.
    if (!choice.grade && !choice.classText && m_pupils.AllWithin(choice.years)) {
        AddChoices(m_pupilPicker, made ? std::move(*made) : m_everyPupil);
    } else {
        // Named with their year when the choice spans several school years' lists.
        const bool years = m_pupils.YearsPlaced(choice.years).size() > 1;
        Choices pupils;
        for (const query::AttributedPupil& p : m_pupils.PupilsOf(choice))
            pupils.emplace_back(query::PupilLabel(p, years), p.identity);
        AddChoices(m_pupilPicker, pupils);
    }
    const int again = kept.isValid() ? m_pupilPicker->findData(kept) : 0;
    m_pupilPicker->setCurrentIndex(std::max(0, again));
}

// Turns the pickers into one choice. kNotPlaced becomes grade 0, and a grade with a year narrows
// the period to it: 2025年度 5年 within 2024 to 2025 gives grade 5 and the years 2025 to 2025. A
// disabled class picker adds nothing.
query::PupilChoice KirokuWindow::PupilChoiceNow() const {
    query::PupilChoice choice;
    choice.years = PeriodYears();
    if (const QVariant g = m_gradePicker->currentData(); g.isValid()) choice.grade = std::max(0, g.toInt());
    if (const QVariant y = m_gradePicker->currentData(kYearRole); y.isValid()) choice.years = {y.toInt(), y.toInt()};
    if (const QVariant c = m_classPicker->currentData(); c.isValid() && m_classPicker->isEnabled())
        choice.classText = c.toString().toStdString();
    if (const QVariant p = m_pupilPicker->currentData(); p.isValid()) choice.pupil = p.toString().toStdString();
    return choice;
}

// The school years of the first and the last day of the period, both included.
query::SchoolYears KirokuWindow::PeriodYears() const {
    return {query::SchoolYearOfDay(DayOf(m_from->date())), query::SchoolYearOfDay(DayOf(m_to->date()))};
}

// The one place where the pickers become a filter. It does nothing while they are being filled or
// while no store is there, so callers need not check for either.
void KirokuWindow::ApplyFilter() {
    if (m_filling || m_store == nullptr) return;
    query::LessonFilter f;
    const query::Day from = DayOf(m_from->date()), to = DayOf(m_to->date());
    // The whole range is no filter at all, which the stores answer fastest.
    if (!m_firstDay || from > *m_firstDay) f.from = from;
    // For lessons from day 100 to 300, a last date of 300 or later sets no limit, and 250 sets
    // one. With no known days both limits are set.
    if (!m_lastDay || to < *m_lastDay) f.to = to;
    if (const QVariant h = m_host->currentData(); h.isValid()) f.host = h.toString().toStdString();
    if (const QVariant n = m_name->currentData(); n.isValid()) f.name = n.toString().toStdString();
    // A negative lesson number is a choice without a restriction, like すべて.
    if (const QVariant l = m_lesson->currentData(); l.isValid() && l.toInt() >= 0) f.lesson = l.toInt();
    f.pupils = m_pupils.KeysFor(PupilChoiceNow());
    m_filter = f;
    m_count->setText(U("数えています…"));
    // The table asks at once; the other tabs only take the store and filter, and RefreshCurrentTab
    // lets the visible one ask. The goals tab is not given the filter.
    m_lessons->Show(m_store, f);
    m_progress->SetStore(m_store, f);
    m_weakKeys->SetStore(m_store, f);
    m_bestFiveTab->SetStore(m_store, f, m_who);
    m_export->SetFilter(f);
    RefreshCurrentTab();
}

// Changes the school inside the store that the tabs already share, so the store is not read again;
// ApplyFilter then makes the tabs ask anew. Without a server the cast gives null and nothing
// happens.
void KirokuWindow::ChooseSchool() {
    auto* store = dynamic_cast<district::ServerStore*>(m_store.get());
    if (m_filling || store == nullptr) return;
    const QVariant code = m_school->currentData();
    store->SetSchool(code.isValid() ? std::optional(code.toString().toStdString()) : std::nullopt);
    m_goals->SetStore(m_store, {});  // another school's class lists
    ApplyFilter();
}

void KirokuWindow::RefreshCurrentTab() {
    // A tab asks for its totals when it is looked at, and again only when the filter changed.
    if (m_tabs->currentWidget() == m_progress) m_progress->Refresh();
    // Called on a change of tab as well as after a new filter, so a tab hidden when the filter
    // changed asks once it is opened.
    if (m_tabs->currentWidget() == m_weakKeys) m_weakKeys->Refresh();
    if (m_tabs->currentWidget() == m_bestFiveTab) m_bestFiveTab->Refresh();
    if (m_tabs->currentWidget() == m_goals) m_goals->Refresh();
}

}  // namespace kotopen::kiroku
