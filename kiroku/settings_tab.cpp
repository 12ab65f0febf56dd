// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/settings_tab.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <set>

#include "school/class_list.h"
#include "school/file_io.h"
#include "school/school_location.h"
#include "school/setting_keys.h"
#include "school/settings.h"
#include "school/text_values.h"
#include "kiroku/background.h"
#include "school/time_limit.h"

namespace kotopen::kiroku {
namespace {

// Shows and edits a school folder's kotopen.conf as a table for the whole school, a grade or a
// class. Reload reads the files on another thread and keeps them in m_file and m_machine; Fill
// builds the rows from them, and ShowEffect works out the values in effect. An edit in a cell goes
// through Edited into m_file in memory, and reaches the disk when Save runs. m_filling marks
// changes made by the code itself, so that the widgets' signals are not taken for the user's, and
// m_reads tells the newest read from older ones.
QString U(const char* s) { return QString::fromUtf8(s); }
// Takes the length from the view, so the text need not end in a null byte.
QString Q(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<int>(s.size())); }

// A school folder on a network mount that stopped answering must not hold the window.
constexpr std::chrono::milliseconds kFolderLimit{2000};

QString FromText(std::string_view source) {
    if (source == "machine") return U("このコンピューター");
    if (source == "school") return U("学校");
    if (source == "grade") return U("学年");
    if (source == "class") return U("組");
    return U("初期値");
}

// What one read brings back to the window's thread. An empty school means that its file could not
// be read, and why holds the reason; bytes is the file as read, which Save later hands back for
// comparison.
struct Files {
    std::optional<school::SettingsFile> school;
    std::string bytes;
    std::string why;
    std::optional<school::SettingsFile> machine;
    std::vector<school::Pupil> names;
};

// Touches no widget or member, so it can run on another thread. Only the school file's failure is
// reported: an unreadable machine file or class list just leaves its field empty, and its reason
// is dropped.
Files ReadFiles(const std::string& path, const std::string& namesPath) {
    Files f;
    f.school = school::LoadSettingsFile(path, &f.bytes, &f.why);
    std::string bytes, why;
    f.machine = school::LoadSettingsFile(school::MachineSettingsPath(), &bytes, &why);
    const school::FileRead names = school::ReadSmallFile(namesPath);
    if (names.status == school::FileRead::Status::Read) {
        if (const auto list = school::ReadClassListFile(names.bytes, &why)) f.names = list->pupils;
    }
    return f;
}

}  // namespace

SettingsTab::SettingsTab(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    m_where = new QLabel;
    m_where->setWordWrap(true);
    m_where->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_where);

    auto* bar = new QHBoxLayout;
    auto* scopeLabel = new QLabel(U("設定する範囲(&H):"));
    m_scope = new QComboBox;
    m_scope->addItem(U("学校全体"));
    m_scope->addItem(U("学年"));
    m_scope->addItem(U("組"));
    m_scope->setAccessibleName(U("設定する範囲"));
    scopeLabel->setBuddy(m_scope);
    auto* gradeLabel = new QLabel(U("学年(&G):"));
    m_grade = new QSpinBox;
    m_grade->setRange(1, 9);
    m_grade->setSuffix(U(" 年"));
    m_grade->setAccessibleName(U("学年"));
    gradeLabel->setBuddy(m_grade);
    auto* classLabel = new QLabel(U("組(&K):"));
    m_class = new QComboBox;
    m_class->setEditable(true);
    m_class->setMinimumContentsLength(8);
    m_class->setAccessibleName(U("組"));
    m_class->setToolTip(U("「2」「さくら」のように、名簿と同じ書き方で"));
    classLabel->setBuddy(m_class);
    m_class->lineEdit()->setAccessibleName(U("組"));
    bar->addWidget(scopeLabel);
    bar->addWidget(m_scope);
    bar->addSpacing(12);
    bar->addWidget(gradeLabel);
    bar->addWidget(m_grade);
    bar->addWidget(classLabel);
    bar->addWidget(m_class);
    bar->addStretch(1);
    layout->addLayout(bar);

    m_table = new QTableWidget(0, kColumns);
    // The titles must stay in the order of the Column enum, whose values are used as column
    // numbers throughout.
    m_table->setHorizontalHeaderLabels({U("キー"), U("意味"), U("この範囲の値"), U("いまの値"), U("どこの設定か")});
    m_table->setAccessibleName(U("設定の表"));
    m_table->setAccessibleDescription(U("「この範囲の値」を書きかえると設定が変わります。空にすると、その範囲では決めません。"));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    const QFontMetrics metrics(m_table->font());
    const int pad = metrics.averageCharWidth() * 3;
    // Widths are measured from sample texts in the table's own font, so they follow the user's
    // font size.
    m_table->setColumnWidth(kKey, metrics.horizontalAdvance(U("principal-name")) + pad);
    m_table->setColumnWidth(kMeaning, metrics.horizontalAdvance(U("共有ログインで、起動のたびに一度だれが打つか")) + pad);
    m_table->setColumnWidth(kHere, metrics.horizontalAdvance(U("easy-real-hiragana, 山田")) + pad);
    m_table->setColumnWidth(kInEffect, metrics.horizontalAdvance(U("easy-real-hiragana, 山田")) + pad);
    m_table->setColumnWidth(kFrom, metrics.horizontalAdvance(U("このコンピューター")) + pad);
    // The meaning takes the room left; the whole of it is its tooltip.
    m_table->horizontalHeader()->setSectionResizeMode(kMeaning, QHeaderView::Stretch);
    layout->addWidget(m_table, 1);

    m_problems = new QLabel;
    m_problems->setWordWrap(true);
    m_problems->setAccessibleName(U("設定のファイルの読めない行"));
    m_problems->hide();
    layout->addWidget(m_problems);

    auto* buttons = new QHBoxLayout;
    m_save = new QPushButton(U("保存する(&S)"));
    m_reload = new QPushButton(U("読みなおす(&R)"));
    m_save->setAccessibleDescription(U("kotopen.conf に書きます。ほかの人が変えたあとなら、書きません。"));
    m_reload->setAccessibleDescription(U("kotopen.conf を読みなおします。保存していない変更はなくなります。"));
    buttons->addWidget(m_save);
    buttons->addWidget(m_reload);
    m_message = new QLabel;
    m_message->setWordWrap(true);
    m_message->setAccessibleName(U("設定のお知らせ"));
    buttons->addWidget(m_message, 1);
    layout->addLayout(buttons);

    connect(m_save, &QPushButton::clicked, this, [this] { Save(); });
    connect(m_reload, &QPushButton::clicked, this, &SettingsTab::Reload);
    connect(m_scope, &QComboBox::currentIndexChanged, this, [this] { Fill(); });
    connect(m_grade, &QSpinBox::valueChanged, this, [this] { Fill(); });
    connect(m_class, &QComboBox::currentTextChanged, this, [this] { Fill(); });
    // itemChanged also fires when the code sets a text, tooltip or flag on an item in the table.
    // Edited therefore depends on m_filling being set around such changes.
    connect(m_table, &QTableWidget::itemChanged, this, &SettingsTab::Edited);
    // Brings the new tab into its state without a folder: the rows are shown, but nothing can be
    // edited or saved.
    SetSchoolFolder({});
}

// Both members are set before Reload, which takes the folder and the path from them.
void SettingsTab::SetSchoolFolder(const std::string& folder) {
    m_folder = folder;
    m_path = folder.empty() ? std::string() : folder + "/" + school::kSettingsFileName;
    Reload();
}

// Forgets the old files first, so an edit made while the new ones are on their way cannot land in
// the old file. Saving stays off until a file has been read.
void SettingsTab::Reload() {
    m_file.reset();
    m_machine.reset();
    m_bytesRead.clear();
    m_unsaved = false;
    Tell({}, false);
    // Numbers this read. If read 1 is slow and read 2 starts meanwhile, the answer to 1 finds
    // m_reads at 2 and is thrown away.
    const int read = ++m_reads;
    m_reading = !m_folder.empty();
    m_save->setEnabled(false);
    // Here FolderRead is emitted before Reload returns; with a folder it comes later, when the
    // read has ended, even if it failed.
    if (m_folder.empty()) {
        m_where->setText(U("学校のフォルダがありません。KOTOPEN_SCHOOL_DIR か、このコンピューターの "
                           "/etc/xdg/kotopen/kotopen.conf の school-folder で決めます。"));
        Fill();
        emit FolderRead();
        return;
    }
    m_where->setText(U("学校の設定のファイル: ") + Q(m_path));
    Tell(U("学校の設定を読んでいます…"), false);
    Fill();
    // Read off the window's thread: a school folder on a share that stopped answering
    // would freeze the window. It is said after a while, and the files show when they come.
    QTimer::singleShot(kFolderLimit, this, [this, read] {
        // Warns only if this read is still the newest and unanswered. The read is not given up:
        // when its answer comes, it replaces the warning.
        if (read == m_reads && m_reading) Tell(U("学校のフォルダが答えません (ネットワークをたしかめてください): ") + Q(m_folder), true);
    });
    // Copies for the other thread, which must not look at members that the window may change
    // meanwhile.
    const std::string path = m_path;
    const std::string names = m_folder + "/" + std::string(school::kNamesFileName);
    RunOnAThreadOfItsOwn(this, [path, names] { return ReadFiles(path, names); }, [this, read](Files files) {
        if (read != m_reads) return;  // another folder, or read again since
        m_reading = false;
        Tell({}, false);
        // After a failure m_file and m_machine stay empty, so the table shows no values for this
        // place and its cells cannot be edited.
        if (!files.school) {
            Tell(U("読めません: ") + Q(files.why), true);
        } else {
            m_file = files.school;
            m_bytesRead = files.bytes;
            m_machine = files.machine;
            // The classes of the class list, to choose from; another can be typed.
            std::set<std::string> classes;
            // Clearing the box also clears what was typed, so the text is kept and put back. If
            // there was none, the first class of the list is chosen.
            const QString kept = m_class->currentText();
            m_filling = true;
            m_class->clear();
            // The set lets each class in once, in the order in which the list first names it.
            for (const school::Pupil& p : files.names)
                if (classes.insert(p.classText).second) m_class->addItem(Q(p.classText));
            m_class->setCurrentText(kept.isEmpty() && m_class->count() > 0 ? m_class->itemText(0) : kept);
            m_filling = false;
        }
        m_save->setEnabled(m_file.has_value());
        Fill();
        emit FolderRead();
    });
}

// The grade and class are set under m_filling, so the table is not rebuilt for a half-changed
// place. The last Fill is needed because setCurrentIndex sends no signal when the scope is already
// the chosen one. Scope's values must match the order of the items in m_scope.
void SettingsTab::ChooseScope(Scope scope, int grade, const std::string& classText) {
    m_filling = true;
    m_grade->setValue(grade);
    m_class->setCurrentText(Q(classText));
    m_filling = false;
    m_scope->setCurrentIndex(static_cast<int>(scope));
    Fill();
}

// The section's name in the settings file: empty for the whole school, "grade 5" for grade 5,
// "class 5 2" for its class 2.
std::string SettingsTab::Section() const {
    switch (m_scope->currentIndex()) {
        case 1: return "grade " + std::to_string(m_grade->value());
        case 2: return "class " + std::to_string(m_grade->value()) + " " + school::Trim(m_class->currentText().toStdString());
        default: return "";
    }
}

// Looks the key up in the first column, so that column must hold the key's name exactly as the
// table of keys has it.
int SettingsTab::RowOf(const std::string& key) const {
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, kKey)->text().toStdString() == key) return row;
    return -1;
}

// Builds all rows anew for the chosen place. The flag at the top keeps it from running while a
// caller is still changing the boxes; it is set again while the rows are filled, to keep Edited
// out.
void SettingsTab::Fill() {
    if (m_filling) return;
    const int scope = m_scope->currentIndex();
    m_grade->setEnabled(scope >= 1);
    m_class->setEnabled(scope == 2);
    m_filling = true;
    m_table->setRowCount(0);
    const std::string section = Section();
    // Without a class name the section would name no class, so its cells are locked until one is
    // typed.
    const bool classNamed = scope != 2 || !school::ClassKey(m_class->currentText().toStdString()).empty();
    for (const school::SettingKey& key : school::SettingKeys()) {
        // A grade or a class has only the keys that may differ between classes.
        if (scope != 0 && !key.perClass) continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        auto* name = new QTableWidgetItem(Q(key.name));
        auto* meaning = new QTableWidgetItem(Q(key.meaningJa));
        meaning->setToolTip(Q(key.meaningJa));
        auto* here = new QTableWidgetItem;
        // The value written in this very section; an empty cell means that it is not set here,
        // even if a wider place sets it.
        if (m_file) here->setText(Q(m_file->Value(section, key.name).value_or("")));
        auto* effect = new QTableWidgetItem;
        auto* from = new QTableWidgetItem;
        for (QTableWidgetItem* item : {name, meaning, effect, from}) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        // The school folder is this computer's to name: the school's own file cannot move it.
        const bool editable = m_file.has_value() && classNamed && key.name != "school-folder";
        if (!editable) here->setFlags(here->flags() & ~Qt::ItemIsEditable);
        here->setToolTip(key.name == "school-folder" ? U("このコンピューターの /etc/xdg/kotopen/kotopen.conf でだけ決めます")
                         : key.type == school::SettingType::Choice
                             ? U("書けるのは ") + Q(key.choices) + U(" のどれかです。空なら決めません")
                         : key.type == school::SettingType::YesNo ? U("yes か no。空なら決めません")
                                                                  : U("空なら、この範囲では決めません"));
        m_table->setItem(row, kKey, name);
        m_table->setItem(row, kMeaning, meaning);
        m_table->setItem(row, kHere, here);
        m_table->setItem(row, kInEffect, effect);
        m_table->setItem(row, kFrom, from);
    }
    // Released before ShowEffect, which sets and clears the flag itself.
    m_filling = false;
    if (m_file) {
        QStringList lines;
        for (const school::SettingsProblem& p : m_file->Problems())
            lines << U("%1 行目: ").arg(p.line) + Q(p.reason);
        m_problems->setText(U("kotopen.conf の使えない行（そのまま残します）:\n") + lines.join('\n'));
        m_problems->setVisible(!lines.isEmpty());
    } else {
        m_problems->hide();
    }
    ShowEffect();
}

// Rewrites only the last two columns, so after an edit the rows need not be rebuilt. The grade is
// given for a grade or a class, the class key for a class alone. A file that was not read goes in
// as a null pointer.
void SettingsTab::ShowEffect() {
    const int scope = m_scope->currentIndex();
    school::PupilClass pupil;
    if (scope >= 1) pupil.grade = m_grade->value();
    if (scope == 2) pupil.classKey = school::ClassKey(m_class->currentText().toStdString());
    // Uses m_file as edited, so changes that are not saved yet already show in the effect.
    const school::Settings settings(m_machine ? &*m_machine : nullptr, m_file ? &*m_file : nullptr, pupil);
    m_filling = true;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const std::string key = m_table->item(row, kKey)->text().toStdString();
        const QString value = Q(settings.Text(key));
        m_table->item(row, kInEffect)->setText(value);
        m_table->item(row, kInEffect)->setToolTip(value);
        m_table->item(row, kFrom)->setText(FromText(settings.SourceOf(key)));
    }
    m_filling = false;
}

// Takes a typed value into m_file, or puts the old text back if the value is not valid. Disk is
// not touched here.
void SettingsTab::Edited(QTableWidgetItem* item) {
    if (m_filling || !m_file || item->column() != kHere) return;
    const std::string key = m_table->item(item->row(), kKey)->text().toStdString();
    const school::SettingKey* row = school::FindSettingKey(key);
    if (row == nullptr) return;
    const std::string section = Section();
    const std::string value = school::Trim(item->text().toStdString());
    std::string why;
    // An empty value skips the check because it stands for removing the key, not for a value.
    if (!value.empty() && !school::IsValidValue(*row, value, &why)) {
        Tell(U("%1 の値「%2」は").arg(Q(key), Q(value)) + Q(why) + U("。もとにもどしました"), true);
        // Without the flag, putting the old text back would come in here again as a new edit.
        m_filling = true;
        item->setText(Q(m_file->Value(section, key).value_or("")));
        m_filling = false;
        return;
    }
    // Removed rather than set to nothing, so that this place no longer decides the key and a wider
    // one can.
    if (value.empty()) m_file->Remove(section, key);
    else m_file->Set(section, key, value);
    m_unsaved = true;
    Tell(U("まだ保存していません"), false);
    ShowEffect();
}

// Waits on the window's thread, but no longer than kFolderLimit. After any failure m_unsaved and
// m_bytesRead stay as they were, so the edits are kept and can be saved again.
bool SettingsTab::Save() {
    if (!m_file) return false;
    // The work gets copies, as it may still be running when the time limit has passed and this
    // function has returned.
    const std::string path = m_path, bytes = m_bytesRead;
    const school::SettingsFile file = *m_file;
    struct Saved {
        bool ok;
        std::string why;
    };
    const auto saved = school::RunWithTimeLimit(
        [path, bytes, file] {
            Saved s{false, ""};
            s.ok = school::SaveSettingsFile(path, file, bytes, &s.why);
            return s;
        },
        kFolderLimit);
    // No answer in time leaves the result unknown: the file may or may not have been written, so
    // this is not reported as a plain failure.
    if (!saved) {
        Tell(U("学校のフォルダが答えないので、保存できたかわかりません。あとで「読みなおす」でたしかめてください"), true);
        return false;
    }
    if (!saved->ok) {
        Tell(U("保存しませんでした: ") + Q(saved->why), true);
        return false;
    }
    // The text just written is what the next save must find on disk. With the old bytes kept, a
    // second save would take our own change for someone else's.
    m_bytesRead = file.Text();
    m_unsaved = false;
    Tell(U("保存しました: ") + Q(path), false);
    return true;
}

// An empty text clears the message, and a message that is no problem also takes away the red of an
// earlier one.
void SettingsTab::Tell(const QString& text, bool problem) {
    m_message->setText(text);
    m_message->setStyleSheet(problem ? "QLabel { color: #a00000; font-weight: bold; }" : QString());
}

}  // namespace kotopen::kiroku
