// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The input method's candidate list: a popup of the window that holds the composition,
// anchored to the composition, the chosen candidate highlighted. It never takes the focus.
//
// It goes below the composition, or above it where the screen has no room below. On
// Wayland the compositor alone knows the screen: the list is an xdg popup of its window,
// placed relative to it, and the compositor slides or flips it on screen. Elsewhere
// the list places itself on the screen of the composition.
//
// Qt 6.4 anchors an xdg popup to one pixel at its own top-left corner and lets the
// compositor flip it about that pixel. So on Wayland the popup begins at the top of the
// composition with a clear band of the composition's height above the list: shown
// below, the band lies over the composition and the list under it; flipped, the list
// ends where the composition begins. The band takes no clicks.

#include <QFrame>
#include <QPointer>
#include <vector>

#include "platform/core/c_string.h"

class QLabel;
class QWindow;

namespace kotopen {

class CandidatePopup : public QWidget {
public:
    CandidatePopup();
    // Shows the page of the list that holds the selected candidate next to `anchor`, a
    // rectangle of `owner` in its own coordinates (the composition's column of the box).
    void ShowList(const std::vector<CString>& candidates, int selected, const QFont& font, QWidget* owner,
                  const QRect& anchor);

    // Where a list of `size` goes for an anchor, both in screen coordinates: under the
    // anchor, flipped above it where `screen` has no room below (and there is room
    // above), slid sideways to lie on the screen.
    static QPoint Placement(const QRect& anchor, const QSize& size, const QRect& screen);

    // The list itself, without the band.
    QWidget* List() const { return m_list; }

private:
    void FollowWindow(QWindow* window);

    QFrame* m_list;
    std::vector<QLabel*> m_rows;
    QPointer<QWindow> m_parentWindow;
};

}  // namespace kotopen
