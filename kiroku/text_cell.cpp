// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/text_cell.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>

namespace kotopen::kiroku {
namespace {

// Enough for the texts of a screen of rows and the scrolling around it.
constexpr qsizetype kMostKept = 4000;

}  // namespace

// The reference points into m_laid, so it must be used before the next call, which may add to the
// hash or empty it. Widths are kept by the whole text and layouts by the text drawn, so columns of
// different widths share one measurement.
const TextCell::Laid& TextCell::Fitted(const QString& text, int width, const QFont& font, Qt::TextElideMode mode) const {
    // Neither hash has the font in its key, so a change of font must empty both. Too many entries
    // empty them as well, before the lookup and not after, so that the entry returned is still
    // there.
    if (font != m_font || m_laid.size() > kMostKept || m_widths.size() > kMostKept) {
        m_laid.clear();
        m_widths.clear();
        m_font = font;
    }
    const QFontMetricsF metrics(font);
    auto whole = m_widths.find(text);
    if (whole == m_widths.end()) whole = m_widths.insert(text, metrics.horizontalAdvance(text));
    const QString shown = *whole <= width ? text : metrics.elidedText(text, mode, width);
    auto laid = m_laid.find(shown);
    if (laid == m_laid.end()) {
        Laid l;
        l.text.setText(shown);
        // Left to itself, QStaticText guesses the format, and a text holding tags could be drawn
        // as rich text.
        l.text.setTextFormat(Qt::PlainText);
        l.text.prepare(QTransform(), font);
        l.width = shown == text ? *whole : metrics.horizontalAdvance(shown);
        laid = m_laid.insert(shown, l);
    }
    return *laid;
}

void TextCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The text is taken out so that the style does not draw it beneath the one drawn below.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);  // all but the text
    if (text.isEmpty()) return;
    // Where and in what colour the style puts an item's text.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect box = opt.rect.adjusted(margin, 0, -margin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active)   ? QPalette::Normal
                                                                              : QPalette::Inactive;
    const Laid& laid = Fitted(text, box.width(), opt.font, opt.textElideMode);
    // QRect::right() is the last pixel inside, hence the 1: a box from 10, 100 wide, has right()
    // 109, and a text 30 wide starts at 80.
    const qreal x = (opt.displayAlignment & Qt::AlignRight) ? box.right() + 1 - laid.width : box.left();
    const qreal y = box.top() + (box.height() - QFontMetricsF(opt.font).height()) / 2;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(box);
    painter->drawStaticText(QPointF(x, y), laid.text);
    painter->restore();
}

}  // namespace kotopen::kiroku
