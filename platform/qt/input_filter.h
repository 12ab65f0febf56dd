// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's event filter: keys and mouse buttons on the program's dialogs
// become the framework's messages, and the widgets get only what reaches the
// controls' default handling.
// Qt's own shortcuts never fire on the dialogs.

#include <QHash>
#include <QObject>
#include <QPointer>
#include <utility>
#include <vector>

#include "platform/core/window_state.h"

class QKeyEvent;
class QMouseEvent;
class QWidget;

namespace kotopen {

class InputFilter : public QObject {
public:
    // A right click on this control of the dialog of this template opens the window
    // menu, as on a title bar (when the program does not swallow it).
    void SetWindowMenuArea(int templateId, int controlId) { m_menuAreas.emplace_back(templateId, controlId); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Key(QWidget* widget, QKeyEvent* event);
    void Forward(QWidget* to, QKeyEvent* event);  // a copy of the key, past this filter
    bool Mouse(QWidget* widget, QMouseEvent* event);
    bool MiddleButtonPastes(QWidget* bound, QMouseEvent* event);
    bool InWindowMenuArea(const WindowState* dialog, CPoint point) const;

    std::vector<std::pair<int, int>> m_menuAreas;
    bool m_contextMenuAllowed = false;     // the last right press reached an edit box's own handling
    bool m_forwarding = false;             // a key on its way to the focused control's widget
    QHash<int, QPointer<QWidget>> m_forwardedPresses;  // Qt key -> the widget its press was sent to
    QPointer<QWidget> m_pressedWidget;     // the widget that the button held down was pressed on
    QPointer<QWidget> m_middlePasteTaken;  // the box whose middle-button paste went through
};

}  // namespace kotopen
