// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/sources_model.h"

#include <QBrush>
#include <QColor>

#include "kiroku/lesson_text.h"
#include "kiroku/number_text.h"

namespace kotopen::kiroku {
namespace {

// Shows the state of each lesson source as one row of a flat, read-only table. Reset copies the
// query's states into rows of its own, so data() can answer a view without them. The titles stand
// in the order of the column numbers, which index this array.
const char* const kTitles[] = {"ファイル", "コンピューター", "授業の数", "最後の授業", "状態"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The rows are built aside and moved in between the begin and end calls, which tell views to drop
// their old indexes.
void SourcesModel::Reset(const std::vector<query::SourceState>& states) {
    beginResetModel();
    std::vector<Row> rows;
    rows.reserve(states.size());
    for (const query::SourceState& s : states) {
        Row r{s.path, s.last ? s.last->host : std::string(), s.note, s.lessons};
        // The end time and its UTC offset are taken together, since the text of the last lesson
        // needs both; without a last lesson, computer and time stay blank.
        if (s.last) r.lastEnded = s.last->endedUtc, r.lastOffset = s.last->utcOffsetMinutes, r.hasLast = true;
        r.read = s.read;
        r.reached = s.reached;
        rows.push_back(std::move(r));
    }
    m_rows = std::move(rows);
    endResetModel();
}

int SourcesModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SourcesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SourcesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_rows.size()) return {};
    const Row& s = m_rows[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == kLessons ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    // Red marks a source that was reached but could not be read; one not reached keeps the usual
    // colour.
    if (role == Qt::ForegroundRole && !s.read && s.reached) return QBrush(QColor(170, 0, 0));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case kFile: return Q(s.path);
        case kHost: return s.hasLast ? Q(s.host) : QString();
        case kLessons: return s.read ? Q(GroupedNumber(s.lessons)) : QString();
        case kLast: {
            if (!s.hasLast) return QString();
            LessonRow last;
            last.endedUtc = s.lastEnded;
            last.utcOffsetMinutes = s.lastOffset;
            return Q(EndedText(last));
        }
        case kState:
            // Asked before read, so a source that was not reached shows its note alone, without
            // being called unreadable.
            if (!s.reached) return Q(s.note);
            if (!s.read) return Q("読めません: " + s.note);
            return s.note.empty() ? QString::fromUtf8("読めました") : Q(s.note);
        default: return {};
    }
}

QVariant SourcesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

}  // namespace kotopen::kiroku
