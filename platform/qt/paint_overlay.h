#pragma once
// What the program draws on a dialog (its paint and its client device contexts),
// shown in front of every control and not clipped to any. A paint of an invalidated
// dialog first asks the program for its picture with WM_PAINT.

#include <QWidget>

#include "platform/core/window_state.h"

namespace kotopen {

class PaintOverlay : public QWidget {
public:
    PaintOverlay(WindowState* dialog, QWidget* client);
    void Detach() { m_dialog = nullptr; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Draw(QPainter& p, const DrawOp& op);

    WindowState* m_dialog;
};

}  // namespace kotopen
