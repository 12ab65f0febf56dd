// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Best five: each lesson's best five from the profile, laid out as the ranking dialog
// shows them (the lesson's three labels, then place, name and value with its unit), and
// below them the best five of the lessons the filter chooses (a class, a grade, a pupil)
// across every machine, from the history, each with its pupil.

#include <QWidget>

#include <memory>

#include "kiroku/background.h"
#include "kiroku/profile_best_five.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"

class QListWidget;
class QTableWidget;
class QLabel;

namespace kotopen::kiroku {

class BestFiveTab : public QWidget {
    Q_OBJECT
public:
    explicit BestFiveTab(Background* background, QWidget* parent = nullptr);
    void Show(const std::vector<BestFive>* all, const std::string& profilePath);
    // The lessons the history's best five are chosen from; asked for when Refresh is called.
    void SetStore(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter,
                  std::shared_ptr<const query::PupilAttribution> who);
    void Refresh();

    QTableWidget* HistoryTable() const { return m_history; }

signals:
    // The history's best five of the lesson shown came.
    void HistoryShown();

private:
    void ShowLesson(int row);
    void AskHistory();

    Background* m_background;
    JobSlot m_job;
    std::shared_ptr<query::LessonStore> m_store;
    query::LessonFilter m_filter;
    std::shared_ptr<const query::PupilAttribution> m_who;
    bool m_stale = true;

    QLabel* m_source;
    QListWidget* m_lessons;
    QLabel* m_labels;
    QTableWidget* m_table;
    QLabel* m_historyTitle;
    QTableWidget* m_history;
    const std::vector<BestFive>* m_all = nullptr;
};

}  // namespace kotopen::kiroku
