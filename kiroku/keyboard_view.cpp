/*
 * Paints a keyboard whose keys are coloured by miss rate, with a legend below, and answers tooltip
 * events with a key's counts. SetTotals files the totals by key code and asks for a repaint;
 * paintEvent and event both look up the same map. Both also place the keys through Scale and
 * Scaled, so a key is hit exactly where it is drawn. Any change of geometry must therefore go
 * through those two.
 */
#include "kiroku/keyboard_view.h"

#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include "res/keyboard_layout.h"

namespace kotopen::kiroku {
namespace {

// The picture's size is in layout units, which Scale turns into pixels; the legend's height is in
// pixels already and does not grow with the window.
constexpr int kPictureWidth = 302;
constexpr int kPictureHeight = 82;
constexpr int kLegendHeight = 60;

QRectF Scaled(const KeyRect& r, double s) { return QRectF(r.x * s, r.y * s, r.width * s, r.height * s); }

}  // namespace

KeyboardView::KeyboardView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(kPictureWidth * 2, kPictureHeight * 2 + kLegendHeight);
}

QSize KeyboardView::sizeHint() const { return {kPictureWidth * 3, kPictureHeight * 3 + kLegendHeight}; }

// The old totals are dropped, not added to. If a key occurs twice in the list, the later entry
// wins.
void KeyboardView::SetTotals(const std::vector<query::KeyTotal>& totals) {
    m_totals.clear();
    for (const query::KeyTotal& t : totals) m_totals[static_cast<unsigned char>(t.key)] = t;
    update();
}

QColor KeyboardView::RateColour(double rate) {
    // Rates above kFullRate count as kFullRate. With 0.3 as the full rate, 0.075 gives t = 0.25
    // and a half-strength yellow, 0.15 gives t = 0.5 and pure yellow.
    const double t = std::clamp(rate / kFullRate, 0.0, 1.0);
    // white -> yellow -> red
    if (t < 0.5) return QColor::fromRgbF(1.0, 1.0, static_cast<float>(1.0 - t * 2));
    // At t = 0.5 green is 1.0, so the two halves meet without a jump; at t = 1 it is 0.2.
    return QColor::fromRgbF(1.0, static_cast<float>(1.0 - (t - 0.5) * 1.6), 0.0);
}

double KeyboardView::Scale() const {
    // The tighter of the two directions decides, so the keys keep their proportions. The 2 extra
    // units leave room for the outlines at the edge. At the minimum size of 604 x 224 the width
    // allows 1.99 and the height 164 / 84 = 1.95, so 1.95 is used.
    return std::min(width() / double(kPictureWidth + 2), (height() - kLegendHeight) / double(kPictureHeight + 2));
}

void KeyboardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    const double s = Scale();
    QFont keyFont = font();
    keyFont.setPixelSize(std::max(8, static_cast<int>(7 * s)));
    p.setFont(keyFont);
    for (const KeyboardKey& key : KeyboardKeys()) {
        const auto found = m_totals.find(key.code);
        // A key with code 0 or with nothing expected stays grey; this test also keeps the division
        // below from dividing by zero.
        const bool counted = key.code != 0 && found != m_totals.end() && found->second.expected > 0;
        const QColor fill = counted ? RateColour(double(found->second.missed) / double(found->second.expected))
                                    : QColor(225, 225, 225);
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(fill);
        QPainterPath path;
        path.addRect(Scaled(key.face, s));
        // A key made of two rectangles is united into one path, so no line is drawn where they
        // meet. The label is centred on the upper face alone.
        if (!key.lowerFace.IsEmpty()) {
            QPainterPath lower;
            lower.addRect(Scaled(key.lowerFace, s));
            path = path.united(lower);
        }
        p.drawPath(path);
        p.setPen(counted ? Qt::black : QColor(140, 140, 140));
        p.drawText(Scaled(key.face, s), Qt::AlignCenter, QString::fromUtf8(key.label));
    }
    // The legend: the scale from no misses to kFullRate and more.
    const QRectF bar(10, (kPictureHeight + 6) * s, std::min(400.0, width() - 20.0), 18);
    QLinearGradient g(bar.topLeft(), bar.topRight());
    // Eleven stops taken from RateColour itself keep the legend true to the keys; the stop at i =
    // 5 falls on pure yellow, where the scale bends.
    for (int i = 0; i <= 10; ++i) g.setColorAt(i / 10.0, RateColour(kFullRate * i / 10.0));
    p.setPen(Qt::black);
    p.setBrush(g);
    p.drawRect(bar);
    QFont legendFont = font();
    p.setFont(legendFont);
    p.drawText(QRectF(bar.left(), bar.bottom() + 2, 200, 24), Qt::AlignLeft, QString::fromUtf8("まちがい 0%"));
    p.drawText(QRectF(bar.right() - 200, bar.bottom() + 2, 200, 24), Qt::AlignRight,
               QString::fromUtf8("%1% 以上").arg(int(kFullRate * 100)));
    p.drawText(QRectF(bar.right() + 10, bar.top() - 2, 260, 24), Qt::AlignLeft,
               QString::fromUtf8("灰色: 数えていないキー"));
}

bool KeyboardView::event(QEvent* e) {
    if (e->type() != QEvent::ToolTip) return QWidget::event(e);
    const auto* help = static_cast<QHelpEvent*>(e);
    const double s = Scale();
    for (const KeyboardKey& key : KeyboardKeys()) {
        if (!Scaled(key.face, s).contains(help->pos()) &&
            (key.lowerFace.IsEmpty() || !Scaled(key.lowerFace, s).contains(help->pos())))
            continue;
        // Unlike the painting, a key that has an entry but nothing expected shows its zero counts
        // here, with 0.0%.
        const auto found = m_totals.find(key.code);
        if (key.code == 0 || found == m_totals.end()) {
            QToolTip::showText(help->globalPos(), QString::fromUtf8("%1: 記録なし").arg(QString::fromUtf8(key.label)));
        } else {
            const query::KeyTotal& t = found->second;
            QToolTip::showText(help->globalPos(),
                               QString::fromUtf8("%1: %2 回のうち %3 回まちがい (%4%)")
                                   .arg(QString::fromUtf8(key.label))
                                   .arg(t.expected)
                                   .arg(t.missed)
                                   .arg(t.expected > 0 ? 100.0 * double(t.missed) / double(t.expected) : 0.0, 0, 'f', 1));
        }
        return true;
    }
    // Between the keys the last tip is taken away, and the event counts as handled though it is
    // ignored.
    QToolTip::hideText();
    e->ignore();
    return true;
}

}  // namespace kotopen::kiroku
