// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/paint_overlay.h"

#include <map>
#include <utility>

#include <QAccessible>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include "platform/core/wnd.h"
#include "platform/qt/artwork.h"
#include "platform/qt/fonts.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

// Replays recorded drawing operations over a dialog's controls. A paint event first lets the
// program renew its records through WM_PAINT when the dialog is marked invalid, then draws
// paintOps and after them layerOps, so the layer ends up on top. Draw picks the drawing code by
// the record's variant type, and pictures come from a cache filled from the installed artwork.
// Once the dialog pointer is null, painting stops and the picture area is empty.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// The pictures are drawn once per screen density and kept: every accepted key in
// practice 1 repaints the window, and drawing a keyboard key by key each time costs
// most of that paint.
const QImage& GuidePicture(int number, qreal devicePixelRatio) {
    static const QImage none;
    static std::map<std::pair<int, qreal>, QImage> pictures;
    if (TheArtwork() == nullptr) return none;
    // Lookup and insertion are one step, and map nodes stay put, so a returned reference stays
    // valid as later pictures are added.
    auto [at, added] = pictures.try_emplace({number, devicePixelRatio});
    if (added) at->second = TheArtwork()->Bitmap(number, devicePixelRatio);
    return at->second;
}

}  // namespace

PaintOverlay::PaintOverlay(WindowState* dialog, QWidget* client) : QWidget(client), m_dialog(dialog) {
    // Clicks go through to the controls underneath, which this widget covers.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, dialog->rect.Width(), dialog->rect.Height());
}

void PaintOverlay::paintEvent(QPaintEvent*) {
    if (m_dialog == nullptr) return;
    // While the program is already painting, no second WM_PAINT is sent and the existing records
    // are drawn.
    if (m_dialog->invalid && !m_dialog->painting) {
        if (CWnd* wnd = CWnd::FromHandle(m_dialog)) wnd->SendMessage(WM_PAINT);
        m_dialog->invalid = false;  // a window without a paint of its own is painted all the same
    }
    QPainter p(this);
    for (const DrawRecord& r : m_dialog->paintOps) Draw(p, r.op);
    for (const DrawRecord& r : m_dialog->layerOps) Draw(p, r.op);
}

QRect PaintOverlay::PicturesRect() const {
    QRect area;
    if (m_dialog == nullptr) return area;
    // A null rectangle adds nothing to a union: pictures 20 wide at x 10 and x 50 give one area
    // from 10 to 70.
    for (const DrawRecord& r : m_dialog->paintOps)
        if (const auto* bitmap = std::get_if<DrawBitmap>(&r.op)) area |= QRect(bitmap->x, bitmap->y, bitmap->width, bitmap->height);
    return area;
}

void PaintOverlay::PicturesTextChanged() {
    if (!QAccessible::isActive()) return;
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void PaintOverlay::Draw(QPainter& p, const DrawOp& op) {
    if (const auto* bitmap = std::get_if<DrawBitmap>(&op)) {
        const QImage& picture = GuidePicture(bitmap->bitmap, devicePixelRatioF());
        // The source rectangle counts image pixels: at ratio 2 a picture 100 wide reads 200 pixels
        // and still covers 100 units.
        if (!picture.isNull())
            p.drawImage(QPoint(bitmap->x, bitmap->y), picture,
                        QRectF(0, 0, bitmap->width * picture.devicePixelRatio(),
                               bitmap->height * picture.devicePixelRatio()));
    } else if (const auto* text = std::get_if<DrawText>(&op)) {
        const QFont font = text->pointSizeTenths > 0 ? ResolveFont(text->pointSizeTenths, text->face)
                                                     : ResolveFont(m_dialog->dialogFont);
        const QFontMetrics metrics(font);
        const QString s = ToQString(text->text);
        if (text->opaque)
            p.fillRect(text->x, text->y, metrics.horizontalAdvance(s), metrics.height(), ToQColor(text->background));
        p.setFont(font);
        p.setPen(ToQColor(text->color));
        // drawText wants the baseline, while y is the top: y 40 with ascent 12 draws at 52.
        p.drawText(QPoint(text->x, text->y + metrics.ascent()), s);
    } else if (const auto* fill = std::get_if<FillRect>(&op)) {
        p.fillRect(fill->rect.left, fill->rect.top, fill->rect.Width(), fill->rect.Height(), ToQColor(fill->color));
    } else if (const auto* icon = std::get_if<DrawIconOp>(&op)) {
        if (TheArtwork() != nullptr) TheArtwork()->PaintIcon(p, QRectF(icon->x, icon->y, 32, 32));
    }
}

}  // namespace kotopen
