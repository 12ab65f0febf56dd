// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/qt/guide_art.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QtMath>

#include "res/guide_pictures.h"
#include "res/keyboard_layout.h"

namespace kotopen {
namespace {

QColor ToQColor(GuideColour c) { return QColor(c.red, c.green, c.blue); }

QRect ToQRect(const KeyRect& r) { return QRect(r.x, r.y, r.width, r.height); }

QPointF ToQPoint(HandPoint p) { return QPointF(p.x, p.y); }

// Bold labels, as on real key caps: at 10 to 12 pixels thin strokes turn grey.
QFont LabelFont(int pixelSize) {
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic")});
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// One-letter labels larger than words such as "Shift", which must fit their key.
constexpr int kLetterPixelSize = 12;
constexpr int kWordPixelSize = 10;
constexpr int kSmallestPixelSize = 7;

void PaintKey(QPainter& p, const KeyboardKey& key, bool marked) {
    const QColor face = ToQColor(marked ? kMarkedKeyColour : kKeyFaceColour);
    // Outline first, then the inside of each half, so that Enter's two halves join.
    p.fillRect(ToQRect(key.face), ToQColor(kKeyOutlineColour));
    if (!key.lowerFace.IsEmpty()) p.fillRect(ToQRect(key.lowerFace), ToQColor(kKeyOutlineColour));
    p.fillRect(ToQRect(key.face).adjusted(1, 1, -1, -1), face);
    if (!key.lowerFace.IsEmpty()) p.fillRect(ToQRect(key.lowerFace).adjusted(1, 1, -1, -1), face);

    QRect labelRect = QRect(key.face.x, key.face.y, key.face.width, kKeyFaceSize).adjusted(1, 1, -1, -1);
    if (key.homeMark) {
        p.fillRect(ToQRect(HomeMarkRect(key)), ToQColor(kHomeMarkColour));
        labelRect.adjust(0, -2, 0, -2);  // leaves room for the mark under the letter
    }
    const QString label = QString::fromUtf8(key.label);
    QFont font = LabelFont(label.size() == 1 ? kLetterPixelSize : kWordPixelSize);
    while (font.pixelSize() > kSmallestPixelSize &&
           QFontMetrics(font).horizontalAdvance(label) > labelRect.width() - 2) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    p.setFont(font);
    p.setPen(ToQColor(kKeyLabelColour));
    p.drawText(labelRect, Qt::AlignCenter, label);
}

void PaintKeyboard(QPainter& p, const KeyboardPicture& picture) {
    p.setRenderHint(QPainter::Antialiasing, false);  // whole pixels: crisp edges
    p.fillRect(0, 0, kKeyboardPictureWidth, kKeyboardPictureHeight, ToQColor(kKeyboardBackgroundColour));
    for (const KeyboardKey& key : KeyboardKeys()) {
        PaintKey(p, key, picture.markedKey != 0 && key.code == picture.markedKey);
    }
}

QPainterPath PalmPath(const PalmShape& palm) {
    const double left = palm.x, right = palm.x + palm.width, top = palm.y, r = palm.radius;
    const double bottom = palm.y + palm.height;
    QPainterPath path;
    path.moveTo(left + palm.wristInset, bottom);
    path.lineTo(left, top + r);
    path.arcTo(QRectF(left, top, 2 * r, 2 * r), 180, -90);
    path.lineTo(right - r, top);
    path.arcTo(QRectF(right - 2 * r, top, 2 * r, 2 * r), 90, -90);
    path.lineTo(right - palm.wristInset, bottom);
    path.closeSubpath();
    return path;
}

// Palms and fingers in one colour; `outline` > 0 widens them by that much all round.
void PaintHandShapes(QPainter& p, const QColor& colour, double outline) {
    p.setBrush(colour);
    p.setPen(outline > 0 ? QPen(colour, 2 * outline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin) : QPen(Qt::NoPen));
    for (const PalmShape& palm : HandPalms()) p.drawPath(PalmPath(palm));
    for (const FingerShape& f : HandFingers()) {
        p.setPen(QPen(colour, f.width + 2 * outline, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(ToQPoint(f.root), ToQPoint(f.tip));
    }
}

void PaintHands(QPainter& p, const HandsPicture& picture) {
    p.fillRect(0, 0, kHandsPictureWidth, kHandsPictureHeight, ToQColor(kHandsBackgroundColour));
    p.setRenderHint(QPainter::Antialiasing);

    // The outline of the whole hand first, then the hand over it: only its silhouette
    // and the gaps between the fingers stay outlined.
    PaintHandShapes(p, ToQColor(kHandOutlineColour), 1.2);
    PaintHandShapes(p, ToQColor(kHandColour), 0);

    if (picture.finger != Finger::None) {
        p.setPen(QPen(ToQColor(kFingerDotEdgeColour), 0.8));
        p.setBrush(ToQColor(kFingerDotColour));
        p.drawEllipse(ToQPoint(FingerTip(picture.finger)), kFingerDotRadius, kFingerDotRadius);
    }
}

// The picture's size, empty for an unknown number.
QSize PictureSize(int pictureNumber) {
    if (FindKeyboardPicture(pictureNumber) != nullptr) return QSize(kKeyboardPictureWidth, kKeyboardPictureHeight);
    if (FindHandsPicture(pictureNumber) != nullptr) return QSize(kHandsPictureWidth, kHandsPictureHeight);
    return QSize();
}

}  // namespace

void PaintGuidePicture(QPainter& p, int pictureNumber, QPoint topLeft) {
    const QSize size = PictureSize(pictureNumber);
    if (size.isEmpty()) return;

    p.save();
    p.translate(topLeft);
    // The palms run off the bottom of the hands picture: nothing may land beside a picture.
    p.setClipRect(QRect(QPoint(0, 0), size), Qt::IntersectClip);
    if (const KeyboardPicture* keyboard = FindKeyboardPicture(pictureNumber)) {
        PaintKeyboard(p, *keyboard);
    } else {
        PaintHands(p, *FindHandsPicture(pictureNumber));
    }
    p.restore();
}

QImage RenderGuidePicture(int pictureNumber, qreal devicePixelRatio) {
    const QSize size = PictureSize(pictureNumber);
    if (size.isEmpty()) return QImage();
    QImage image(qCeil(size.width() * devicePixelRatio), qCeil(size.height() * devicePixelRatio),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintGuidePicture(p, pictureNumber, QPoint(0, 0));
    return image;
}

}  // namespace kotopen
