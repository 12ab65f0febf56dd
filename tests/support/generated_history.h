// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Made-up histories for tests, benchmarks and README's pictures, as a school makes them:
// classes of pupils come to the computer room in their periods on school days (see
// school_year.h), one pupil to a machine; each pupil types the lessons the choice dialogs
// offer, mostly the one the teacher set for the period, and gets better at a pace of
// their own. Practice 1 keeps the keys of the questions typed, with each pupil's own weak
// keys missed more often, and the key typed instead beside them on the keyboard. A
// result that enters a machine's best five gets its place and the pupil's name. Files
// are made by the program's own schema steps, then filled in one transaction each.

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/lesson_catalogue.h"
#include "history/history_schema.h"
#include "history/lesson_row.h"
#include "history/lesson_tally.h"
#include "history/sqlite_library.h"
#include "school/class_list.h"
#include "tests/support/school_year.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {

struct SchoolPlan {
    int files = 3;           // machines of the computer room, one history file each
    int lessons = 100'000;   // in all, over as many school years back as they need
    int pupils = 90;         // in classes of at most 30
    unsigned seed = 1;
    std::int64_t lastEnd = 1'797'000'000;  // no lesson ends later (2026/12/11)
    std::string hostStem = "pc-";          // machines "pc-01", "pc-02", ...
};

namespace generated {

// The lessons of the question bank that the choice dialogs offer.
inline std::vector<const Lesson*> OfferedLessons() {
    std::vector<const Lesson*> offered;
    for (const Lesson& l : Lessons())
        if (l.offered && l.source == LessonSource::Bank) offered.push_back(&l);
    return offered;
}

// The hint letters of each practice problem set's questions (difficulty x 3 + set): the
// ten kana rows of a timed set, the words of a drawn one.
constexpr std::string_view kHints[2][3] = {
    {"AIUEO KAKIKUKEKO SASISUSESO TATITUTETO NANINUNENO HAHIHUHEHO MAMIMUMEMO YAIYUIEYO RARIRURERO WAUIUUEWO",
     "GAGIGUGEGO ZAZIZUZEZO DADIDUDEDO BABIBUBEBO PAPIPUPEPO NN HUAHUIHUHUEHUO KYAKYIKYUKYEKYO SYASYISYUSYESYO "
     "TYATYITYUTYETYO",
     "NEKO INU SENPUUKI HITUZI SUIHANKI USAGI SENTAKUKI SIROKUMA RINGO MIKAN SUZUME KARASU HUKUROU TUKUE ITIGO "
     "TONBI HIKOUKI KESIGOMU HATO HAGETAKA ZITENSYA MAGURO ENPITU KATUO HAMATI SUIKA TAKO UNAGI NAMAZU IWASI "
     "HIMAWARI DENSYA ASAGAO SUISEN SAKURA TUTUZI KOSUMOSU YURI BARA OKASI"},
    {"NYANYINYUNYENYO HYAHYIHYUHYEHYO MYAMYIMYUMYEMYO RYARYIRYURYERYO GYAGYIGYUGYEGYO ZYAZYIZYUZYEZYO "
     "DYADYIDYUDYEDYO BYABYIBYUBYEBYO PYAPYIPYUPYEPYO THATHITHUTHETHO",
     "DHADHIDHUDHEDHO TUATUITUTUETUO HUYAHUIHUYUHUEHUYO VUAVUIVUVUEVUO GUATOXUDOXU XAXIXUXEXO XYAXIXYUXEXYO XTU "
     "12345 67890",
     "158EN 9GATU3KA NYANKO NYORONYORO SYAKKURI INUGAKYAN OMYA- HYOUTAN GYA- GYOTTOSURU TYOTTO KYUUKYUUSYA MYOUZI "
     "ZYUUZIKA ZYANKEN BYOUIN PYU- 500 KYUURYUU 12:30 SIKASI, OWARI. DHISUKO TOTTUXAN TORAHYOU THISSYU DENSIRENZI "
     "KYOUTO HUXYURURI- KAYOTYAN KEIKOUTOU BYOUIN KINGYO TYOUSEN RYUUGUUZYOU SYASIN TYANBARA ZYUMON TOUTYAN "
     "KARATETYOPPU"},
};

// Keys pupils often find hard, and the rows of a Japanese keyboard for the keys beside.
constexpr std::string_view kHardKeys = "YPZXBHRNVQ-";
constexpr std::string_view kKeyRows[] = {"1234567890-^\\", "QWERTYUIOP@[", "ASDFGHJKL;:]", "ZXCVBNM,./"};

// Given names: as a pupil types it into the ranking dialog, and as the class list writes it.
struct GivenName {
    const char* kana;
    const char* written;
};
constexpr GivenName kNames[] = {
    {"たろう", "太郎"}, {"はなこ", "花子"}, {"けんた", "健太"}, {"ゆい", "結衣"},     {"そうた", "颯太"},
    {"さくら", "さくら"}, {"ひろし", "博"}, {"あおい", "葵"},   {"はると", "陽翔"},   {"めい", "芽依"},
    {"ゆうと", "悠斗"}, {"りん", "凛"},     {"そら", "空"},     {"ひなた", "陽向"},   {"いつき", "樹"},
    {"みお", "澪"},     {"れん", "蓮"},     {"ゆな", "優奈"},   {"かいと", "海斗"},   {"こはる", "心春"},
    {"だいき", "大輝"}, {"まこと", "誠"},   {"しおり", "栞"},   {"たくみ", "匠"},     {"あかり", "朱里"},
    {"しょう", "翔"},   {"ななみ", "七海"}, {"りく", "陸"},     {"ちひろ", "千尋"},   {"こうき", "光輝"},
    {"ゆうき", "勇気"}, {"みさき", "美咲"}, {"あやか", "彩花"}, {"しゅん", "駿"},     {"ひまり", "陽葵"},
    {"えま", "恵麻"},   {"そうま", "蒼真"}, {"りお", "莉央"},   {"ゆずき", "柚希"},   {"かな", "花菜"},
    {"こうた", "康太"}, {"まい", "舞"},     {"たいが", "大河"}, {"ことね", "琴音"},   {"ゆうま", "優真"},
    {"みゆ", "美優"},   {"はやと", "隼人"}, {"あんな", "杏奈"}, {"けいた", "啓太"},   {"のぞみ", "希"},
};

// Family names, as the class list writes them and reads them.
struct Family {
    const char* written;
    const char* kana;
};
constexpr Family kFamilies[] = {
    {"佐藤", "さとう"},     {"鈴木", "すずき"},   {"高橋", "たかはし"}, {"田中", "たなか"},   {"伊藤", "いとう"},
    {"渡辺", "わたなべ"},   {"山本", "やまもと"}, {"中村", "なかむら"}, {"小林", "こばやし"}, {"加藤", "かとう"},
    {"吉田", "よしだ"},     {"山田", "やまだ"},   {"佐々木", "ささき"}, {"山口", "やまぐち"}, {"松本", "まつもと"},
    {"井上", "いのうえ"},   {"木村", "きむら"},   {"林", "はやし"},     {"斎藤", "さいとう"}, {"清水", "しみず"},
    {"山崎", "やまざき"},   {"森", "もり"},       {"池田", "いけだ"},   {"橋本", "はしもと"}, {"阿部", "あべ"},
    {"石川", "いしかわ"},   {"山下", "やました"}, {"中島", "なかじま"}, {"石井", "いしい"},   {"小川", "おがわ"},
    {"前田", "まえだ"},     {"岡田", "おかだ"},   {"長谷川", "はせがわ"}, {"藤田", "ふじた"}, {"後藤", "ごとう"},
    {"近藤", "こんどう"},   {"村上", "むらかみ"}, {"遠藤", "えんどう"}, {"青木", "あおき"},   {"坂本", "さかもと"},
};

// Where pupil `pupil` finds its name: given name kNames[i / 40] and family name
// kFamilies[i % 40], a different pair for each of the first 2,000 pupils, in no order that
// repeats from class to class.
inline int NameIndex(int pupil, unsigned seed) {
    static_assert(std::size(kNames) * std::size(kFamilies) == 2000);
    // A bijection of 0..2047 (odd multipliers and shifted exclusive ors), walked until it
    // lands below 2,000.
    auto permuted = [](std::uint32_t x) {
        x = (x * 0x2c5U + 0x3b1U) & 0x7ffU;
        x ^= x >> 5;
        x = (x * 0x4d7U) & 0x7ffU;
        x ^= x >> 6;
        return x;
    };
    std::uint32_t x = permuted((static_cast<std::uint32_t>(pupil) + seed * 7U) & 0x7ffU);
    while (x >= 2000) x = permuted(x);
    return static_cast<int>(x);
}

inline std::vector<std::string> Words(std::string_view hints) {
    std::vector<std::string> words;
    for (size_t at = 0; at < hints.size();) {
        const size_t end = std::min(hints.find(' ', at), hints.size());
        words.emplace_back(hints.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

inline char Beside(char key, std::mt19937& random) {
    for (size_t row = 0; row < std::size(kKeyRows); ++row) {
        const size_t at = kKeyRows[row].find(key);
        if (at == std::string_view::npos) continue;
        std::vector<char> near;
        if (at > 0) near.push_back(kKeyRows[row][at - 1]);
        if (at + 1 < kKeyRows[row].size()) near.push_back(kKeyRows[row][at + 1]);
        for (const size_t other : {row - 1, row + 1})
            if (other < std::size(kKeyRows) && at < kKeyRows[other].size()) near.push_back(kKeyRows[other][at]);
        return near[random() % near.size()];
    }
    return 'A';
}

struct Pupil {
    std::string name;   // the given name in kana, as typed into the ranking dialog
    int nameIndex = 0;  // NameIndex: the given and family names
    double start, best, pace;  // skill from `start` towards `best`, at `pace` per lesson
    std::string weakKeys;       // two keys missed far more often
    std::map<char, char> typedInstead;  // a weak key's usual wrong neighbour
    int lessonsTaken = 0;
    double Skill() const { return start + (best - start) * (1 - std::exp(-pace * lessonsTaken)); }
};

struct Generated {
    LessonRow row;
    LessonTally tally;
    int pupil = 0;  // who typed it: an index in Pupils()
};

class SchoolHistory {
public:
    SchoolHistory(const SchoolPlan& plan) : m_plan(plan), m_random(plan.seed) {
        const int pupils = std::max(1, plan.pupils);
        for (int i = 0; i < pupils; ++i) {
            Pupil p;
            p.nameIndex = NameIndex(i, plan.seed);
            p.name = kNames[p.nameIndex / std::size(kFamilies)].kana;
            p.start = Uniform(0.02, 0.3);
            p.best = Uniform(0.55, 1.0);
            p.pace = Uniform(0.004, 0.04);
            for (int k = 0; k < 2; ++k) {
                const char key = kHardKeys[m_random() % kHardKeys.size()];
                p.weakKeys += key;
                p.typedInstead[key] = Beside(key, m_random);
            }
            m_pupils.push_back(p);
        }
        m_classes = (pupils + 29) / 30;
        for (int d = 0; d < 2; ++d)
            for (int s = 0; s < 3; ++s) m_words[d][s] = Words(kHints[d][s]);
    }

    // The lessons of every machine, oldest first: one list per file.
    std::vector<std::vector<Generated>> Make() {
        const int files = std::max(1, m_plan.files);
        std::vector<std::vector<Generated>> out(static_cast<size_t>(files));
        const std::vector<Sitting> sittings = Sittings(files);
        // The lessons spread over the sittings, a few more or fewer in each.
        std::vector<int> counts(sittings.size(), 0);
        for (int i = 0; i < m_plan.lessons; ++i) counts[m_random() % counts.size()] += 1;
        std::map<std::pair<int, int>, std::vector<int>> bestFive;  // (machine, lesson) -> results
        for (size_t i = 0; i < sittings.size(); ++i) {
            const Sitting& s = sittings[i];
            std::int64_t at = s.startUtc + 4 * 60;  // the machines are started first
            const std::int64_t end = s.startUtc + (kPeriodMinutes - 2) * 60;
            const int n = counts[i];
            for (int k = 0; k < n; ++k) {
                Pupil& pupil = m_pupils[static_cast<size_t>(s.pupils[static_cast<size_t>(k) % s.pupils.size()])];
                const Lesson& lesson = Choose(pupil, s);
                Generated g = Play(pupil, lesson);
                // The dialogs and the praise between lessons; a full period is squeezed.
                const std::int64_t length = (g.row.unit == "秒" ? g.row.result : 60) + 15 + m_random() % 20;
                at = std::min(at + (n > 20 ? length / 4 : length), end + k);
                g.row.endedUtc = at;
                g.row.host = Host(s.machine);
                std::vector<int>& best = bestFive[{s.machine, g.row.lesson}];
                g.row.place = Place(best, g.row.result, g.row.unit == "秒");
                if (g.row.place > 0) g.row.name = pupil.name;
                ++pupil.lessonsTaken;
                g.pupil = s.pupils[static_cast<size_t>(k) % s.pupils.size()];
                out[static_cast<size_t>(s.machine)].push_back(std::move(g));
            }
        }
        return out;
    }

    const std::vector<Pupil>& Pupils() const { return m_pupils; }
    int Classes() const { return m_classes; }

    std::string Host(int machine) const {
        const std::string number = std::to_string(machine + 1);
        return m_plan.hostStem + (number.size() < 2 ? "0" : "") + number;
    }

private:
    // One period of one class in the computer room, on one machine.
    struct Sitting {
        std::int64_t startUtc;
        int machine;
        int term;
        int year;              // school years since the first
        std::vector<int> pupils;  // who sit at it in turn
    };

    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(m_random); }
    bool Chance(double p) { return std::bernoulli_distribution(std::clamp(p, 0.0, 1.0))(m_random); }
    int Binomial(int n, double p) {
        return n <= 0 ? 0 : std::binomial_distribution<int>(n, std::clamp(p, 0.0, 1.0))(m_random);
    }

    // Each class has the room once a week (more often when the lessons asked for need
    // it), in a period of its own; school years are taken back from the last one until
    // there are enough sittings for at most about eight lessons each.
    std::vector<Sitting> Sittings(int files) {
        const std::int64_t wanted = std::max<std::int64_t>(1, (m_plan.lessons + 7) / 8);
        const int roomPeriods = 5 * kPeriodsPerDay;
        const int lastYear = SchoolYearOf(m_plan.lastEnd);
        std::vector<std::vector<SchoolDay>> years;  // newest first
        const std::int64_t perWeek = std::int64_t{m_classes} * std::min(files, 30);  // sittings, once a week each
        int weekly = 1;
        for (;;) {
            years.push_back(SchoolDaysOf(lastYear - static_cast<int>(years.size())));
            std::int64_t days = 0;
            for (const auto& y : years)
                for (const SchoolDay& d : y) days += d.midnightUtc < m_plan.lastEnd ? 1 : 0;
            const std::int64_t weeks = std::max<std::int64_t>(1, days / 5);
            weekly = 1;
            while ((weekly + 1) * m_classes <= roomPeriods && weeks * perWeek * weekly < wanted) ++weekly;
            if (weeks * perWeek * weekly >= wanted || years.size() >= 40) break;
        }
        // The room's timetable: slot = (weekday - 1) x periods + period.
        std::map<int, int> classOfSlot;
        for (int c = 0; c < m_classes; ++c)
            for (int w = 0; w < weekly; ++w) {
                const int slot = ((c * weekly + w) * roomPeriods / std::max(1, m_classes * weekly) + w * 7) % roomPeriods;
                for (int free = slot;; free = (free + 1) % roomPeriods)
                    if (!classOfSlot.count(free)) {
                        classOfSlot[free] = c;
                        break;
                    }
                if (static_cast<int>(classOfSlot.size()) == roomPeriods) break;
            }
        std::vector<Sitting> sittings;
        for (size_t y = years.size(); y-- > 0;) {
            for (const SchoolDay& day : years[y]) {
                for (int period = 0; period < kPeriodsPerDay; ++period) {
                    const auto c = classOfSlot.find((day.weekday - 1) * kPeriodsPerDay + period);
                    if (c == classOfSlot.end()) continue;
                    const std::int64_t start = day.midnightUtc + kPeriodStart[period] * 60;
                    if (start + kPeriodMinutes * 60 > m_plan.lastEnd) continue;
                    const int first = c->second * 30;
                    const int size = std::min(30, static_cast<int>(m_pupils.size()) - first);
                    for (int machine = 0; machine < files; ++machine) {
                        Sitting s{start, machine, day.term, static_cast<int>(years.size() - 1 - y), {}};
                        // One pupil to a machine; a small room has pupils take turns.
                        for (int p = machine; p < size; p += files) s.pupils.push_back(first + p);
                        if (!s.pupils.empty()) sittings.push_back(std::move(s));
                    }
                }
            }
        }
        if (sittings.empty()) sittings.push_back({m_plan.lastEnd - 3600, 0, 1, 0, {0}});
        return sittings;
    }

    // Mostly the lesson the teacher set for the term (practice 1 first, then practice 2,
    // then the real test; the hard problems from the second year or for the able), else
    // one the pupil picks.
    const Lesson& Choose(const Pupil& pupil, const Sitting& s) {
        const double skill = pupil.Skill();
        const int difficulty = s.year > 0 || skill > 0.7 ? (Chance(0.6) ? 1 : 0) : 0;
        const int mode = s.term == 1 ? 1 : (s.term == 2 ? 2 : 0);
        int set = static_cast<int>(m_random() % 3);
        if (mode == 0) set = set == 1 ? 2 : (set == 2 ? 3 : 0);
        const Lesson* setByTeacher = FindLesson(difficulty, mode, set);
        if (setByTeacher != nullptr && setByTeacher->offered && Chance(0.7)) return *setByTeacher;
        return *m_offered[m_random() % m_offered.size()];
    }

    Generated Play(const Pupil& pupil, const Lesson& lesson) {
        const double skill = pupil.Skill();
        const double keysPerSecond = 0.4 + 3.4 * skill * Uniform(0.85, 1.15);
        const double slip = 0.22 * (1 - skill) + 0.015;  // a letter typed wrong
        Generated g;
        LessonRow& r = g.row;
        r.utcOffsetMinutes = kJapanOffsetMinutes;
        r.difficulty = lesson.difficulty;
        r.mode = lesson.mode;
        r.problemSet = lesson.problemSet;
        r.lesson = lesson.number;
        const bool timed = lesson.kind == LessonKind::Timed;
        r.unit = timed ? "秒" : "点";
        // The questions the pupil got through, as hint letters.
        std::vector<std::string> typed;
        if (timed) {
            typed = m_words[lesson.difficulty][lesson.problemSet];
        } else {
            // Real-test sets draw from the practice ones' questions: kana rows, words, and
            // (set 3) words converted to kanji and katakana, typed more slowly.
            const auto& words = m_words[lesson.difficulty][lesson.problemSet == 0 ? 0 : 2];
            const double convert = lesson.problemSet == 3 ? 1.6 : 1.0;
            for (double seconds = 0;;) {
                const std::string& w = words[m_random() % words.size()];
                seconds += w.size() * convert / keysPerSecond + 0.5 + Uniform(0.3, 1.5);
                if (seconds > 60) break;
                typed.push_back(w);
            }
        }
        double seconds = 0;
        int points = 0;
        int shown = 0;  // characters of the right answers as shown: about a kana for two letters
        for (const std::string& word : typed) {
            seconds += word.size() / keysPerSecond + 0.5 + Uniform(0.2, 1.0);
            // A question marked × (never in practice 1, whose keys are checked one by one).
            const bool wrong = lesson.mode != 1 && Chance(slip * 0.4 * std::sqrt(static_cast<double>(word.size())));
            if (wrong) g.tally.Refused();
            if (!wrong || timed) {
                g.tally.Right();
                const int perChar = lesson.problemSet == 3 ? (Chance(0.5) ? 4 : 2) : 1;
                points += perChar * static_cast<int>((word.size() + 1) / 2);
                shown += static_cast<int>((word.size() + 1) / 2);
            }
            if (wrong && timed) seconds += word.size() / keysPerSecond + 2;
            g.tally.NextQuestion();
            if (lesson.mode == 1) Keys(pupil, word, slip, g.tally);
        }
        r.result = timed ? std::max(8, static_cast<int>(std::lround(seconds))) : points;
        r.answered = g.tally.Answered();
        r.right = g.tally.RightCount();
        r.refused = g.tally.RefusedCount();
        r.rightChars = shown;
        return g;
    }

    // Practice 1's checks of each letter, with the refused keys typed instead.
    void Keys(const Pupil& pupil, const std::string& word, double slip, LessonTally& tally) {
        for (const char key : word) {
            const bool weak = pupil.weakKeys.find(key) != std::string::npos;
            for (int tries = 0; tries < 3 && Chance(weak ? slip * 4 + 0.05 : slip); ++tries) {
                const auto usual = pupil.typedInstead.find(key);
                const char instead = usual != pupil.typedInstead.end() && Chance(0.7) ? usual->second : Beside(key, m_random);
                tally.KeyChecked(static_cast<unsigned char>(key), static_cast<unsigned char>(instead), false);
            }
            tally.KeyChecked(static_cast<unsigned char>(key), static_cast<unsigned char>(key), true);
        }
    }

    // The place a result takes in a machine's best five of its lesson (fewer seconds or
    // more points are better), 0 for none.
    static int Place(std::vector<int>& best, int result, bool fewerIsBetter) {
        auto better = [&](int a, int b) { return fewerIsBetter ? a < b : a > b; };
        size_t at = 0;
        while (at < best.size() && !better(result, best[at])) ++at;
        if (at >= 5) return 0;
        best.insert(best.begin() + static_cast<std::ptrdiff_t>(at), result);
        if (best.size() > 5) best.pop_back();
        return static_cast<int>(at) + 1;
    }

    SchoolPlan m_plan;
    std::mt19937 m_random;
    std::vector<Pupil> m_pupils;
    int m_classes = 1;
    std::vector<std::string> m_words[2][3];
    std::vector<const Lesson*> m_offered = OfferedLessons();
};

// Writes the lessons into a new history file of the current schema.
inline bool WriteHistoryFile(const std::string& path, const std::vector<Generated>& lessons) {
    std::string why;
    if (SqliteLibrary::Open(&why) == nullptr) return false;
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (!MigrateSchema(db, &why)) {
        sqlite3_close(db);
        return false;
    }
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* lesson = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO lessons(ended_utc, utc_offset_min, host, difficulty, mode, problem_set, lesson,"
                       " result, unit, answered, right_count, refused, place, name, login, full_name, right_chars)"
                       " VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &lesson, nullptr);
    sqlite3_stmt* key = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO key_counts(lesson_id, key, expected, missed) VALUES(?,?,?,?)", -1, &key,
                       nullptr);
    sqlite3_stmt* miss = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO key_misses(lesson_id, key, typed, count) VALUES(?,?,?,?)", -1, &miss, nullptr);
    for (const Generated& g : lessons) {
        const LessonRow& r = g.row;
        sqlite3_bind_int64(lesson, 1, r.endedUtc);
        sqlite3_bind_int(lesson, 2, r.utcOffsetMinutes);
        sqlite3_bind_text(lesson, 3, r.host.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(lesson, 4, r.difficulty);
        sqlite3_bind_int(lesson, 5, r.mode);
        sqlite3_bind_int(lesson, 6, r.problemSet);
        sqlite3_bind_int(lesson, 7, r.lesson);
        sqlite3_bind_int(lesson, 8, r.result);
        sqlite3_bind_text(lesson, 9, r.unit.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(lesson, 10, r.answered);
        sqlite3_bind_int(lesson, 11, r.right);
        sqlite3_bind_int(lesson, 12, r.refused);
        if (r.place > 0) sqlite3_bind_int(lesson, 13, r.place); else sqlite3_bind_null(lesson, 13);
        if (!r.name.empty()) sqlite3_bind_text(lesson, 14, r.name.c_str(), -1, SQLITE_TRANSIENT);
        else sqlite3_bind_null(lesson, 14);
        sqlite3_bind_text(lesson, 15, r.login.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(lesson, 16, r.fullName.c_str(), -1, SQLITE_TRANSIENT);
        if (r.rightChars >= 0) sqlite3_bind_int(lesson, 17, r.rightChars); else sqlite3_bind_null(lesson, 17);
        sqlite3_step(lesson);
        sqlite3_reset(lesson);
        const std::int64_t id = sqlite3_last_insert_rowid(db);
        for (const auto& [k, count] : g.tally.Keys()) {
            const char keyText[2] = {k, 0};
            sqlite3_bind_int64(key, 1, id);
            sqlite3_bind_text(key, 2, keyText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(key, 3, count.expected);
            sqlite3_bind_int(key, 4, count.missed);
            sqlite3_step(key);
            sqlite3_reset(key);
        }
        for (const auto& [keys, count] : g.tally.Misses()) {
            const char keyText[2] = {keys.first, 0}, typedText[2] = {keys.second, 0};
            sqlite3_bind_int64(miss, 1, id);
            sqlite3_bind_text(miss, 2, keyText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_text(miss, 3, typedText, 1, SQLITE_TRANSIENT);
            sqlite3_bind_int(miss, 4, count);
            sqlite3_step(miss);
            sqlite3_reset(miss);
        }
    }
    sqlite3_finalize(lesson);
    sqlite3_finalize(key);
    sqlite3_finalize(miss);
    const bool ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

}  // namespace generated

// The history files of a computer room, "<folder>/pc-01.sqlite3" and on, one a machine.
inline bool GenerateSchoolHistory(const std::string& folder, const SchoolPlan& plan) {
    generated::SchoolHistory school(plan);
    const auto files = school.Make();
    bool ok = true;
    for (size_t f = 0; f < files.size(); ++f)
        ok = generated::WriteHistoryFile(folder + "/" + school.Host(static_cast<int>(f)) + ".sqlite3", files[f]) && ok;
    return ok;
}

// The school folder of a school: its history/ with one file per pupil and machine
// ("<folder>/history/s00001@pc-01.sqlite3"; the pupils' logins are s00001 and on), and the
// class list of every school year its lessons cover, roster-<年度>.csv. The classes are
// spread over the six grades; each April every pupil moves up a grade and the classes of a
// grade are reshuffled, each class numbered in the order of its pupils' readings. One pupil
// in fifty is in no list (a pupil who came mid-year), with an account's full name instead.
inline bool GenerateSchoolFolder(const std::string& folder, const SchoolPlan& plan) {
    generated::SchoolHistory school(plan);
    auto machines = school.Make();
    const std::string history = folder + "/history";
    mkdir(folder.c_str(), 0755);
    mkdir(history.c_str(), 0755);
    auto login = [](int pupil) {
        char text[16];
        std::snprintf(text, sizeof text, "s%05d", pupil + 1);
        return std::string(text);
    };
    auto listed = [](int pupil) { return pupil % 50 != 49; };
    auto family = [&](int pupil) -> const generated::Family& {
        const int at = school.Pupils()[static_cast<size_t>(pupil)].nameIndex;
        return generated::kFamilies[static_cast<size_t>(at) % std::size(generated::kFamilies)];
    };
    auto given = [&](int pupil) -> const generated::GivenName& {
        const int at = school.Pupils()[static_cast<size_t>(pupil)].nameIndex;
        return generated::kNames[static_cast<size_t>(at) / std::size(generated::kFamilies)];
    };
    auto written = [&](int pupil) { return std::string(family(pupil).written) + " " + given(pupil).written; };
    std::map<std::pair<int, int>, std::vector<generated::Generated>> files;  // (pupil, machine)
    std::set<int> years;
    for (size_t m = 0; m < machines.size(); ++m) {
        for (generated::Generated& g : machines[m]) {
            g.row.login = login(g.pupil);
            if (!listed(g.pupil)) g.row.fullName = written(g.pupil);
            years.insert(SchoolYearOf(g.row.endedUtc));
            files[{g.pupil, static_cast<int>(m)}].push_back(std::move(g));
        }
    }
    bool ok = true;
    for (const auto& [who, lessons] : files)
        ok = generated::WriteHistoryFile(history + "/" + login(who.first) + "@" + school.Host(who.second) + ".sqlite3",
                                         lessons) && ok;
    const int classes = school.Classes();
    const int perGrade = std::max(1, (classes + 5) / 6);
    const int lastYear = years.empty() ? SchoolYearOf(plan.lastEnd) : *years.rbegin();
    for (const int year : years) {
        std::vector<school::Pupil> list;
        for (int i = 0; i < static_cast<int>(school.Pupils().size()); ++i) {
            if (!listed(i)) continue;
            const int group = i / 30;
            const int grade = ((group / perGrade - (lastYear - year)) % 6 + 6) % 6 + 1;
            const int classNumber = (group % perGrade + year) % perGrade + 1;
            list.push_back({grade, std::to_string(classNumber), 0, written(i),
                            std::string(family(i).kana) + " " + given(i).kana, login(i)});
        }
        // Numbered in each class in the order of the names' readings, as schools number them.
        std::stable_sort(list.begin(), list.end(), [](const school::Pupil& a, const school::Pupil& b) {
            return std::tie(a.grade, a.classText, a.reading) < std::tie(b.grade, b.classText, b.reading);
        });
        std::map<std::pair<int, std::string>, int> numbers;
        for (school::Pupil& p : list) p.number = ++numbers[{p.grade, p.classText}];
        std::FILE* out = std::fopen((folder + "/" + school::RosterFileName(year)).c_str(), "wb");
        const std::string text = school::ClassListText(list);
        ok = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
        if (out != nullptr) std::fclose(out);
    }
    return ok;
}

// One machine's history: `lessons` lessons of a class of 30 at the machine `host`.
inline bool GenerateHistory(const std::string& path, int lessons, const std::string& host, unsigned seed = 1,
                            std::int64_t lastEnd = 1'797'000'000) {
    SchoolPlan plan;
    plan.files = 1;
    plan.lessons = lessons;
    plan.pupils = 30;
    plan.seed = seed;
    plan.lastEnd = lastEnd;
    generated::SchoolHistory school(plan);
    auto files = school.Make();
    for (generated::Generated& g : files[0]) g.row.host = host;
    return generated::WriteHistoryFile(path, files[0]);
}

}  // namespace kotopen::test
