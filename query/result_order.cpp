// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/result_order.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

#include "history/sqlite_library.h"
#include "history/sqlite_statement.h"
#include "query/file_summary.h"

namespace kotopen::query {
namespace {

// EncodeResultOrder writes this and the format first, and DecodeResultOrder refuses bytes that
// begin otherwise; a change of layout needs a new kFormat.
constexpr std::uint32_t kMagic = 0x524f524b;  // "KROR"
constexpr std::uint32_t kFormat = 1;

// The rows Gather sorts by the result with no filter: its key and tie-breakers as it
// casts them, and what the summary's groups are made of.
constexpr const char* kRowsSql =
    "SELECT CAST(coalesce(l.result, 0) AS INTEGER), CAST(coalesce(l.ended_utc, 0) AS INTEGER), l.id,"
    " (l.ended_utc + 60 * l.utc_offset_min) / 86400, l.host, coalesce(l.name, ''), l.lesson FROM lessons l WHERE 1";
// Comes after `leftOut`, which has to be empty or go on from "WHERE 1" with its own AND. The range
// lets the row id be narrowed to 32 bits without loss.
constexpr const char* kPageable = " AND l.id BETWEEN 1 AND 4294967295";

// Folds the sign into the lowest bit so that small steps either way stay short in Put: 0, -1, 1,
// -2 become 0, 1, 2, 3.
std::uint64_t Zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
// `~(u & 1) + 1` is 0 for an even u and all ones for an odd one, which flips the bits back: 3
// gives 1 ^ all ones = -2.
std::int64_t Unzigzag(std::uint64_t u) { return static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1)); }

// Seven bits a byte, lowest first, the high bit set while more follow: 300 goes out as 0xAC 0x02,
// and anything below 128 takes one byte.
void Put(std::string& out, std::uint64_t u) {
    while (u >= 0x80) {
        out += static_cast<char>((u & 0x7f) | 0x80);
        u >>= 7;
    }
    out += static_cast<char>(u);
}

// Takes one value off the front of `in`, at most ten bytes. False when the bytes end before a byte
// without the high bit; what was read by then is already gone from `in`.
bool Get(std::string_view& in, std::uint64_t* u) {
    *u = 0;
    for (int shift = 0; shift <= 63; shift += 7) {
        if (in.empty()) return false;
        const auto b = static_cast<unsigned char>(in.front());
        in.remove_prefix(1);
        *u |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if ((b & 0x80) == 0) return true;
    }
    return false;
}

std::string TextOf(sqlite3_stmt* s, int column) {
    const auto* t = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return t != nullptr ? std::string(t, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

// The index of a text in a sorted list, the last one found tried first (a file has a
// machine or two and a few names); -1 when it is not there.
class TextIndex {
public:
    // Only a reference is kept, so the list must outlive the index and stay sorted and unchanged.
    explicit TextIndex(const std::vector<std::string>& sorted) : m_sorted(sorted) {}
    int Of(std::string_view text) {
        if (m_last >= 0 && m_sorted[static_cast<size_t>(m_last)] == text) return m_last;
        const auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), text);
        // A miss also resets the remembered index to -1, so the next call goes straight to the
        // binary search.
        m_last = it != m_sorted.end() && *it == text ? static_cast<int>(it - m_sorted.begin()) : -1;
        return m_last;
    }

private:
    const std::vector<std::string>& m_sorted;
    int m_last = -1;
};

// The id settles ties of result and end, so lessons with different ids have just one possible
// order; DecodeResultOrder relies on this to demand a strict one.
bool Before(const ResultOrder::Lesson& a, const ResultOrder::Lesson& b) {
    return std::tie(a.result, a.ended, a.id) < std::tie(b.result, b.ended, b.id);
}

}  // namespace

bool ReadResultOrder(sqlite3* db, const std::string& leftOut, const SummaryHead& head, const SummaryGroups& groups,
                     ResultOrder* order) {
    order->lessons.clear();
    order->groups = static_cast<std::uint32_t>(groups.groups.size());
    using Key = std::tuple<std::int32_t, std::uint16_t, std::uint16_t, std::int32_t>;
    std::map<Key, std::uint32_t> groupOf;
    // A group's position in `groups` becomes the number stored with each lesson, so the order fits
    // only the summary it was made with.
    for (size_t g = 0; g < groups.groups.size(); ++g) {
        const SummaryGroup& x = groups.groups[g];
        groupOf.emplace(Key{x.day, x.host, x.name, x.lesson}, static_cast<std::uint32_t>(g));
    }
    TextIndex hosts(head.hosts), names(head.names);
    SqliteStatement st(db, std::string(kRowsSql) + leftOut + kPageable);
    bool found = true;
    const bool read = st.Each([&](sqlite3_stmt* s) {
        const std::int64_t result = Sqlite().columnInt64(s, 0);
        const int host = hosts.Of(TextOf(s, 4)), name = names.Of(TextOf(s, 5));
        const std::int64_t day = Sqlite().columnInt64(s, 3), lesson = Sqlite().columnInt64(s, 6);
        const auto g = host < 0 || name < 0 ? groupOf.end()
                                            : groupOf.find(Key{static_cast<std::int32_t>(day), static_cast<std::uint16_t>(host),
                                                               static_cast<std::uint16_t>(name),
                                                               static_cast<std::int32_t>(lesson)});
        // The key holds day and lesson cut to 32 bits, so a lesson number of 2^32 + 5 would find
        // the group of lesson 5. Comparing the uncut values with the key found turns such a row
        // away, and a result beyond 32 bits is refused too.
        if (g == groupOf.end() || result < std::numeric_limits<std::int32_t>::min() ||
            result > std::numeric_limits<std::int32_t>::max() || day != std::get<0>(g->first) ||
            lesson != std::get<3>(g->first)) {
            found = false;
            return;
        }
        order->lessons.push_back({static_cast<std::int32_t>(result), static_cast<std::uint32_t>(Sqlite().columnInt64(s, 2)),
                                  Sqlite().columnInt64(s, 1), g->second});
    });
    // One row without a group spoils the whole order, as a sorted table lacking a lesson would be
    // wrong. `order` may then hold part of the rows.
    if (!read || !found) return false;
    std::sort(order->lessons.begin(), order->lessons.end(), Before);
    return true;
}

std::string EncodeResultOrder(const ResultOrder& order) {
    std::string out;
    Put(out, kMagic);
    Put(out, kFormat);
    Put(out, order.lessons.size());
    Put(out, order.groups);
    // Each lesson is written as its difference from the one before, the first from 0. Results 10
    // and 12 give steps 10 and 2, stored as 20 and 4. End and id can step back when the result
    // changes, hence Zigzag.
    std::int64_t result = 0, ended = 0, id = 0;
    for (const ResultOrder::Lesson& l : order.lessons) {
        Put(out, Zigzag(l.result - result));
        Put(out, Zigzag(l.ended - ended));
        Put(out, Zigzag(static_cast<std::int64_t>(l.id) - id));
        Put(out, l.group);
        result = l.result, ended = l.ended, id = l.id;
    }
    return out;
}

bool DecodeResultOrder(std::string_view in, std::int64_t mostLessons, ResultOrder* order) {
    order->lessons.clear();
    std::uint64_t magic = 0, format = 0, n = 0, groups = 0;
    // The count is held against the bytes left before anything is reserved: a lesson is four
    // values of at least one byte each, so 100 lessons need 400 bytes or more.
    if (!Get(in, &magic) || !Get(in, &format) || !Get(in, &n) || !Get(in, &groups) || magic != kMagic ||
        format != kFormat || mostLessons < 0 || n > static_cast<std::uint64_t>(mostLessons) || n * 4 > in.size() ||
        groups > std::numeric_limits<std::uint32_t>::max())
        return false;
    order->groups = static_cast<std::uint32_t>(groups);
    order->lessons.reserve(n);
    std::int64_t result = 0, ended = 0, id = 0;
    for (std::uint64_t i = 0; i < n; ++i) {
        std::uint64_t r = 0, e = 0, d = 0, g = 0;
        if (!Get(in, &r) || !Get(in, &e) || !Get(in, &d) || !Get(in, &g) || g >= groups) return false;
        // Each step within what the columns can hold, so that no sum overflows.
        const std::int64_t dr = Unzigzag(r), de = Unzigzag(e), di = Unzigzag(d);
        if (dr < -(std::int64_t{1} << 32) || dr > (std::int64_t{1} << 32) || di < -(std::int64_t{1} << 32) ||
            di > (std::int64_t{1} << 32) || (de > 0 && ended > std::numeric_limits<std::int64_t>::max() - de) ||
            (de < 0 && ended < std::numeric_limits<std::int64_t>::min() - de))
            return false;
        result += dr, ended += de, id += di;
        // The sums are kept in 64 bits and checked here, before they are narrowed to the 32-bit
        // fields.
        if (result < std::numeric_limits<std::int32_t>::min() || result > std::numeric_limits<std::int32_t>::max() ||
            id < 1 || id > std::numeric_limits<std::uint32_t>::max())
            return false;
        const ResultOrder::Lesson l{static_cast<std::int32_t>(result), static_cast<std::uint32_t>(id), ended,
                                    static_cast<std::uint32_t>(g)};
        // Strictly rising also means that the same (result, end, id) cannot come twice.
        if (!order->lessons.empty() && !Before(order->lessons.back(), l)) return false;
        order->lessons.push_back(l);
    }
    // Bytes left over after the last lesson make the whole blob invalid. After any false, `order`
    // may be partly filled.
    return in.empty();
}

}  // namespace kotopen::query
