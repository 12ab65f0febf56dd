// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A chart's legend under it: every line's sample and its name, whole, row after row as
// the width allows (the chart's own legend keeps to one row and cuts the names short
// once a few lines are picked).

#include <QBrush>
#include <QPen>
#include <QString>
#include <QWidget>

#include <vector>

namespace kotopen::kiroku {

class ChartLegend : public QWidget {
    Q_OBJECT
public:
    struct Entry {
        QString name;
        QPen pen;          // of a line
        QBrush fill = {};  // of an area, drawn as a filled box instead
    };
    explicit ChartLegend(QWidget* parent = nullptr);

    void SetEntries(std::vector<Entry> entries);
    QStringList Names() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Placed {
        QRect sample;
        QPoint text;  // baseline
    };
    // Where each entry goes in `width`, and the height they take.
    std::vector<Placed> Place(int width, int* height) const;

    std::vector<Entry> m_entries;
};

}  // namespace kotopen::kiroku
