// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The lessons table: the chosen lessons a page at a time, sortable by every column, with
// widths taken from the font rather than from the rows.

#include <QTableView>

#include <memory>

#include "kiroku/background.h"
#include "query/lesson_store.h"

namespace kotopen::kiroku {

class LessonsModel;

class LessonsTab : public QTableView {
    Q_OBJECT
public:
    explicit LessonsTab(Background* background, QWidget* parent = nullptr);

    // Counts the lessons the filter chooses and shows their first page in the order shown;
    // Counted follows. A later call replaces one still counting.
    void Show(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter);
    // Shows nothing (while the files are read).
    void Clear();

    LessonsModel* Model() const { return m_model; }

signals:
    // The count and the first page are shown.
    void Counted(std::int64_t lessons);

private:
    Background* m_background;
    JobSlot m_job;
    LessonsModel* m_model;
};

}  // namespace kotopen::kiroku
