#include "kiroku/lessons_model.h"

#include <QColor>

#include <algorithm>

#include "kiroku/lesson_text.h"

namespace kotopen::kiroku {
namespace {

const char* const kTitles[] = {"日時", "コンピューター", "なまえ", "レッスン", "結果", "正解", "×", "答えた数", "順位"};

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void LessonsModel::Reset(const std::vector<LessonRow>* rows, std::vector<std::uint32_t> chosen) {
    beginResetModel();
    m_rows = rows;
    m_shown = std::move(chosen);
    endResetModel();
    sort(m_sortColumn, m_sortOrder);
}

int LessonsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int LessonsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant LessonsModel::data(const QModelIndex& index, int role) const {
    if (m_rows == nullptr || !index.isValid() || static_cast<size_t>(index.row()) >= m_shown.size()) return {};
    const LessonRow& r = (*m_rows)[m_shown[static_cast<size_t>(index.row())]];
    if (role == Qt::TextAlignmentRole)
        return index.column() >= kResult ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role == Qt::ForegroundRole && r.damaged) return QColor(Qt::darkRed);
    if (role != Qt::DisplayRole) return {};
    switch (index.column()) {
        case kEnded: return Q(EndedText(r));
        case kHost: return Q(r.host);
        case kName: return Q(r.name);
        case kLesson: return Q(LessonText(r.lesson));
        case kResult: return Q(ResultText(r));
        case kRight: return r.right;
        case kRefused: return r.refused;
        case kAnswered: return r.answered;
        case kPlace: return Q(PlaceText(r));
        default: return {};
    }
}

QVariant LessonsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LessonsModel::sort(int column, Qt::SortOrder order) {
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_rows == nullptr) return;
    const auto& rows = *m_rows;
    auto key = [&](const LessonRow& r) -> std::int64_t {
        switch (column) {
            case kResult: return r.result;
            case kRight: return r.right;
            case kRefused: return r.refused;
            case kAnswered: return r.answered;
            case kPlace: return r.place == 0 ? 99 : r.place;
            case kLesson: return r.lesson;
            default: return r.endedUtc;
        }
    };
    emit layoutAboutToBeChanged();
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](std::uint32_t a, std::uint32_t b) {
        const LessonRow& x = rows[a];
        const LessonRow& y = rows[b];
        bool less;
        if (column == kHost) less = x.host < y.host;
        else if (column == kName) less = x.name < y.name;
        else less = key(x) < key(y);
        if (order == Qt::DescendingOrder) {
            if (column == kHost) return y.host < x.host;
            if (column == kName) return y.name < x.name;
            return key(y) < key(x);
        }
        return less;
    });
    emit layoutChanged();
}

}  // namespace kotopen::kiroku
