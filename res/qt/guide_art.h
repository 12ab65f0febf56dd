// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard guide's pictures, drawn from the artwork data in res/ in logical pixels,
// so they stay crisp at any device pixel ratio.

#include <QImage>
#include <QPoint>

class QPainter;

namespace kotopen {

// Draws picture `pictureNumber` with its top-left corner at `topLeft`, at its own size
// (302 × 82 for a keyboard, 200 × 52 for hands). An unknown number draws nothing.
// The painter's state is left as it was.
void PaintGuidePicture(QPainter& p, int pictureNumber, QPoint topLeft);

// The picture alone, as an image of its size times `devicePixelRatio` with that ratio
// set; a null image for an unknown number.
QImage RenderGuidePicture(int pictureNumber, qreal devicePixelRatio);

}  // namespace kotopen
