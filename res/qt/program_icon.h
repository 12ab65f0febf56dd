// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Icon 128, the program's icon: a key cap with a hiragana "あ" on it, the same shape as
// res/icon.svg, drawn in code so it is crisp at any size.

#include <QRectF>

class QPainter;

namespace kotopen {

void PaintProgramIcon(QPainter& painter, const QRectF& area);

}  // namespace kotopen
