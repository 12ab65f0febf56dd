// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The class tab's list: every history file found, read or not, with its machine, its
// lessons, its last lesson and, for one not read, why. Each file keeps only what the list
// shows: a school has 18,000 of them.

#include <QAbstractTableModel>

#include <cstdint>
#include <string>
#include <vector>

#include "query/source_state.h"

namespace kotopen::kiroku {

class SourcesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kFile, kHost, kLessons, kLast, kState, kColumns };

    using QAbstractTableModel::QAbstractTableModel;
    void Reset(const std::vector<query::SourceState>& states);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::string path;
        std::string host;  // of its last lesson
        std::string note;
        std::int64_t lessons = 0;
        std::int64_t lastEnded = 0;  // UTC seconds
        int lastOffset = 0;          // minutes
        bool hasLast = false;
        bool read = false;
        bool reached = true;
    };
    std::vector<Row> m_rows;
};

}  // namespace kotopen::kiroku
