// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/text_fit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>

namespace kotopen {
namespace {

// Narrower than this, a face no longer reads as itself: the size goes down instead.
constexpr int kNarrowestStretch = 70;
// QLineEdit keeps this much on either side of its text, and one pixel for the cursor.
constexpr int kEditTextMargin = 2;

QSize TextSize(const QFont& font, const QString& text, TextKind kind) {
    const QFontMetrics metrics(font);
    int width = 0;
    int lines = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line.remove(QLatin1Char('\r'));
        width = std::max(width, kind == TextKind::AccessKeys ? metrics.size(Qt::TextShowMnemonic, line).width()
                                                             : metrics.horizontalAdvance(line));
        ++lines;
    }
    // An edit box scrolls unless the glyph reaching furthest past its advance, in the
    // whole face, would still show.
    if (kind == TextKind::EditLine)
        width += std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    // Lines under one another reach down to the last one's baseline: what lies below it
    // is the descent, which capitals and kana hardly use. Qt lays lines out a pixel
    // further apart than the font's height. A single line takes no height: its box
    // centres or clips it as it always did.
    return {width, lines > 1 ? (lines - 1) * (metrics.height() + 1) + metrics.ascent() : 0};
}

bool Fits(const QSize& size, const QSize& room) { return size.width() <= room.width() && size.height() <= room.height(); }

// The widest stretch at which the text fits, or 0 when even the narrowest does not.
int FittingStretch(QFont font, const QString& text, const QSize& room, TextKind kind) {
    const int natural = TextSize(font, text, kind).width();
    int stretch = std::clamp(natural > 0 ? 100 * room.width() / natural : 100, kNarrowestStretch, 99);
    // Advances are rounded to whole pixels, so the first guess may be a little wide.
    for (; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (Fits(TextSize(font, text, kind), room)) return stretch;
    }
    return 0;
}

}  // namespace

QFont FittedFont(const QFont& font, const QString& text, const QSize& room, TextKind kind) {
    if (text.isEmpty() || Fits(TextSize(font, text, kind), room)) return font;
    QFont fitted = font;
    const qreal points = font.pointSizeF();
    // Narrower first; then, at the narrowest, a size smaller by steps of a twentieth.
    for (int step = 0; step < 19; ++step) {
        fitted.setPointSizeF(points * (20 - step) / 20);
        fitted.setStretch(100);
        if (Fits(TextSize(fitted, text, kind), room)) return fitted;
        if (const int stretch = FittingStretch(fitted, text, room, kind); stretch > 0) {
            fitted.setStretch(stretch);
            return fitted;
        }
    }
    fitted.setStretch(kNarrowestStretch);
    return fitted;
}

QSize TextRoom(const QWidget* widget) {
    if (const auto* label = dynamic_cast<const QLabel*>(widget)) {
        const int margin = label->margin() + std::max(0, label->indent());
        return label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
    }
    if (const auto* button = dynamic_cast<const QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button);
        return {contents.width() - margin, contents.height()};
    }
    if (const auto* edit = dynamic_cast<const QLineEdit*>(widget)) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        return {contents.width() - 2 * kEditTextMargin - 1, contents.height()};
    }
    return widget->size();
}

void FitWidgetText(QWidget* widget, const QFont& font, const QString& composing) {
    QString text;
    TextKind kind = TextKind::Plain;
    if (const auto* label = dynamic_cast<const QLabel*>(widget)) {
        text = label->text();
    } else if (const auto* button = dynamic_cast<const QPushButton*>(widget)) {
        text = button->text();
        kind = TextKind::AccessKeys;
    } else if (const auto* edit = dynamic_cast<const QLineEdit*>(widget)) {
        text = edit->text();
        text.insert(edit->cursorPosition(), composing);
        kind = TextKind::EditLine;
    }
    const QFont fitted = FittedFont(font, text, TextRoom(widget), kind);
    if (widget->font() != fitted) widget->setFont(fitted);
}

}  // namespace kotopen
