// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/qt/program_artwork.h"

#include <QImage>

#include "res/qt/guide_art.h"
#include "res/qt/program_icon.h"

namespace kotopen {
namespace {

// Holds no data of its own: both overrides forward to the free drawing functions, so a const
// object is enough.
class Program final : public Artwork {
public:
    QImage Bitmap(int id, double devicePixelRatio) const override { return RenderGuidePicture(id, devicePixelRatio); }
    void PaintIcon(QPainter& painter, const QRectF& area) const override { PaintProgramIcon(painter, area); }
};

}  // namespace

// The static is built on the first call and lives until exit, so callers may keep the reference.
const Artwork& ProgramArtwork() {
    static const Program program;
    return program;
}

}  // namespace kotopen
