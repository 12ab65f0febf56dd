// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Weak keys: the keyboard coloured by miss rate over the chosen lessons, and the keys as
// a table ranked by how surely they are missed: by the lower bound of the miss rate's
// 95 % confidence interval, so that a key typed three times never ranks above one typed
// thousands of times; keys typed fewer than kFewest times are not ranked.

#include <QWidget>

#include <memory>

#include "kiroku/background.h"
#include "query/key_series.h"
#include "query/lesson_store.h"

class QChartView;
class QTableWidget;
class QLabel;

namespace kotopen::kiroku {

class KeyboardView;

class WeakKeysTab : public QWidget {
    Q_OBJECT
public:
    static constexpr std::int64_t kFewest = 20;

    explicit WeakKeysTab(Background* background, QWidget* parent = nullptr);
    void SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter);
    // Asks for the key counts unless they are those shown.
    void Refresh();
    void Show(const query::KeyTotals& totals);
    void ShowPupil(const query::PupilKeys& keys);

    // The lower bound of the miss rate's 95 % confidence interval (Wilson's).
    static double SureMissRate(std::int64_t missed, std::int64_t expected);
    // The keys in the order of the table: ranked first, then those typed too few times.
    static std::vector<query::KeyTotal> Ranked(std::vector<query::KeyTotal> keys);

    QTableWidget* Table() const { return m_table; }
    QLabel* Note() const { return m_note; }
    QChartView* PupilChart() const { return m_pupilChart; }
    QLabel* PupilNote() const { return m_pupilNote; }

signals:
    void Shown();
    void PupilShown();

private:
    Background* m_background;
    JobSlot m_job;
    JobSlot m_pupilJob;
    std::shared_ptr<query::LessonStore> m_store;
    query::LessonFilter m_filter;
    bool m_stale = true;
    KeyboardView* m_keyboard;
    QTableWidget* m_table;
    QLabel* m_note;
    QChartView* m_pupilChart;
    QLabel* m_pupilNote;
};

}  // namespace kotopen::kiroku
