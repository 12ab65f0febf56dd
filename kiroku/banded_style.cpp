// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/banded_style.h"

#include <QApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QRegion>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>
#include <cmath>

namespace kotopen::kiroku {
namespace {

// Rows of a band on the device: below the 96 at which Qt shares a blend out.
constexpr int kBandRows = 64;

// Calls draw() once per band of `rect`, the painter's clip narrowed to the band, unless
// the drawing is low enough already or is part of a drawing being banded. A band lies
// within one rectangle of what the painter may paint on (a widget's paint leaves out its
// children): a clip of two rectangles side by side doubles the spans.
template <typename Draw>
void InBands(QPainter* painter, const QRect& rect, Draw draw) {
    static thread_local bool banding = false;
    const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatio() : 1.0;
    const QTransform& t = painter->worldTransform();
    const int rows = std::max(8, static_cast<int>(kBandRows / (ratio * std::max(1.0, std::abs(t.m22())))));
    if (banding || rect.height() <= rows || t.isRotating() || !t.isAffine() || painter->paintEngine() == nullptr) {
        draw();
        return;
    }
    QRegion area(rect);
    const QRegion system = painter->paintEngine()->systemClip();
    if (!system.isEmpty()) area &= painter->deviceTransform().inverted().map(system);
    banding = true;
    for (const QRect& r : area) {
        for (int top = r.top(); top <= r.bottom(); top += rows) {
            painter->save();
            painter->setClipRect(QRect(r.left(), top, r.width(), std::min(rows, r.bottom() + 1 - top)), Qt::IntersectClip);
            draw();
            painter->restore();
        }
    }
    banding = false;
}

}  // namespace

void BandedStyle::UseForTheApplication() {
    if (dynamic_cast<BandedStyle*>(QApplication::style()) != nullptr) return;
    QApplication::setStyle(new BandedStyle(QStyleFactory::create(QApplication::style()->name())));
}

void BandedStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const {
    InBands(painter, option->rect, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

void BandedStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const {
    InBands(painter, option->rect, [&] { QProxyStyle::drawControl(element, option, painter, widget); });
}

void BandedStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                     const QWidget* widget) const {
    InBands(painter, option->rect, [&] { QProxyStyle::drawComplexControl(control, option, painter, widget); });
}

}  // namespace kotopen::kiroku
