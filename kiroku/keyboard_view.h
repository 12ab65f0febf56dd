#pragma once
// The JIS keyboard of the pupils' keyboard guide, drawn larger, each key coloured by its
// miss rate, with a legend of the scale; a key's counts show on hover.

#include <QWidget>

#include <map>

#include "query/lesson_query.h"

namespace kotopen::kiroku {

class KeyboardView : public QWidget {
    Q_OBJECT
public:
    explicit KeyboardView(QWidget* parent = nullptr);
    void SetTotals(const std::vector<query::KeyTotal>& totals);
    QSize sizeHint() const override;

    // The scale: white for no misses to deep red at kFullRate and above.
    static constexpr double kFullRate = 0.3;
    static QColor RateColour(double rate);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* e) override;

private:
    double Scale() const;
    std::map<unsigned char, query::KeyTotal> m_totals;
};

}  // namespace kotopen::kiroku
