// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/word_lists_tab.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "catalogue/lesson_modes.h"
#include "engine/hint.h"
#include "kiroku/atomic_file.h"
#include "kiroku/background.h"
#include "platform/core/encoding.h"
#include "school/file_io.h"
#include "words/word_list.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }
// Spaces around what the teacher types are dropped here, for titles, questions, readings and file
// names alike.
std::string S(const QString& s) { return s.trimmed().toStdString(); }

constexpr size_t kFileLimit = 1 << 20;

std::string PathOf(const std::string& folder, const std::string& id) { return folder + "/" + id + ".txt"; }

// The file as it is now; nullopt when there is none.
std::optional<std::string> FileNow(const std::string& path, std::string* why) {
    const school::FileRead read = school::ReadSmallFile(path, kFileLimit);
    if (read.status == school::FileRead::Status::Missing) return std::nullopt;
    // A failure returns an empty string, which looks just like an empty file, so callers who care
    // must look at why before the bytes. A missing file is no failure: it leaves why untouched.
    if (read.status != school::FileRead::Status::Read) {
        *why = read.why.empty() ? "ファイルを読めません" : read.why;
        return std::string();
    }
    return read.bytes;
}

// A CSV's two first fields, quotes taken off.
std::vector<std::string> CsvFields(const std::string& line) {
    // There is one field from the start, so even an empty line gives fields[0]. Inside quotes a
    // comma is text and a doubled quote is one quote: the line "a,""b""",c gives the fields a,"b"
    // and c.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (c == ',' && !quoted) {
            fields.emplace_back();
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

}  // namespace

// The table and the title are only a view of m_draft. Edits reach the draft through TakeEdits, and
// changes made by code go to the draft first and are then shown by ShowDraft. Folder, lists,
// imports and saves are read or written on other threads, and their results come back to this
// window.
WordListsTab::WordListsTab(std::string folder, QWidget* parent) : QWidget(parent), m_folder(std::move(folder)) {
    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    m_folderLabel = new QLabel(U("先生の問題のフォルダ:\n") + Q(m_folder));
    m_folderLabel->setWordWrap(true);
    m_folderLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    left->addWidget(m_folderLabel);
    m_lists = new QListWidget;
    m_lists->setAccessibleName(U("問題の一覧"));
    left->addWidget(m_lists, 1);
    auto* newList = new QPushButton(U("新しい問題(&N)…"));
    auto* reread = new QPushButton(U("読みなおす(&R)"));
    left->addWidget(newList);
    left->addWidget(reread);
    layout->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_title = new QLineEdit;
    m_title->setAccessibleName(U("タイトル"));
    form->addRow(U("タイトル(&T):"), m_title);
    right->addLayout(form);
    m_table = new QTableWidget(0, kColumns);
    m_table->setHorizontalHeaderLabels({U("問題"), U("よみ"), U("ヒント"), U("つかえる"), U("つかえないわけ")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setAccessibleName(U("問題の行"));
    right->addWidget(m_table, 1);
    auto* add = new QHBoxLayout;
    m_newQuestion = new QLineEdit;
    m_newQuestion->setPlaceholderText(U("問題（例: 学校）"));
    m_newQuestion->setAccessibleName(U("くわえる問題"));
    m_newReading = new QLineEdit;
    m_newReading->setPlaceholderText(U("よみ（例: がっこう。ひらがなだけの問題はいりません）"));
    m_newReading->setAccessibleName(U("くわえる問題のよみ"));
    auto* addButton = new QPushButton(U("くわえる(&A)"));
    add->addWidget(m_newQuestion, 1);
    add->addWidget(m_newReading, 1);
    add->addWidget(addButton);
    right->addLayout(add);
    auto* buttons = new QHBoxLayout;
    auto* remove = new QPushButton(U("行をけす(&D)"));
    auto* import = new QPushButton(U("ファイルから読みこむ(&I)…"));
    m_save = new QPushButton(U("保存(&S)"));
    buttons->addWidget(remove);
    buttons->addWidget(import);
    buttons->addStretch(1);
    buttons->addWidget(m_save);
    right->addLayout(buttons);
    m_message = new QLabel;
    m_message->setWordWrap(true);
    right->addWidget(m_message);
    layout->addLayout(right, 3);

    connect(m_lists, &QListWidget::currentTextChanged, this, [this] {
        // m_showing is set while ReadFolder refills the list. Clearing and reselecting there also
        // change the current item, and without the check each refresh would open the list again
        // over the draft.
        if (m_showing || m_lists->currentItem() == nullptr) return;
        OpenList(m_lists->currentItem()->data(Qt::UserRole).toString().toStdString());
    });
    connect(newList, &QPushButton::clicked, this, &WordListsTab::NewList);
    connect(reread, &QPushButton::clicked, this, [this] {
        ReadFolder();
        // The open list is read again too, so its draft and m_readBytes both start from the file
        // as it is now. After a save refused because the file had changed, this is the way on.
        if (!m_id.empty()) OpenList(m_id);
    });
    connect(m_title, &QLineEdit::textEdited, this, [this] { TakeEdits(); });
    // textEdited above comes only from typing, but cellChanged also comes when the code fills a
    // cell, so this one has to ask m_showing.
    connect(m_table, &QTableWidget::cellChanged, this, [this] {
        if (!m_showing) TakeEdits();
    });
    // Shared by the button and the Enter key. The two boxes are emptied only when the line was
    // taken, so a refused one can be corrected.
    auto addTyped = [this] {
        if (AddLine(S(m_newQuestion->text()), S(m_newReading->text()))) {
            m_newQuestion->clear();
            m_newReading->clear();
            m_newQuestion->setFocus();
        }
    };
    connect(addButton, &QPushButton::clicked, this, addTyped);
    connect(m_newReading, &QLineEdit::returnPressed, this, addTyped);
    connect(m_newQuestion, &QLineEdit::returnPressed, this, [this] { m_newReading->setFocus(); });
    connect(remove, &QPushButton::clicked, this, [this] {
        const int row = m_table->currentRow();
        // Table rows and draft rows have the same index, so the row is taken out of the draft and
        // the table is built anew from it. currentRow() is -1 when no cell is chosen.
        if (m_id.empty() || row < 0 || row >= static_cast<int>(m_draft.rows.size())) return;
        m_draft.rows.erase(m_draft.rows.begin() + row);
        ShowDraft();
    });
    connect(import, &QPushButton::clicked, this, &WordListsTab::ChooseImport);
    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    ShowDraft();
    ReadFolder();
}

void WordListsTab::SetFolder(std::string folder) {
    if (folder == m_folder) return;
    m_folder = std::move(folder);
    ++m_opens;  // a list of the other folder being read is not shown
    // A read that has been overtaken returns without touching m_opening, so it must be cleared
    // here or AddLine and Save would go on refusing.
    m_opening = false;
    m_folderLabel->setText(U("先生の問題のフォルダ:\n") + Q(m_folder));
    m_id.clear();
    // The id, the draft and the bytes read belong together. If any were left from the old folder,
    // Save could compare or write one list's content against another's file.
    m_draft = {};
    m_readBytes.reset();
    ShowDraft();
    Say({}, false);
    ReadFolder();
}

void WordListsTab::ReadFolder() {
    // Read off the window's thread: the school folder may be on a share that stopped
    // answering. The lists show when they come.
    struct Found {
        std::string id;
        QString text;
    };
    // Each read takes a number, and only the newest may fill the list. If the folder changes while
    // read 3 is running, read 4 starts, and read 3's result is dropped whenever it comes.
    const int read = ++m_reads;
    m_reading = true;
    const std::string folder = m_folder;
    RunOnAThreadOfItsOwn(
        this,
        [folder] {
            std::vector<std::string> ids;
            if (DIR* dir = opendir(folder.c_str())) {
                while (const dirent* entry = readdir(dir)) {
                    const std::string name = entry->d_name;
                    // The length check keeps out a file called just ".txt", whose id would be
                    // empty, which elsewhere means that no list is open.
                    if (name.size() > 4 && name.ends_with(".txt")) ids.push_back(name.substr(0, name.size() - 4));
                }
                closedir(dir);
            }
            std::sort(ids.begin(), ids.end());
            std::vector<Found> found;
            for (const std::string& id : ids) {
                std::string why;
                const std::optional<std::string> bytes = FileNow(PathOf(folder, id), &why);
                QString text = Q(id);
                // A file with an unsuitable name is still listed, with the reason, so that the
                // teacher can see why it cannot be used. Choosing it gets the same answer from
                // OpenList.
                if (!IsWordListId(id)) {
                    text += U("（ファイル名は半角の英字・数字・-・_ だけにしてください）");
                } else if (bytes) {
                    const WordList list = ParseWordList(id, *bytes);
                    text += U(" — ") + Q(list.title) + U("（") + QString::number(list.questions.size()) + U("問");
                    if (!list.problems.empty()) text += U("、つかえない行 ") + QString::number(list.problems.size());
                    text += U("）");
                }
                found.push_back({id, text});
            }
            return found;
        },
        [this, read](std::vector<Found> found) {
            if (read != m_reads) return;  // another folder, or read again since
            m_reading = false;
            m_showing = true;
            m_lists->clear();
            for (const Found& f : found) {
                auto* item = new QListWidgetItem(f.text, m_lists);
                item->setToolTip(f.text);
                item->setData(Qt::UserRole, Q(f.id));
                // The list that is open is chosen again after the refill. m_showing is still set,
                // so this does not read it from the file.
                if (f.id == m_id) m_lists->setCurrentItem(item);
            }
            if (found.empty()) Say(U("まだ問題がありません。「新しい問題」でつくれます。"), false);
            m_showing = false;
            emit FolderRead();
        });
}

// Returns at once; the list is there only when the result has come. What must follow goes in
// opened, which runs after the draft is shown, and not at all if the read failed or was overtaken
// by another.
void WordListsTab::OpenList(const std::string& id, std::function<void()> opened) {
    if (!IsWordListId(id)) {
        Say(U("ファイル名は半角の英字・数字・-・_ だけにしてください"), true);
        return;
    }
    // Read off the window's thread too; the list shown stays, not to be changed, until
    // the one asked for comes.
    struct Read {
        std::optional<std::string> bytes;
        std::string why;
    };
    const int open = ++m_opens;
    m_opening = true;
    Say(U("「") + Q(id) + U("」を読んでいます…"), false);
    const std::string path = PathOf(m_folder, id);
    RunOnAThreadOfItsOwn(
        this,
        [path] {
            Read r;
            r.bytes = FileNow(path, &r.why);
            return r;
        },
        [this, open, id, path, opened](Read r) {
            if (open != m_opens) return;  // another list or folder asked for since
            m_opening = false;
            // On a failure m_id, m_draft and m_readBytes stay as they were, so the list shown
            // before can still be edited and saved.
            if (!r.why.empty()) {
                Say(Q(path + ": " + r.why), true);
                emit FolderRead();
                return;
            }
            m_id = id;
            // These bytes are what Save later compares with the file. Without a value they mean a
            // new list with no file yet, which is not the same as an empty file.
            m_readBytes = r.bytes;
            m_draft = m_readBytes ? ReadWordListDraft(*m_readBytes) : WordListDraft{};
            ShowDraft();
            Say(m_readBytes ? U("「") + Q(id) + U("」を読みこみました。")
                            : U("新しい問題「") + Q(id) + U("」です。保存するとファイルができます。"),
                false);
            if (opened) opened();
            emit FolderRead();
        });
}

bool WordListsTab::AddLine(const std::string& question, const std::string& reading) {
    if (m_opening) {
        Say(U("問題を読んでいるところです。"), true);
        return false;
    }
    if (m_id.empty()) {
        Say(U("先に問題をえらぶか、新しい問題をつくってください。"), true);
        return false;
    }
    if (question.empty()) {
        Say(U("問題を入れてください。"), true);
        return false;
    }
    // The reading may be empty: whether a line can do without one is decided by Recheck, which
    // shows the reason beside the row.
    m_draft.rows.push_back({question, reading});
    ShowDraft();
    m_table->scrollToBottom();
    return true;
}

// Runs on the import's own thread, so it must not touch the window or its members. Unlike in
// FileNow, a missing file is a failure here, since the teacher chose it.
WordListDraft WordListsTab::ImportedLines(const std::string& path, std::string* why) {
    const school::FileRead read = school::ReadSmallFile(path, kFileLimit);
    if (read.status != school::FileRead::Status::Read) {
        *why = read.why.empty() ? "ファイルを読めません" : read.why;
        return {};
    }
    // Only the ending decides: .csv and .CSV are split at commas, and any other file is read as a
    // word list's text.
    const bool csv = path.size() > 4 && (path.ends_with(".csv") || path.ends_with(".CSV"));
    if (!csv) return ReadWordListDraft(read.bytes);
    WordListDraft draft;
    for (const std::string& line : WordListLines(read.bytes)) {
        const std::vector<std::string> fields = CsvFields(line);
        // A line with an empty first field has no question and is skipped. Columns after the
        // second are ignored, and with only one the reading is empty.
        if (fields[0].empty()) continue;
        draft.rows.push_back({fields[0], fields.size() > 1 ? fields[1] : std::string()});
    }
    return draft;
}

void WordListsTab::ImportFile(const std::string& path) {
    if (m_id.empty()) {
        Say(U("先に問題をえらぶか、新しい問題をつくってください。"), true);
        return;
    }
    // Read off the window's thread: the file may be on a share that stopped answering.
    struct Read {
        WordListDraft lines;
        std::string why;
    };
    const int import = ++m_imports;
    Say(U("読みこんでいます: ") + Q(path), false);
    // The timer only speaks up; it does not give up. If the file comes after that, m_imports is
    // still the same and the preview opens as usual.
    QTimer::singleShot(kFolderAnswers, this, [this, import] {
        if (import == m_imports) Say(U("ファイルのあるフォルダが答えません (ネットワークをたしかめてください)"), true);
    });
    RunOnAThreadOfItsOwn(
        this,
        [path] {
            Read r;
            r.lines = ImportedLines(path, &r.why);
            return r;
        },
        [this, import, path, id = m_id](Read r) {
            if (import != m_imports) return;
            ++m_imports;             // answered: the folder is not said to be silent
            if (id != m_id) return;  // another list opened since
            if (!r.why.empty()) {
                Say(Q(path + ": " + r.why), true);
                return;
            }
            Say({}, false);
            Preview(r.lines);
        });
}

void WordListsTab::Preview(const WordListDraft& imported) {
    // Worked out on a copy, so that Cancel leaves the draft untouched. Only the rows are taken
    // from the import, and the list keeps its own title.
    WordListDraft merged = m_draft;
    for (const WordListRow& row : imported.rows) merged.rows.push_back(row);
    // The preview: how many lines come, and how many of them the pupils' program takes.
    const WordList checked = ParseWordList(m_id, WordListDraftText(merged));
    // Two counts are shown: the usable questions among the imported lines alone, and those of the
    // whole list once they are added.
    const WordList alone = ParseWordList(m_id, WordListDraftText(WordListDraft{{}, imported.rows}));
    QString preview = QString::number(imported.rows.size()) + U(" 行を読みこみます（つかえる問題 ") +
                      QString::number(alone.questions.size()) + U("）。");
    for (size_t i = 0; i < imported.rows.size() && i < 5; ++i)
        preview += U("\n") + Q(imported.rows[i].question) +
                   (imported.rows[i].reading.empty() ? QString() : U("　") + Q(imported.rows[i].reading));
    if (imported.rows.size() > 5) preview += U("\n…");
    preview += U("\n\nくわえたあとの問題の数: ") + QString::number(checked.questions.size());
    if (QMessageBox::question(this, U("ファイルから読みこむ"), preview, QMessageBox::Ok | QMessageBox::Cancel) !=
        QMessageBox::Ok)
        return;
    m_draft = std::move(merged);
    ShowDraft();
}

// True means only that the writing has begun. How it ended comes later with the Saved signal,
// which is not sent when this returns false.
bool WordListsTab::Save() {
    if (m_opening) {
        Say(U("問題を読んでいるところなので、まだ保存しません。"), true);
        return false;
    }
    if (m_saving) {
        Say(U("前の保存がまだ終わっていません。"), true);
        return false;
    }
    if (m_id.empty()) {
        Say(U("保存する問題がありません。"), true);
        return false;
    }
    TakeEdits();
    // Written off the window's thread: the school folder may be on a share that stopped
    // answering. What came of it is said when it comes.
    enum class Outcome { Saved, ChangedElsewhere, Failed };
    struct Written {
        Outcome outcome = Outcome::Failed;
        std::string why;
    };
    const std::string folder = m_folder, id = m_id, path = PathOf(m_folder, m_id);
    const std::string text = WordListDraftText(m_draft);
    // The bytes as they were when the list was opened or last saved. The file must still match
    // them: for a new list there must still be no file, and a file deleted or altered since counts
    // as changed. The thread works on copies, so edits made meanwhile do not mix into this save.
    const std::optional<std::string> read = m_readBytes;
    const bool started = SaveOnAThreadOfItsOwn(
        this, {path},
        [folder, path, text, read] {
            Written w;
            const std::optional<std::string> now = FileNow(path, &w.why);
            // Must come before the comparison: an unreadable file comes back as an empty string
            // and would be taken for someone else's change.
            if (!w.why.empty()) {
                w.why = path + ": " + w.why;
                return w;
            }
            // Someone else (another teacher, another window) saved meanwhile: their work stays.
            if (now != read) {
                w.outcome = Outcome::ChangedElsewhere;
                return w;
            }
            struct stat st {};
            if (stat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0775) != 0) {
                w.why = folder + ": フォルダをつくれません";
                return w;
            }
            if (WriteFileAtomically(path, text, &w.why))
                w.outcome = Outcome::Saved;
            else
                w.why = path + ": " + w.why;
            return w;
        },
        [this, folder, id, text](Written w) {
            m_saving = false;
            const bool same = folder == m_folder && id == m_id;  // the list saved is still the one open
            if (w.outcome == Outcome::ChangedElsewhere) {
                Say(U("この問題は、読みこんだあとでほかのところで変えられています。上書きしません。"
                      "「読みなおす」で読みなおしてから、もう一度直してください。"),
                    true);
            } else if (w.outcome == Outcome::Failed) {
                Say(Q(w.why), true);
            } else {
                // The text just written becomes the one to compare with next time. Without this
                // the next save would take our own write for another teacher's and refuse. If
                // another list is open by now, its bytes are left alone.
                if (same) m_readBytes = text;
                // Counted from the text that was written and not from m_draft, which may have been
                // edited or replaced since.
                const WordList list = ParseWordList(id, text);
                Say(U("「") + Q(id) + U("」を保存しました（つかえる問題 ") + QString::number(list.questions.size()) +
                        U("、つかえない行 ") + QString::number(list.problems.size()) + U("）。"),
                    false);
                if (folder == m_folder) ReadFolder();
            }
            emit Saved(w.outcome == Outcome::Saved);
        },
        [this] {
            // m_saving stays set here, since the write may still go through. Another save is
            // refused until its result comes.
            Say(U("学校のフォルダが答えません "
                  "(ネットワークをたしかめてください)。保存できたかは、答えがあればお知らせします。"),
                true);
        });
    if (!started) {
        Say(U("この問題は、ほかのところで保存しているところです。"), true);
        return false;
    }
    // Set only once the save has started, because the result's handler is what clears it.
    m_saving = true;
    Say(U("「") + Q(id) + U("」を保存しています…"), false);
    return true;
}

void WordListsTab::ShowDraft() {
    // Filling the cells fires cellChanged. Without the flag, TakeEdits would read a half-built
    // table back into the draft and meet cells that have no item yet.
    m_showing = true;
    const bool open = !m_id.empty();
    m_title->setEnabled(open);
    m_table->setEnabled(open);
    m_save->setEnabled(open);
    m_title->setText(Q(m_draft.title));
    m_table->setRowCount(static_cast<int>(m_draft.rows.size()));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const WordListRow& row = m_draft.rows[static_cast<size_t>(r)];
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(c == kQuestion ? Q(row.question) : c == kReading ? Q(row.reading) : QString());
            // Hint, usability and reason are worked out by Recheck, so they are not to be typed
            // in.
            if (c != kQuestion && c != kReading) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            m_table->setItem(r, c, item);
        }
    }
    // Cleared before Recheck, which sets and clears the flag itself.
    m_showing = false;
    Recheck();
}

void WordListsTab::Recheck() {
    // The pupils' program's own reading of the text that would be saved.
    const WordList list = ParseWordList(m_id.empty() ? "list" : m_id, WordListDraftText(m_draft));
    // The parser reports by line of the text, the table goes by row, so both results are kept by
    // line number. The pointers lead into list and hold only as long as it does.
    std::map<int, const WordQuestion*> passes;
    for (const WordQuestion& q : list.questions) passes[q.line] = &q;
    std::map<int, WordLineFault> faults;
    for (const WordLineProblem& p : list.problems) faults[p.line] = p.fault;
    // Setting the result cells fires cellChanged too. Unguarded, that would call TakeEdits, which
    // calls Recheck, and so on without end.
    m_showing = true;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // The row's line in the text to be saved, which need not be the row number plus one.
        const int line = WordListDraftLine(m_draft, static_cast<size_t>(r));
        QString hint, ok, why;
        // Comments are tested first, as they are neither right nor wrong. A row that is found in
        // neither map keeps all three cells blank.
        if (m_draft.rows[static_cast<size_t>(r)].question.starts_with('#')) {
            why = U("（コメント）");
        } else if (const auto p = passes.find(line); p != passes.end()) {
            hint = Q(ToUtf8(MakeHint(p->second->reading, kPractice1)));
            ok = U("〇");
        } else if (const auto f = faults.find(line); f != faults.end()) {
            ok = U("×");
            why = Q(std::string(WordLineFaultText(f->second)));
        }
        m_table->item(r, kHint)->setText(hint.trimmed());
        m_table->item(r, kPasses)->setText(ok);
        m_table->item(r, kWhy)->setText(why);
        m_table->item(r, kWhy)->setToolTip(why);  // a long reason is cut in its column
    }
    m_showing = false;
}

// Copies the title and every row, not just the cell that changed, and then checks the whole list
// again. The trimmed text goes only into the draft; the cell keeps what was typed until the next
// ShowDraft.
void WordListsTab::TakeEdits() {
    if (m_id.empty()) return;
    m_draft.title = S(m_title->text());
    for (int r = 0; r < m_table->rowCount() && r < static_cast<int>(m_draft.rows.size()); ++r) {
        m_draft.rows[static_cast<size_t>(r)].question = S(m_table->item(r, kQuestion)->text());
        m_draft.rows[static_cast<size_t>(r)].reading = S(m_table->item(r, kReading)->text());
    }
    Recheck();
}

void WordListsTab::Say(const QString& text, bool fault) {
    m_message->setStyleSheet(fault ? "QLabel { color: #a00000; }" : QString());
    m_message->setText(text);
}

void WordListsTab::NewList() {
    bool ok = false;
    const QString id = QInputDialog::getText(this, U("新しい問題"),
                                             U("ファイルの名前（半角の英字・数字・-・_。例: unit3）:"), QLineEdit::Normal,
                                             QString(), &ok);
    if (!ok || id.trimmed().isEmpty()) return;
    const std::string name = S(id);
    if (!IsWordListId(name)) {
        Say(U("ファイルの名前は半角の英字・数字・-・_ だけにしてください。"), true);
        return;
    }
    // A list there already is opened, never replaced; a new one gets the name as its title.
    OpenList(name, [this, title = S(id)] {
        // With bytes there was already a file, and its own title stands. Otherwise the title goes
        // into the draft only, and the file comes into being with the first Save.
        if (m_readBytes) return;
        m_draft.title = title;
        ShowDraft();
    });
}

void WordListsTab::ChooseImport() {
    const QString path = QFileDialog::getOpenFileName(this, U("ファイルから読みこむ"), QString(),
                                                      U("問題のファイル (*.txt *.csv);;すべてのファイル (*)"));
    if (!path.isEmpty()) ImportFile(path.toStdString());
}

}  // namespace kotopen::kiroku
