#pragma once
// The class tab's list: every history file found, read or not, with its machine, its
// lessons, its last lesson and, for one not read, why.

#include <QAbstractTableModel>

#include <vector>

#include "query/source_state.h"

namespace kotopen::kiroku {

class SourcesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kFile, kHost, kLessons, kLast, kState, kColumns };

    using QAbstractTableModel::QAbstractTableModel;
    void Reset(std::vector<query::SourceState> states);
    const std::vector<query::SourceState>& States() const { return m_states; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<query::SourceState> m_states;
};

}  // namespace kotopen::kiroku
