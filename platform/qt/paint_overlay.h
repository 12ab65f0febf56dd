// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the program draws on a dialog (its paint and its client device contexts),
// shown in front of every control and not clipped to any. A paint of an invalidated
// dialog first asks the program for its picture with WM_PAINT.

#include <QWidget>

#include "platform/core/window_state.h"

namespace kotopen {

class PaintOverlay : public QWidget {
    Q_OBJECT

public:
    PaintOverlay(WindowState* dialog, QWidget* client);
    void Detach() { m_dialog = nullptr; }

    const WindowState* Dialog() const { return m_dialog; }
    // Where the pictures of the last paint lie, in this widget's coordinates.
    QRect PicturesRect() const;
    // The program changed what its pictures show in words: a screen reader hears of it.
    void PicturesTextChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(QPainter& p, const DrawOp& op);

    WindowState* m_dialog;
};

}  // namespace kotopen
