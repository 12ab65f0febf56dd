#pragma once
// The table of lessons: a model over the rows read and the indexes the filter chose, so
// a hundred thousand lessons scroll as fast as ten.

#include <QAbstractTableModel>

#include <cstdint>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

class LessonsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kEnded, kHost, kName, kLesson, kResult, kRight, kRefused, kAnswered, kPlace, kColumns };

    void Reset(const std::vector<LessonRow>* rows, std::vector<std::uint32_t> chosen);
    // The chosen rows in the order shown.
    const std::vector<std::uint32_t>& Shown() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    const std::vector<LessonRow>* m_rows = nullptr;
    std::vector<std::uint32_t> m_shown;
    int m_sortColumn = kEnded;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};

}  // namespace kotopen::kiroku
