#include "kiroku/sources_model.h"

#include <QBrush>
#include <QColor>

#include "kiroku/lesson_text.h"
#include "kiroku/number_text.h"

namespace kotopen::kiroku {
namespace {

const char* const kTitles[] = {"ファイル", "コンピューター", "授業の数", "最後の授業", "状態"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void SourcesModel::Reset(std::vector<query::SourceState> states) {
    beginResetModel();
    m_states = std::move(states);
    endResetModel();
}

int SourcesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_states.size());
}

int SourcesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant SourcesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || static_cast<size_t>(index.row()) >= m_states.size()) return {};
    const query::SourceState& s = m_states[static_cast<size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return index.column() == kLessons ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::ForegroundRole && !s.read && s.reached) return QBrush(QColor(170, 0, 0));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    switch (index.column()) {
        case kFile: return Q(s.path);
        case kHost: return s.last ? Q(s.last->host) : QString();
        case kLessons: return s.read ? Q(GroupedNumber(s.lessons)) : QString();
        case kLast: return s.last ? Q(EndedText(*s.last)) : QString();
        case kState:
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
