// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/chart_legend.h"

#include <QPainter>

#include <algorithm>

namespace kotopen::kiroku {
namespace {

constexpr int kSampleWidth = 28;  // a line's sample, long enough to show its dashes
constexpr int kGap = 6;           // between a sample and its name
constexpr int kSpacing = 18;      // between entries

}  // namespace

ChartLegend::ChartLegend(QWidget* parent) : QWidget(parent) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChartLegend::SetEntries(std::vector<Entry> entries) {
    m_entries = std::move(entries);
    QStringList names = Names();
    setAccessibleName(QString::fromUtf8("凡例"));
    setAccessibleDescription(names.join(QString::fromUtf8("、")));
    updateGeometry();
    update();
}

QStringList ChartLegend::Names() const {
    QStringList names;
    for (const Entry& e : m_entries) names << e.name;
    return names;
}

std::vector<ChartLegend::Placed> ChartLegend::Place(int width, int* height) const {
    const QFontMetrics m(font());
    const int lineHeight = m.height() + 4;
    std::vector<Placed> placed;
    int x = 0, y = 0;
    for (const Entry& e : m_entries) {
        const int w = kSampleWidth + kGap + m.horizontalAdvance(e.name);
        if (x > 0 && x + w > width) x = 0, y += lineHeight;  // on to the next row, never cut short
        const int middle = y + lineHeight / 2;
        placed.push_back({QRect(x, middle - 5, kSampleWidth, 10), QPoint(x + kSampleWidth + kGap, middle + (m.ascent() - m.descent()) / 2)});
        x += w + kSpacing;
    }
    *height = m_entries.empty() ? 0 : y + lineHeight;
    return placed;
}

int ChartLegend::heightForWidth(int width) const {
    int height = 0;
    Place(width, &height);
    return height;
}

// Only as wide as its widest entry: the chart above it and the splitter beside it share
// the width out, and the legend wraps into what it is given.
QSize ChartLegend::sizeHint() const {
    const QFontMetrics m(font());
    int widest = 0;
    for (const Entry& e : m_entries) widest = std::max(widest, kSampleWidth + kGap + m.horizontalAdvance(e.name));
    return {widest, heightForWidth(std::max(widest, width()))};
}

QSize ChartLegend::minimumSizeHint() const { return {0, heightForWidth(std::max(1, width()))}; }

void ChartLegend::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    int height = 0;
    const std::vector<Placed> placed = Place(width(), &height);
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const Entry& e = m_entries[i];
        const QRect& s = placed[i].sample;
        if (e.fill.style() != Qt::NoBrush) {
            p.fillRect(s.adjusted(4, 0, -4, 0), e.fill);
        } else {
            p.setPen(e.pen);
            p.drawLine(QPointF(s.left(), s.center().y() + 0.5), QPointF(s.right(), s.center().y() + 0.5));
        }
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(placed[i].text, e.name);
    }
}

}  // namespace kotopen::kiroku
