// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Best five: each lesson's best five from the profile, laid out as the ranking dialog
// shows them (the lesson's three labels, then place, name and value with its unit).

#include <QWidget>

#include "kiroku/profile_best_five.h"

class QListWidget;
class QTableWidget;
class QLabel;

namespace kotopen::kiroku {

class BestFiveTab : public QWidget {
    Q_OBJECT
public:
    explicit BestFiveTab(QWidget* parent = nullptr);
    void Show(const std::vector<BestFive>* all, const std::string& profilePath);

private:
    void ShowLesson(int row);

    QLabel* m_source;
    QListWidget* m_lessons;
    QLabel* m_labels;
    QTableWidget* m_table;
    const std::vector<BestFive>* m_all = nullptr;
};

}  // namespace kotopen::kiroku
