// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window's style, painting what is tall in bands. Qt's raster painter shares a blend
// of 96 spans or more (a line or fill in a colour seen through, a gradient: the style's
// frames, scroll bars and headers) out among the threads of Qt's global pool and waits
// for them all; on a busy machine each of those threads waits for a processor, and a
// tab switch held the window 40-80 ms for 2 ms of its own work. Clipped to bands of
// fewer rows, each blend stays on the window's thread, pixel for pixel the same. Every
// drawing is the application's own style's.

#include <QProxyStyle>

namespace kotopen::kiroku {

class BandedStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    // Makes the application's style paint in bands, once.
    static void UseForTheApplication();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};

}  // namespace kotopen::kiroku
