#pragma once
// Weak keys: the keyboard coloured by miss rate over the chosen lessons, and the counts
// as a table beside it, with the keys most often typed instead.

#include <QWidget>

#include "history/history_reader.h"

class QTableWidget;
class QLabel;

namespace kotopen::kiroku {

class KeyboardView;

class WeakKeysTab : public QWidget {
    Q_OBJECT
public:
    explicit WeakKeysTab(QWidget* parent = nullptr);
    void Show(const std::vector<KeyTotal>& keys, const std::vector<MissTotal>& misses, size_t lessons);

private:
    KeyboardView* m_keyboard;
    QTableWidget* m_table;
    QLabel* m_note;
};

}  // namespace kotopen::kiroku
