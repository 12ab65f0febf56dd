// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The export tab: the lessons table, as the filter chooses and in the order it is sorted,
// written to a CSV file the teacher names, in the background with its percentage. Never
// over one of the files read, inside the folder read, or over an SQLite file.

#include <QWidget>

#include <functional>
#include <memory>

#include "kiroku/background.h"
#include "kiroku/history_sources.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"

class QLabel;
class QPushButton;

namespace kotopen::kiroku {

class ExportTab : public QWidget {
    Q_OBJECT
public:
    // `order` tells the lessons table's order at the moment the teacher exports.
    ExportTab(Background* background, std::function<query::LessonOrder()> order, QWidget* parent = nullptr);

    // The lessons to write (none while the files are read) and the files they came from.
    void SetStore(std::shared_ptr<query::LessonStore> store, HistorySources read);
    void SetFilter(const query::LessonFilter& filter) { m_filter = filter; }
    // Who each lesson's pupil is, for the CSV's pupil columns.
    void SetPupils(std::shared_ptr<const query::PupilAttribution> who) { m_who = std::move(who); }

private:
    void Export();

    Background* m_background;
    std::function<query::LessonOrder()> m_order;
    JobSlot m_job;
    std::shared_ptr<query::LessonStore> m_store;
    HistorySources m_read;
    query::LessonFilter m_filter;
    std::shared_ptr<const query::PupilAttribution> m_who = std::make_shared<query::PupilAttribution>();
    QLabel* m_state;
    QPushButton* m_button;
};

}  // namespace kotopen::kiroku
