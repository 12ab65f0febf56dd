// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/artwork.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace kotopen {

static const Artwork* g_artwork = nullptr;

void SetArtwork(const Artwork* artwork) { g_artwork = artwork; }

const Artwork* TheArtwork() { return g_artwork; }

QIcon ProgramIcon() {
    if (g_artwork == nullptr) return QIcon();
    static const QIcon icon = [] {
        QIcon made;
        // The sizes window managers show a window's icon at. Larger pictures (menus,
        // software centres) come from the installed icon theme, and a 256-pixel one
        // would keep another 256 KiB for the whole run.
        for (int size : {16, 24, 32, 48, 64, 128}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            g_artwork->PaintIcon(p, QRectF(0, 0, size, size));
            p.end();
            made.addPixmap(pixmap);
        }
        return made;
    }();
    return icon;
}

}  // namespace kotopen
