// SPDX-License-Identifier: GPL-3.0-or-later
#include "query/file_summary.h"

#include <algorithm>
#include <array>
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
    int step;
    while ((step = Sqlite().step(s)) == SQLITE_ROW) row(s);
    Sqlite().finalize(s);
    return step == SQLITE_DONE;
}

std::string Text(sqlite3_stmt* s, int column) {
    const auto* text = reinterpret_cast<const char*>(Sqlite().columnText(s, column));
    return text != nullptr ? std::string(text, static_cast<size_t>(Sqlite().columnBytes(s, column))) : std::string();
}

char KeyChar(sqlite3_stmt* s, int column) {
    const std::string t = Text(s, column);
    return t.size() == 1 ? t[0] : 0;
}

// The largest text a summary keeps, and the most of each part a summary read may hold.
constexpr size_t kMostText = 4096;
constexpr size_t kMostStrings = 65'535;
constexpr std::uint32_t kMagic = 0x4b53554d;  // "KSUM", and so the byte order too
constexpr std::uint32_t kFormat = 2;  // 2: the lesson's word list

// A file the summary cannot stand for: values that SQL compares otherwise than the
// summary would, or that its numbers could not hold. Counted with the groups.
#define KOTOPEN_ODD_LESSON                                                                                            \
    "typeof(ended_utc) <> 'integer' OR typeof(utc_offset_min) <> 'integer'"                                           \
    " OR typeof(host) <> 'text' OR (name IS NOT NULL AND typeof(name) <> 'text')"                                      \
    " OR typeof(lesson) <> 'integer' OR typeof(result) <> 'integer' OR (unit IS NOT NULL AND typeof(unit) <> 'text')"  \
    " OR abs(utc_offset_min) > 2880 OR ended_utc + 60 * utc_offset_min < 0"                                             \
    " OR ended_utc + 60 * utc_offset_min > 253402473599 OR abs(result) > 1000000"                                      \
    " OR lesson NOT BETWEEN -2147483648 AND 2147483647"                                                                \
    " OR length(CAST(host AS BLOB)) > 4096 OR length(CAST(name AS BLOB)) > 4096 OR length(CAST(unit AS BLOB)) > 4096"
constexpr const char* kGroupsSql =
    "SELECT (ended_utc + 60 * utc_offset_min) / 86400, host, coalesce(name, ''), lesson, count(*),"
    " sum(result), sum(result * result), min(result), max(result), min(ended_utc), max(ended_utc),"
    " max(unit), sum(CASE WHEN " KOTOPEN_ODD_LESSON " THEN 1 ELSE 0 END) FROM lessons l WHERE 1";
#undef KOTOPEN_ODD_LESSON

// Numbers as variable-length integers (zigzag for the signed), so that the small counts
// of a file take a byte or two.
class Out {
public:
    template <typename T>
    void Put(T v) {
        static_assert(std::is_integral_v<T>);
        std::uint64_t u;
        if constexpr (std::is_signed_v<T>) {
            const auto x = static_cast<std::int64_t>(v);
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

class In {
public:
    explicit In(std::string_view bytes) : m_bytes(bytes) {}
    template <typename T>
    bool Get(T* v) {
        static_assert(std::is_integral_v<T>);
        std::uint64_t u = 0;
        for (int shift = 0;; shift += 7) {
            if (m_bytes.empty() || shift > 63) return Fail();
            const auto b = static_cast<unsigned char>(m_bytes.front());
            m_bytes.remove_prefix(1);
            u |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if ((b & 0x80) == 0) break;
        }
        if constexpr (std::is_signed_v<T>) {
            const auto x = static_cast<std::int64_t>((u >> 1) ^ (~(u & 1) + 1));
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
        if (!Get(&v) || v > most || static_cast<size_t>(v) * fields > m_bytes.size()) return Fail();
        *n = v;
        return true;
    }
    bool Start() {
        std::uint32_t magic = 0, format = 0;
        return Get(&magic) && Get(&format) && magic == kMagic && format == kFormat;
    }
    bool Done() const { return m_ok && m_bytes.empty(); }
    bool Ok() const { return m_ok; }

private:
    bool Fail() {
        m_ok = false;
        m_bytes = {};
        return false;
    }
    std::string_view m_bytes;
    bool m_ok = true;
};

// A change in the lesson's fields must reach the cache: this stops the build until it does.
static_assert(sizeof(LessonRow) == 9 * sizeof(std::string) + 88, "a new lesson field: put it in the summary's codec");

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

template <typename T>
bool Contains(const std::vector<T>& sorted, const T& v) {
    return std::binary_search(sorted.begin(), sorted.end(), v);
}

}  // namespace

bool SummarizeFile(sqlite3* db, const SourceState& state, const std::string& leftOut, FileSummary* summary) {
    *summary = FileSummary();
    summary->head.state = state;
    if (state.lessons > 2'000'000) return false;

    // The groups, and the texts they name.
    struct Raw {
        std::int64_t day;
        std::string host, name, unit;
        std::int64_t lesson, lessons, sum, squares, min, max, first, last;
    };
    std::vector<Raw> raw;
    std::int64_t odd = 0;
    if (!Each(db, (kGroupsSql + leftOut + " GROUP BY 1, 2, 3, 4").c_str(),
              [&](sqlite3_stmt* s) {
                  odd += Sqlite().columnInt64(s, 12);
                  raw.push_back({Sqlite().columnInt64(s, 0), Text(s, 1), Text(s, 2), Text(s, 11), Sqlite().columnInt64(s, 3),
                                 Sqlite().columnInt64(s, 4), Sqlite().columnInt64(s, 5), Sqlite().columnInt64(s, 6),
                                 Sqlite().columnInt64(s, 7), Sqlite().columnInt64(s, 8), Sqlite().columnInt64(s, 9),
                                 Sqlite().columnInt64(s, 10)});
              }) ||
        odd != 0)
        return false;
    SummaryHead& head = summary->head;
    std::vector<std::string>& units = summary->groups.units;
    for (const Raw& r : raw) {
        head.hosts.push_back(r.host);
        head.names.push_back(r.name);
        head.lessons.push_back(static_cast<int>(r.lesson));
        units.push_back(r.unit);
    }
    for (auto* list : {&head.hosts, &head.names, &units}) {
        std::sort(list->begin(), list->end());
        list->erase(std::unique(list->begin(), list->end()), list->end());
        if (list->size() > kMostStrings) return false;
    }
    std::sort(head.lessons.begin(), head.lessons.end());
    head.lessons.erase(std::unique(head.lessons.begin(), head.lessons.end()), head.lessons.end());
    auto index = [](const std::vector<std::string>& list, const std::string& s) {
        return static_cast<std::uint16_t>(std::lower_bound(list.begin(), list.end(), s) - list.begin());
    };
    summary->groups.groups.reserve(raw.size());
    for (const Raw& r : raw)
        summary->groups.groups.push_back({static_cast<std::int32_t>(r.day), index(head.hosts, r.host), index(head.names, r.name),
                                          static_cast<std::int32_t>(r.lesson), index(units, r.unit), r.lessons, r.sum,
                                          r.squares, static_cast<std::int32_t>(r.min), static_cast<std::int32_t>(r.max),
                                          r.first, r.last});

    // The latest lessons, as the default order has them (rows a page cannot hold left out).
    if (!Each(db,
              ("SELECT ended_utc, id FROM lessons l WHERE id BETWEEN 1 AND 4294967295" + leftOut +
               " ORDER BY ended_utc DESC, id DESC LIMIT 200")
                  .c_str(),
              [&](sqlite3_stmt* s) {
                  head.latest.push_back({Sqlite().columnInt64(s, 0), static_cast<std::uint32_t>(Sqlite().columnInt64(s, 1))});
              }))
        return false;

    // The key counts, summed as they are stepped through (see FolderStore::Keys). With
    // rows left out, only the lessons kept count, as a question with a filter has it.
    const std::string rowsKept = leftOut.empty() ? std::string() : " WHERE l.id IS NOT NULL" + leftOut;
    SummaryKeys& keys = summary->keys;
    std::array<std::int64_t, 256> expected{}, missed{};
    std::map<std::pair<unsigned char, unsigned char>, std::int64_t> instead;
    std::map<std::pair<std::int32_t, unsigned char>, std::pair<std::int64_t, std::int64_t>> dayKeys;
    std::map<std::tuple<std::int32_t, unsigned char, unsigned char>, std::int64_t> dayMisses;
    std::map<std::int32_t, std::int64_t> dayLessons;
    std::unordered_set<std::int64_t> withKeys;  // the lessons counted in dayLessons
    if (!Each(db,
              ("SELECT l.id, (l.ended_utc + 60 * l.utc_offset_min) / 86400, k.key, k.expected, k.missed"
               " FROM key_counts k LEFT JOIN lessons l ON l.id = k.lesson_id" + rowsKept)
                  .c_str(),
              [&](sqlite3_stmt* s) {
                  const auto key = static_cast<unsigned char>(KeyChar(s, 2));
                  const std::int64_t e = Sqlite().columnInt64(s, 3), m = Sqlite().columnInt64(s, 4);
                  expected[key] += e;
                  missed[key] += m;
                  if (Sqlite().columnType(s, 0) == SQLITE_NULL) return;  // a lesson no longer there
                  const auto day = static_cast<std::int32_t>(Sqlite().columnInt64(s, 1));
                  auto& sums = dayKeys[{day, key}];
                  sums.first += e;
                  sums.second += m;
                  if (withKeys.insert(Sqlite().columnInt64(s, 0)).second) ++dayLessons[day];
              }) ||
        !Each(db,
              ("SELECT l.id, (l.ended_utc + 60 * l.utc_offset_min) / 86400, m.key, m.typed, m.count"
               " FROM key_misses m LEFT JOIN lessons l ON l.id = m.lesson_id" + rowsKept)
                  .c_str(),
              [&](sqlite3_stmt* s) {
                  const auto key = static_cast<unsigned char>(KeyChar(s, 2));
                  const auto typed = static_cast<unsigned char>(KeyChar(s, 3));
                  const std::int64_t n = Sqlite().columnInt64(s, 4);
                  instead[{key, typed}] += n;
                  if (Sqlite().columnType(s, 0) == SQLITE_NULL) return;
                  dayMisses[{static_cast<std::int32_t>(Sqlite().columnInt64(s, 1)), key, typed}] += n;
              }) ||
        (leftOut.empty() && !Each(db, "SELECT count(DISTINCT lesson_id) FROM key_counts",
                                  [&](sqlite3_stmt* s) { keys.all.lessons = Sqlite().columnInt64(s, 0); })))
        return false;
    if (!leftOut.empty()) keys.all.lessons = static_cast<std::int64_t>(withKeys.size());
    for (unsigned key = 1; key < 256; ++key)
        if (expected[key] != 0 || missed[key] != 0)
            keys.all.keys.push_back({static_cast<char>(key), expected[key], missed[key]});
    for (const auto& [k, n] : instead)
        if (k.first != 0 && k.second != 0 && n != 0)
            keys.all.misses.push_back({static_cast<char>(k.first), static_cast<char>(k.second), n});
    for (const auto& [k, sums] : dayKeys)
        if (k.second != 0) keys.keys.push_back({k.first, static_cast<char>(k.second), sums.first, sums.second});
    for (const auto& [k, n] : dayMisses)
        if (std::get<1>(k) != 0 && std::get<2>(k) != 0)
            keys.misses.push_back({std::get<0>(k), static_cast<char>(std::get<1>(k)), static_cast<char>(std::get<2>(k)), n});
    for (const auto& [day, n] : dayLessons) keys.lessons.push_back({day, n});
    return ReadResultOrder(db, leftOut, head, summary->groups, &summary->results);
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
    if (!in.GetBool(&last)) return false;
    s.read = true;
    s.version = version;
    if (days) s.firstDay = first, s.lastDay = lastDay;
    if (last && !GetRow(in, &s.last.emplace())) return false;
    for (auto* list : {&head->hosts, &head->names}) {
        size_t n = 0;
        if (!in.GetCount(1, kMostStrings, &n)) return false;
        list->resize(n);
        for (std::string& t : *list) in.Get(&t);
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
    return in.Done() && s.lessons >= 0 && std::is_sorted(head->lessons.begin(), head->lessons.end());
}

std::string EncodeGroups(const SummaryGroups& groups) {
    Out o;
    o.Start();
    o.Put(static_cast<std::uint32_t>(groups.units.size()));
    for (const std::string& u : groups.units) o.Put(u);
    o.Put(static_cast<std::uint32_t>(groups.groups.size()));
    for (const SummaryGroup& g : groups.groups) {
        o.Put(g.day), o.Put(g.host), o.Put(g.name), o.Put(g.lesson), o.Put(g.unit);
        o.Put(g.lessons), o.Put(g.resultSum), o.Put(g.resultSquares), o.Put(g.resultMin), o.Put(g.resultMax);
        o.Put(g.firstEnded), o.Put(g.lastEnded);
    }
    return o.Take();
}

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
        if (!in.Ok() || g.host >= head.hosts.size() || g.name >= head.names.size() || g.unit >= groups->units.size() ||
            g.lessons <= 0)
            return false;
    }
    return in.Done();
}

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
    rest.from.reset(), rest.to.reset(), rest.host.reset(), rest.name.reset(), rest.lesson.reset();
    if (!(rest == LessonFilter{})) return choice;
    const SourceState& s = head.state;
    choice.kind = FileChoice::None;
    if (s.lessons == 0 || !s.firstDay || !s.lastDay) return choice;
    LessonFilter& within = choice.within;
    if (filter.host) {
        if (!Contains(head.hosts, *filter.host)) return choice;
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
    if (filter.from) {
        if (*s.lastDay < *filter.from) return choice;
        if (*s.firstDay < *filter.from) within.from = filter.from;
    }
    if (filter.to) {
        if (*s.firstDay > *filter.to) return choice;
        if (*s.lastDay > *filter.to) within.to = filter.to;
    }
    choice.kind = within == LessonFilter{} ? FileChoice::All : FileChoice::Some;
    return choice;
}

bool GroupChosen(const SummaryGroup& g, const SummaryHead& head, const LessonFilter& within) {
    return (!within.from || g.day >= *within.from) && (!within.to || g.day <= *within.to) &&
           (!within.host || head.hosts[g.host] == *within.host) && (!within.name || head.names[g.name] == *within.name) &&
           (!within.lesson || g.lesson == *within.lesson);
}

bool GroupsAnswer(unsigned by) { return (by & ~unsigned{kByDay | kByHost | kByName | kByLesson}) == 0; }

}  // namespace kotopen::query
