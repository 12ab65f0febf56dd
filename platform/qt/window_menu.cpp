// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/window_menu.h"

#include <QAction>
#include <QMenu>

#include "platform/core/controls.h"
#include "platform/qt/fonts.h"
#include "platform/qt/text.h"

namespace kotopen {

// Builds the popup with each entry's command id kept as the action's data, and sends the chosen id
// to the dialog's CWnd as WM_SYSCOMMAND, so the two fixed entries and the appended ones take the
// same path.
void ShowWindowMenu(WindowState* dialog, QPoint globalPos) {
    QMenu menu(static_cast<QWidget*>(dialog->native));
    menu.setFont(UiFont());
    auto add = [&menu](const QString& text, UINT id) { menu.addAction(text)->setData(id); };
    add(QString::fromUtf8("最小化(&N)"), SC_MINIMIZE);
    add(QString::fromUtf8("閉じる(&C)"), SC_CLOSE);
    if (dialog->systemMenu) {
        for (const CMenu::Item& item : dialog->systemMenu->Items()) {
            if ((item.flags & MF_SEPARATOR) != 0) {
                menu.addSeparator();
            } else {
                add(ToQString(item.text), item.id);
            }
        }
    }
    const QAction* chosen = menu.exec(globalPos);
    // Null when the menu was dismissed. exec ran its own event loop, so dialog->native is looked
    // at only after it.
    if (chosen == nullptr || dialog->native == nullptr) return;
    if (CWnd* wnd = CWnd::FromHandle(dialog)) wnd->SendMessage(WM_SYSCOMMAND, chosen->data().toUInt());
}

}  // namespace kotopen
