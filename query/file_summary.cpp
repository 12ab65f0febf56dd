// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/file_summary.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <cstring>
#include <limits>
#include <type_traits>
#include <map>
#include <string_view>
#include <tuple>
#include <unordered_set>

#include "history/sqlite_library.h"

namespace kotopen::query {
namespace {

// One statement on the file's connection, stepped through.
template <typename Row>
bool Each(sqlite3* db, const char* sql, Row row) {
    sqlite3_stmt* s = nullptr;
    if (Sqlite().prepareV2(db, sql, -1, &s, nullptr) != SQLITE_OK) return false;
    // Outlives the loop on purpose: the value that ended it tells the end of the rows from an
    // error in the middle.
    int step;
    while ((step = Sqlite().step(s)) == SQLITE_ROW) row(s);
    // Finalized before the result is judged, so the statement is released after a failed step too.
    Sqlite().finalize(s);
    return step == SQLITE_DONE;
}

// The largest text a summary keeps, and the most of each part a summary read may hold.
constexpr size_t kMostText = 4096;
// Texts are referred to by 16-bit index in the groups, so a list of this length has 65,534 as its
// last index.
constexpr size_t kMostStrings = 65'535;
constexpr std::uint32_t kMagic = 0x4b53554d;  // "KSUM", and so the byte order too
constexpr std::uint32_t kFormat = 2;  // 2: the lesson's word list


// Numbers as variable-length integers (zigzag for the signed), so that the small counts
// of a file take a byte or two.
class Out {
public:
    // Seven bits go to a byte, lowest first, with the top bit set on all but the last: an unsigned
    // 300 becomes 0xAC 0x02. The reader must ask for the same signedness, since the bytes do not
    // record it.
    template <typename T>
    void Put(T v) {
        static_assert(std::is_integral_v<T>);
        std::uint64_t u;
        if constexpr (std::is_signed_v<T>) {
            const auto x = static_cast<std::int64_t>(v);
            // Folds the sign into the lowest bit, so that small negative numbers stay short: 0,
            // -1, 1, -2 become 0, 1, 2, 3.
            u = (static_cast<std::uint64_t>(x) << 1) ^ static_cast<std::uint64_t>(x >> 63);
        } else {
            u = static_cast<std::uint64_t>(v);
        }
        while (u >= 0x80) {
            m_bytes += static_cast<char>((u & 0x7f) | 0x80);
            u >>= 7;
        }
        m_bytes += static_cast<char>(u);
    }
    void Put(const std::string& s) {
        // The length goes first, in bytes, so a text may hold any byte and needs no terminator.
        Put(static_cast<std::uint32_t>(s.size()));
        m_bytes += s;
    }
    void Start() {
        Put(kMagic);
        Put(kFormat);
    }
    std::string Take() { return std::move(m_bytes); }

private:
    std::string m_bytes;
};

// Reads what Out wrote, in the same order. A failure is sticky: Fail empties the input, so each
// later read fails as well. Callers can therefore chain reads unchecked and look once at the end,
// as long as no value read in between steers the decoding.
class In {
public:
    // Only a view is kept: the bytes must outlive the reader.
    explicit In(std::string_view bytes) : m_bytes(bytes) {}
    template <typename T>
    bool Get(T* v) {
        static_assert(std::is_integral_v<T>);
        std::uint64_t u = 0;
        for (int shift = 0;; shift += 7) {
            // Ten bytes at most, with shifts 0 to 63; an input that ends inside a number, or goes
            // on past that, fails.
            if (m_bytes.empty() || shift > 63) return Fail();
            const auto b = static_cast<unsigned char>(m_bytes.front());
            m_bytes.remove_prefix(1);
            u |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) break;
        }
        if constexpr (std::is_signed_v<T>) {
            // Undoes the zigzag: 3 gives 1 with all its bits flipped, which is -2.
            const auto x = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
            // The number is decoded at 64 bits and must fit the field it is meant for; a wider one
            // is refused rather than cut short.
            if (x < std::numeric_limits<T>::min() || x > std::numeric_limits<T>::max()) return Fail();
            *v = static_cast<T>(x);
        } else {
            if (u > std::numeric_limits<T>::max()) return Fail();
            *v = static_cast<T>(u);
        }
        return true;
    }
    bool Get(std::string* s) {
        std::uint32_t n = 0;
        // The length is held against the bytes left before anything is copied, so a false length
        // neither allocates much nor reads past the view.
        if (!Get(&n) || n > kMostText || n > m_bytes.size()) return Fail();
        s->assign(m_bytes.data(), n);
        m_bytes.remove_prefix(n);
        return true;
    }
    bool GetBool(bool* b) {
        std::uint8_t v = 0;
        if (!Get(&v) || v > 1) return Fail();
        *b = v == 1;
        return true;
    }
    // A count of items of `fields` numbers each: never more than the bytes left can hold.
    bool GetCount(size_t fields, size_t most, size_t* n) {
        std::uint32_t v = 0;
        // Each number takes at least one byte, so the count is bounded before the caller resizes a
        // vector by it: with 24 bytes left, 3 items of 12 fields are refused, as 36 is more than
        // 24.
        if (!Get(&v) || v > most || static_cast<size_t>(v) * fields > m_bytes.size()) return Fail();
        *n = v;
        return true;
    }
    bool Start() {
        std::uint32_t magic = 0, format = 0;
        return Get(&magic) && Get(&format) && magic == kMagic && format == kFormat;
    }
    // True only when nothing failed and nothing is left over, so trailing bytes make a summary
    // unreadable as well.
    bool Done() const { return m_ok && m_bytes.empty(); }
    bool Ok() const { return m_ok; }

private:
    bool Fail() {
        m_ok = false;
        // With no bytes left, the next Get, even of a single byte, ends here again.
        m_bytes = {};
        return false;
    }
    std::string_view m_bytes;
    bool m_ok = true;
};

// A change in the lesson's fields must reach the cache: this stops the build until it does.
static_assert(sizeof(LessonRow) == 9 * sizeof(std::string) + 88, "a new lesson field: put it in the summary's codec");

// The order of the fields is the format. GetRow must list them in the same order, and any change
// here needs a new kFormat, so that Start refuses summaries written before it.
void PutRow(Out& o, const LessonRow& r) {
    o.Put(r.id), o.Put(r.endedUtc);
    for (int v : {r.utcOffsetMinutes, r.difficulty, r.mode, r.problemSet, r.lesson, r.result, r.answered, r.right,
                  r.refused, r.place, r.rightChars, r.pupilGrade, r.pupilNumber, r.source})
        o.Put(static_cast<std::int32_t>(v));
    for (const std::string* t : {&r.host, &r.unit, &r.name, &r.login, &r.fullName, &r.pupilClass, &r.pupilName, &r.wordList,
                                  &r.wordListTitle})
        o.Put(*t);
    o.Put(static_cast<std::uint8_t>(r.damaged));
}

// The single reads go unchecked: after a failure the last GetBool fails too, and its result stands
// for the whole row.
bool GetRow(In& in, LessonRow* r) {
    in.Get(&r->id), in.Get(&r->endedUtc);
    for (int* v : {&r->utcOffsetMinutes, &r->difficulty, &r->mode, &r->problemSet, &r->lesson, &r->result, &r->answered,
                   &r->right, &r->refused, &r->place, &r->rightChars, &r->pupilGrade, &r->pupilNumber, &r->source}) {
        std::int32_t x = 0;
        in.Get(&x);
        *v = x;
    }
    for (std::string* t : {&r->host, &r->unit, &r->name, &r->login, &r->fullName, &r->pupilClass, &r->pupilName, &r->wordList,
                           &r->wordListTitle})
        in.Get(t);
    return in.GetBool(&r->damaged);
}

// The list must be in ascending order. SummarizeFile sorts the lists it builds, and DecodeHead
// refuses unsorted ones.
template <typename T>
bool Contains(const std::vector<T>& sorted, const T& v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
}

// What a summary cannot stand for, as the lessons are stepped through: values that SQL
// compares otherwise than the summary would, or that its numbers could not hold.
bool OddLesson(sqlite3_stmt* s) {
    // The places of the columns in the caller's SELECT, shared with Grouping::Add; column 0 is not
    // looked at.
    constexpr int kEnded = 1, kOffset = 2, kHost = 3, kName = 4, kLesson = 5, kResult = 6, kUnit = 7;
    auto is = [&](int column, int type) { return Sqlite().columnType(s, column) == type; };
    auto textOrNull = [&](int column) { return is(column, SQLITE_NULL) || is(column, SQLITE_TEXT); };
    if (!is(kEnded, SQLITE_INTEGER) || !is(kOffset, SQLITE_INTEGER) || !is(kHost, SQLITE_TEXT) || !textOrNull(kName) ||
        !is(kLesson, SQLITE_INTEGER) || !is(kResult, SQLITE_INTEGER) || !textOrNull(kUnit))
        return true;
    const std::int64_t ended = Sqlite().columnInt64(s, kEnded), offset = Sqlite().columnInt64(s, kOffset);
    const std::int64_t lesson = Sqlite().columnInt64(s, kLesson), result = Sqlite().columnInt64(s, kResult);
    // The offset bound keeps 60 * offset within 172,800 seconds either way. The result bound keeps
    // a square within 10^12, which the sums of squares rely on, and the lesson must fit the 32-bit
    // group key.
    if (offset < -2880 || offset > 2880 || result < -1'000'000 || result > 1'000'000 ||
        lesson < std::numeric_limits<std::int32_t>::min() || lesson > std::numeric_limits<std::int32_t>::max())
        return true;
    std::int64_t local = 0;
    // Add repeats this sum without a check, so an overflow is caught here. Negative times are
    // turned away because division truncates toward zero: -1 second would fall in day 0 together
    // with the lessons of the day after.
    if (__builtin_add_overflow(ended, 60 * offset, &local) || local < 0 || local > 253'402'473'599) return true;
    // A longer text would be written but refused by In::Get, so the summary could not be read
    // back.
    for (const int column : {kHost, kName, kUnit})
        if (Sqlite().columnBytes(s, column) > static_cast<int>(kMostText)) return true;
    return false;
}

// Texts numbered as they first come, to group by small numbers rather than texts.
class Texts {
public:
    // Numbers run from 0 in order of arrival and never change, so All()[n] is the text of number
    // n. They say nothing about alphabetical order; SummarizeFile turns them into sorted ranks
    // later.
    std::uint32_t Of(std::string_view text) {
        // The size test matters for the first call, when m_last is 0 and there is no text yet.
        if (m_last < m_texts.size() && m_texts[m_last] == text) return m_last;  // mostly the row before's
        const auto found = m_index.find(text);
        if (found != m_index.end()) return m_last = found->second;
        const auto n = static_cast<std::uint32_t>(m_texts.size());
        m_texts.emplace_back(text);
        m_index.emplace(m_texts.back(), n);
        return m_last = n;
    }
    const std::vector<std::string>& All() const { return m_texts; }
    size_t Size() const { return m_texts.size(); }

private:
    // With is_transparent here and std::equal_to<> in the map, a string_view can be looked up
    // without building a std::string for each row.
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view v) const { return std::hash<std::string_view>()(v); }
    };
    std::vector<std::string> m_texts;
    std::uint32_t m_last = 0;
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> m_index;
};

// The lessons' totals by day, machine, name and lesson (or the parts of these asked), added
// up as the lessons are stepped through: the columns 1 to 7 are ended_utc, utc_offset_min,
// host, name, lesson, result and unit, of lessons OddLesson finds none odd in.
struct Grouping {
    struct Group {
        std::int64_t lessons = 0, sum = 0, squares = 0, min = 0, max = 0, first = 0, last = 0;
        std::optional<std::uint32_t> unit;  // the greatest (a unit NULL counts for none)
    };
    // A part that was not asked for holds the same constant in each key, so it does not split
    // groups. One Grouping must therefore be filled with a single value of `by`.
    struct Key {
        std::int32_t day;
        std::uint32_t host, name;
        std::int32_t lesson;
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        // Only spreads the keys over the buckets; whether two keys are the same group is decided
        // by operator==.
        size_t operator()(const Key& k) const {
            std::uint64_t h = static_cast<std::uint32_t>(k.day) * 0x9e3779b97f4a7c15ull;
            h ^= (static_cast<std::uint64_t>(k.host) << 32 | k.name) + 0x7f4a7c159e3779b9ull + (h << 6) + (h >> 2);
            h ^= static_cast<std::uint32_t>(k.lesson) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return static_cast<size_t>(h);
        }
    };
    std::unordered_map<Key, Group, Hash> groups;
    Texts hosts, names, units;

    // Adds the row's lesson to its group; its local day.
    std::int32_t Add(sqlite3_stmt* s, unsigned by) {
        const std::int64_t ended = Sqlite().columnInt64(s, 1);
        // The day is that of the lesson's own clock: ended at 82,800 with an offset of 540 minutes
        // gives 82,800 + 32,400 = 115,200, which is day 1 although it was still day 0 in UTC.
        const auto day = static_cast<std::int32_t>((ended + 60 * Sqlite().columnInt64(s, 2)) / 86'400);
        const std::int64_t result = Sqlite().columnInt64(s, 6);
        // Of runs only for the parts asked for, so the text lists of the others stay empty and
        // must not be indexed with the 0 in the key.
        const Key key{by & kByDay ? day : 0, by & kByHost ? hosts.Of(ColumnText(s, 3)) : 0,
                      by & kByName ? names.Of(ColumnText(s, 4)) : 0,
                      by & kByLesson ? static_cast<std::int32_t>(Sqlite().columnInt64(s, 5)) : -1};
        Group& g = groups[key];
        // The first lesson sets the extremes; the zeros a new group starts with would otherwise
        // win, for instance as the minimum of results that are all positive.
        if (g.lessons++ == 0) g.min = g.max = result, g.first = g.last = ended;
        g.sum += result;
        g.squares += result * result;
        g.min = std::min(g.min, result), g.max = std::max(g.max, result);
        g.first = std::min(g.first, ended), g.last = std::max(g.last, ended);
        if (Sqlite().columnType(s, 7) != SQLITE_NULL) {
            const std::uint32_t u = units.Of(ColumnText(s, 7));
            // The texts are compared, not their numbers, since those only tell which text came
            // first.
            if (!g.unit || units.All()[u] > units.All()[*g.unit]) g.unit = u;
        }
        return day;
    }
};

}  // namespace

// Reads the lessons once to group them, then each key table once, matching its rows to the lessons
// kept. `leftOut` is SQL put behind a WHERE condition: empty, or a text starting with AND that
// names the lessons table `l`. On false the summary may be half filled and must not be used.
bool SummarizeFile(sqlite3* db, const SourceState& state, const std::string& leftOut, FileSummary* summary) {
    *summary = FileSummary();
    summary->head.state = state;
    // Keeps the sums of squares inside 64 bits: 2,000,000 lessons of at most 10^12 each make 2 *
    // 10^18, below the limit of about 9.2 * 10^18.
    if (state.lessons > 2'000'000) return false;

    // Each lesson kept is read once, in the order of its id: its group's totals are
    // added up here (SQL would sort the file's lessons to group them), and its day is
    // kept for the key counts, which are read in the same order.
    Grouping grouping;
    // ids[i] and days[i] belong to the same lesson, so both are appended to together.
    std::vector<std::int64_t> ids;  // the lessons kept, by id
    std::vector<std::int32_t> days;  // and the local day of each
    bool odd = false;
    {
        sqlite3_stmt* s = nullptr;
        // WHERE 1 is there only so that `leftOut` can follow with its AND, or be empty. The
        // columns must stay in the places that OddLesson and Grouping::Add read.
        const std::string sql = "SELECT l.id, ended_utc, utc_offset_min, host, name, lesson, result, unit FROM lessons l"
                                " WHERE 1" + leftOut + " ORDER BY l.id";
        if (Sqlite().prepareV2(db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK) return false;
        int step;
        while ((step = Sqlite().step(s)) == SQLITE_ROW) {
            if (OddLesson(s)) {
                // One odd lesson gives up the whole summary: leaving just that lesson out would
                // make totals that differ from the file's. The flag lets the statement be
                // finalized before returning.
                odd = true;
                break;
            }
            ids.push_back(Sqlite().columnInt64(s, 0));
            days.push_back(grouping.Add(s, kByDay | kByHost | kByName | kByLesson));
        }
        Sqlite().finalize(s);
        if (odd || step != SQLITE_DONE) return false;
    }
    Texts& hosts = grouping.hosts;
    Texts& names = grouping.names;
    Texts& units = grouping.units;
    auto& grouped = grouping.groups;
    // Checked before the ranks below are cast to 16 bits, where a larger one would wrap to another
    // text's.
    if (hosts.Size() > kMostStrings || names.Size() > kMostStrings || units.Size() > kMostStrings) return false;

    // The texts sorted, and each group's numbers of them.
    SummaryHead& head = summary->head;
    std::vector<std::string>& unitList = summary->groups.units;
    // Fills the sorted list and returns the rank of each arrival number: texts that came as "b",
    // "a" give the list "a", "b" and the ranks 1, 0.
    auto sorted = [](const Texts& texts, std::vector<std::string>* list) {
        *list = texts.All();
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
        std::vector<std::uint16_t> at(texts.Size());
        for (size_t i = 0; i < at.size(); ++i)
            at[i] = static_cast<std::uint16_t>(std::lower_bound(list->begin(), list->end(), texts.All()[i]) - list->begin());
        return at;
    };
    const std::vector<std::uint16_t> hostAt = sorted(hosts, &head.hosts), nameAt = sorted(names, &head.names);
    // The units are those the groups have (a group whose units are all NULL has "", as
    // SQL's max of them reads).
    for (const auto& [key, g] : grouped) unitList.push_back(g.unit ? units.All()[*g.unit] : std::string());
    std::sort(unitList.begin(), unitList.end());
    unitList.erase(std::unique(unitList.begin(), unitList.end()), unitList.end());
    // Counted again because the empty text may have joined: 65,535 units and "" make 65,536, one
    // more than DecodeGroups accepts.
    if (unitList.size() > kMostStrings) return false;
    // A group without a unit is looked up as the same empty text that was put in the list for it,
    // so lower_bound lands on an exact match.
    auto unitAt = [&](const std::optional<std::uint32_t>& u) {
        const std::string none;
        const std::string& unit = u ? units.All()[*u] : none;
        return static_cast<std::uint16_t>(std::lower_bound(unitList.begin(), unitList.end(), unit) - unitList.begin());
    };
    auto& groups = summary->groups.groups;
    groups.reserve(grouped.size());
    for (const auto& [k, g] : grouped) {
        groups.push_back({k.day, hostAt[k.host], nameAt[k.name], k.lesson, unitAt(g.unit), g.lessons,
                          g.sum, g.squares, static_cast<std::int32_t>(g.min), static_cast<std::int32_t>(g.max), g.first,
                          g.last});
        // One entry for each group, so the same lesson comes many times; the repeats are removed
        // after sorting.
        head.lessons.push_back(k.lesson);
    }
    // Swapping with an empty map gives its memory back before the key tables are read; clear()
    // could keep the buckets.
    std::remove_reference_t<decltype(grouped)>().swap(grouped);
    // A hash map has no useful order. These four fields are unique to a group, so the order is
    // fully settled and the same groups encode to the same bytes.
    std::sort(groups.begin(), groups.end(), [](const SummaryGroup& a, const SummaryGroup& b) {
        return std::tie(a.day, a.host, a.name, a.lesson) < std::tie(b.day, b.host, b.name, b.lesson);
    });
    // ChoiceOf searches this list by halves, and DecodeHead refuses it unsorted.
    std::sort(head.lessons.begin(), head.lessons.end());
    head.lessons.erase(std::unique(head.lessons.begin(), head.lessons.end()), head.lessons.end());

    // The latest lessons, as the default order has them (rows a page cannot hold left out).
    if (!Each(db,
              ("SELECT ended_utc, id FROM lessons l WHERE id BETWEEN 1 AND 4294967295" + leftOut +
               " ORDER BY ended_utc DESC, id DESC LIMIT 200")
                  .c_str(),
              [&](sqlite3_stmt* s) {
                  // The query's id range makes the cast to 32 bits exact. Its LIMIT must not
                  // exceed SummaryHead::kLatest, or DecodeHead would refuse the head.
                  head.latest.push_back({Sqlite().columnInt64(s, 0), static_cast<std::uint32_t>(Sqlite().columnInt64(s, 1))});
              }))
        return false;

    // The key counts, summed as they are stepped through (see FolderStore::Keys), each
    // row's lesson found among those kept. A row of a lesson no longer there counts for
    // the whole file's totals only, and only with no rows left out: with some, only the
    // lessons kept count, as a question with a filter has it.
    if (!std::is_sorted(ids.begin(), ids.end())) return false;
    const bool orphansCount = leftOut.empty();
    // Where the previous row's lesson was found. Rows of a lesson follow one another, so this
    // mostly spares the binary search in lessonOf.
    size_t last = 0;
    // The index of the kept lesson of the row's first column, or -1.
    auto lessonOf = [&](sqlite3_stmt* s) -> std::ptrdiff_t {
        if (Sqlite().columnType(s, 0) != SQLITE_INTEGER) return -1;
        const std::int64_t id = Sqlite().columnInt64(s, 0);
        if (last < ids.size() && ids[last] == id) return static_cast<std::ptrdiff_t>(last);
        const auto it = std::lower_bound(ids.begin(), ids.end(), id);
        if (it == ids.end() || *it != id) return -1;
        last = static_cast<size_t>(it - ids.begin());
        return static_cast<std::ptrdiff_t>(last);
    };
    SummaryKeys& keys = summary->keys;
    // Indexed by the key as an unsigned byte; these are the whole file's totals, whatever the day.
    std::array<std::int64_t, 256> expected{}, missed{};
    std::unordered_map<std::uint32_t, std::int64_t> instead;  // key << 8 | typed
    std::unordered_map<std::uint64_t, std::pair<std::int64_t, std::int64_t>> dayKeys;  // day << 8 | key
    std::unordered_map<std::uint64_t, std::int64_t> dayMisses;  // day << 16 | key << 8 | typed
    std::map<std::int32_t, std::int64_t> dayLessons;
    // A lesson has a row for each of its keys, and this flag lets only the first of them raise its
    // day's lesson count.
    std::vector<bool> withKeys(ids.size());  // the lessons counted in dayLessons
    // Goes through 32 unsigned bits so that the day can be packed above the key bytes and unpacked
    // by shifting: day 20,000 and key 97 make 20,000 * 256 + 97 = 5,120,097.
    auto dayOf = [](std::int32_t day) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(day)); };
    // The rows come lesson by lesson, and the lessons mostly day by day: each day's
    // counts are added up here, then into the days'.
    std::int32_t today = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> todaysKeys(256);
    std::vector<std::uint8_t> keyToday(256);
    // The keys touched since the last change of day, so that newDay visits and clears those alone
    // instead of all 256.
    std::vector<unsigned> keysToday;
    // Moves the counts gathered for `today` into dayKeys and starts on `day`. It adds rather than
    // assigns, because lessons are read by id and a day can come up again later.
    auto newDay = [&](std::int32_t day) {
        for (const unsigned key : keysToday) {
            auto& sums = dayKeys[dayOf(today) << 8 | key];
            sums.first += todaysKeys[key].first;
            sums.second += todaysKeys[key].second;
            todaysKeys[key] = {};
            keyToday[key] = 0;
        }
        keysToday.clear();
        today = day;
    };
    // Distinct lessons of the key counts, as they come in order; anything but whole
    // numbers is counted by SQL itself.
    std::int64_t distinct = 0;
    std::optional<std::int64_t> previous;
    bool wholeIds = true;
    if (!Each(db, "SELECT lesson_id, key, expected, missed FROM key_counts ORDER BY lesson_id, key",
              [&](sqlite3_stmt* s) {
                  const std::ptrdiff_t at = lessonOf(s);
                  // Followed for rows of vanished lessons too, before the return below, since the
                  // file's own distinct count includes them.
                  if (Sqlite().columnType(s, 0) != SQLITE_INTEGER) wholeIds = false;
                  else if (const std::int64_t id = Sqlite().columnInt64(s, 0); previous != id) ++distinct, previous = id;
                  if (at < 0 && !orphansCount) return;
                  const auto key = static_cast<unsigned char>(ColumnKey(s, 1));
                  const std::int64_t e = Sqlite().columnInt64(s, 2), m = Sqlite().columnInt64(s, 3);
                  expected[key] += e;
                  missed[key] += m;
                  // Without its lesson the row has no day, so it ends here, after the totals for
                  // the whole file.
                  if (at < 0) return;  // a lesson no longer there
                  const std::int32_t day = days[static_cast<size_t>(at)];
                  if (day != today) newDay(day);
                  // The mark keeps a key from being listed twice; newDay would then add its sums
                  // once and zeros after that.
                  if (!keyToday[key]) keyToday[key] = 1, keysToday.push_back(key);
                  auto& sums = todaysKeys[key];
                  sums.first += e;
                  sums.second += m;
                  if (!withKeys[static_cast<size_t>(at)]) withKeys[static_cast<size_t>(at)] = true, ++dayLessons[day];
              }))
        return false;
    // Stores the last day, which no later row has pushed out. It also leaves `today` at 0 with
    // nothing pending, as the pass over the misses, which shares that variable, needs.
    newDay(0);
    decltype(todaysKeys)().swap(todaysKeys);
    // One counter for each pair of key and typed byte, indexed by key * 256 + typed: 97 and 115
    // give 24,947.
    std::vector<std::int64_t> todaysMisses(256 * 256);
    std::vector<std::uint8_t> missToday(256 * 256);
    std::vector<unsigned> missesToday;
    // Does for pairs what newDay does for keys, and adds the file's totals in the same go, so
    // `instead` is touched once per pair and day, not once per row.
    auto newMissDay = [&](std::int32_t day) {
        for (const unsigned pair : missesToday) {
            dayMisses[dayOf(today) << 16 | pair] += todaysMisses[pair];
            instead[pair] += todaysMisses[pair];
            todaysMisses[pair] = 0;
            missToday[pair] = 0;
        }
        missesToday.clear();
        today = day;
    };
    if (!Each(db, "SELECT lesson_id, key, typed, count FROM key_misses ORDER BY lesson_id, key, typed",
              [&](sqlite3_stmt* s) {
                  const std::ptrdiff_t at = lessonOf(s);
                  if (at < 0 && !orphansCount) return;
                  const auto key = static_cast<unsigned char>(ColumnKey(s, 1));
                  const auto typed = static_cast<unsigned char>(ColumnKey(s, 2));
                  const std::int64_t n = Sqlite().columnInt64(s, 3);
                  const unsigned pair = static_cast<unsigned>(key) << 8 | typed;
                  // No day to gather it under, so it goes straight to the file's total; newMissDay
                  // never sees it.
                  if (at < 0) {
                      instead[pair] += n;
                      return;
                  }
                  const std::int32_t day = days[static_cast<size_t>(at)];
                  if (day != today) newMissDay(day);
                  if (!missToday[pair]) missToday[pair] = 1, missesToday.push_back(pair);
                  todaysMisses[pair] += n;
              }))
        return false;
    // Without this the misses of the last day would be lacking in both the daily and the file's
    // totals.
    newMissDay(0);
    decltype(todaysMisses)().swap(todaysMisses);
    decltype(missToday)().swap(missToday);
    // With rows left out, only kept lessons count, and each of them that has key counts is marked
    // in withKeys.
    if (!orphansCount) {
        keys.all.lessons = std::count(withKeys.begin(), withKeys.end(), true);
    } else if (wholeIds) {
        // The rows were read in order of lesson_id, so equal ids were neighbours and counting the
        // changes gave the distinct ones.
        keys.all.lessons = distinct;
    } else if (!Each(db, "SELECT count(DISTINCT lesson_id) FROM key_counts",
                     [&](sqlite3_stmt* s) { keys.all.lessons = Sqlite().columnInt64(s, 0); })) {
        return false;
    }
    // Key 0 is left out, here and in the lists below, and so are keys whose two totals are both
    // zero.
    for (unsigned key = 1; key < 256; ++key)
        if (expected[key] != 0 || missed[key] != 0)
            keys.all.keys.push_back({static_cast<char>(key), expected[key], missed[key]});
    // Copied out of the hash map to be sorted; the packed number puts them in order of key, then
    // typed byte.
    std::vector<std::pair<std::uint32_t, std::int64_t>> pairs(instead.begin(), instead.end());
    std::sort(pairs.begin(), pairs.end());
    for (const auto& [k, n] : pairs)
        if ((k >> 8) != 0 && (k & 0xff) != 0 && n != 0)
            keys.all.misses.push_back({static_cast<char>(k >> 8), static_cast<char>(k & 0xff), n});
    std::vector<std::pair<std::uint64_t, std::pair<std::int64_t, std::int64_t>>> perDay(dayKeys.begin(), dayKeys.end());
    decltype(dayKeys)().swap(dayKeys);
    // The day sits in the high bits, so ordering by the packed number is ordering by day and then
    // key.
    std::sort(perDay.begin(), perDay.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [k, sums] : perDay)
        if ((k & 0xff) != 0)
            keys.keys.push_back({static_cast<std::int32_t>(static_cast<std::uint32_t>(k >> 8)), static_cast<char>(k & 0xff),
                                 sums.first, sums.second});
    std::vector<std::pair<std::uint64_t, std::int64_t>> missesPerDay(dayMisses.begin(), dayMisses.end());
    decltype(dayMisses)().swap(dayMisses);
    std::sort(missesPerDay.begin(), missesPerDay.end());
    for (const auto& [k, n] : missesPerDay)
        if (((k >> 8) & 0xff) != 0 && (k & 0xff) != 0)
            keys.misses.push_back({static_cast<std::int32_t>(static_cast<std::uint32_t>(k >> 16)),
                                   static_cast<char>((k >> 8) & 0xff), static_cast<char>(k & 0xff), n});
    // No sorting needed: std::map already runs through the days in ascending order.
    for (const auto& [day, n] : dayLessons) keys.lessons.push_back({day, n});
    // Comes last because it is given the head and groups, whose lists and indices must be final by
    // now.
    return ReadResultOrder(db, leftOut, head, summary->groups, &summary->results);
}

// Steps a statement the caller has prepared, with columns 1 to 7 laid out as Grouping expects, and
// leaves finalizing it to the caller. The totals are filled only after the last row, so they are
// empty whenever this returns false; their order is that of a hash map, so none.
bool GroupLessons(sqlite3_stmt* s, unsigned by, std::vector<GroupTotal>* totals) {
    totals->clear();
    if (!GroupsAnswer(by)) return false;
    Grouping grouping;
    int step;
    while ((step = Sqlite().step(s)) == SQLITE_ROW) {
        // Checked before Add, which takes the bounds for granted.
        if (OddLesson(s)) return false;
        grouping.Add(s, by);
    }
    if (step != SQLITE_DONE) return false;
    totals->reserve(grouping.groups.size());
    for (const auto& [k, g] : grouping.groups) {
        GroupTotal& t = totals->emplace_back();
        // Only the parts asked for are set. The others keep their defaults, so the key's
        // placeholders, such as lesson -1, do not get out.
        if (by & kByDay) t.day = k.day;
        if (by & kByHost) t.host = grouping.hosts.All()[k.host];
        if (by & kByName) t.name = grouping.names.All()[k.name];
        if (by & kByLesson) t.lesson = k.lesson;
        if (g.unit) t.unit = grouping.units.All()[*g.unit];
        t.lessons = g.lessons;
        t.resultSum = g.sum;
        t.resultSquares = static_cast<double>(g.squares);
        t.resultMin = static_cast<int>(g.min);
        t.resultMax = static_cast<int>(g.max);
        t.firstEnded = g.first;
        t.lastEnded = g.last;
    }
    return true;
}

// ---- the codec ----

std::string EncodeHead(const SummaryHead& head) {
    Out o;
    o.Start();
    const SourceState& s = head.state;
    o.Put(s.path);
    o.Put(static_cast<std::int32_t>(s.version));
    o.Put(s.lessons);
    o.Put(s.note);
    // An optional is written as a flag. Both days follow in any case, as 0 when absent, while the
    // row of the last lesson is written only when its flag is 1.
    o.Put(static_cast<std::uint8_t>(s.firstDay.has_value()));
    o.Put(s.firstDay.value_or(0));
    o.Put(s.lastDay.value_or(0));
    o.Put(static_cast<std::uint8_t>(s.last.has_value()));
    if (s.last) PutRow(o, *s.last);
    for (const auto* list : {&head.hosts, &head.names}) {
        o.Put(static_cast<std::uint32_t>(list->size()));
        for (const std::string& t : *list) o.Put(t);
    }
    o.Put(static_cast<std::uint32_t>(head.lessons.size()));
    for (int l : head.lessons) o.Put(static_cast<std::int32_t>(l));
    o.Put(static_cast<std::uint32_t>(head.latest.size()));
    for (const LatestLesson& l : head.latest) o.Put(l.ended), o.Put(l.id);
    return o.Take();
}

// Mirrors EncodeHead read for read. On false the head may be partly filled, so the caller must
// look at the result before using it.
bool DecodeHead(std::string_view bytes, SummaryHead* head) {
    *head = SummaryHead();
    In in(bytes);
    if (!in.Start()) return false;
    SourceState& s = head->state;
    std::int32_t version = 0;
    bool days = false, last = false;
    std::int64_t first = 0, lastDay = 0;
    in.Get(&s.path), in.Get(&version), in.Get(&s.lessons), in.Get(&s.note);
    in.GetBool(&days), in.Get(&first), in.Get(&lastDay);
    // Checked at once because it decides whether a row follows; the reads before it are covered
    // too, as a failure among them makes this one fail.
    if (!in.GetBool(&last)) return false;
    // Not stored among the bytes: a state that decodes counts as read.
    s.read = true;
    s.version = version;
    if (days) s.firstDay = first, s.lastDay = lastDay;
    if (last && !GetRow(in, &s.last.emplace())) return false;
    for (auto* list : {&head->hosts, &head->names}) {
        size_t n = 0;
        if (!in.GetCount(1, kMostStrings, &n)) return false;
        list->resize(n);
        for (std::string& t : *list) in.Get(&t);
        // ChoiceOf looks names and hosts up by binary search, which could miss an entry in an
        // unsorted list.
        if (!std::is_sorted(list->begin(), list->end())) return false;
    }
    size_t n = 0;
    if (!in.GetCount(1, 1 << 20, &n)) return false;
    head->lessons.resize(n);
    for (int& l : head->lessons) {
        std::int32_t v = 0;
        in.Get(&v);
        l = v;
    }
    if (!in.GetCount(2, SummaryHead::kLatest, &n)) return false;
    head->latest.resize(n);
    for (LatestLesson& l : head->latest) in.Get(&l.ended), in.Get(&l.id);
    // Done catches any failed read above, so the entries of the loops need no check of their own.
    return in.Done() && s.lessons >= 0 && std::is_sorted(head->lessons.begin(), head->lessons.end());
}

std::string EncodeGroups(const SummaryGroups& groups) {
    Out o;
    o.Start();
    o.Put(static_cast<std::uint32_t>(groups.units.size()));
    for (const std::string& u : groups.units) o.Put(u);
    o.Put(static_cast<std::uint32_t>(groups.groups.size()));
    for (const SummaryGroup& g : groups.groups) {
        // Twelve numbers go out for each group; the field count given to GetCount in DecodeGroups
        // must follow any change here.
        o.Put(g.day), o.Put(g.host), o.Put(g.name), o.Put(g.lesson), o.Put(g.unit);
        o.Put(g.lessons), o.Put(g.resultSum), o.Put(g.resultSquares), o.Put(g.resultMin), o.Put(g.resultMax);
        o.Put(g.firstEnded), o.Put(g.lastEnded);
    }
    return o.Take();
}

// The head must be the one made together with these groups, since their host and name are
// positions in its lists.
bool DecodeGroups(std::string_view bytes, const SummaryHead& head, SummaryGroups* groups) {
    *groups = SummaryGroups();
    In in(bytes);
    size_t n = 0;
    if (!in.Start() || !in.GetCount(1, kMostStrings, &n)) return false;
    groups->units.resize(n);
    for (std::string& u : groups->units) in.Get(&u);
    if (!in.GetCount(12, 1 << 22, &n)) return false;
    groups->groups.resize(n);
    for (SummaryGroup& g : groups->groups) {
        in.Get(&g.day), in.Get(&g.host), in.Get(&g.name), in.Get(&g.lesson), in.Get(&g.unit);
        in.Get(&g.lessons), in.Get(&g.resultSum), in.Get(&g.resultSquares), in.Get(&g.resultMin), in.Get(&g.resultMax);
        in.Get(&g.firstEnded), in.Get(&g.lastEnded);
        // Indices are checked here once, so that GroupChosen can index the head's lists without
        // looking. A group exists only through a lesson, hence no count below 1.
        if (!in.Ok() || g.host >= head.hosts.size() || g.name >= head.names.size() || g.unit >= groups->units.size() ||
            g.lessons <= 0)
            return false;
    }
    return in.Done();
}

// Five parts, each list led by its length; DecodeKeys has to read them in this order, with the
// same number of fields per item.
std::string EncodeKeys(const SummaryKeys& keys) {
    Out o;
    o.Start();
    o.Put(keys.all.lessons);
    o.Put(static_cast<std::uint32_t>(keys.all.keys.size()));
    for (const KeyTotal& k : keys.all.keys) o.Put(k.key), o.Put(k.expected), o.Put(k.missed);
    o.Put(static_cast<std::uint32_t>(keys.all.misses.size()));
    for (const MissTotal& m : keys.all.misses) o.Put(m.key), o.Put(m.typed), o.Put(m.count);
    o.Put(static_cast<std::uint32_t>(keys.keys.size()));
    for (const SummaryKeys::DayKey& k : keys.keys) o.Put(k.day), o.Put(k.key), o.Put(k.expected), o.Put(k.missed);
    o.Put(static_cast<std::uint32_t>(keys.misses.size()));
    for (const SummaryKeys::DayMiss& m : keys.misses) o.Put(m.day), o.Put(m.key), o.Put(m.typed), o.Put(m.count);
    o.Put(static_cast<std::uint32_t>(keys.lessons.size()));
    for (const SummaryKeys::DayLessons& l : keys.lessons) o.Put(l.day), o.Put(l.lessons);
    return o.Take();
}

bool DecodeKeys(std::string_view bytes, SummaryKeys* keys) {
    *keys = SummaryKeys();
    In in(bytes);
    size_t n = 0;
    constexpr size_t kMost = 1 << 24;
    // At most one entry per byte value for the keys, and 256 * 256 for the pairs below; the lists
    // by day have the wider limit kMost.
    if (!in.Start() || !in.Get(&keys->all.lessons) || !in.GetCount(3, 256, &n)) return false;
    keys->all.keys.resize(n);
    for (KeyTotal& k : keys->all.keys) in.Get(&k.key), in.Get(&k.expected), in.Get(&k.missed);
    if (!in.GetCount(3, 256 * 256, &n)) return false;
    keys->all.misses.resize(n);
    for (MissTotal& m : keys->all.misses) in.Get(&m.key), in.Get(&m.typed), in.Get(&m.count);
    if (!in.GetCount(4, kMost, &n)) return false;
    keys->keys.resize(n);
    for (SummaryKeys::DayKey& k : keys->keys) in.Get(&k.day), in.Get(&k.key), in.Get(&k.expected), in.Get(&k.missed);
    if (!in.GetCount(4, kMost, &n)) return false;
    keys->misses.resize(n);
    for (SummaryKeys::DayMiss& m : keys->misses) in.Get(&m.day), in.Get(&m.key), in.Get(&m.typed), in.Get(&m.count);
    if (!in.GetCount(2, kMost, &n)) return false;
    keys->lessons.resize(n);
    for (SummaryKeys::DayLessons& l : keys->lessons) in.Get(&l.day), in.Get(&l.lessons);
    return in.Done();
}

// ---- choosing by the summary ----

FileChoice ChoiceOf(const LessonFilter& filter, const SummaryHead& head) {
    FileChoice choice;
    // Whatever the filter asks beyond these, the summary cannot tell.
    LessonFilter rest = filter;
    // Clears what the head can answer. If anything remains, the choice is returned as constructed,
    // so a field added to the filter's comparison lands on that side until it is handled here.
    rest.from.reset(), rest.to.reset(), rest.host.reset(), rest.name.reset(), rest.lesson.reset();
    if (!(rest == LessonFilter{})) return choice;
    const SourceState& s = head.state;
    // From here each early return means that no lesson of the file can match.
    choice.kind = FileChoice::None;
    if (s.lessons == 0 || !s.firstDay || !s.lastDay) return choice;
    LessonFilter& within = choice.within;
    if (filter.host) {
        if (!Contains(head.hosts, *filter.host)) return choice;
        // With a single host in the file, each lesson has it, so the condition is dropped from
        // `within`; name and lesson are treated alike.
        if (head.hosts.size() > 1) within.host = filter.host;
    }
    if (filter.name) {
        if (!Contains(head.names, *filter.name)) return choice;
        if (head.names.size() > 1) within.name = filter.name;
    }
    if (filter.lesson) {
        if (!Contains(head.lessons, *filter.lesson)) return choice;
        if (head.lessons.size() > 1) within.lesson = filter.lesson;
    }
    // For a file with days 100 to 120, a start of 121 rules the file out, 110 stays as a
    // condition, and 90 is dropped because it excludes nothing.
    if (filter.from) {
        if (*s.lastDay < *filter.from) return choice;
        if (*s.firstDay < *filter.from) within.from = filter.from;
    }
    if (filter.to) {
        if (*s.firstDay > *filter.to) return choice;
        if (*s.lastDay > *filter.to) within.to = filter.to;
    }
    // Some does not promise a match: a host and a day may both occur in the file but never in the
    // same lesson.
    choice.kind = within == LessonFilter{} ? FileChoice::All : FileChoice::Some;
    return choice;
}

// Both day bounds are inclusive, as in ChoiceOf, whose `within` this is meant to take: conditions
// it dropped are absent and pass.
bool GroupChosen(const SummaryGroup& g, const SummaryHead& head, const LessonFilter& within) {
    return (!within.from || g.day >= *within.from) && (!within.to || g.day <= *within.to) &&
           (!within.host || head.hosts[g.host] == *within.host) && (!within.name || head.names[g.name] == *within.name) &&
           (!within.lesson || g.lesson == *within.lesson);
}

// True when `by` asks for nothing beyond the four parts a group key holds; a single other bit
// makes it false. Zero passes, and then GroupLessons puts all lessons in one group.
bool GroupsAnswer(unsigned by) { return (by & ~unsigned{kByDay | kByHost | kByName | kByLesson}) == 0; }

}  // namespace kotopen::query
