// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/goal_data.h"

#include <algorithm>
#include <map>
#include <set>

#include "catalogue/lesson_catalogue.h"
#include "goals/calendar.h"
#include "goals/grade_goal.h"
#include "goals/speed.h"
#include "school/file_io.h"
#include "school/school_location.h"
#include "school/text_values.h"

namespace kotopen::kiroku {
namespace {

// The school year (年度, from April) of a local date.
int SchoolYearOfDay(std::int64_t day) {
    // January to March belong to the year before: 2026-03-31 gives 2025 and 2026-04-01 gives 2026.
    const goals::Date d = goals::DateOfDay(day);
    return d.year - (d.month < 4 ? 1 : 0);
}

// Whose lesson it is among this year's pupils, and whether the class list of the
// lesson's own school year places it in the class that pupil is in now.
struct Placed {
    size_t pupil = 0;  // in this year's list
    // AskGoals puts a test on the class board only when this is true; the pupil's own list of
    // tests takes it either way.
    bool inTheirClass = false;
};

class Attribution {
public:
    // Indexes this year's list by seat (grade, class, number) and by login. It keeps a pointer to
    // school.pupils, so the SchoolContext must outlive it.
    explicit Attribution(const SchoolContext& school) : m_byYear(school.rosters), m_year(school.year) {
        std::map<std::string, int> logins;
        for (size_t i = 0; i < school.pupils.size(); ++i) {
            const school::Pupil& p = school.pupils[i];
            // The class goes in as its ClassKey, and lookups must do the same. Where two pupils
            // have one seat, the later in the list is kept.
            m_bySeat[{p.grade, school::ClassKey(p.classText), p.number}] = i;
            if (!p.login.empty()) ++logins[p.login], m_byLogin[p.login] = i;
        }
        // A login several pupils share (a class's) names none of them by itself.
        for (const auto& [login, count] : logins)
            if (count > 1) m_byLogin.erase(login);
        m_pupils = &school.pupils;
        for (const auto& [year, pupils] : school.rosters.byYear) {
            // Counted afresh for each year, since a login may be shared in one year and a single
            // pupil's in another. Comparing with 2 records it once, at the second pupil.
            std::map<std::string, int> count;
            for (const school::Pupil& p : pupils)
                if (!p.login.empty() && ++count[p.login] == 2) m_sharedThen.insert({year, p.login});
        }
    }

    // Works in two steps: the list of the lesson's own school year says how the pupil is known,
    // then the seat or the login leads to a place in this year's list. Returns nothing wherever
    // that would be a guess.
    std::optional<Placed> Of(const query::LessonPupil& who, std::int64_t day) const {
        using From = query::AttributedPupil::From;
        query::PupilKey key;
        // The year comes from the lesson's day and not from today, so a lesson in March is judged
        // by the list in force that March.
        key.year = SchoolYearOfDay(day);
        key.login = who.login;
        key.grade = who.grade;
        key.classText = who.classText;
        key.number = who.number;
        if (key.login.empty() && key.grade == 0) return std::nullopt;  // a machine's lessons: nobody's
        const query::AttributedPupil a = m_byYear.Of(key, {}, {});
        // A login pupils shared that year (across classes too) was nobody's own.
        if (a.from != From::Chosen && m_sharedThen.count({key.year, key.login}) != 0) return std::nullopt;
        switch (a.from) {
            case From::Chosen: {
                // A seat of another year is another child's seat now.
                if (key.year != m_year) return std::nullopt;
                // This year's seat is enough by itself, so the login is not asked here.
                const auto found = m_bySeat.find({a.grade, school::ClassKey(a.classText), a.number});
                if (found == m_bySeat.end()) return std::nullopt;
                // The seat was found by grade and class, so the lesson is in the pupil's present
                // class by the way it was matched.
                return Placed{found->second, true};
            }
            case From::ClassList:
            case From::FullName:
            case From::Login: {
                // These three know the pupil by login, which is looked up in this year's list. A
                // pupil who has left, or whose login is shared now, is not found.
                const auto found = m_byLogin.find(key.login);
                if (found == m_byLogin.end()) return std::nullopt;
                const school::Pupil& now = (*m_pupils)[found->second];
                // Only the class list can vouch for the class. A pupil listed in 4年1組 last year
                // and in 5年1組 now gives false for last year's lessons, as the grades differ.
                const bool inClass = a.from == From::ClassList && a.grade == now.grade &&
                                     school::ClassKey(a.classText) == school::ClassKey(now.classText);
                return Placed{found->second, inClass};
            }
            // Neither of these points to one child, so the lesson goes to nobody.
            case From::SharedLogin:
            case From::Machine: break;
        }
        return std::nullopt;
    }

private:
    query::PupilAttribution m_byYear;
    int m_year = 0;
    const std::vector<school::Pupil>* m_pupils = nullptr;
    std::map<std::tuple<int, std::string, int>, size_t> m_bySeat;
    std::map<std::string, size_t> m_byLogin;
    std::set<std::pair<int, std::string>> m_sharedThen;  // (年度, login)
};

}  // namespace

school::Settings SchoolContext::SettingsFor(const school::PupilClass& pupil) const {
    // A null pointer stands for settings that are absent or could not be parsed.
    return school::Settings(nullptr, settings ? &*settings : nullptr, pupil);
}

// Does not fail: what cannot be read becomes a note and the rest is filled in. Callers must look
// at `pupils` themselves to learn whether there is a list to work with.
SchoolContext ReadSchoolContext(const std::string& schoolFolder, std::int64_t nowUtc) {
    SchoolContext c;
    c.folder = schoolFolder;
    // Without this, the names below would be looked for in the root folder.
    if (schoolFolder.empty()) return c;
    const school::FileRead conf = school::ReadSmallFile(schoolFolder + "/" + school::kSettingsFileName);
    // A missing settings file is normal and leaves no note; one that is there but cannot be read
    // or parsed does.
    if (conf.status == school::FileRead::Status::Read) {
        std::string why;
        c.settings = school::SettingsFile::Parse(conf.bytes, &why);
        if (!c.settings) c.notes.push_back(std::string(school::kSettingsFileName) + ": " + why);
    } else if (conf.status != school::FileRead::Status::Missing) {
        c.notes.push_back(std::string(school::kSettingsFileName) + ": " + conf.why);
    }
    const int year = school::SchoolYearOf(static_cast<std::time_t>(nowUtc));
    c.year = year;
    // This year's list is tried first and names.csv after it. The first that parses ends the loop;
    // a broken one is noted and the next is tried.
    for (const std::string& name : {school::RosterFileName(year), std::string(school::kNamesFileName)}) {
        const school::FileRead list = school::ReadSmallFile(schoolFolder + "/" + name, 16 << 20);
        if (list.status == school::FileRead::Status::Missing) continue;
        if (list.status != school::FileRead::Status::Read) {
            c.notes.push_back(name + ": " + list.why);
            continue;
        }
        std::string why;
        const std::optional<school::ClassList> read = school::ReadClassListFile(list.bytes, &why);
        if (!read) {
            c.notes.push_back(name + ": " + why);
            continue;
        }
        c.pupils = read->pupils;
        // Set only after a successful read, so an empty listName below means that no list was
        // read, while a list without pupils still counts as found.
        c.listName = name;
        break;
    }
    if (c.listName.empty()) c.notes.push_back("名簿 (" + school::RosterFileName(year) + " か names.csv) がありません");
    // The lists of the other years place the lessons of those years; this year's is the
    // one read above, names.csv too.
    c.rosters = query::ReadRosters(schoolFolder);
    const std::string thisYearsFile = school::RosterFileName(year);
    // This year's file was dealt with in the loop above, so a problem starting with its name is
    // dropped here and not told twice.
    std::erase_if(c.rosters.problems,
                  [&](const std::string& why) { return why.compare(0, thisYearsFile.size(), thisYearsFile) == 0; });
    for (const std::string& why : c.rosters.problems) c.notes.push_back(why);
    // Erased first, so that when no list could be read above, the year has no entry rather than
    // one that disagrees with `pupils`.
    c.rosters.byYear.erase(year);
    if (!c.listName.empty()) c.rosters.byYear[year] = c.pupils;
    return c;
}

std::string ClassLabel(const ClassChoice& c) {
    const std::string text = c.classText.empty() ? c.classKey : c.classText;
    // A class key made of digits gets 組 added unless the text already ends in it: "2" and "2組"
    // both give "5年2組", while "A" gives "5年A".
    const bool number = !c.classKey.empty() && c.classKey.find_first_not_of("0123456789") == std::string::npos;
    // 組 takes three bytes in UTF-8, hence the 3.
    const bool hasKumi = text.size() >= 3 && text.compare(text.size() - 3, 3, "組") == 0;
    return std::to_string(c.grade) + "年" + text + (number && !hasKumi ? "組" : "");
}

std::vector<ClassChoice> ClassesOf(const std::vector<school::Pupil>& pupils) {
    std::vector<ClassChoice> out;
    for (const school::Pupil& p : pupils) {
        const ClassChoice c{p.grade, school::ClassKey(p.classText), p.classText};
        // The first pupil of a class decides how its name is written.
        if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    }
    std::sort(out.begin(), out.end(), [](const ClassChoice& a, const ClassChoice& b) {
        // Classes by number where they are numbers: 2組 before 10組.
        const auto key = [](const ClassChoice& c) {
            // At most five digits, so stoi cannot overflow and the number stays below 1000000.
            // Classes that are not numbers therefore sort after the numbered ones of their grade.
            const bool digits = !c.classKey.empty() && c.classKey.size() < 6 &&
                                c.classKey.find_first_not_of("0123456789") == std::string::npos;
            // The key itself comes last, to give a fixed order to classes with equal numbers and
            // to those that are not numbers.
            return std::tuple{c.grade, digits ? std::stoi(c.classKey) : 1000000, c.classKey};
        };
        return key(a) < key(b);
    });
    return out;
}

std::optional<ClassChoice> ParseClassChoice(const std::string& text) {
    // "5 2", "5年2組", "５年２組": the grade, then the class.
    std::string t = school::NarrowAscii(school::Trim(text));
    const std::string_view year = "年";
    // Turns "5年2組" into "5 2組", so one split at a space serves both ways of writing.
    if (const size_t nen = t.find(year); nen != std::string::npos) t = t.substr(0, nen) + " " + t.substr(nen + year.size());
    const size_t space = t.find(' ');
    // Without a separator, as in "52", the grade cannot be told from the class.
    if (space == std::string::npos) return std::nullopt;
    const int grade = school::GradeNumber(t.substr(0, space));
    const std::string classText = school::Trim(t.substr(space + 1));
    const std::string key = school::ClassKey(classText);
    if (grade <= 0 || key.empty()) return std::nullopt;
    return ClassChoice{grade, key, classText};
}

// Japan is nine hours ahead of UTC all year, so its day begins at 15:00 UTC: 54,000 seconds after
// the epoch is already day 1.
std::int64_t JapanDayOf(std::int64_t utc) { return (utc + 9 * 3600) / 86'400; }

// Goes in three passes: the classes with their pupils and level tests, then each pupil's last
// lesson, then the boards. The later passes find a pupil through placeOf, so the first must have
// settled the order of classes and pupils.
GoalAnswer AskGoals(query::LessonStore& store, const SchoolContext& school, const GoalQuestion& question,
                    const query::Cancel& cancel, const std::optional<ClassChoice>& only) {
    GoalAnswer answer;
    std::string why;
    const school::Settings schoolWide = school.SettingsFor();
    // A complaint in `why` becomes a note, and the terms returned are used all the same.
    const goals::Terms terms = goals::TermsOf(schoolWide, &why);
    if (!why.empty()) answer.notes.push_back(why);
    const goals::DaySpan thisTerm = terms.SpanOf(question.today);
    const goals::DaySpan lastTerm = terms.SpanBefore(question.today);
    // Both ends count: 14 days up to day 100 are days 87 to 100. At least one day is kept, so the
    // span is not empty for zero or a negative number.
    const goals::DaySpan idle{question.today - std::max(1, question.idleDays) + 1, question.today};

    // Each class's settings: its level test may be a lesson of its own.
    std::vector<ClassChoice> classes = ClassesOf(school.pupils);
    if (only) {
        std::erase_if(classes, [&](const ClassChoice& c) { return !(c == *only); });
        // No classes in the answer is how ReadFor learns that the class is not in the list.
        if (classes.empty()) return answer;
    }
    const Attribution attribution(school);
    // Kept by lesson name, so classes with the same level test share one reading of the store.
    std::map<std::string, std::vector<query::PupilLesson>> testsByLesson;
    std::set<std::string> badNames;
    // Where each pupil of the list is: their class and place in it.
    std::map<size_t, std::pair<size_t, size_t>> placeOf;
    for (const ClassChoice& c : classes) {
        ClassGoals g;
        g.klass = c;
        const school::Settings settings = school.SettingsFor({c.grade, c.classKey});
        // `why` is reused for each class; without clearing it, one class's complaint would be laid
        // on the next.
        why.clear();
        g.ladder = goals::LadderOf(settings, &why);
        // Classes often share settings, so the same complaint is noted once.
        if (!why.empty() && std::find(answer.notes.begin(), answer.notes.end(), why) == answer.notes.end())
            answer.notes.push_back(why);
        g.levelTest = settings.Text("level-test");
        g.thisTerm = thisTerm;
        g.lastTerm = lastTerm;
        g.idleSpan = idle;
        const Lesson* test = LessonNamed(g.levelTest);
        // The insert succeeds only the first time a name is met, which gives one note however many
        // classes use it.
        if (test == nullptr && badNames.insert(g.levelTest).second)
            answer.notes.push_back("level-test = " + g.levelTest + ": そういう名前のレッスンはありません");
        if (test != nullptr && !testsByLesson.count(g.levelTest)) {
            query::LessonFilter f;
            f.lesson = test->number;
            testsByLesson[g.levelTest] = store.PupilLessons(f, cancel);
        }
        std::vector<size_t> members;
        for (size_t i = 0; i < school.pupils.size(); ++i) {
            const school::Pupil& p = school.pupils[i];
            if (p.grade == c.grade && school::ClassKey(p.classText) == c.classKey) members.push_back(i);
        }
        // Sorted by number, with equal numbers left in the list's order. From here on a pupil is
        // known by their place in this order.
        std::stable_sort(members.begin(), members.end(),
                         [&](size_t a, size_t b) { return school.pupils[a].number < school.pupils[b].number; });
        for (size_t j = 0; j < members.size(); ++j) {
            // classes.size() is the index this class will get, because it is added only after this
            // loop.
            placeOf[members[j]] = {answer.classes.size(), j};
            g.pupils.push_back(school.pupils[members[j]]);
        }
        answer.classes.push_back(std::move(g));
    }
    // A cancelled answer holds the classes and their pupils, but no tests and no boards.
    if (cancel) return answer;

    query::LessonFilter recent;
    recent.from = idle.first;
    recent.to = idle.last;  // a lesson dated after today (a machine's clock ahead) is not the last
    const std::vector<query::PupilActivity> activity = store.Activity(recent, cancel);
    // Runs parallel to the classes and their pupils. A slot left empty means no lesson was found
    // within the idle span.
    std::vector<std::vector<std::optional<std::int64_t>>> lastLesson(answer.classes.size());
    for (size_t k = 0; k < answer.classes.size(); ++k) lastLesson[k].resize(answer.classes[k].pupils.size());
    for (const query::PupilActivity& a : activity) {
        // Whether a pupil has practised is theirs, whichever class they typed in.
        const std::optional<Placed> i = attribution.Of(a.who, a.lastDay);
        if (!i) continue;
        const auto place = placeOf.find(i->pupil);
        // With `only` set, pupils of other classes are still recognised but have no place here.
        if (place == placeOf.end()) continue;
        auto& last = lastLesson[place->second.first][place->second.second];
        // One pupil may turn up under several entries, for example with another class typed in, so
        // the latest day is kept.
        last = std::max(last.value_or(a.lastDay), a.lastDay);
    }
    for (size_t k = 0; k < answer.classes.size(); ++k) {
        ClassGoals& g = answer.classes[k];
        const Lesson* test = LessonNamed(g.levelTest);
        std::vector<goals::PupilTest> inThisClass;
        if (test != nullptr) {
            // Goes through the tests of the whole school for this lesson and keeps those of pupils
            // now in class k.
            for (const query::PupilLesson& l : testsByLesson[g.levelTest]) {
                const std::optional<Placed> i = attribution.Of(l.who, l.day);
                if (!i) continue;
                const auto place = placeOf.find(i->pupil);
                if (place == placeOf.end() || place->second.first != k) continue;
                const std::optional<int> tenths = goals::SpeedTenths(test->kind, l.result, l.rightChars);
                // A result that gives no speed cannot be placed on a chart or a board.
                if (!tenths) continue;
                // The pupil is stored as a place in this class's g.pupils, the index that
                // DrawPupilChart compares with.
                g.tests.push_back({place->second.second, l.day, l.endedUtc, *tenths});
                // A pupil who came from another class keeps the earlier tests in g.tests, for
                // their own chart and certificates, while this class's board leaves them out.
                if (i->inTheirClass) inThisClass.push_back(g.tests.back());
            }
        }
        const school::Settings settings = school.SettingsFor({g.klass.grade, g.klass.classKey});
        goals::BoardInputs in;
        in.pupils = g.pupils;
        in.tests = std::move(inThisClass);
        // In the same order as in.pupils, since both follow the places given out in the first
        // pass.
        in.lastLesson = lastLesson[k];
        in.goal = goals::GoalFor(settings, g.klass.grade);
        in.below = goals::BelowOf(settings);
        in.thisTerm = g.thisTerm;
        in.lastTerm = g.lastTerm;
        in.idleSpan = g.idleSpan;
        // The board gets inThisClass and not g.tests, so a pupil's chart may show a better speed
        // than their row on the board.
        g.board = goals::MakeClassBoard(in);
    }
    return answer;
}

}  // namespace kotopen::kiroku
