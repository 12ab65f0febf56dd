// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/goals_tab.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <ctime>
#include <tuple>

#include "goals/calendar.h"
#include "kiroku/date_entry.h"
#include "kiroku/goal_charts.h"
#include "kiroku/goal_pdf.h"

namespace kotopen::kiroku {
namespace {

// Shows one class's typing goals as a table with a class chart and a pupil chart, and saves or
// prints the report and certificates from the same data. The setters only mark the data as stale;
// Refresh then starts Ask, which gathers everything in a background job and hands it over in one
// piece. The handler stores it in m_school and m_answer, rebuilds the class list and calls
// ShowClass. From then on the table, the charts and the exports read the class that Current finds
// for the chosen entry, so the class list and m_answer.classes must keep the same order.
QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Takes tenths, so 985 gives "98.5" and no value a dash. The sign of a gain is added by the
// caller, which passes the absolute value.
QString Speed(const std::optional<int>& tenths) {
    return tenths ? QString::number(*tenths / 10) + "." + QString::number(*tenths % 10) : U("—");
}

// Days are plain numbers counted from this date, which is day 0; daysTo and addDays convert
// between them and Qt's dates.
const QDate kEpoch(1970, 1, 1);

// A picture of the class or of one pupil, drawn by the same code as the printed pages.
class ChartView : public QWidget {
public:
    using Draw = std::function<void(QPainter&, const QRectF&)>;
    // The function is called anew at every painting and looks up its data then, so after a change
    // of data update() is enough.
    explicit ChartView(Draw draw) : m_draw(std::move(draw)) { setMinimumSize(320, 220); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Six pixels are left free on every side; the drawing code only sees the rectangle that
        // remains.
        m_draw(p, QRectF(rect()).adjusted(6, 6, -6, -6));
    }

private:
    Draw m_draw;
};

// A cell shown as text but sorted by its number.
class NumberItem : public QTableWidgetItem {
public:
    // The value is only for sorting and need not match the text: a cell showing a dash still gets
    // a number that places it.
    NumberItem(const QString& text, double value) : QTableWidgetItem(text), m_value(value) {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Compared as text, "102.3" would come before "98.5"; by value, 985 comes before 1023. Against
    // an ordinary cell it falls back to Qt's own comparison.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* number = dynamic_cast<const NumberItem*>(&other);
        return number != nullptr ? m_value < number->m_value : QTableWidgetItem::operator<(other);
    }

private:
    double m_value;
};

// In the order of the heading labels; kColumns comes last and so is the number of columns.
enum Column { kNumber, kName, kThisTerm, kLastTerm, kGain, kLatest, kLevel, kColumns };

}  // namespace

// Builds the widgets first and connects them at the end, so the starting values set here ask for
// nothing. The background is used by each Ask and has to be there for as long as the tab can ask.
GoalsTab::GoalsTab(Background* background, QWidget* parent) : QWidget(parent), m_background(background) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_classes = new QComboBox;
    m_classes->setMinimumContentsLength(8);
    m_idleDays = new QSpinBox;
    // At least one day, so the idle span is never empty.
    m_idleDays->setRange(1, 366);
    m_idleDays->setValue(7);
    m_idleDays->setSuffix(U(" 日"));
    m_since = new DateEntry;
    m_since->setCalendarPopup(true);
    m_since->setDisplayFormat("yyyy/MM/dd");
    m_report = new QPushButton(U("クラスの報告 (PDF)…"));
    m_print = new QPushButton(U("印刷…"));
    m_certificates = new QPushButton(U("認定証 (PDF)…"));
    auto* classLabel = new QLabel(U("クラス:"));
    classLabel->setBuddy(m_classes);  // so that a screen reader names the list
    bar->addWidget(classLabel);
    bar->addWidget(m_classes);
    bar->addWidget(new QLabel(U("練習していない人: さいごの")));
    bar->addWidget(m_idleDays);
    bar->addSpacing(16);
    bar->addWidget(m_report);
    bar->addWidget(m_print);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(U("認定する級のテスト:")));
    bar->addWidget(m_since);
    bar->addWidget(new QLabel(U("から")));
    bar->addWidget(m_certificates);
    bar->addStretch(1);
    layout->addLayout(bar);
    m_summary = new QLabel;
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_compare = new QTableWidget;
    m_compare->verticalHeader()->hide();
    m_compare->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_compare->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_compare->horizontalHeader()->setStretchLastSection(true);
    // Stays hidden until SetComparer is given a function.
    m_compare->hide();

    m_table = new QTableWidget(0, kColumns);
    m_table->setHorizontalHeaderLabels(
        {U("番号"), U("なまえ"), U("今学期のベスト"), U("前学期のベスト"), U("のび"), U("さいごのテスト"), U("級")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The class is looked up at each painting and not captured, since every answer replaces the
    // classes. Without a class nothing is drawn.
    m_classChart = new ChartView([this](QPainter& p, const QRectF& r) {
        if (const ClassGoals* g = Current()) DrawClassChart(p, r, *g);
    });
    m_pupilChart = new ChartView([this](QPainter& p, const QRectF& r) {
        const ClassGoals* g = Current();
        // The row is only a position on the screen and changes when the teacher sorts. The pupil's
        // index is therefore read from the number cell, where ShowClass stored it.
        const auto row = m_table->currentRow();
        if (g == nullptr || row < 0 || m_table->item(row, kNumber) == nullptr) return;
        DrawPupilChart(p, r, *g, m_table->item(row, kNumber)->data(Qt::UserRole).toULongLong());
    });
    auto* charts = new QSplitter(Qt::Vertical);
    charts->addWidget(m_classChart);
    charts->addWidget(m_pupilChart);
    auto* split = new QSplitter(Qt::Horizontal);
    split->addWidget(m_table);
    split->addWidget(charts);
    // These sizes act as proportions; the splitter spreads them over the width it really has.
    split->setSizes({520, 700});
    charts->setSizes({330, 230});
    // On a server, the schools or classes compared above the class.
    m_rows = new QSplitter(Qt::Vertical);
    m_rows->addWidget(m_compare);
    m_rows->addWidget(split);
    // Only the lower part grows with the window; the comparison keeps its height.
    m_rows->setStretchFactor(1, 1);
    layout->addWidget(m_rows, 1);
    m_idle = new QLabel;
    m_idle->setWordWrap(true);
    m_idle->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_idle);
    m_state = new QLabel;
    m_state->setWordWrap(true);
    layout->addWidget(m_state);

    connect(m_classes, &QComboBox::currentIndexChanged, this, [this] { ShowClass(); });
    // The idle span is part of the question to the store, so a new number of days needs a new
    // answer, not just a repaint.
    connect(m_idleDays, &QSpinBox::valueChanged, this, [this] {
        m_stale = true;
        Refresh();
    });
    connect(m_table, &QTableWidget::currentCellChanged, this, [this] { ShowPupil(); });
    connect(m_report, &QPushButton::clicked, this, &GoalsTab::SaveReport);
    connect(m_print, &QPushButton::clicked, this, &GoalsTab::PrintReport);
    connect(m_certificates, &QPushButton::clicked, this, &GoalsTab::SaveCertificates);
    // The handler in Ask enables them once there is a class to export.
    for (QPushButton* b : {m_report, m_print, m_certificates}) b->setEnabled(false);
}

// The running job was asked with the old store, so it is cancelled before the store changes. A new
// store is not read until Refresh; a null one empties the tab at once.
void GoalsTab::SetStore(std::shared_ptr<query::LessonStore> store, const std::string& folder) {
    m_job.Cancel();
    m_store = std::move(store);
    m_folder = folder;
    m_stale = true;
    if (m_store == nullptr) {
        // Emptied before the class list, because clearing the list changes its index and runs
        // ShowClass, which must then find no class.
        m_answer = {};
        m_classes->clear();
        m_table->setRowCount(0);
    }
}

// An empty reader means that Ask reads the school folder belonging to m_folder itself.
void GoalsTab::SetSchoolReader(SchoolReader reader) {
    m_job.Cancel();
    m_reader = std::move(reader);
    m_stale = true;
}

void GoalsTab::SetComparer(Comparer comparer) {
    m_job.Cancel();
    m_comparer = std::move(comparer);
    // An empty comparer hides the table again.
    m_compare->setVisible(m_comparer != nullptr);
    // Room for the comparison above the charts in the window's height.
    if (m_comparer) for (QWidget* chart : {m_classChart, m_pupilChart}) chart->setMinimumHeight(150);
    m_stale = true;
}

// Fixes the date that questions and printed pages use; until it is called they take the current
// date of the computer.
void GoalsTab::SetToday(std::int64_t day) {
    m_today = day;
    m_stale = true;
}

// The flag is cleared before asking, so repeated calls start one job only. Without a store it
// stays set, and the first Refresh after SetStore asks.
void GoalsTab::Refresh() {
    if (!m_stale || m_store == nullptr) return;
    m_stale = false;
    Ask();
}

// Gives nullptr when nothing is chosen or the list is empty. The pointer leads into m_answer and
// ends with it when the next answer arrives.
const ClassGoals* GoalsTab::Current() const {
    const int i = m_classes->currentIndex();
    if (i < 0 || static_cast<size_t>(i) >= m_answer.classes.size()) return nullptr;
    return &m_answer.classes[static_cast<size_t>(i)];
}

void GoalsTab::Ask() {
    m_state->setText(U("目標の記録を集めています…"));
    // The job gets copies of all it needs and touches no member of the tab, which may change
    // meanwhile. The shared pointer keeps the store alive until the job is done with it.
    auto store = m_store;
    const std::string folder = m_folder;
    GoalQuestion question;
    question.today = m_today.value_or(kEpoch.daysTo(QDate::currentDate()));
    question.idleDays = m_idleDays->value();
    m_job.Replace(m_background->Run(
        [store, folder, question, reader = m_reader, comparer = m_comparer](const query::Cancel& cancel) {
            std::tuple<SchoolContext, GoalAnswer, Compared> out;
            const auto now = static_cast<std::int64_t>(std::time(nullptr));
            // The school context must be complete before AskGoals, which matches the lessons to
            // the pupils in it.
            std::get<0>(out) = reader ? reader(now, cancel) : ReadSchoolContext(SchoolFolderOf(folder), now);
            std::get<1>(out) = AskGoals(*store, std::get<0>(out), question, cancel);
            if (comparer) std::get<2>(out) = comparer(question, cancel);
            return out;
        },
        [this](std::tuple<SchoolContext, GoalAnswer, Compared> got) {
            // The choice is remembered by its label, since the same class may stand at another
            // index in the new answer.
            const QString kept = m_classes->currentText();
            m_school = std::move(std::get<0>(got));
            m_answer = std::move(std::get<1>(got));
            const Compared& compared = std::get<2>(got);
            m_compare->clear();
            m_compare->setColumnCount(static_cast<int>(compared.headers.size()));
            QStringList headers;
            for (const std::string& h : compared.headers) headers << Q(h);
            m_compare->setHorizontalHeaderLabels(headers);
            m_compare->setRowCount(static_cast<int>(compared.rows.size()));
            // A third of the height for the comparison, once it is laid out.
            if (!m_compareSized && m_compare->isVisible() && m_rows->height() > 0) {
                // Done once only, so that later answers leave the height alone that the teacher
                // has dragged.
                m_rows->setSizes({m_rows->height() / 3, m_rows->height() - m_rows->height() / 3});
                m_compareSized = true;
            }
            for (size_t r = 0; r < compared.rows.size(); ++r)
                for (size_t c = 0; c < compared.rows[r].size(); ++c) {
                    auto* item = new QTableWidgetItem(Q(compared.rows[r][c]));
                    // The first column and the last two stay left-aligned: in a row of six cells,
                    // 1, 2 and 3 are set to the right.
                    if (c > 0 && c + 2 < compared.rows[r].size()) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    m_compare->setItem(static_cast<int>(r), static_cast<int>(c), item);
                }
            // Clearing and refilling the list would otherwise run ShowClass on half-built states;
            // it is called once below instead.
            m_classes->blockSignals(true);
            m_classes->clear();
            for (const ClassGoals& g : m_answer.classes) m_classes->addItem(Q(ClassLabel(g.klass)));
            // A label no longer in the list gives -1, which becomes the first class. In an empty
            // list nothing gets chosen and Current gives nullptr.
            m_classes->setCurrentIndex(std::max(0, m_classes->findText(kept)));
            m_classes->blockSignals(false);
            QStringList notes;
            if (m_school.folder.empty() && !m_school.onServer) notes << U("学校のフォルダが見つかりません。名簿のある学校のフォルダを開いてください。");
            for (const std::string& n : m_school.notes) notes << Q(n);
            for (const std::string& n : m_answer.notes) notes << Q(n);
            m_state->setText(notes.join("\n"));
            // Every answer sets the starting date for certificates to the first day of the first
            // class's current term.
            if (!m_answer.classes.empty()) m_since->setDate(kEpoch.addDays(m_answer.classes.front().thisTerm.first));
            for (QPushButton* b : {m_report, m_print, m_certificates}) b->setEnabled(!m_answer.classes.empty());
            ShowClass();
            emit Shown();
        }));
}

void GoalsTab::ShowClass() {
    const ClassGoals* g = Current();
    // Sorting must be off while the rows are filled: with it on, setting a cell could move its
    // row, and the next cells would land on another pupil's.
    m_table->setSortingEnabled(false);
    m_table->setRowCount(0);
    if (g == nullptr) {
        m_summary->clear();
        m_idle->clear();
        m_classChart->update();
        m_pupilChart->update();
        return;
    }
    const goals::ClassBoard& b = g->board;
    auto term = [&](const char* name, const goals::TermSummary& s) {
        return U("%1 %2 人がテスト、目標に届いた人 %3 人、平均 %4 文字/分").arg(U(name)).arg(s.tested).arg(s.atGoal).arg(Speed(s.meanTenths));
    };
    const QString goal = b.goal ? U("目標 %1 文字/分").arg(*b.goal) : U("このクラスには目標がありません");
    const QString below = b.belowTenths ? U("（%1 文字/分より下の人を上に）").arg(*b.belowTenths / 10) : QString();
    m_summary->setText(goal + below + U("　") + term("今学期:", b.thisTerm) + U("　") + term("前学期:", b.lastTerm));
    m_table->setRowCount(static_cast<int>(b.rows.size()));
    const QColor belowColour(0xfb, 0xe4, 0xe4);
    for (size_t i = 0; i < b.rows.size(); ++i) {
        const goals::BoardRow& r = b.rows[i];
        const school::Pupil& pupil = g->pupils[r.pupil];
        const int row = static_cast<int>(i);
        auto* number = new NumberItem(QString::number(pupil.number), pupil.number);
        // The index into g->pupils, which the pupil chart reads back; it stays right in any sort
        // order.
        number->setData(Qt::UserRole, static_cast<qulonglong>(r.pupil));
        m_table->setItem(row, kNumber, number);
        m_table->setItem(row, kName, new QTableWidgetItem(Q(pupil.name)));
        // A missing speed sorts as -1, below every real one, which cannot be less than 0.
        m_table->setItem(row, kThisTerm, new NumberItem(Speed(r.bestThisTerm), r.bestThisTerm.value_or(-1)));
        m_table->setItem(row, kLastTerm, new NumberItem(Speed(r.bestLastTerm), r.bestLastTerm.value_or(-1)));
        if (r.bestThisTerm && r.bestLastTerm) {
            const int d = *r.bestThisTerm - *r.bestLastTerm;
            m_table->setItem(row, kGain, new NumberItem((d >= 0 ? "+" : "-") + Speed(std::abs(d)), d));
        } else {
            // Gains can be negative, so -1 would place the dash among small losses; this value
            // lies below any real one.
            m_table->setItem(row, kGain, new NumberItem(U("—"), -1e9));
        }
        m_table->setItem(row, kLatest, new NumberItem(Speed(r.latest), r.latest.value_or(-1)));
        const int level = r.bestThisTerm ? g->ladder.Reached(*r.bestThisTerm) : -1;
        m_table->setItem(row, kLevel, new QTableWidgetItem(level >= 0 ? Q(g->ladder.Levels()[static_cast<size_t>(level)].name) : QString()));
        // Runs after every column of the row has its item, because item() gives null for a cell
        // not yet set.
        if (r.below)
            for (int c = 0; c < kColumns; ++c) m_table->item(row, c)->setBackground(belowColour);
    }
    // The board's order (below first) until the teacher sorts by a column.
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    // Switching sorting on sorts at once by the column the header marks, so that mark has to be
    // cleared just before.
    m_table->setSortingEnabled(true);
    QStringList idle;
    for (const size_t i : b.idle) idle << QString::number(g->pupils[i].number) + " " + Q(g->pupils[i].name);
    // The names come last, so a percent sign in one of them is not read as a placeholder.
    m_idle->setText(U("さいごの %1 日に練習していない人 (%2 人): %3")
                        .arg(m_idleDays->value())
                        .arg(idle.size())
                        .arg(idle.isEmpty() ? U("いません") : idle.join(U("、"))));
    // Chooses the first row, so the lower chart shows a pupil straight away.
    if (m_table->rowCount() > 0) m_table->setCurrentCell(0, kName);
    // Both charts are repainted explicitly, since the current cell may be the same as before and
    // then gives no signal.
    m_classChart->update();
    m_pupilChart->update();
}

void GoalsTab::ShowPupil() { m_pupilChart->update(); }

// The settings are asked for without a class, so the names are those of the whole school. Unlike
// the table, they are put together anew for each export.
PageTexts GoalsTab::Texts() const {
    const school::Settings settings = m_school.SettingsFor();
    PageTexts t;
    t.schoolName = settings.Text("school-name");
    t.principalName = settings.Text("principal-name");
    t.today = m_today.value_or(kEpoch.daysTo(QDate::currentDate()));
    return t;
}

void GoalsTab::SaveReport() {
    const ClassGoals* g = Current();
    if (g == nullptr) return;
    const QString file = QFileDialog::getSaveFileName(this, U("クラスの報告を PDF に書き出す"),
                                                      Q("目標-" + ClassLabel(g->klass) + ".pdf"), U("PDF (*.pdf)"));
    // An empty name means that the dialog was cancelled, and the state line keeps its text.
    if (file.isEmpty()) return;
    std::string why;
    if (WriteClassReportPdf(file.toStdString(), {g}, Texts(), &why))
        m_state->setText(U("書き出しました: ") + file);
    else
        m_state->setText(U("書き出せませんでした: ") + Q(why));
}

void GoalsTab::PrintReport() {
    const ClassGoals* g = Current();
    if (g == nullptr) return;
    // The painter scales by the device's resolution, so the printer needs no layout of its own.
    // PaintClassReport sets A4 upright and its margins after the dialog, whatever was chosen
    // there.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setWindowTitle(U("クラスの報告を印刷"));
    if (dialog.exec() != QDialog::Accepted) return;
    if (!PaintClassReport(printer, {g}, Texts())) m_state->setText(U("印刷できませんでした"));
}

void GoalsTab::SaveCertificates() {
    const ClassGoals* g = Current();
    if (g == nullptr) return;
    const QString folder = QFileDialog::getExistingDirectory(this, U("認定証を書き出すフォルダ"));
    if (folder.isEmpty()) return;
    const std::int64_t since = kEpoch.daysTo(m_since->date());
    // Searches all tests of these pupils, including those typed in an earlier class, so that a
    // level counts as new by the pupil's whole record. The span runs from the chosen date to the
    // report's today.
    const std::vector<goals::NewLevel> levels = goals::NewLevels(g->tests, g->ladder, {since, Texts().today});
    int written = 0;
    QStringList failed;
    // Each certificate is a file of its own, and one that fails does not stop the rest.
    for (const goals::NewLevel& level : levels) {
        std::string why;
        const std::string path = folder.toStdString() + "/" + CertificateFileName(*g, level);
        if (WriteCertificatePdf(path, *g, level, Texts(), &why)) ++written;
        else failed << Q(why);
    }
    // Distinguishes nobody with a new level, all written and some failed. With five levels and one
    // failure it reports four written and one not, with the reason of the first failure only.
    if (levels.empty()) m_state->setText(U("%1 から新しい級になった人はいません").arg(m_since->date().toString("yyyy/MM/dd")));
    else if (failed.isEmpty()) m_state->setText(U("認定証を %1 まい書き出しました: %2").arg(written).arg(folder));
    else m_state->setText(U("認定証を %1 まい書き出し、%2 まいは書けませんでした: %3").arg(written).arg(failed.size()).arg(failed.front()));
}

}  // namespace kotopen::kiroku
