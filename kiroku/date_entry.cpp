/*
 * Changes how a Qt date edit handles keys, focus and clicks, so that a date can be typed in one
 * go. Two flags carry the state from one key press to the next: digits set them and a separator
 * uses up m_advanced. Another key, a click or gaining focus clears both before the base class
 * handles the event.
 */
#include "kiroku/date_entry.h"

#include <QKeyEvent>

namespace kotopen::kiroku {
namespace {

bool IsSeparator(const QString& text) { return text == "/" || text == "-" || text == "." || text == " "; }

}  // namespace

DateEntry::DateEntry(QWidget* parent) : QDateEdit(parent) {
    setCalendarPopup(true);
    setDisplayFormat("yyyy/MM/dd");
}

void DateEntry::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool digit = text.size() == 1 && text[0].isDigit();
    if (digit) {
        if (!m_typing) {
            // A new date: it begins with its year, wherever the cursor is.
            m_typing = true;
            setSelectedSection(QDateTimeEdit::YearSection);
        }
        // The base class moves to the next section by itself once one is full, so the index is
        // compared around the call: the 5 of 2025 takes it from year to month.
        const int before = currentSectionIndex();
        QDateEdit::keyPressEvent(event);
        m_advanced = currentSectionIndex() != before;
        return;
    }
    if (IsSeparator(text) && m_typing) {
        // The part before was complete and the box moved on by itself.
        if (m_advanced) {
            m_advanced = false;
            event->accept();
            return;
        }
        QDateEdit::keyPressEvent(event);
        return;
    }
    m_typing = false;
    m_advanced = false;
    QDateEdit::keyPressEvent(event);
}

void DateEntry::focusInEvent(QFocusEvent* event) {
    m_typing = false;
    m_advanced = false;
    QDateEdit::focusInEvent(event);
}

void DateEntry::mousePressEvent(QMouseEvent* event) {
    m_typing = false;
    m_advanced = false;
    QDateEdit::mousePressEvent(event);
}

}  // namespace kotopen::kiroku
