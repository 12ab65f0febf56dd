// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The goal tab's two pictures, drawn with a QPainter on whatever it paints: the tab's
// widgets, a class report's page, the printer. The class: each pupil's best this term
// (filled) and last term (hollow) against the goal line and the `below` line. A pupil:
// the speed of each level test over time, on the ladder's bands, with the goal line.

#include <QFont>
#include <QRectF>

#include <cstddef>

class QPainter;

namespace kotopen::kiroku {

struct ClassGoals;

void DrawClassChart(QPainter& painter, const QRectF& area, const ClassGoals& goals);

// How the class chart writes its pupils' names beside their rows: in the painter's own
// size, in as many columns side by side (row 1 in the first, row 2 in the next, ...)
// as rows that close together need; smaller only beyond that.
struct ClassChartNames {
    int columns = 1;
    QFont font;
};
ClassChartNames ClassChartNamesFor(const QPainter& painter, qreal rowHeight);
void DrawPupilChart(QPainter& painter, const QRectF& area, const ClassGoals& goals, size_t pupil);

}  // namespace kotopen::kiroku
