// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The table of lessons: the count of the chosen lessons and the pages of them that the
// view has looked at, asked of the store in the background as they come into sight. A
// row not read yet shows "…" until its page comes. The view is told of the rows a hundred
// thousand at a time, one step an event-loop turn (ten million at once would freeze the
// window), up to two hundred thousand; beyond, as the teacher scrolls to the end of them.
// Its header keeps 8 bytes for every row it knows of: a million rows known cost 8 MB. Another filter or order changes the rows in
// place, only the difference in their count added or taken away.

#include <QAbstractTableModel>

#include <map>
#include <memory>

#include "history/lesson_row.h"
#include "kiroku/background.h"
#include "query/lesson_store.h"
#include "query/pupil_attribution.h"

namespace kotopen::kiroku {

class LessonsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kEnded, kPupil, kHost, kName, kLesson, kResult, kRight, kRefused, kAnswered, kPlace, kColumns };
    static constexpr int kPageRows = 200;

    explicit LessonsModel(Background* background, QObject* parent = nullptr);

    // The lessons the filter chose: their count and, in the order, their first page.
    void Reset(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter, std::int64_t count,
               std::vector<LessonRow> firstPage);
    // Shows nothing (while the folder is read).
    void Clear();
    // The rows the view is told of at once, and of without scrolling to them.
    static constexpr int kRowsAtOnce = 100'000;
    static constexpr int kRowsAhead = 200'000;
    // Who each lesson's pupil is, for the pupil column.
    void SetAttribution(std::shared_ptr<const query::PupilAttribution> who) { m_who = std::move(who); }

    const query::LessonFilter& Filter() const { return m_filter; }
    const query::LessonOrder& Order() const { return m_order; }
    static query::SortColumn SortColumnOf(int column);
    // The row at `row` if its page has come, else null.
    const LessonRow* RowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The view asks for more rows at the end of those it knows of.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    // Asks for the new order's first page and shows it when it comes.
    void sort(int column, Qt::SortOrder order) override;

signals:
    // A page or the order came: the rows shown changed.
    void PageShown();
    // Other lessons fill the rows (another filter or order): a row chosen is no longer it.
    void Renewed();

private:
    void Fetch(std::int64_t page) const;
    // The rows the view knows of, a step nearer the count (by itself up to kRowsAhead).
    void ShowMoreRows(bool onward = true);
    void Arrived(std::uint64_t generation, std::int64_t page, std::vector<LessonRow> rows);

    Background* m_background;
    std::shared_ptr<query::LessonStore> m_store;
    std::shared_ptr<const query::PupilAttribution> m_who = std::make_shared<query::PupilAttribution>();
    query::LessonFilter m_filter;
    query::LessonOrder m_order;
    std::int64_t m_count = 0;
    int m_shown = 0;  // rows the view knows of
    std::uint64_t m_generation = 0;
    mutable std::map<std::int64_t, std::vector<LessonRow>> m_pages;
    mutable std::map<std::int64_t, std::shared_ptr<query::Cancel>> m_pending;
    mutable std::int64_t m_lastAsked = 0;
    JobSlot m_sortJob;
};

}  // namespace kotopen::kiroku
