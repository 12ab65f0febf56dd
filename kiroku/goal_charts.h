// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The goal tab's two pictures, drawn with a QPainter on whatever it paints: the tab's
// widgets, a class report's page, the printer. The class: each pupil's best this term
// (filled) and last term (hollow) against the goal line and the `below` line. A pupil:
// the speed of each level test over time, on the ladder's bands, with the goal line.

#include <QRectF>

#include <cstddef>

class QPainter;

namespace kotopen::kiroku {

struct ClassGoals;

void DrawClassChart(QPainter& painter, const QRectF& area, const ClassGoals& goals);
void DrawPupilChart(QPainter& painter, const QRectF& area, const ClassGoals& goals, size_t pupil);

}  // namespace kotopen::kiroku
