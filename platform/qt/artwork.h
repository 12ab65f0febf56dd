// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the program's bitmaps and icon look on the screen. The framework's resources say
// which there are (ResourceSource::Bitmap, ::Icon); the program draws them with Qt and
// registers that drawing here at start, so the backend shows them without knowing them.
// Only declarations of Qt's classes here: the program's main() names its artwork
// without including Qt.

class QIcon;
class QImage;
class QPainter;
class QRectF;

namespace kotopen {

class Artwork {
public:
    virtual ~Artwork() = default;
    // Bitmap `id` at its own size times `devicePixelRatio`, with that ratio set; a null
    // image for a number the program has no picture of.
    virtual QImage Bitmap(int id, double devicePixelRatio) const = 0;
    // The program's icon (it has one), drawn to fill `area`.
    virtual void PaintIcon(QPainter& painter, const QRectF& area) const = 0;
};

// Null (the default) shows no bitmaps and no icon.
void SetArtwork(const Artwork* artwork);
const Artwork* TheArtwork();

// The program's icon at the sizes a desktop asks for, drawn once; null without artwork.
QIcon ProgramIcon();

}  // namespace kotopen
