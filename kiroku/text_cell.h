// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How the long tables (lessons, files) draw a cell: as the style draws it (background,
// selection, focus), with its text laid out once and kept, cut as the table says when too
// long. The style's own way lays each cell's text out three times on every paint, and a
// table of lesson names, machines and numbers repeats the same few texts.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace kotopen::kiroku {

class TextCell : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Laid {
        QStaticText text;
        qreal width = 0;
    };
    // The text as it fits in `width`, laid out; kept for the next paint.
    const Laid& Fitted(const QString& text, int width, const QFont& font, Qt::TextElideMode mode) const;

    mutable QHash<QString, qreal> m_widths;       // each text's whole width
    mutable QHash<QString, Laid> m_laid;          // by the text drawn
    mutable QFont m_font;                         // of what is kept
};

}  // namespace kotopen::kiroku
