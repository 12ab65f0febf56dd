#pragma once
// A date box that takes a date typed whole ("2025/04/01", "2025-4-1") wherever the
// cursor was: a typed date always starts at the year, and a separator typed after a part
// that was already complete does not skip the next part.

#include <QDateEdit>

namespace kotopen::kiroku {

class DateEntry : public QDateEdit {
    Q_OBJECT
public:
    explicit DateEntry(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_typing = false;      // a date is being typed
    bool m_advanced = false;    // the last digit completed its part and moved to the next
};

}  // namespace kotopen::kiroku
