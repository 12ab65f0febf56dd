#include "kiroku/progress_chart.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <map>

#include "catalogue/lesson_catalogue.h"
#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

constexpr int kMostLines = 12;  // more lines than this are not told apart on a chart

QString U(const char* s) { return QString::fromUtf8(s); }

}  // namespace

ProgressChart::ProgressChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_lesson = new QComboBox;
    m_lesson->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_lesson->setMinimumContentsLength(24);
    for (const Lesson& l : Lessons()) m_lesson->addItem(QString::fromStdString(LessonText(l.number)), l.number);
    m_lines = new QComboBox;
    m_lines->addItem(U("コンピューターごと"));
    m_lines->addItem(U("なまえごと"));
    bar->addWidget(new QLabel(U("レッスン:")));
    bar->addWidget(m_lesson, 1);
    bar->addWidget(new QLabel(U("線:")));
    bar->addWidget(m_lines);
    layout->addLayout(bar);
    m_view = new QChartView;
    m_view->setRenderHint(QPainter::Antialiasing);
    layout->addWidget(m_view, 1);
    connect(m_lesson, &QComboBox::currentIndexChanged, this, &ProgressChart::Redraw);
    connect(m_lines, &QComboBox::currentIndexChanged, this, &ProgressChart::Redraw);
}

void ProgressChart::SetLessons(const std::vector<LessonRow>* rows, const std::vector<std::uint32_t>* chosen,
                               const std::vector<BestFive>* bestFive) {
    m_rows = rows;
    m_chosen = chosen;
    m_bestFive = bestFive;
    // The lesson played most among the chosen ones comes first.
    std::map<int, int> played;
    for (const std::uint32_t i : *chosen) ++played[(*rows)[i].lesson];
    int most = m_lesson->currentData().toInt(), count = 0;
    for (const auto& [lesson, n] : played)
        if (n > count) most = lesson, count = n;
    const QSignalBlocker block(m_lesson);
    m_lesson->setCurrentIndex(most);
    Redraw();
}

void ProgressChart::Redraw() {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignRight);
    const int lesson = m_lesson->currentData().toInt();
    const bool byName = m_lines->currentIndex() == 1;
    chart->setTitle(QString::fromStdString(LessonText(lesson)));
    auto* x = new QDateTimeAxis;
    x->setFormat("yyyy/MM/dd");
    x->setTitleText(U("日付"));
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    std::string unit = "点";
    std::map<std::string, QLineSeries*> lines;
    qint64 first = INT64_MAX, last = INT64_MIN;
    int low = INT32_MAX, high = INT32_MIN;
    if (m_rows != nullptr && m_chosen != nullptr) {
        for (const std::uint32_t i : *m_chosen) {
            const LessonRow& r = (*m_rows)[i];
            if (r.lesson != lesson) continue;
            const std::string key = byName ? (r.name.empty() ? "(なまえなし)" : r.name) : r.host;
            QLineSeries*& s = lines[key];
            if (s == nullptr) {
                if (lines.size() > kMostLines) {
                    lines.erase(key);
                    continue;
                }
                s = new QLineSeries;
                s->setName(QString::fromStdString(key));
            }
            const qint64 ms = r.endedUtc * 1000;
            s->append(double(ms), r.result);
            first = std::min(first, ms), last = std::max(last, ms);
            low = std::min(low, r.result), high = std::max(high, r.result);
            unit = r.unit;
        }
    }
    for (auto& [key, s] : lines) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    if (first > last) {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        first = now - 86'400'000LL * 30, last = now;
    }
    // The best five of the profile: its first and fifth place, dashed, across the chart.
    if (m_bestFive != nullptr) {
        for (const BestFive& b : *m_bestFive) {
            if (b.lesson != lesson) continue;
            unit = b.unit;
            for (const int place : {0, 4}) {
                if (b.name[place].empty()) continue;  // a place nobody holds yet
                auto* s = new QLineSeries;
                s->setName(U(place == 0 ? "ベスト5 の 1番" : "ベスト5 の 5番"));
                QPen pen(place == 0 ? QColor(200, 0, 0) : QColor(120, 120, 120));
                pen.setStyle(Qt::DashLine);
                pen.setWidth(2);
                s->setPen(pen);
                s->append(double(first), b.value[place]);
                s->append(double(last), b.value[place]);
                low = std::min(low, b.value[place]), high = std::max(high, b.value[place]);
                chart->addSeries(s);
                s->attachAxis(x);
                s->attachAxis(y);
            }
        }
    }
    if (low > high) low = 0, high = 10;
    x->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(last));
    y->setRange(std::max(0, low - 5), high + 5);
    y->setTitleText(QString::fromUtf8(unit == "秒" ? "秒 (少ないほどよい)" : "点 (多いほどよい)"));
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
}

}  // namespace kotopen::kiroku
