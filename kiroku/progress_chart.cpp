// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/progress_chart.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListView>
#include <QSplitter>
#include <QStandardItemModel>
#include <QValueAxis>
#include <QVBoxLayout>

#include <cmath>
#include <map>

#include "catalogue/lesson_catalogue.h"
#include "kiroku/chart_legend.h"
#include "kiroku/lesson_text.h"
#include "kiroku/number_text.h"
#include "kiroku/pickers.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// A day's point at its noon, so that the axis shows the lesson's own date in any zone.
double DayMs(query::Day day) { return double((day * 86'400 + 43'200) * 1000); }

// The line of one group's averages per day.
QLineSeries* AverageLine(const std::vector<const query::GroupTotal*>& days) {
    auto* s = new QLineSeries;
    for (const query::GroupTotal* t : days) s->append(DayMs(t->day), t->Mean());
    return s;
}

// A tick step of 1, 2 or 5 times a power of ten, whole for whole points and seconds.
double WholeStep(double span) {
    const double rough = std::max(1.0, span / 8.0);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double m : {1.0, 2.0, 5.0, 10.0})
        if (m * power >= rough) return m * power;
    return 10.0 * power;
}

}  // namespace

struct ProgressChart::Totals {
    int lesson = 0;
    bool byName = false;
    std::vector<query::GroupTotal> lines;  // of the machines or pupils, with their counts
    std::vector<query::GroupTotal> classDays;
    std::vector<query::GroupTotal> pickedDays;
    std::set<std::string> picked;
    // The list's lines, made with the totals (not a window's objects, so any thread may
    // make them): thousands of them would keep the window from answering.
    std::vector<std::unique_ptr<QStandardItem>> pickItems;
};

const std::vector<QColor>& ProgressChart::Palette() {
    // Okabe and Ito's colours, told apart also with the commonest colour blindness; the
    // yellow is left out, as it hardly shows on white. Black is the class's.
    static const std::vector<QColor> colours = {QColor(0xE6, 0x9F, 0x00), QColor(0x56, 0xB4, 0xE9),
                                                QColor(0x00, 0x9E, 0x73), QColor(0x00, 0x72, 0xB2),
                                                QColor(0xD5, 0x5E, 0x00), QColor(0xCC, 0x79, 0xA7)};
    return colours;
}

ProgressChart::ProgressChart(Background* background, QWidget* parent) : QWidget(parent), m_background(background) {
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    m_lesson = new QComboBox;
    MakePicker(m_lesson, 24);
    FillLessonPicker(m_lesson, false);
    m_lines = new QComboBox;
    m_lines->addItem(U("コンピューターごと"));
    m_lines->addItem(U("なまえごと"));
    // Each picker named by the label before it, for a screen reader.
    for (auto [text, picker] : {std::pair{"レッスン:", m_lesson}, std::pair{"線:", m_lines}}) {
        auto* label = new QLabel(U(text));
        label->setBuddy(picker);
        picker->setAccessibleName(U(text).chopped(1));
        bar->addWidget(label);
        bar->addWidget(picker, picker == m_lesson ? 1 : 0);
    }
    layout->addLayout(bar);
    auto* split = new QSplitter;
    m_view = new QChartView;
    m_view->chart()->setBackgroundBrush(Qt::white);  // solid, as every chart drawn (Draw)
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->legend()->hide();
    auto* drawing = new QWidget;
    auto* drawingLayout = new QVBoxLayout(drawing);
    drawingLayout->setContentsMargins(0, 0, 0, 0);
    drawingLayout->addWidget(m_view, 1);
    m_legend = new ChartLegend;
    m_legend->setContentsMargins(8, 0, 8, 0);
    drawingLayout->addWidget(m_legend);
    split->addWidget(drawing);
    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* pickTitle = new QLabel(U("線にするもの (チェックしてください):"));
    pickTitle->setWordWrap(true);
    sideLayout->addWidget(pickTitle);
    m_picks = new QListView;
    m_pickList = new QStandardItemModel(this);
    m_picks->setModel(m_pickList);
    m_picks->setTextElideMode(Qt::ElideMiddle);
    m_picks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every line is one line of text: its height need not be asked of each.
    m_picks->setUniformItemSizes(true);
    m_picks->setAccessibleName(U("線にするもの"));
    sideLayout->addWidget(m_picks, 1);
    m_note = new QLabel;
    m_note->setWordWrap(true);
    sideLayout->addWidget(m_note);
    split->addWidget(side);
    split->setStretchFactor(0, 4);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    connect(m_lesson, &QComboBox::activated, this, [this] {
        m_lessonPicked = true;
        Ask();
    });
    connect(m_lines, &QComboBox::currentIndexChanged, this, [this] {
        m_picked.clear();
        Ask();
    });
    connect(m_pickList, &QStandardItemModel::itemChanged, this, [this](QStandardItem* item) {
        const std::string key = item->data(Qt::UserRole).toString().toStdString();
        if (item->checkState() == Qt::Checked) m_picked.insert(key);
        else m_picked.erase(key);
        Ask();
    });
}

void ProgressChart::SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter) {
    m_job.Cancel();
    m_store = std::move(store);
    m_filter = filter;
    m_stale = true;
}

void ProgressChart::Refresh() {
    if (m_stale) Ask();
}

void ProgressChart::Ask() {
    m_stale = false;
    if (m_store == nullptr) return;
    auto store = m_store;
    query::LessonFilter filter = m_filter;
    const std::optional<int> lesson =
        m_lessonPicked ? std::optional<int>(m_lesson->currentData().toInt()) : std::nullopt;
    const bool byName = m_lines->currentIndex() == 1;
    const std::set<std::string> picked = m_picked;
    m_note->setText(U("集計しています…"));
    m_job.Replace(m_background->Run(
        [store, filter, lesson, byName, picked](const query::Cancel& cancel) mutable {
            Totals t;
            t.byName = byName;
            t.picked = picked;
            if (filter.lesson) t.lesson = *filter.lesson;
            else if (lesson) t.lesson = *lesson;
            else {
                // The lesson played most among the chosen ones comes first.
                std::int64_t most = 0;
                for (const query::GroupTotal& g : store->Totals(filter, query::kByLesson, cancel)) {
                    const Lesson* l = LessonNumbered(g.lesson);
                    if (l != nullptr && l->offered && g.lessons > most) most = g.lessons, t.lesson = g.lesson;
                }
            }
            filter.lesson = t.lesson;
            const unsigned line = byName ? query::kByName : query::kByHost;
            t.lines = store->Totals(filter, line, cancel);
            t.classDays = store->Totals(filter, query::kByDay, cancel);
            if (!picked.empty()) {
                for (query::GroupTotal& g : store->Totals(filter, query::kByDay | line, cancel))
                    if (picked.count(byName ? g.name : g.host) != 0) t.pickedDays.push_back(std::move(g));
            }
            MakePickItems(t);
            return t;
        },
        [this](Totals t) { Draw(t); }));
}

void ProgressChart::MakePickItems(Totals& t) {
    t.pickItems.reserve(t.lines.size());
    for (const query::GroupTotal& g : t.lines) {
        const std::string& key = t.byName ? g.name : g.host;
        const QString label = (key.empty() ? U("(なまえなし)") : Q(key)) + U("  %1 回").arg(Q(GroupedNumber(g.lessons)));
        auto item = std::make_unique<QStandardItem>(label);
        item->setData(Q(key), Qt::UserRole);
        item->setToolTip(label);
        item->setCheckable(true);
        item->setCheckState(t.picked.count(key) != 0 ? Qt::Checked : Qt::Unchecked);
        t.pickItems.push_back(std::move(item));
    }
}

void ProgressChart::Draw(Totals& t) {
    {
        const QSignalBlocker block(m_lesson);
        m_lesson->setCurrentIndex(std::max(0, m_lesson->findData(t.lesson)));
    }
    {
        // The list of lines to pick from, each with its count of lessons; made whole before
        // it goes in, so that no line's change reads as the teacher's.
        m_pickList->clear();
        QList<QStandardItem*> items;
        items.reserve(static_cast<qsizetype>(t.pickItems.size()));
        for (auto& item : t.pickItems) items.append(item.release());
        // Told to the list at once, not line by line.
        m_pickList->invisibleRootItem()->appendRows(items);
    }
    auto* chart = new QChart;
    // Painted in solid colours only: Qt's painter shares a tall gradient or a colour seen
    // through out among its pool's threads and waits for them, which on a busy machine
    // held the window (kiroku/banded_paint.h). The theme's background is a gradient
    // from white to white.
    chart->setBackgroundBrush(Qt::white);
    // The legend under the chart, where the names wrap onto more rows.
    chart->legend()->hide();
    std::vector<ChartLegend::Entry> legend;
    // Titled as the picker names the lesson: the ranking dialog's labels call two of the
    // hard practice's sets alike.
    const Lesson* titled = LessonNumbered(t.lesson);
    chart->setTitle(titled != nullptr ? Q(std::string(titled->title)) : Q(LessonText(t.lesson)));
    auto* x = new QDateTimeAxis;
    x->setFormat("yyyy/MM/dd");
    x->setTitleText(U("日付"));
    auto* y = new QValueAxis;
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    double first = INFINITY, last = -INFINITY, low = INFINITY, high = -INFINITY;
    auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };
    std::string unit = t.classDays.empty() ? "点" : t.classDays.front().unit;
    if (!t.classDays.empty()) {
        // The class: its spread around the average, then the average over it.
        auto* upper = new QLineSeries;
        auto* lower = new QLineSeries;
        std::vector<const query::GroupTotal*> days;
        for (const query::GroupTotal& g : t.classDays) {
            days.push_back(&g);
            upper->append(DayMs(g.day), g.Mean() + g.Spread());
            lower->append(DayMs(g.day), g.Mean() - g.Spread());
            first = std::min(first, DayMs(g.day)), last = std::max(last, DayMs(g.day));
            low = std::min(low, g.Mean() - g.Spread()), high = std::max(high, g.Mean() + g.Spread());
        }
        auto* band = new QAreaSeries(upper, lower);
        band->setName(U("クラスのばらつき"));
        // The grey a light black shade gives on white, solid (see the background above).
        band->setColor(QColor(215, 215, 215));
        band->setPen(Qt::NoPen);
        attach(band);
        legend.push_back({band->name(), Qt::NoPen, band->color()});
        QLineSeries* mean = AverageLine(days);
        mean->setName(U("クラスの平均"));
        mean->setPen(QPen(Qt::black, 3));
        attach(mean);
        legend.push_back({mean->name(), mean->pen()});
    }
    // The picked lines, each its own colour and dash.
    std::map<std::string, std::vector<const query::GroupTotal*>> byKey;
    for (const query::GroupTotal& g : t.pickedDays) byKey[t.byName ? g.name : g.host].push_back(&g);
    static constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
    int n = 0;
    for (const auto& [key, days] : byKey) {
        QLineSeries* s = AverageLine(days);
        s->setName(key.empty() ? U("(なまえなし)") : Q(key));
        const auto& palette = Palette();
        QPen pen(palette[static_cast<size_t>(n) % palette.size()], 2);
        pen.setStyle(kDashes[static_cast<size_t>(n) / palette.size() % std::size(kDashes)]);
        s->setPen(pen);
        for (const query::GroupTotal* g : days) low = std::min(low, g->Mean()), high = std::max(high, g->Mean());
        attach(s);
        legend.push_back({s->name(), pen});
        ++n;
    }
    m_drawn = n;
    m_notDrawn = static_cast<int>(t.lines.size()) - n;
    if (!(first <= last)) {
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        first = now - 86'400'000.0 * 30, last = now;
    }
    if (first == last) first -= 86'400'000.0, last += 86'400'000.0;
    // The best five of the profile: its first and fifth place, dashed, across the chart.
    if (m_bestFive != nullptr) {
        for (const BestFive& b : *m_bestFive) {
            if (b.lesson != t.lesson) continue;
            unit = b.unit;
            for (const int place : {0, 4}) {
                if (b.name[place].empty()) continue;  // a place nobody holds yet
                auto* s = new QLineSeries;
                s->setName(U(place == 0 ? "ベスト5 の 1番" : "ベスト5 の 5番"));
                QPen pen(place == 0 ? QColor(0xD5, 0x5E, 0x00) : QColor(120, 120, 120));
                pen.setStyle(Qt::DashLine);
                pen.setWidth(2);
                s->setPen(pen);
                s->append(first, b.value[place]);
                s->append(last, b.value[place]);
                low = std::min(low, double(b.value[place])), high = std::max(high, double(b.value[place]));
                attach(s);
                legend.push_back({s->name(), pen});
            }
        }
    }
    if (!(low <= high)) low = 0, high = 10;
    // Whole ticks for whole points and seconds; the range takes in every value, also a
    // negative one.
    const double step = WholeStep(high - low);
    const double bottom = low >= 0 ? std::max(0.0, std::floor((low - step) / step) * step) : std::floor(low / step) * step - step;
    const double top = std::ceil(high / step) * step + step;
    y->setRange(bottom, top);
    y->setTickType(QValueAxis::TicksDynamic);
    y->setTickAnchor(0);
    y->setTickInterval(step);
    y->setLabelFormat("%d");
    y->setMinorTickCount(0);
    x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first)), QDateTime::fromMSecsSinceEpoch(qint64(last)));
    y->setTitleText(U(unit == "秒" ? "秒 (少ないほどよい)" : "点 (多いほどよい)"));
    QChart* old = m_view->chart();
    m_view->setChart(chart);
    delete old;
    m_legend->SetEntries(std::move(legend));
    const QString what = U(t.byName ? "人" : "台");
    m_note->setText(t.lines.empty() ? U("この条件の授業はありません")
                                    : U("線にしているのは %1 %3、していないのは %2 %3 です。")
                                          .arg(Q(GroupedNumber(m_drawn)), Q(GroupedNumber(m_notDrawn)), what));
    emit Drawn();
}

}  // namespace kotopen::kiroku
