#include "kiroku/kiroku_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimeZone>
#include <QVBoxLayout>

#include <map>
#include <set>

#include "catalogue/lesson_catalogue.h"
#include "history/history_location.h"
#include "kiroku/best_five_tab.h"
#include "kiroku/csv_export.h"
#include "kiroku/export_target.h"
#include "kiroku/history_sources.h"
#include "kiroku/lesson_text.h"
#include "kiroku/lessons_model.h"
#include "kiroku/progress_chart.h"
#include "kiroku/weak_keys_tab.h"
#include "platform/core/profile_disk.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

QDate LocalDate(std::int64_t utc) { return QDateTime::fromSecsSinceEpoch(utc).date(); }
std::int64_t StartOf(QDate d) { return QDateTime(d, QTime(0, 0)).toSecsSinceEpoch(); }

}  // namespace

KirokuWindow::KirokuWindow(const std::string& folder) {
    // The title is the program's display name, "Kotopen の記録 (先生用)".
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);

    auto* filter = new QHBoxLayout;
    m_from = new QDateEdit;
    m_to = new QDateEdit;
    for (QDateEdit* d : {m_from, m_to}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat("yyyy/MM/dd");
    }
    m_host = new QComboBox;
    m_name = new QComboBox;
    m_lesson = new QComboBox;
    m_lesson->addItem(U("すべて"), -1);
    for (const Lesson& l : Lessons()) m_lesson->addItem(Q(LessonText(l.number)), l.number);
    for (QComboBox* c : {m_host, m_name, m_lesson}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(c == m_lesson ? 20 : 8);
    }
    filter->addWidget(new QLabel(U("期間:")));
    filter->addWidget(m_from);
    filter->addWidget(new QLabel(U("〜")));
    filter->addWidget(m_to);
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
    m_tabs->addTab(MakeLessonsTab(), U("授業の記録"));
    m_progress = new ProgressChart;
    m_tabs->addTab(m_progress, U("のびぐあい"));
    m_weakKeys = new WeakKeysTab;
    m_tabs->addTab(m_weakKeys, U("にがてなキー"));
    m_bestFiveTab = new BestFiveTab;
    m_tabs->addTab(m_bestFiveTab, U("ベスト5"));
    m_tabs->addTab(MakeClassTab(), U("クラス"));
    m_tabs->addTab(MakeExportTab(), U("書き出し"));
    layout->addWidget(m_tabs, 1);
    setCentralWidget(central);
    resize(1280, 800);

    // The next and the previous tab from anywhere in the window, even from the table.
    for (const auto& [keys, step] : {std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
                                     std::pair{QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this,
                // A copy: a structured binding cannot be captured before clang 16.
                [this, step = step] {
                    m_tabs->setCurrentIndex((m_tabs->currentIndex() + step + m_tabs->count()) % m_tabs->count());
                });
    }
    for (QDateEdit* d : {m_from, m_to}) connect(d, &QDateEdit::dateChanged, this, &KirokuWindow::ApplyFilter);
    for (QComboBox* c : {m_host, m_name, m_lesson})
        connect(c, &QComboBox::currentIndexChanged, this, &KirokuWindow::ApplyFilter);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] { ShowWeakKeys(); });

    m_table->setFocus();
    m_bestFive = ReadBestFive();
    m_bestFiveTab->Show(&m_bestFive, DefaultProfilePath());
    if (!folder.empty()) {
        OpenFolder(folder);
    } else {
        const std::string classFolder = ClassHistoryFolder();
        Load(DefaultFiles(), classFolder.empty() ? Q(HistoryPath()) : Q(classFolder));
    }
}

QWidget* KirokuWindow::MakeLessonsTab() {
    m_model = new LessonsModel;
    m_model->setParent(this);
    m_table = new QTableView;
    m_table->setModel(m_model);
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(LessonsModel::kEnded, Qt::DescendingOrder);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8);
    m_table->setAlternatingRowColors(true);
    // Widths from the font, not from a hundred thousand rows.
    const QFontMetrics metrics(m_table->font());
    const int pad = metrics.averageCharWidth() * 3;
    const char* const widest[] = {"2026/12/20 13:05", "コンピューター", "なまえなまえ",
                                  "むつかしい もんだい / れんしゅう 2 / にゃにぃにゅにぇにょ", "999点", "正解", "××",
                                  "答えた数", "順位"};
    for (int c = 0; c < LessonsModel::kColumns; ++c)
        m_table->setColumnWidth(c, metrics.horizontalAdvance(U(widest[c])) + pad);
    m_table->horizontalHeader()->setStretchLastSection(true);
    return m_table;
}

QWidget* KirokuWindow::MakeClassTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* bar = new QHBoxLayout;
    auto* open = new QPushButton(U("フォルダを開く"));
    connect(open, &QPushButton::clicked, this, &KirokuWindow::ChooseFolder);
    bar->addWidget(open);
    m_classSource = new QLabel;
    m_classSource->setWordWrap(true);
    bar->addWidget(m_classSource, 1);
    layout->addLayout(bar);
    layout->addWidget(new QLabel(U("クラスのフォルダ (KOTOPEN_HISTORY_DIR) には、コンピューターごとに記録のファイルがあります。"
                                   "ファイルは読むだけで、書きかえません。")));
    m_classFiles = new QTableWidget(0, 4);
    m_classFiles->setHorizontalHeaderLabels({U("ファイル"), U("コンピューター"), U("授業の数"), U("最後の授業")});
    m_classFiles->verticalHeader()->hide();
    m_classFiles->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_classFiles->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    layout->addWidget(m_classFiles, 1);
    return tab;
}

QWidget* KirokuWindow::MakeExportTab() {
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    auto* text = new QLabel(U("「授業の記録」の表を、いまの条件でしぼりこんだまま CSV ファイルに書き出します。\n"
                              "文字は UTF-8 (BOM つき) なので、表計算ソフトでそのまま開けます。\n"
                              "コマンドでも書き出せます: kotopen-kiroku --export-csv ファイル [--from フォルダかファイル]"));
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* button = new QPushButton(U("CSV に書き出す…"));
    connect(button, &QPushButton::clicked, this, &KirokuWindow::ExportCsv);
    auto* row = new QHBoxLayout;
    row->addWidget(button);
    row->addStretch(1);
    layout->addLayout(row);
    m_exportState = new QLabel;
    layout->addWidget(m_exportState);
    layout->addStretch(1);
    return tab;
}

void KirokuWindow::OpenFolder(const std::string& folder) {
    std::vector<std::string> files;
    std::string why;
    if (!FilesFrom(folder, &files, &why)) {
        m_classSource->setText(U("開けませんでした: ") + Q(why));
        statusBar()->showMessage(U("開けませんでした: ") + Q(why));
        return;
    }
    Load(files, Q(folder));
}

void KirokuWindow::Load(const std::vector<std::string>& files, const QString& source) {
    std::string why;
    const bool all = m_reader.Load(files, &why);
    m_classSource->setText(U("いま見ている記録: ") + source);
    statusBar()->showMessage(all ? U("%1 個のファイルから %2 回の授業を読みました").arg(files.size()).arg(m_reader.Lessons().size())
                                 : U("読めないファイルがありました: ") + Q(why));
    // One line per file: its machine, its lessons and its last lesson.
    std::vector<int> count(m_reader.Files().size());
    std::vector<const LessonRow*> lastOf(m_reader.Files().size());
    for (const LessonRow& r : m_reader.Lessons()) {
        const auto s = static_cast<size_t>(r.source);
        ++count[s];
        if (lastOf[s] == nullptr || lastOf[s]->endedUtc < r.endedUtc) lastOf[s] = &r;
    }
    m_classFiles->setRowCount(static_cast<int>(m_reader.Files().size()));
    for (size_t f = 0; f < m_reader.Files().size(); ++f) {
        const int row = static_cast<int>(f);
        m_classFiles->setItem(row, 0, new QTableWidgetItem(Q(m_reader.Files()[f])));
        m_classFiles->setItem(row, 1, new QTableWidgetItem(lastOf[f] != nullptr ? Q(lastOf[f]->host) : QString()));
        m_classFiles->setItem(row, 2, new QTableWidgetItem(QString::number(count[f])));
        m_classFiles->setItem(row, 3, new QTableWidgetItem(lastOf[f] != nullptr ? Q(EndedText(*lastOf[f])) : QString()));
    }
    m_classFiles->resizeColumnsToContents();
    FillFilterChoices();
    ApplyFilter();
}

void KirokuWindow::FillFilterChoices() {
    m_filling = true;
    std::set<std::string> hosts, names;
    for (const LessonRow& r : m_reader.Lessons()) {
        hosts.insert(r.host);
        if (!r.name.empty()) names.insert(r.name);
    }
    for (auto [combo, values] : {std::pair{m_host, &hosts}, std::pair{m_name, &names}}) {
        combo->clear();
        combo->addItem(U("すべて"), QString());
        for (const std::string& v : *values) combo->addItem(Q(v), Q(v));
    }
    const auto& lessons = m_reader.Lessons();
    const QDate first = lessons.empty() ? QDate::currentDate() : LocalDate(lessons.front().endedUtc);
    const QDate last = lessons.empty() ? QDate::currentDate() : LocalDate(lessons.back().endedUtc);
    m_from->setDate(first);
    m_to->setDate(last);
    m_lesson->setCurrentIndex(0);
    m_filling = false;
}

void KirokuWindow::ApplyFilter() {
    if (m_filling) return;
    m_filter.fromUtc = StartOf(m_from->date());
    m_filter.toUtc = StartOf(m_to->date().addDays(1));
    m_filter.host = m_host->currentData().toString().toStdString();
    m_filter.name = m_name->currentData().toString().toStdString();
    m_filter.lesson = m_lesson->currentData().toInt();
    m_chosen = Choose(m_reader.Lessons(), m_filter);
    m_count->setText(U("%1 回").arg(m_chosen.size()));
    m_model->Reset(&m_reader.Lessons(), m_chosen);
    m_progress->SetLessons(&m_reader.Lessons(), &m_chosen, &m_bestFive);
    ShowWeakKeys();
}

void KirokuWindow::ShowWeakKeys() {
    // The key counts are read when the tab is first looked at.
    if (m_tabs->currentWidget() != m_weakKeys) return;
    std::vector<bool> chosen(m_reader.Lessons().size(), false);
    for (const std::uint32_t i : m_chosen) chosen[i] = true;
    m_weakKeys->Show(m_reader.KeyTotals(chosen), m_reader.MissTotals(chosen), m_chosen.size());
}

void KirokuWindow::ChooseFolder() {
    const QString folder = QFileDialog::getExistingDirectory(this, U("記録のフォルダを開く"));
    if (!folder.isEmpty()) OpenFolder(folder.toStdString());
}

void KirokuWindow::ExportCsv() {
    const QString file = QFileDialog::getSaveFileName(this, U("CSV に書き出す"), U("授業の記録.csv"), U("CSV (*.csv)"));
    if (file.isEmpty()) return;
    std::vector<LessonRow> rows;
    rows.reserve(m_model->Shown().size());
    for (const std::uint32_t i : m_model->Shown()) rows.push_back(m_reader.Lessons()[i]);
    std::string why;
    if (!CheckExportTarget(file.toStdString(), HistorySources{{}, m_reader.Files()}, &why)) {
        m_exportState->setText(U("書き出しませんでした: ") + Q(why));
        return;
    }
    if (WriteLessonsCsv(file.toStdString(), rows, &why))
        m_exportState->setText(U("%1 回分を書き出しました: %2").arg(rows.size()).arg(file));
    else
        m_exportState->setText(U("書き出せませんでした: ") + Q(why));
}

}  // namespace kotopen::kiroku
