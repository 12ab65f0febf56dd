// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/lessons_model.h"

#include <QColor>
#include <QTimer>

#include <cstdlib>

#include "kiroku/lesson_text.h"
#include "kiroku/number_text.h"

namespace kotopen::kiroku {
namespace {

// Serves a lessons table to a view out of pages of kPageRows rows read by background jobs. Reset
// takes the count and the first page, and ShowMoreRows then tells the view of the rows in steps.
// data() reads the pages held and has Fetch ask for one that is not; Arrived stores its rows and
// signals the change, so that the view asks again. Page replies carry the generation of the Reset
// they were asked under. The titles here and the sort columns below both follow the order of
// Column.
const char* const kTitles[] = {"日時", "児童生徒", "コンピューター", "なまえ", "レッスン", "結果", "正解", "×", "答えた数", "順位"};

// Together 40 × 200 = 8,000 rows held at most, however large the count.
constexpr size_t kKeptPages = 40;
constexpr size_t kMostPending = 6;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

LessonsModel::LessonsModel(Background* background, QObject* parent) : QAbstractTableModel(parent), m_background(background) {}

// A column outside the table, such as the -1 Qt uses for no sorting, falls back to Ended.
query::SortColumn LessonsModel::SortColumnOf(int column) {
    using query::SortColumn;
    // The pupils by their logins: a class's logins are usually made in the order of its numbers.
    static constexpr SortColumn kColumnsSorted[] = {SortColumn::Ended,  SortColumn::Login, SortColumn::Host, SortColumn::Name,
                                                    SortColumn::Lesson, SortColumn::Result,   SortColumn::Right,
                                                    SortColumn::Refused, SortColumn::Answered, SortColumn::Place};
    return column >= 0 && column < kColumns ? kColumnsSorted[column] : SortColumn::Ended;
}

void LessonsModel::Reset(std::shared_ptr<query::LessonStore> store, const query::LessonFilter& filter,
                         std::int64_t count, std::vector<LessonRow> firstPage) {
    m_sortJob.Cancel();
    // The flag asks a running job to stop; a reply that comes all the same is turned away by the
    // new generation below.
    for (auto& [page, cancel] : m_pending) *cancel = true;
    m_pending.clear();
    m_pages.clear();
    ++m_generation;
    m_store = std::move(store);
    m_filter = filter;
    m_count = count;
    if (!firstPage.empty()) m_pages[0] = std::move(firstPage);
    if (m_count == 0 || m_shown == 0) {
        // Nothing shown before or nothing to show: a reset costs the view nothing then.
        beginResetModel();
        // Changed between the begin and end calls, since the view reads rowCount() anew when the
        // reset ends.
        m_shown = 0;
        endResetModel();
    } else {
        emit Renewed();
        // Neither number is zero here, so kept is at least 1. With 500 rows shown and a new count
        // of 120, rows 0 to 119 are told as changed and ShowMoreRows then removes 120 to 499.
        const int kept = static_cast<int>(std::min<std::int64_t>(m_shown, m_count));
        emit dataChanged(index(0, 0), index(kept - 1, kColumns - 1));
    }
    ShowMoreRows();
    emit PageShown();
}

// For a count of 250,000, the first call tells of rows 0 to 99,999 and the timer's call of 100,000
// to 199,999, where it stops at kRowsAhead. A fetchMore (onward false) then adds the last 50,000.
void LessonsModel::ShowMoreRows(bool onward) {
    // A model's rows are numbered by int, so a larger count is cut to what an int holds.
    const int rows = static_cast<int>(std::min<std::int64_t>(m_count, INT32_MAX));
    if (m_shown > rows) {
        beginRemoveRows({}, rows, m_shown - 1);
        m_shown = rows;
        endRemoveRows();
    } else if (m_shown < rows) {
        // By itself no further than kRowsAhead (or than the teacher has scrolled to).
        const int most = onward ? std::min(rows, std::max(m_shown, kRowsAhead)) : rows;
        if (m_shown >= most) return;
        // Added in 64 bits, as m_shown near the largest int would overflow with another step on
        // top.
        const int last = static_cast<int>(std::min<std::int64_t>(most, std::int64_t(m_shown) + kRowsAtOnce)) - 1;
        beginInsertRows({}, m_shown, last);
        m_shown = last + 1;
        endInsertRows();
        if (onward && m_shown < most)
            QTimer::singleShot(0, this, [this, generation = m_generation] {
                // A Reset since then has started steps of its own; without this check both chains
                // would run on.
                if (generation == m_generation) ShowMoreRows();
            });
    }
}

// With a null store, Fetch and sort return before they start a job.
void LessonsModel::Clear() { Reset(nullptr, {}, 0, {}); }

// Row 450 is place 50 of page 2. A page can hold fewer than kPageRows rows, so the place is
// checked against its size. The pointer is good only until Arrived or Reset drops the page.
const LessonRow* LessonsModel::RowAt(int row) const {
    const auto found = m_pages.find(row / kPageRows);
    if (found == m_pages.end() || static_cast<size_t>(row % kPageRows) >= found->second.size()) return nullptr;
    return &found->second[static_cast<size_t>(row % kPageRows)];
}

int LessonsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

int LessonsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant LessonsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    // Answered before the row is looked up, so that asking for the alignment never starts a read.
    if (role == Qt::TextAlignmentRole)
        return index.column() >= kResult ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole) return {};
    const LessonRow* r = RowAt(index.row());
    if (r == nullptr) {
        // Each cell of a missing row comes through here; Fetch turns away a page already pending.
        if (role != Qt::ForegroundRole) Fetch(index.row() / kPageRows);
        return role == Qt::DisplayRole && index.column() == 0 ? QString::fromUtf8("…") : QVariant();
    }
    // A row read with a value no lesson can have.
    if (role == Qt::ForegroundRole) return r->damaged ? QVariant(QColor(Qt::darkRed)) : QVariant();
    if (role == Qt::ToolTipRole) {
        // The whole text of the columns that can be cut short.
        if (index.column() == kHost) return Q(r->host);
        if (index.column() == kPupil) return Q(query::PupilLabel(m_who->Of(*r)) + (r->login.empty() ? "" : " (" + r->login + ")"));
        if (index.column() == kName) return Q(r->name);
        if (index.column() == kLesson) return Q(LessonText(*r));
        return {};
    }
    switch (index.column()) {
        case kEnded: return Q(EndedText(*r));
        case kPupil: return Q(query::PupilLabel(m_who->Of(*r)));
        case kHost: return Q(r->host);
        case kName: return Q(r->name);
        case kLesson: return Q(LessonText(*r));
        case kResult: return Q(ResultText(*r));
        case kRight: return Q(GroupedNumber(r->right));
        case kRefused: return Q(GroupedNumber(r->refused));
        case kAnswered: return Q(GroupedNumber(r->answered));
        case kPlace: return Q(PlaceText(*r));
        default: return {};
    }
}

bool LessonsModel::canFetchMore(const QModelIndex& parent) const {
    // The same limit as in ShowMoreRows: a larger one would have the view ask on with no row
    // added.
    return !parent.isValid() && m_shown < std::min<std::int64_t>(m_count, INT32_MAX);
}

void LessonsModel::fetchMore(const QModelIndex& parent) {
    // Not onward: one step that may pass kRowsAhead, with no timer after it.
    if (!parent.isValid()) ShowMoreRows(false);
}

QVariant LessonsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return QString::fromUtf8(kTitles[section]);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void LessonsModel::Fetch(std::int64_t page) const {
    // Noted before the early return, since Arrived judges by it which pages to drop.
    m_lastAsked = page;
    if (m_store == nullptr || m_pending.count(page) != 0) return;
    if (m_pending.size() >= kMostPending) {
        // Scrolled on past them: the page asked longest ago is no longer wanted.
        auto farthest = m_pending.begin();
        // Chosen by distance, not by age: with pages 3 to 8 pending and page 20 asked for, page 3
        // is given up.
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (std::llabs(it->first - page) > std::llabs(farthest->first - page)) farthest = it;
        *farthest->second = true;
        // Once out of the map, the page can be asked for again when it comes back into sight.
        m_pending.erase(farthest);
    }
    // data() is const and so is Fetch, but the reply changes the model and emits signals.
    auto* self = const_cast<LessonsModel*>(this);
    const std::uint64_t generation = m_generation;
    // The job gets copies, as the members may change while it runs; the shared pointer keeps the
    // store alive for it.
    auto store = m_store;
    const query::LessonFilter filter = m_filter;
    const query::LessonOrder order = m_order;
    m_pending[page] = m_background->Run(
        [store, filter, order, page](const query::Cancel& cancel) {
            return store->Page(filter, order, page * kPageRows, kPageRows, cancel);
        },
        [self, generation, page](std::vector<LessonRow> rows) { self->Arrived(generation, page, std::move(rows)); });
}

void LessonsModel::Arrived(std::uint64_t generation, std::int64_t page, std::vector<LessonRow> rows) {
    // Returns before m_pending is touched: the same page number may be pending again for the new
    // generation.
    if (generation != m_generation) return;
    m_pending.erase(page);
    m_pages[page] = std::move(rows);
    while (m_pages.size() > kKeptPages) {
        // The page farthest from where the teacher is looking goes.
        auto farthest = m_pages.begin();
        for (auto it = m_pages.begin(); it != m_pages.end(); ++it)
            if (std::llabs(it->first - m_lastAsked) > std::llabs(farthest->first - m_lastAsked)) farthest = it;
        m_pages.erase(farthest);
    }
    const int first = static_cast<int>(page * kPageRows);
    // With 850 rows known, page 4 covers rows 800 to 849. If the view knows none of the page's
    // rows yet, last is below first and nothing is told.
    const int last = std::min(rowCount(), first + kPageRows) - 1;
    if (last >= first) emit dataChanged(index(first, 0), index(last, kColumns - 1));
    emit PageShown();
}

void LessonsModel::sort(int column, Qt::SortOrder order) {
    const query::LessonOrder next{SortColumnOf(column), order == Qt::DescendingOrder};
    if (next == m_order) return;
    // Kept even without a store, so that the next LessonsTab::Show asks in this order.
    m_order = next;
    if (m_store == nullptr) return;
    auto store = m_store;
    const query::LessonFilter filter = m_filter;
    // Another order leaves the number of lessons as it is, so they are not counted again.
    const std::int64_t count = m_count;
    m_sortJob.Replace(m_background->Run(
        [store, filter, next](const query::Cancel& cancel) { return store->Page(filter, next, 0, kPageRows, cancel); },
        [this, store, filter, count, next](std::vector<LessonRow> rows) {
            // Another sort was asked for since, and this page is in the order before it.
            if (!(next == m_order)) return;
            Reset(store, filter, count, std::move(rows));
        }));
}

}  // namespace kotopen::kiroku
