// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/roster_tab.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <ctime>
#include <map>
#include <tuple>

#include "history/history_location.h"
#include "history/history_reader.h"
#include "kiroku/pupil_leaving.h"
#include "kiroku/roster_import.h"
#include "kiroku/school_folder_of.h"
#include "kiroku/year_archive.h"
#include "school/file_io.h"
#include "school/text_values.h"

namespace kotopen::kiroku {
namespace {

// Fills an editable table from a year's saved class list or from an export, checks it and saves it
// back. The same table is where a leaving pupil is chosen, and the year field also selects what is
// archived. File work runs off the window's thread and its result handlers update the widgets.
// Reads are numbered by m_reads so that a newer one makes older answers void, while m_reading,
// m_saving and m_leaving hold back actions that would collide with work still under way. Nothing
// edited in the table reaches the folder until Save.
QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Text taken from the widgets through this is trimmed, so a cell holding nothing but spaces counts
// as empty.
std::string S(const QString& s) { return school::Trim(s.toStdString()); }

// 16 MiB, for exports and for saved class lists alike.
constexpr size_t kLargestExport = 16 << 20;

// The class appears in its ClassKey form, the one used for comparing, which can differ from what
// the cell holds.
QString PupilText(const school::Pupil& p) {
    return U("%1（%2年 %3組 %4番）").arg(Q(p.name)).arg(p.grade).arg(Q(school::ClassKey(p.classText))).arg(p.number);
}

}  // namespace

RosterTab::RosterTab(QWidget* parent) : QWidget(parent), m_background(new Background(this)) {
    // Kept as a callable that deleting and archiving both ask through. No is the default button,
    // and any answer but Yes counts as a refusal.
    m_confirm = [this](const QString& question) {
        return QMessageBox::question(this, U("確認"), question, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
               QMessageBox::Yes;
    };
    auto* layout = new QVBoxLayout(this);
    m_where = new QLabel;
    m_where->setWordWrap(true);
    layout->addWidget(m_where);

    auto* bar = new QHBoxLayout;
    auto* yearLabel = new QLabel(U("年度(&Y):"));
    m_year = new QSpinBox;
    m_year->setRange(2000, 2100);
    m_year->setValue(school::SchoolYearOf(std::time(nullptr)));
    m_year->setAccessibleName(U("年度"));
    yearLabel->setBuddy(m_year);
    auto* open = new QPushButton(U("この年度の名簿を開く(&O)"));
    auto* import = new QPushButton(U("校務システムの名簿を読みこむ(&I)…"));
    bar->addWidget(yearLabel);
    bar->addWidget(m_year);
    bar->addWidget(open);
    bar->addWidget(import);
    bar->addStretch(1);
    layout->addLayout(bar);

    auto* previewLabel = new QLabel(U("読みこみのプレビュー（列の読みかたと、読めなかった行）(&P):"));
    m_preview = new QListWidget;
    m_preview->setAccessibleName(U("読みこみのプレビュー"));
    // About seven lines of text, so a long list of problems scrolls instead of pushing the table
    // off the window.
    m_preview->setMaximumHeight(m_preview->fontMetrics().height() * 7);
    previewLabel->setBuddy(m_preview);
    layout->addWidget(previewLabel);
    layout->addWidget(m_preview);

    m_table = new QTableWidget(0, kColumns);
    m_table->setHorizontalHeaderLabels({U("学年"), U("組"), U("番号"), U("なまえ"), U("よみ"), U("ログイン")});
    m_table->setAccessibleName(U("名簿の表"));
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    const QFontMetrics metrics(m_table->font());
    // Widths follow the font: a sample text plus room for three average characters. The class
    // column, for instance, is measured for a four-letter class name, not just for a digit. The
    // login column gets no width because the last section stretches.
    const int pad = metrics.averageCharWidth() * 3;
    m_table->setColumnWidth(kGrade, metrics.horizontalAdvance(U("学年")) + pad);
    m_table->setColumnWidth(kClass, metrics.horizontalAdvance(U("ひまわり")) + pad);
    m_table->setColumnWidth(kNumber, metrics.horizontalAdvance(U("番号")) + pad);
    m_table->setColumnWidth(kName, metrics.horizontalAdvance(U("山田山田 花子花子")) + pad);
    m_table->setColumnWidth(kReading, metrics.horizontalAdvance(U("やまだやまだ はなこはなこ")) + pad);
    layout->addWidget(m_table, 1);

    auto* edit = new QHBoxLayout;
    auto* add = new QPushButton(U("行を足す(&A)"));
    auto* remove = new QPushButton(U("行を消す(&D)"));
    auto* patternLabel = new QLabel(U("ログインの型(&L):"));
    m_pattern = new QLineEdit;
    m_pattern->setPlaceholderText(U("s{年度}{組}{番号:2}"));
    m_pattern->setAccessibleName(U("ログインの型"));
    m_pattern->setToolTip(U("{年度} {学年} {組} {番号} が入ります。{番号:2} は 2 けたにそろえます"));
    patternLabel->setBuddy(m_pattern);
    auto* fill = new QPushButton(U("ないログインを型でうめる(&F)"));
    auto* save = new QPushButton(U("名簿を保存する(&S)"));
    edit->addWidget(add);
    edit->addWidget(remove);
    edit->addSpacing(12);
    edit->addWidget(patternLabel);
    edit->addWidget(m_pattern, 1);
    edit->addWidget(fill);
    edit->addWidget(save);
    layout->addLayout(edit);

    auto* school = new QHBoxLayout;
    auto* leaves = new QPushButton(U("転出した児童生徒の記録を消す(&T)…"));
    leaves->setAccessibleDescription(U("表で選んだ児童生徒の記録を消します。確認してから消します。"));
    m_archive = new QPushButton(U("この年度の記録を archive に保存する(&K)…"));
    m_archive->setAccessibleDescription(U("この年度の練習を、学校のフォルダの archive に先生のファイルとして写します。"));
    school->addWidget(leaves);
    school->addWidget(m_archive);
    school->addStretch(1);
    layout->addLayout(school);
    m_message = new QLabel;
    m_message->setWordWrap(true);
    m_message->setAccessibleName(U("名簿のお知らせ"));
    layout->addWidget(m_message);

    connect(open, &QPushButton::clicked, this, [this] { OpenYear(m_year->value()); });
    connect(import, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, U("校務システムの名簿を読みこむ"), QString(),
                                                          U("名簿 (*.csv *.txt);;すべてのファイル (*)"));
        if (!file.isEmpty()) Import(file.toStdString());
    });
    connect(add, &QPushButton::clicked, this, [this] {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        // A new row has no items of its own. FillLogins skips a row without a login item and reads
        // the other cells through their items, so they are all created here.
        for (int c = 0; c < kColumns; ++c) m_table->setItem(row, c, new QTableWidgetItem);
        m_table->setCurrentCell(row, kGrade);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (m_table->currentRow() >= 0) m_table->removeRow(m_table->currentRow());
    });
    connect(fill, &QPushButton::clicked, this, [this] { FillLogins(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(leaves, &QPushButton::clicked, this, [this] { PupilLeaves(); });
    connect(m_archive, &QPushButton::clicked, this, [this] { ArchiveYear(); });
    // Must come last: it writes to the labels, the preview and the table and reads the year field,
    // all created above.
    SetSchoolFolder({});
}

void RosterTab::SetSchoolFolder(const std::string& folder) {
    m_folder = folder;
    m_where->setText(folder.empty() ? U("学校のフォルダがありません。KOTOPEN_SCHOOL_DIR か、このコンピューターの "
                                        "/etc/xdg/kotopen/kotopen.conf の school-folder で決めます。")
                                    : U("学校のフォルダ: ") + Q(folder));
    // Emptied before the new folder answers, so that one school's pupils do not stand under
    // another school's path. OpenYear then starts a new read, which also voids an answer still on
    // its way from the old folder.
    m_table->setRowCount(0);
    m_preview->clear();
    Tell({}, false);
    OpenYear(m_year->value());
}

// Replaces the whole table, unsaved edits included. The values stand in the order of the header
// labels.
void RosterTab::Show(const std::vector<school::Pupil>& pupils) {
    m_table->setRowCount(0);
    for (const school::Pupil& p : pupils) {
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        const QString values[kColumns] = {QString::number(p.grade), Q(p.classText), QString::number(p.number),
                                          Q(p.name),                Q(p.reading),   Q(p.login)};
        for (int c = 0; c < kColumns; ++c) m_table->setItem(row, c, new QTableWidgetItem(values[c]));
    }
}

void RosterTab::Import(const std::string& file) {
    // The list being read, if any, must not come over the one imported, nor this over a
    // year's list opened after it.
    const int read = ++m_reads;
    // Save refuses while this is set, so the old table cannot be saved between the choice of a
    // file and its arrival.
    m_reading = true;
    m_preview->clear();
    Tell(U("読みこんでいます: ") + Q(file), false);
    // Read off the window's thread: the file may be on a share that stopped answering.
    QTimer::singleShot(kFolderAnswers, this, [this, read] {
        // Both tests are needed: the number tells whether a later read has taken over, the flag
        // whether this one has already finished.
        if (read == m_reads && m_reading)
            Tell(U("ファイルのあるフォルダが答えません (ネットワークをたしかめてください)"), true);
    });
    struct Export {
        school::FileRead read;
        std::optional<school::ClassList> list;
        std::string why;
    };
    // The year and the login pattern are taken now, on the window's thread. The worker must not
    // touch widgets, and changes made while it reads do not affect this import.
    const school::ClassListOptions how{m_year->value(), S(m_pattern->text())};
    RunOnAThreadOfItsOwn(
        this,
        [file, how] {
            Export i;
            i.read = school::ReadSmallFile(file, kLargestExport);
            if (i.read.status == school::FileRead::Status::Read)
                i.list = school::ReadClassListExport(i.read.bytes, how, &i.why);
            // The parsed list is all that is needed from here on; clearing the raw text avoids
            // carrying up to 16 MiB along in the result.
            i.read.bytes.clear();
            return i;
        },
        [this, read, file](Export i) {
            // m_reading is left alone here, since it now belongs to the newer read. A voided
            // import emits no Imported signal.
            if (read != m_reads) return;  // another year opened, or another file, since
            m_reading = false;
            // When reading or parsing fails the table keeps its rows; the preview was already
            // cleared.
            if (i.read.status != school::FileRead::Status::Read) {
                Tell(U("読めません: ") + Q(file) + U(": ") +
                         (i.read.status == school::FileRead::Status::Missing ? U("ありません") : Q(i.read.why)),
                     true);
                emit Imported(false);
                return;
            }
            if (!i.list) {
                Tell(U("名簿として読めません: ") + Q(i.why), true);
                emit Imported(false);
                return;
            }
            QStringList columns;
            // Every column of the export is listed, also those with an empty readAs, so the
            // teacher can notice a column that was not recognised before saving.
            for (const school::ClassListColumn& c : i.list->columns)
                columns << (c.readAs.empty() ? U("%1 → 使いません").arg(Q(c.title))
                                             : U("%1 → %2").arg(Q(c.title), Q(c.readAs)));
            m_preview->addItem(U("%1 行目が列の見出し: ").arg(i.list->titleLine) + columns.join(U("、")));
            int skipped = 0;
            for (const school::ClassListProblem& p : i.list->problems) {
                m_preview->addItem(U("%1 行目: ").arg(p.line) + Q(p.reason) +
                                   (p.skipped ? U("（この行は読みませんでした）") : QString()));
                // Problems whose line was still read are listed too, but only skipped lines turn
                // the final message into a warning.
                if (p.skipped) ++skipped;
            }
            Show(i.list->pupils);
            Tell(U("%1 人を読みました").arg(i.list->pupils.size()) +
                     (skipped > 0 ? U("（読めなかった行が %1 あります）").arg(skipped) : QString()) +
                     U("。表をたしかめて「名簿を保存する」で保存します"),
                 skipped > 0);
            emit Imported(true);
        });
}

void RosterTab::OpenYear(int year) {
    m_year->setValue(year);
    m_preview->clear();
    // Counted up even without a folder, so that a pending answer for the former folder cannot fill
    // the table.
    const int read = ++m_reads;
    m_reading = !m_folder.empty();
    if (m_folder.empty()) {
        // FolderRead is emitted here too, so whoever waits for it is not left hanging when there
        // is nothing to read.
        emit FolderRead();
        return;
    }
    Tell(U("%1年度の名簿を読んでいます…").arg(year), false);
    // Read off the window's thread: a school folder on a share that stopped answering
    // would freeze the window. It is said after a while, and the list shows when it comes.
    QTimer::singleShot(kFolderAnswers, this, [this, read] {
        if (read == m_reads && m_reading)
            Tell(U("学校のフォルダが答えません (ネットワークをたしかめてください)"), true);
    });
    const std::string path = m_folder + "/" + school::RosterFileName(year);
    RunOnAThreadOfItsOwn(
        this, [path] { return school::ReadSmallFile(path, kLargestExport); },
        [this, read, year, path](school::FileRead r) {
            if (read != m_reads) return;  // another folder or year, or an import, since
            m_reading = false;
            // Says that the folder answered, not that the list was good: it goes out before the
            // status and the contents are examined.
            emit FolderRead();
            if (r.status == school::FileRead::Status::Missing) {
                // A year without a list is no error. The table is emptied so that the pupils of
                // the year shown before are not taken for this one's.
                m_table->setRowCount(0);
                Tell(U("%1年度の名簿はまだありません。校務システムの名簿を読みこんでください").arg(year), false);
                return;
            }
            std::string why;
            const auto list = r.status == school::FileRead::Status::Read ? school::ReadClassListFile(r.bytes, &why)
                                                                         : std::optional<school::ClassList>();
            // Either step can have failed: r.why is set when the file could not be read, and
            // otherwise `why` holds the parser's reason.
            if (!list) {
                Tell(U("読めません: ") + Q(path) + U(": ") + Q(r.why.empty() ? why : r.why), true);
                return;
            }
            Show(list->pupils);
            Tell(U("%1年度の名簿: %2 人").arg(year).arg(list->pupils.size()), false);
        });
}

// Turns the table's text into pupils and stops at the first bad row, with the reason naming that
// row. On false, `pupils` still holds the rows before it and must not be used.
bool RosterTab::Pupils(std::vector<school::Pupil>* pupils, std::string* whyNot) const {
    pupils->clear();
    // Maps grade, class and number to the table row, counted from 1, where they were first seen.
    std::map<std::tuple<int, std::string, int>, int> rowOf;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        auto text = [&](int c) { return m_table->item(row, c) != nullptr ? S(m_table->item(row, c)->text()) : std::string(); };
        const std::string at = std::to_string(row + 1) + " 行目: ";
        school::Pupil p;
        p.grade = school::GradeNumber(text(kGrade));
        p.classText = text(kClass);
        const std::string number = school::NarrowAscii(text(kNumber));
        p.name = text(kName);
        p.reading = school::KatakanaToHiragana(text(kReading));
        p.login = text(kLogin);
        bool blank = true;
        for (int c = 0; c < kColumns; ++c) blank = blank && text(c).empty();
        // A row is blank when all its columns are. It is passed over but still counted in the
        // messages, so a pupil's place in `pupils` can differ from the table row.
        if (blank) continue;
        // The comma operator stores the reason and then yields false; the returns below use the
        // same form.
        if (p.grade < 1 || p.grade > 9) return *whyNot = at + "学年が 1 から 9 ではありません", false;
        if (school::ClassKey(p.classText).empty()) return *whyNot = at + "組がありません", false;
        // At most three digits keeps std::stoi within range and the number between 1 and 999.
        // "014" is accepted as 14; "000" is refused because it comes to 0.
        if (number.empty() || number.size() > 3 || number.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(number) == 0)
            return *whyNot = at + "番号が数ではありません", false;
        p.number = std::stoi(number);
        if (p.name.empty()) return *whyNot = at + "なまえがありません", false;
        if (!p.login.empty() && !school::IsUsableLogin(p.login))
            return *whyNot = at + "ログイン「" + p.login + "」に使えない文字があります", false;
        // The class enters as its ClassKey, so two spellings with the same key count as one class.
        // If rows 3 and 8 agree in all three values, the message is headed by row 8 and points
        // back to row 3.
        const auto key = std::make_tuple(p.grade, school::ClassKey(p.classText), p.number);
        if (const auto seen = rowOf.find(key); seen != rowOf.end())
            return *whyNot = at + "同じ学年・組・番号が " + std::to_string(seen->second) + " 行目にあります", false;
        rowOf[key] = row + 1;
        pupils->push_back(std::move(p));
    }
    return true;
}

// Changes just the table and returns how many logins it filled. A login already typed is never
// replaced, so it can be run again after correcting the rows it complained about.
int RosterTab::FillLogins() {
    const std::string pattern = S(m_pattern->text());
    if (pattern.empty()) {
        Tell(U("ログインの型を書いてください（例: s{年度}{組}{番号:2}）"), true);
        return 0;
    }
    int filled = 0;
    QStringList problems;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        QTableWidgetItem* login = m_table->item(row, kLogin);
        if (login == nullptr || !S(login->text()).empty()) continue;
        school::Pupil p;
        p.grade = school::GradeNumber(S(m_table->item(row, kGrade)->text()));
        p.classText = S(m_table->item(row, kClass)->text());
        const std::string number = school::NarrowAscii(S(m_table->item(row, kNumber)->text()));
        // Text that is not one to three digits goes in as 0, which keeps std::stoi from throwing
        // on letters or on a huge number.
        p.number = number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 3
                       ? 0
                       : std::stoi(number);
        std::string why;
        const std::string made = school::LoginFromPattern(pattern, p, m_year->value(), &why);
        // An empty login means the pattern could not be applied. The row is noted and the others
        // are still filled.
        if (made.empty()) {
            problems << U("%1 行目: ").arg(row + 1) + Q(why);
            continue;
        }
        login->setText(Q(made));
        ++filled;
    }
    Tell(U("%1 人のログインをうめました").arg(filled) + (problems.isEmpty() ? QString() : U("。") + problems.join(U("、"))),
         !problems.isEmpty());
    return filled;
}

// True means that the write was started, not that it succeeded; the outcome comes later with
// Saved. A refusal here returns false with a message and emits no signal.
bool RosterTab::Save() {
    if (m_folder.empty()) {
        Tell(U("学校のフォルダがないので保存できません"), true);
        return false;
    }
    if (m_saving) {
        Tell(U("前の保存がまだ終わっていません"), true);
        return false;
    }
    if (m_reading) {
        // The table is not yet the year's list: saving it would write over that list.
        Tell(U("名簿を読んでいるところなので、まだ保存しません"), true);
        return false;
    }
    std::vector<school::Pupil> pupils;
    std::string why;
    if (!Pupils(&pupils, &why)) {
        Tell(U("保存しませんでした: ") + Q(why), true);
        return false;
    }
    // Blank rows do not count as pupils, so a table of nothing but blank rows is refused too and
    // the existing list stays.
    if (pupils.empty()) {
        Tell(U("表にだれもいないので保存しません"), true);
        return false;
    }
    const std::string folder = m_folder;
    const int year = m_year->value();
    // Worked out once and used both for the list of files below and for the write, so the two
    // agree even if the school year changes in between.
    const int thisYear = school::SchoolYearOf(std::time(nullptr));
    struct Written {
        bool ok;
        std::vector<std::string> files;
        std::string why;
    };
    // Written off the window's thread: the school folder may be on a share that stopped
    // answering. What came of it is said when it comes.
    std::vector<std::string> files{folder + "/" + school::RosterFileName(year)};
    // This list has to name the same files that WriteRosterFiles will write: the roster, and
    // names.csv for the current school year.
    if (year == thisYear) files.push_back(folder + "/" + std::string(school::kNamesFileName));
    // Taken now because the vector is moved into the worker below.
    const size_t count = pupils.size();
    const bool started = SaveOnAThreadOfItsOwn(
        this, files,
        [folder, year, thisYear, pupils = std::move(pupils)] {
            Written w{false, {}, ""};
            w.ok = WriteRosterFiles(folder, year, thisYear, pupils, &w.files, &w.why);
            return w;
        },
        [this, count](Written w) {
            m_saving = false;
            if (!w.ok) {
                Tell(U("保存できません: ") + Q(w.why), true);
            } else {
                QStringList written;
                for (const std::string& f : w.files) written << Q(f);
                Tell(U("%1 人を保存しました: ").arg(count) + written.join(U("、")), false);
            }
            // Emitted for success and failure alike, after m_saving is cleared, so a handler may
            // call Save again.
            emit Saved(w.ok);
        },
        [this] { Tell(U("学校のフォルダが答えないので、まだ保存できていません。答えがあればお知らせします"), true); });
    if (!started) {
        Tell(U("この年度の名簿は、ほかのところで保存しているところです"), true);
        return false;
    }
    // Set once the start is certain, so a refused start leaves no flag to undo.
    m_saving = true;
    Tell(U("%1年度の名簿を保存しています…").arg(year), false);
    return true;
}

void RosterTab::PupilLeaves(std::function<void(bool)> done) {
    // `done` is optional; the early exits report through this wrapper, so the caller hears of a
    // refusal as well.
    auto finish = [done](bool ok) {
        if (done) done(ok);
    };
    const int row = m_table->currentRow();
    std::vector<school::Pupil> roster;
    std::string why;
    // The tests run in this order, so an empty `why` below means that no folder or row was there.
    // The whole table must be valid, not just the chosen row, because HasOwnLogin compares the
    // login with all the other pupils.
    if (m_folder.empty() || row < 0 || !Pupils(&roster, &why)) {
        Tell(why.empty() ? U("表で児童生徒を選んでください") : Q(why), true);
        return finish(false);
    }
    if (m_leaving) {
        Tell(U("前の児童生徒の記録を、まだ消しているところです"), true);
        return finish(false);
    }
    // The chosen row among the pupils read from the table (blank rows are left out).
    const school::Pupil* chosen = nullptr;
    const std::string name = S(m_table->item(row, kName)->text());
    const int number = std::atoi(school::NarrowAscii(S(m_table->item(row, kNumber)->text())).c_str());
    for (const school::Pupil& p : roster)
        if (p.name == name && p.number == number) chosen = &p;
    if (chosen == nullptr) return finish(false);
    // Copied because `chosen` points into the local roster, which is gone by the time the workers
    // and their handlers run.
    const school::Pupil pupil = *chosen;
    const int year = m_year->value();
    // Nothing has to be searched for here: the one file touched is deleted.csv, so the question
    // can be asked at once.
    if (!HasOwnLogin(roster, pupil)) {
        const QString question =
            PupilText(pupil) + U(" は共有のログイン") + (pupil.login.empty() ? QString() : U(" (") + Q(pupil.login) + U(")")) +
            U(" で練習しました。deleted.csv に書いて、%1年度のこの児童生徒の練習を、どの表と書き出しにも出さなくします。")
                .arg(year);
        return Leave(roster, pupil, question, {m_folder + "/" + std::string(school::kDeletedFileName)}, finish);
    }
    // The files to delete are listed off the window's thread: the school folder may be on
    // a share that stopped answering, and a school's history/ holds thousands of files.
    m_leaving = true;
    // Numbers this search, so that the timer of an earlier one cannot report a silent folder on
    // behalf of a later one.
    const int look = ++m_leaves;
    Tell(PupilText(pupil) + U(" の記録のファイルをさがしています…"), false);
    QTimer::singleShot(kFolderAnswers, this, [this, look] {
        if (look == m_leaves && m_leaving) Tell(U("学校のフォルダが答えません (ネットワークをたしかめてください)"), true);
    });
    const std::string folder = m_folder;
    RunOnAThreadOfItsOwn(
        this, [folder, roster, pupil] { return FilesToDelete(folder, roster, pupil); },
        [this, look, folder, roster, pupil, finish](std::vector<PupilFile> files) {
            if (look != m_leaves) return finish(false);
            // Released before the question is asked; Leave sets it again if the teacher agrees and
            // the work starts.
            m_leaving = false;
            if (folder != m_folder) return finish(false);  // another school folder opened since
            // Having no files counts as done, not as a failure: there is nothing left to delete.
            if (files.empty()) {
                Tell(PupilText(pupil) + U(" の記録のファイル (ログイン ") + Q(pupil.login) + U(") はありません"), false);
                return finish(true);
            }
            QStringList list;
            std::vector<std::string> paths;
            for (const PupilFile& f : files) {
                // Files that will be left alone are shown with their reason, so the teacher knows
                // before agreeing that the result will not be complete.
                list << Q(f.path) + (f.theirs ? QString() : U("（消しません: ") + Q(f.why) + U("）"));
                paths.push_back(f.path);
            }
            Leave(roster, pupil,
                  PupilText(pupil) + U(" の記録のファイルを消します。消したファイルはもどせません。\n\n") + list.join('\n'),
                  paths, finish);
        });
}

// The common last step for both kinds of pupil: ask, then do the work on another thread. `files`
// names what may be written or deleted; if the start is refused because of them, `finish` gets
// false.
void RosterTab::Leave(const std::vector<school::Pupil>& roster, const school::Pupil& pupil, const QString& question,
                      const std::vector<std::string>& files, const std::function<void(bool)>& finish) {
    if (!m_confirm(question)) return finish(false);
    // Deleted, or written into deleted.csv, off the window's thread too.
    const std::string folder = m_folder;
    const int year = m_year->value();
    // The kiroku:: is needed: inside this class the bare name would find the member function
    // PupilLeaves.
    const bool started = SaveOnAThreadOfItsOwn(
        this, files, [folder, year, roster, pupil] { return kiroku::PupilLeaves(folder, year, roster, pupil); },
        [this, pupil, finish](LeavingResult result) {
            m_leaving = false;
            // Sent after a partial success too: once one file is gone or the pupil is recorded,
            // tables showing those lessons are out of date.
            if (result.recorded || !result.deleted.empty()) emit LessonsLeftOut();
            if (result.recorded) {
                Tell(PupilText(pupil) + U(" を deleted.csv に書きました。この児童生徒の練習は、表と書き出しから外れます"), false);
            } else {
                QString text = U("%1 個のファイルを消しました").arg(result.deleted.size());
                for (const auto& [file, reason] : result.refused) text += U("。消せません: ") + Q(file) + U(": ") + Q(reason);
                // With nothing refused, a failure comes from recording in deleted.csv. The count
                // of deleted files would then read 0 and explain nothing, so the reason takes its
                // place.
                if (!result.ok && result.refused.empty()) text = U("できませんでした: ") + Q(result.why);
                Tell(text, !result.ok);
            }
            finish(result.ok);
        },
        [this] { Tell(U("学校のフォルダが答えないので、まだ終わっていません。答えがあればお知らせします"), true); });
    if (!started) {
        Tell(U("この記録は、ほかのところで書いているところです"), true);
        return finish(false);
    }
    m_leaving = true;
    Tell(PupilText(pupil) + U(" の記録を消しています…"), false);
}

void RosterTab::ArchiveYear(std::function<void(bool)> done) {
    const int year = m_year->value();
    auto finish = [done](bool ok) {
        if (done) done(ok);
    };
    if (m_folder.empty()) {
        Tell(U("学校のフォルダがありません"), true);
        return finish(false);
    }
    // A school year runs over two calendar years: for 2024 the question names April 2024 to March
    // 2025. Both %1 markers are filled by the first arg, %2 by the second.
    if (!m_confirm(U("%1年度（%1年4月から%2年3月まで）の練習を、学校のフォルダの archive に新しいファイルとして写します。"
                     "児童生徒のファイルは変えません。").arg(year).arg(year + 1)))
        return finish(false);
    // Disabled until the result handler runs, so a second click cannot start another copy
    // meanwhile.
    m_archive->setEnabled(false);
    Tell(U("%1年度の練習を写しています…").arg(year), false);
    const std::string folder = m_folder;
    struct Archived {
        ArchiveResult result;
        std::string why;
    };
    m_archiveJob.Replace(m_background->Run(
        [folder, year](const query::Cancel& cancel) {
            Archived a;
            // Read before anything is copied: without the list of pupils to leave out, their
            // lessons would go into the archive, so a failure here ends the job.
            const auto leftOut = LeftOutPupils(folder, &a.why);
            if (!leftOut) return a;
            std::string why;
            const std::vector<std::string> files = HistoryFilesIn(SchoolHistoryFolder(folder), &why);
            // A failure shows in `why`, not in the list, since an empty list may simply mean that
            // there are no files yet.
            if (!why.empty()) {
                a.why = why;
                return a;
            }
            a.result = kiroku::ArchiveYear(folder, files, year, *leftOut, cancel);
            return a;
        },
        [this, year, finish](Archived a) {
            m_archive->setEnabled(true);
            if (!a.result.ok) {
                // a.why is set when the preparation failed; otherwise the reason comes from the
                // archiving itself.
                Tell(U("%1年度を保存できません: ").arg(year) + Q(a.why.empty() ? a.result.why : a.why), true);
                return finish(false);
            }
            QString text = U("%1年度の %2 回の練習を保存しました: ").arg(year).arg(a.result.lessons) + Q(a.result.path);
            for (const auto& [file, reason] : a.result.unread) text += U("。読めないので外しました: ") + Q(file);
            // An archive that lacks unreadable files is still saved, but the message is shown as a
            // problem and names them.
            Tell(text, !a.result.unread.empty());
            emit Archived();
            finish(true);
        }));
}

// There is one message at a time, and a new one replaces the last. The empty style sheet takes the
// red away again after a problem.
void RosterTab::Tell(const QString& text, bool problem) {
    m_message->setText(text);
    m_message->setStyleSheet(problem ? "QLabel { color: #a00000; font-weight: bold; }" : QString());
}

}  // namespace kotopen::kiroku
