// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/weak_keys_tab.h"

#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QHBoxLayout>
#include <QLineSeries>
#include <QScatterSeries>
#include <QValueAxis>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "kiroku/keyboard_view.h"
#include "kiroku/number_text.h"
#include "kiroku/progress_chart.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString N(std::int64_t n) { return QString::fromStdString(GroupedNumber(n)); }

QString KeyName(char key) { return key == '\r' ? U("Enter") : key == '\\' ? U("¥") : QString(QChar(key)); }

// Noon of a lesson's day, as the progress chart places it.
double DayMs(query::Day day) { return double((day * 86'400 + 43'200) * 1000); }

// A key that never came up counts as 0, which also avoids dividing by zero.
double Rate(const query::KeyTotal& k) { return k.expected > 0 ? double(k.missed) / double(k.expected) : 0.0; }

// A cell shown as text but sorted by its number.
class NumberItem : public QTableWidgetItem {
public:
    NumberItem(const QString& text, double value) : QTableWidgetItem(text), m_value(value) {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // As texts, "10" would sort before "9". An item of another kind has no number to compare, so
    // the two are then compared as table items usually are.
    bool operator<(const QTableWidgetItem& other) const override {
        const auto* number = dynamic_cast<const NumberItem*>(&other);
        return number != nullptr ? m_value < number->m_value : QTableWidgetItem::operator<(other);
    }

private:
    double m_value;
};

}  // namespace

// Few presses pull the bound down: 4 missed of 20 (20 %) gives about 0.081, while 100 of 1,000 (10
// %) gives about 0.083 and ranks higher. The clamp keeps the square root's argument from going
// negative if more misses than presses are counted, and the last max takes off a rounding error
// below 0 when nothing was missed.
double WeakKeysTab::SureMissRate(std::int64_t missed, std::int64_t expected) {
    if (expected <= 0) return 0.0;
    constexpr double z = 1.96;
    const double n = double(expected);
    const double p = std::clamp(double(missed) / n, 0.0, 1.0);
    const double centre = p + z * z / (2 * n);
    const double margin = z * std::sqrt(p * (1 - p) / n + z * z / (4 * n * n));
    return std::max(0.0, (centre - margin) / (1 + z * z / n));
}

std::vector<query::KeyTotal> WeakKeysTab::Ranked(std::vector<query::KeyTotal> keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const query::KeyTotal& a, const query::KeyTotal& b) {
        const bool fewA = a.expected < kFewest, fewB = b.expected < kFewest;
        // Just one of the two has too few presses: a comes first when that one is b. Past this
        // line both are on the same side, the rare keys going by how often they came up and the
        // others by the bound. Keys that tie keep the order they came in.
        if (fewA != fewB) return fewB;
        if (fewA) return a.expected > b.expected;
        return SureMissRate(a.missed, a.expected) > SureMissRate(b.missed, b.expected);
    });
    return keys;
}

WeakKeysTab::WeakKeysTab(Background* background, QWidget* parent) : QWidget(parent), m_background(background) {
    auto* whole = new QVBoxLayout(this);
    auto* layout = new QHBoxLayout;
    whole->addLayout(layout, 3);
    auto* left = new QVBoxLayout;
    m_note = new QLabel;
    m_note->setWordWrap(true);
    left->addWidget(m_note);
    m_keyboard = new KeyboardView;
    left->addWidget(m_keyboard, 1);
    layout->addLayout(left, 3);
    m_table = new QTableWidget(0, 6);
    m_table->setHorizontalHeaderLabels({U("順位"), U("キー"), U("出た回数"), U("まちがい"), U("まちがい率 (%)"),
                                        U("かわりに押したキー")});
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 2);
    m_pupilNote = new QLabel;
    m_pupilNote->setWordWrap(true);
    whole->addWidget(m_pupilNote);
    m_pupilChart = new QChartView;
    m_pupilChart->setMinimumHeight(220);
    m_pupilChart->hide();
    whole->addWidget(m_pupilChart, 2);
}

// Nothing is counted here: the new store and filter are only marked as not yet shown, and the next
// Refresh does the work.
void WeakKeysTab::SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter) {
    m_job.Cancel();
    m_store = std::move(store);
    m_filter = filter;
    m_stale = true;
}

void WeakKeysTab::Refresh() {
    if (!m_stale || m_store == nullptr) return;
    // Cleared before the counts arrive, so that a second Refresh meanwhile does not start the same
    // work again.
    m_stale = false;
    m_note->setText(U("集計しています…"));
    // The jobs get copies: the shared pointer keeps the store alive while they run, even if
    // SetStore puts another in m_store.
    auto store = m_store;
    const query::LessonFilter filter = m_filter;
    m_job.Replace(m_background->Run([store, filter](const query::Cancel& cancel) { return store->Keys(filter, cancel); },
                                    [this](query::KeyTotals totals) { Show(totals); }));
    // One pupil's keys over time: only with a pupil chosen, since a class's lines would
    // mix everyone's keys.
    const bool onePupil = (filter.name && !filter.name->empty()) || (filter.pupils && filter.pupils->size() == 1);
    // An empty name does not count as a choice of pupil, nor does a set of two or more. The chart
    // of an earlier pupil is hidden and its job cancelled, so that it cannot come up under a
    // class.
    if (!onePupil) {
        m_pupilJob.Cancel();
        m_pupilChart->hide();
        m_pupilNote->setText(U("ひとりにしぼると、その子の にがてなキーの うつりかわりが ここに出ます。"));
        return;
    }
    m_pupilNote->setText(U("うつりかわりを集計しています…"));
    m_pupilJob.Replace(m_background->Run(
        [store, filter](const query::Cancel& cancel) { return query::KeysOverTime(*store, filter, cancel); },
        [this](query::PupilKeys keys) { ShowPupil(keys); }));
}

void WeakKeysTab::ShowPupil(const query::PupilKeys& keys) {
    auto* chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setTitle(U("にがてなキーの まちがい率の うつりかわり"));
    auto* x = new QDateTimeAxis;
    x->setFormat("yyyy/MM/dd");
    x->setTitleText(U("日付"));
    auto* y = new QValueAxis;
    y->setTitleText(U("まちがい率 (%)"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // The infinities give way to the first point drawn. Starting high at 10 keeps the scale at 0
    // to 10 % or more, so that tiny rates do not fill the chart.
    double first = INFINITY, last = -INFINITY, high = 10;
    // A series can be attached to an axis only once the chart holds it, so addSeries comes first.
    auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };
    const auto& palette = ProgressChart::Palette();
    static constexpr Qt::PenStyle kDashes[] = {Qt::SolidLine, Qt::DashLine};
    for (size_t n = 0; n < keys.keys.size(); ++n) {
        const query::KeySeries& k = keys.keys[n];
        auto* line = new QLineSeries;
        line->setName(KeyName(k.key));
        QPen pen(palette[n % palette.size()], 2);
        // The dash changes each time the colours run out: the first round of the palette is solid,
        // the second dashed, the third solid again.
        pen.setStyle(kDashes[n / palette.size() % std::size(kDashes)]);
        line->setPen(pen);
        line->setPointsVisible(true);
        for (const query::KeyDay& d : k.days) {
            const double rate = 100.0 * double(d.missed) / double(d.expected);
            line->append(DayMs(d.day), rate);
            first = std::min(first, DayMs(d.day)), last = std::max(last, DayMs(d.day)), high = std::max(high, rate);
        }
        attach(line);
    }
    // The weak-key lessons, as marks along the bottom of the chart.
    if (!keys.weakKeyDays.empty()) {
        auto* marks = new QScatterSeries;
        marks->setName(U("にがてキーの レッスンをした日"));
        marks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        marks->setMarkerSize(9);
        marks->setColor(Qt::black);
        for (const query::Day day : keys.weakKeyDays) {
            marks->append(DayMs(day), 0);
            first = std::min(first, DayMs(day)), last = std::max(last, DayMs(day));
        }
        attach(marks);
    }
    // With no point at all, first is still +infinity and last -infinity, so the comparison fails
    // and the axis shows the past 30 days.
    if (!(first <= last)) {
        const double now = double(QDateTime::currentMSecsSinceEpoch());
        first = now - 86'400'000.0 * 30, last = now;
    }
    // A single day would leave almost no axis. It gets a day on each side here and half a day more
    // below, three days in all.
    if (first == last) first -= 86'400'000.0, last += 86'400'000.0;
    x->setRange(QDateTime::fromMSecsSinceEpoch(qint64(first - 43'200'000.0)),
                QDateTime::fromMSecsSinceEpoch(qint64(last + 43'200'000.0)));
    // The top is the highest rate rounded up to the next ten: 23 % gives 30. It stops at 100.
    y->setRange(0, std::min(100.0, std::ceil(high / 10.0) * 10.0));
    y->setLabelFormat("%d");
    // setChart gives the previous chart back to the caller, who must delete it; the view owns the
    // new one. The old one goes only after the view has let go of it.
    QChart* old = m_pupilChart->chart();
    m_pupilChart->setChart(chart);
    delete old;
    m_pupilChart->show();
    QString note = keys.keys.empty() ? U("この子には、まだ まちがえたキーの記録がありません。")
                                     : U("まちがい率の高いキー %1 こを、れんしゅう 1 をした日ごとに線にしています。").arg(keys.keys.size());
    note += keys.weakKeyDays.empty() ? U("にがてキーの レッスンは まだありません。")
                                     : U("■ は にがてキーの レッスンをした日です (%1 日)。").arg(keys.weakKeyDays.size());
    if (keys.cut) note += U("日が多いので、新しい %1 日分だけです。").arg(query::kMostDays);
    m_pupilNote->setText(note);
    emit PupilShown();
}

void WeakKeysTab::Show(const query::KeyTotals& totals) {
    m_keyboard->SetTotals(totals.keys);
    m_note->setText(U("れんしゅう 1 で打つキーの、まちがえた割合です (キーの記録がある授業 %1 回分)。"
                      "順位は、出た回数が少ないキーが上に来ないように、まちがい率の確からしい下限で決めています"
                      " (%2 回より少ないキーは順位なし)。キーの上にマウスを置くと回数が出ます。")
                        .arg(N(totals.lessons), N(kFewest)));
    // With sorting on, a row could move as soon as its sorted cell is set, and the remaining cells
    // would land in another key's row.
    m_table->setSortingEnabled(false);
    const std::vector<query::KeyTotal> ranked = Ranked(totals.keys);
    m_table->setRowCount(static_cast<int>(ranked.size()));
    for (int row = 0; row < static_cast<int>(ranked.size()); ++row) {
        const query::KeyTotal& k = ranked[static_cast<size_t>(row)];
        QString instead;
        // Up to three wrong keys are named for each key, the first three in the order
        // totals.misses gives them.
        int shown = 0;
        for (const query::MissTotal& m : totals.misses)
            if (m.key == k.key && shown++ < 3)
                instead += (instead.isEmpty() ? "" : U("、")) + KeyName(m.typed) + U(" (%1)").arg(N(m.count));
        const bool ranks = k.expected >= kFewest;
        // Ranks are row numbers, since Ranked puts the keys with enough presses first. The others
        // show a dash and sort as 1e9, after every real rank when ascending.
        m_table->setItem(row, 0, new NumberItem(ranks ? N(row + 1) : U("—"), ranks ? row + 1 : 1e9));
        m_table->setItem(row, 1, new QTableWidgetItem(KeyName(k.key)));
        m_table->setItem(row, 2, new NumberItem(N(k.expected), double(k.expected)));
        m_table->setItem(row, 3, new NumberItem(N(k.missed), double(k.missed)));
        // 3 missed of 47 is 0.0638, shown as 6.4. Sorting and colour use the unrounded rate, so
        // two keys that both show 6.4 can still be told apart.
        auto* rate = new NumberItem(QString::number(std::round(1000.0 * Rate(k)) / 10.0, 'f', 1), Rate(k));
        rate->setBackground(KeyboardView::RateColour(Rate(k)));
        m_table->setItem(row, 4, rate);
        m_table->setItem(row, 5, new QTableWidgetItem(instead));
    }
    m_table->setSortingEnabled(true);
    // New counts bring the table back to rank order, whichever column it was sorted by before.
    m_table->sortByColumn(0, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();
    emit Shown();
}

}  // namespace kotopen::kiroku
