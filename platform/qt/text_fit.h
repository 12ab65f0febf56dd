// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts that show whole in their controls. The substitute faces are wider than the
// faces the layout was made for; where a text would overflow its control, it is drawn
// in a condensed stretch of the same face (and, past a point, a little smaller), never
// wrapped, cut or scrolled out of sight. The controls keep their rectangles.

#include <QFont>
#include <QSize>
#include <QString>

class QWidget;

namespace kotopen {

enum class TextKind {
    Plain,
    AccessKeys,  // "&" marks an underlined letter and takes no room (a button's text)
    EditLine,    // one line that an edit box would scroll
};

// `font` where every line of `text` (lines end at "\n") fits `room`, else the same face
// narrower until it does.
QFont FittedFont(const QFont& font, const QString& text, const QSize& room, TextKind kind = TextKind::Plain);

// The room a label, push button or edit box has for its text, inside its frame and margins.
QSize TextRoom(const QWidget* widget);

// Gives the widget `font`, narrowed where the widget's text (an edit box's with
// `composing` at its cursor) would not fit its room.
void FitWidgetText(QWidget* widget, const QFont& font, const QString& composing = {});

}  // namespace kotopen
