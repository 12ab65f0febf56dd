// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/qt/program_icon.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace kotopen {
namespace {

// The design is 64 × 64 units, as in res/icon.svg.
constexpr qreal kDesignSize = 64;

}  // namespace

void PaintProgramIcon(QPainter& p, const QRectF& area) {
    // Pairs with the restore at the end, so the caller gets its pen, brush, font and transform
    // back.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.translate(area.topLeft());
    // The axes scale separately, so the icon fills the area: 128 × 64 gives factors 2 and 1, a
    // stretched key. From here on all coordinates are design units.
    p.scale(area.width() / kDesignSize, area.height() / kDesignSize);

    // The key's sides, then its top face, lit from above.
    p.setPen(QPen(QColor(0x23, 0x4a, 0x7d), 2));
    p.setBrush(QColor(0x3d, 0x78, 0xc4));
    p.drawRoundedRect(QRectF(4, 6, 56, 54), 12, 12);
    // Runs from the top edge of the face (y = 8) to its bottom edge (8 + 40 = 48).
    QLinearGradient face(0, 8, 0, 48);
    face.setColorAt(0, QColor(0xff, 0xff, 0xff));
    face.setColorAt(1, QColor(0xdc, 0xe8, 0xf8));
    p.setPen(QPen(QColor(0x9d, 0xb9, 0xe0), 1));
    p.setBrush(face);
    p.drawRoundedRect(QRectF(10, 8, 44, 40), 8, 8);

    QFont font;
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    // Also design units: an area 128 high draws the letter at 64.
    font.setPixelSize(32);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0xe0, 0x4f, 0x24));
    p.drawText(QRectF(10, 8, 44, 40), Qt::AlignCenter, QString::fromUtf8("あ"));
    p.restore();
}

}  // namespace kotopen
