// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/goal_charts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

#include "goals/calendar.h"
#include "kiroku/goal_data.h"

namespace kotopen::kiroku {
namespace {

QString U(const char* s) { return QString::fromUtf8(s); }
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Both charts share these. kThisTerm also draws the pupil's line of tests, and kGoal also marks
// the names and dots of pupils whose row is `below`.
const QColor kThisTerm(0x1f, 0x5f, 0xbf);
const QColor kLastTerm(0x80, 0x80, 0x80);
const QColor kGoal(0xc0, 0x20, 0x20);
const QColor kBelow(0xd0, 0x80, 0x00);
const QColor kBands[2] = {QColor(0xf4, 0xf7, 0xfb), QColor(0xe6, 0xed, 0xf6)};

// One CSS pixel on this device, so that lines look alike on screen and on paper.
qreal Px(const QPainter& p) { return p.device() != nullptr ? p.device()->logicalDpiX() / 96.0 : 1.0; }


// A speed scale from 0 to a round number above everything shown.
int ScaleTop(int highestTenths) {
    // Speeds here are tenths of a character a minute. The floor of 100 keeps the scale above zero,
    // as both charts divide by it.
    const int top = std::max(100, highestTenths);
    const int step = top > 600 ? 200 : 100;
    // Rounds up to a whole step, and an exact multiple gets one step more so that the best mark
    // stays off the edge: 730 gives 800, 600 gives 700, 800 gives 1000.
    return (top + step - 1) / step * step + (top % step == 0 ? step : 0);
}

// Written just right of x, but moved left when its end would pass plot.right(). drawText places
// the baseline, hence the ascent added to the top.
void VerticalLabel(QPainter& p, const QRectF& plot, qreal x, const QString& text, const QColor& color) {
    p.setPen(color);
    const QFontMetricsF m(p.font(), p.device());
    p.drawText(QPointF(std::min(x + 3 * Px(p), plot.right() - m.horizontalAdvance(text)), plot.top() + m.ascent()), text);
}

// A name's column: "00 なまえなまえ" whole.
qreal NameColumnWidth(const QFont& font, const QPaintDevice* device) {
    // A fixed sample makes the width depend on the font and the device, not on the names in the
    // class; DrawClassChart elides a name that is longer.
    return QFontMetricsF(font, device).horizontalAdvance(QString::fromUtf8("00 なまえなまえ"));
}

// Two at most: more would leave the plot little room.
constexpr int kMostNameColumns = 2;

}  // namespace

// DrawClassChart must use the same columns and font for measuring and for writing, so both are
// settled here before the plot's left edge is known.
ClassChartNames ClassChartNamesFor(const QPainter& p, qreal rowHeight) {
    ClassChartNames names;
    names.font = p.font();
    const qreal line = QFontMetricsF(p.font(), p.device()).height();
    // Each name takes the height of `columns` rows.
    names.columns = std::clamp(static_cast<int>(std::ceil(line / std::max(rowHeight, 0.1))), 1, kMostNameColumns);
    const qreal room = rowHeight * names.columns;
    if (room < line)
        names.font.setPointSizeF(std::max(5.0, p.font().pointSizeF() * room / line));
    return names;
}

// Draws in layers: the scale, the names and marks of each row, the two lines across the rows, then
// the key. The caller's painter state is put back on each way out.
void DrawClassChart(QPainter& p, const QRectF& area, const ClassGoals& g) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal px = Px(p);
    const QFontMetricsF m(p.font(), p.device());
    const auto& rows = g.board.rows;
    // The goal is in whole characters a minute and the speeds in tenths, hence the factor of 10.
    // Counting it in keeps the goal line on the scale even when nobody has come near it.
    int highest = g.board.goal.value_or(0) * 10;
    for (const goals::BoardRow& r : rows) highest = std::max({highest, r.bestThisTerm.value_or(0), r.bestLastTerm.value_or(0)});
    const int top = ScaleTop(highest);
    // The rows' height is known before the names' columns: the plot's height does not
    // depend on them.
    const qreal plotTop = area.top() + m.height() * 2.4, plotHeight = area.height() - m.height() * 3.8;
    // A class without rows is measured with the whole height, as the division would otherwise be
    // by zero.
    const ClassChartNames names = ClassChartNamesFor(p, rows.empty() ? plotHeight : plotHeight / static_cast<qreal>(rows.size()));
    // Measured in the font that the names are written in, which may be smaller than the painter's
    // own.
    const qreal columnWidth = NameColumnWidth(names.font, p.device());
    const qreal nameWidth = names.columns * columnWidth + (names.columns - 1) * 6 * px;
    // The key on the first line, the goal's label on the second, then the plot.
    const QRectF plot(area.left() + nameWidth + 6 * px, plotTop, area.width() - nameWidth - 12 * px, plotHeight);
    p.fillRect(area, Qt::white);
    // An empty class must leave here, since rowHeight below divides by the number of rows.
    if (rows.empty() || plot.width() <= 0 || plot.height() <= 0) {
        p.setPen(Qt::black);
        p.drawText(area, Qt::AlignCenter, U("このクラスの児童生徒が名簿にいません"));
        p.restore();
        return;
    }
    // Maps 0 to `top` evenly onto the plot's width: with a top of 700, a speed of 350 falls in the
    // middle.
    auto xOf = [&](int tenths) { return plot.left() + plot.width() * tenths / top; };
    // The scale, every 10 characters a minute.
    p.setPen(QPen(QColor(0xdd, 0xdd, 0xdd), px));
    for (int t = 0; t <= top; t += 100) {
        p.drawLine(QPointF(xOf(t), plot.top()), QPointF(xOf(t), plot.bottom()));
        // The inner save lets the label be black while the next scale line keeps the grey pen.
        p.save();
        p.setPen(Qt::black);
        const QString label = QString::number(t / 10);
        p.drawText(QPointF(xOf(t) - m.horizontalAdvance(label) / 2, plot.bottom() + m.ascent() + 2 * px), label);
        p.restore();
    }
    p.setPen(Qt::black);
    const QString unit = U("文字/分");
    p.drawText(QPointF(plot.right() - m.horizontalAdvance(unit), plot.bottom() + m.height() + m.ascent()), unit);
    const qreal rowHeight = plot.height() / static_cast<qreal>(rows.size());
    // The dots shrink with crowded rows but stay between 1.5 and 5 CSS pixels, so they neither
    // vanish nor swell in a small class.
    const qreal radius = std::clamp(rowHeight * 0.3, 1.5 * px, 5 * px);
    p.setFont(names.font);
    const QFontMetricsF sm(names.font, p.device());
    for (size_t i = 0; i < rows.size(); ++i) {
        const goals::BoardRow& r = rows[i];
        // The half puts the mark in the middle of its row: the first stands half a row below the
        // plot's top.
        const qreal y = plot.top() + rowHeight * (static_cast<qreal>(i) + 0.5);
        // r.pupil is an index into g.pupils and is not checked here, so the board must have been
        // made from this same list.
        const school::Pupil& pupil = g.pupils[r.pupil];
        p.setPen(r.below ? kGoal : Qt::black);
        const QString name = sm.elidedText(QString::number(pupil.number) + " " + Q(pupil.name), Qt::ElideRight, columnWidth);
        // With two columns, rows 0, 2, 4 write in the first and 1, 3, 5 in the second, so names in
        // one column stand two rows apart.
        const int column = static_cast<int>(i % static_cast<size_t>(names.columns));
        const qreal x = area.left() + column * (columnWidth + 6 * px);
        // The baseline is lowered by half the ascent less half the descent, which centres the text
        // on the row.
        p.drawText(QPointF(x, y + sm.ascent() / 2 - sm.descent() / 2), name);
        if (column + 1 < names.columns) {
            // A faint leader from a name to its row, past the names beside it.
            p.save();
            p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), px, Qt::DotLine));
            p.drawLine(QPointF(x + sm.horizontalAdvance(name) + 3 * px, y), QPointF(plot.left() - 2 * px, y));
            p.restore();
            p.setPen(r.below ? kGoal : Qt::black);
        }
        // Drawn before the two circles so that they cover its ends. A pupil with a best in one
        // term only gets a single mark.
        if (r.bestLastTerm && r.bestThisTerm) {
            p.setPen(QPen(QColor(0xb0, 0xc4, 0xe4), 1.5 * px));
            p.drawLine(QPointF(xOf(*r.bestLastTerm), y), QPointF(xOf(*r.bestThisTerm), y));
        }
        // Last term's mark goes first: where both bests are equal, the filled one lies on top.
        if (r.bestLastTerm) {
            p.setPen(QPen(kLastTerm, 1.2 * px));
            p.setBrush(Qt::white);
            p.drawEllipse(QPointF(xOf(*r.bestLastTerm), y), radius, radius);
        }
        if (r.bestThisTerm) {
            p.setPen(QPen(kThisTerm.darker(120), 0.8 * px));
            p.setBrush(r.below ? kGoal : kThisTerm);
            p.drawEllipse(QPointF(xOf(*r.bestThisTerm), y), radius, radius);
        }
    }
    // Drops the small font of the names: the goal's label and the key are measured and drawn in
    // the caller's font. Antialiasing is dropped with it and has to be set again.
    p.restore();
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // belowTenths is already in tenths and is used as it is, unlike the goal below.
    if (g.board.belowTenths) {
        p.setPen(QPen(kBelow, 1.5 * px, Qt::DotLine));
        p.drawLine(QPointF(xOf(*g.board.belowTenths), plot.top()), QPointF(xOf(*g.board.belowTenths), plot.bottom()));
    }
    if (g.board.goal) {
        const qreal x = xOf(*g.board.goal * 10);
        p.setPen(QPen(kGoal, 2 * px, Qt::DashLine));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        // The strip passed is as wide as the whole chart, so a label near the right may run past
        // the plot but not past the chart's edge.
        VerticalLabel(p, QRectF(area.left(), plot.top() - m.height() * 1.1, area.width(), m.height()), x,
                      U("目標 %1 文字/分").arg(*g.board.goal), kGoal);
    }
    // The key.
    const QFontMetricsF km(p.font(), p.device());
    const QString belowText =
        g.board.belowTenths ? U("%1 文字/分 (これより下の人を先に)").arg(*g.board.belowTenths / 10) : QString();
    // Must agree with what is drawn below: each `key` entry takes 11 + 12 = 23 pixels besides its
    // text, and the dotted sample takes 20 before its own.
    const qreal keyWidth = 2 * (23 * px) + km.horizontalAdvance(U("今学期のベスト")) + km.horizontalAdvance(U("前学期のベスト")) +
                           (g.board.belowTenths ? 20 * px + km.horizontalAdvance(belowText) : 0);
    // Over the plot, or from the chart's left when it is wider than the plot.
    qreal x = keyWidth <= area.right() - plot.left() ? plot.left() : area.left();
    const qreal y = area.top() + km.ascent();
    // Moves x past the entry it has drawn, so the order of the calls is the order on the line, and
    // the dotted sample starts where the last call stopped.
    auto key = [&](const QColor& fill, const QColor& line, const QString& text) {
        p.setPen(QPen(line, 1.2 * px));
        p.setBrush(fill);
        p.drawEllipse(QPointF(x + 4 * px, y - km.ascent() / 3), 4 * px, 4 * px);
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 11 * px, y), text);
        x += 11 * px + km.horizontalAdvance(text) + 12 * px;
    };
    key(kThisTerm, kThisTerm.darker(120), U("今学期のベスト"));
    key(Qt::white, kLastTerm, U("前学期のベスト"));
    if (g.board.belowTenths) {
        p.setPen(QPen(kBelow, 1.5 * px, Qt::DotLine));
        p.drawLine(QPointF(x, y - km.ascent() / 3), QPointF(x + 16 * px, y - km.ascent() / 3));
        p.setPen(Qt::black);
        p.drawText(QPointF(x + 20 * px, y), belowText);
    }
    p.restore();
}

// `pupil` is a place in g.pupils, the same index that each test carries. The title, ladder and
// goal are drawn before the tests, so a pupil without any still gets them.
void DrawPupilChart(QPainter& p, const QRectF& area, const ClassGoals& g, size_t pupil) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal px = Px(p);
    const QFontMetricsF m(p.font(), p.device());
    p.fillRect(area, Qt::white);
    // Pointers into g.tests, which must stay unchanged while the chart is drawn.
    std::vector<const goals::PupilTest*> tests;
    for (const goals::PupilTest& t : g.tests)
        if (t.pupil == pupil) tests.push_back(&t);
    int highest = g.board.goal.value_or(0) * 10;
    for (const goals::PupilTest* t : tests) highest = std::max(highest, t->tenths);
    const int top = ScaleTop(highest);
    // An index outside the list gives an empty title.
    const QString title = pupil < g.pupils.size() ? Q(g.pupils[pupil].name) + U(" さんの はやさ (級のテスト)") : QString();
    p.setPen(Qt::black);
    p.drawText(QPointF(area.left(), area.top() + m.ascent()), title);
    // Room to the right of the plot for the names of the levels, sized by a sample name.
    const qreal levelWidth = m.horizontalAdvance(U("三段 "));
    const QRectF plot(area.left() + m.horizontalAdvance(U("100 ")), area.top() + m.height() * 1.4,
                      area.width() - m.horizontalAdvance(U("100 ")) - levelWidth, area.height() - m.height() * 2.8);
    if (plot.width() <= 0 || plot.height() <= 0) {
        p.restore();
        return;
    }
    // A painter's y grows downwards, so a higher speed is taken off the bottom edge.
    auto yOf = [&](int tenths) { return plot.bottom() - plot.height() * tenths / top; };
    // The ladder's bands: each level from its speed up to the next one's.
    const auto& levels = g.ladder.Levels();
    // Relies on levels in rising order of speed. With a top of 400 and levels at 30 and 50, the
    // first band runs from 300 to 400 and the second, from 500, ends the loop.
    for (size_t i = 0; i < levels.size(); ++i) {
        const int from = levels[i].speed * 10;
        if (from >= top) break;
        const int to = std::min(top, i + 1 < levels.size() ? levels[i + 1].speed * 10 : top);
        const QRectF band(plot.left(), yOf(to), plot.width(), yOf(from) - yOf(to));
        p.fillRect(band, kBands[i % 2]);
        // A band much lower than a line of text keeps its colour but goes unnamed, as its name
        // would run into its neighbours'.
        if (band.height() >= m.height() * 0.8) {
            p.setPen(QColor(0x50, 0x60, 0x80));
            p.drawText(QRectF(plot.right() + 2 * px, band.top(), levelWidth, band.height()), Qt::AlignVCenter | Qt::AlignLeft,
                       Q(levels[i].name));
        }
    }
    p.setPen(QPen(QColor(0xcc, 0xcc, 0xcc), px));
    // With a brush set, the frame would be filled and hide the bands.
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    for (int t = 0; t <= top; t += 100) {
        p.setPen(Qt::black);
        const QString label = QString::number(t / 10);
        p.drawText(QPointF(plot.left() - m.horizontalAdvance(label) - 3 * px, yOf(t) + m.ascent() / 2 - m.descent() / 2), label);
    }
    if (g.board.goal) {
        const qreal y = yOf(*g.board.goal * 10);
        p.setPen(QPen(kGoal, 2 * px, Qt::DashLine));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        p.setPen(kGoal);
        p.drawText(QPointF(plot.left() + 4 * px, y - 3 * px), U("目標 %1 文字/分").arg(*g.board.goal));
    }
    // Must come before the dates below, which take the first and last test.
    if (tests.empty()) {
        p.setPen(Qt::black);
        p.drawText(plot, Qt::AlignCenter, U("級のテストの記録がありません"));
        p.restore();
        return;
    }
    // Takes the tests to be in order of day, so that the ends of the list are the ends of the
    // axis. The span is at least one day: with tests on a single day the division below is by 1,
    // and the marks stand at the left.
    const std::int64_t first = tests.front()->day, last = std::max(tests.back()->day, first + 1);
    auto xOf = [&](std::int64_t day) {
        // The 8 pixels left free on each side keep the first and last dots clear of the frame.
        return plot.left() + 8 * px + (plot.width() - 16 * px) * static_cast<qreal>(day - first) / static_cast<qreal>(last - first);
    };
    p.setPen(Qt::black);
    // The first date starts at the plot's left edge and the last ends at its right edge, so
    // neither sticks out.
    for (const std::int64_t day : {first, last}) {
        const goals::Date d = goals::DateOfDay(day);
        const QString label = QString("%1/%2/%3").arg(d.year).arg(d.month).arg(d.day);
        const qreal x = day == first ? plot.left() : plot.right() - m.horizontalAdvance(label);
        p.drawText(QPointF(x, plot.bottom() + m.ascent() + 2 * px), label);
    }
    QPainterPath line;
    for (size_t i = 0; i < tests.size(); ++i) {
        const QPointF at(xOf(tests[i]->day), yOf(tests[i]->tenths));
        if (i == 0) line.moveTo(at);
        else line.lineTo(at);
    }
    p.setPen(QPen(kThisTerm, 1.5 * px));
    // A painter fills even an open path when it has a brush, which would colour the area under the
    // line.
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);
    p.setBrush(kThisTerm);
    // Smaller dots for a long record, so that they hide less of the line and of each other.
    const qreal radius = tests.size() > 60 ? 2 * px : 3 * px;
    for (const goals::PupilTest* t : tests) p.drawEllipse(QPointF(xOf(t->day), yOf(t->tenths)), radius, radius);
    p.restore();
}

}  // namespace kotopen::kiroku
