#include "records/profile_sections.h"

#include <string_view>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

constexpr int kNoSeconds = 999;  // an empty place of a timed lesson: beaten by any run
constexpr int kNoPoints = 0;     // an empty place of a points lesson: beaten by any point

struct SectionRow {
    std::string_view name;  // UTF-8
    int difficulty;
    int mode;
    int problemSet;
    int emptyValue;
};

// The section name is difficulty ("や," "む,"), mode ("テ," "れ1," "れ2,") and problem
// set ("あい" "がぎ" "ひら" "漢字") joined; the empty value follows the lesson kind:
// seconds for practice 1 and 2 with the kana-row sets 0 and 1, points for the rest.
constexpr SectionRow kSectionRows[] = {
    // section       difficulty  mode         set  empty place
    {"や,テ,あい",   kEasy,      kRealTest,   0,   kNoPoints},
    {"や,テ,ひら",   kEasy,      kRealTest,   2,   kNoPoints},
    {"や,テ,漢字",   kEasy,      kRealTest,   3,   kNoPoints},
    {"や,れ1,あい",  kEasy,      kPractice1,  0,   kNoSeconds},
    {"や,れ1,がぎ",  kEasy,      kPractice1,  1,   kNoSeconds},
    {"や,れ1,ひら",  kEasy,      kPractice1,  2,   kNoPoints},
    {"や,れ1,漢字",  kEasy,      kPractice1,  3,   kNoPoints},
    {"や,れ2,あい",  kEasy,      kPractice2,  0,   kNoSeconds},
    {"や,れ2,がぎ",  kEasy,      kPractice2,  1,   kNoSeconds},
    {"や,れ2,ひら",  kEasy,      kPractice2,  2,   kNoPoints},
    {"や,れ2,漢字",  kEasy,      kPractice2,  3,   kNoPoints},
    {"む,テ,あい",   kHard,      kRealTest,   0,   kNoPoints},
    {"む,テ,ひら",   kHard,      kRealTest,   2,   kNoPoints},
    {"む,テ,漢字",   kHard,      kRealTest,   3,   kNoPoints},
    {"む,れ1,あい",  kHard,      kPractice1,  0,   kNoSeconds},
    {"む,れ1,がぎ",  kHard,      kPractice1,  1,   kNoSeconds},
    {"む,れ1,ひら",  kHard,      kPractice1,  2,   kNoPoints},
    {"む,れ1,漢字",  kHard,      kPractice1,  3,   kNoPoints},
    {"む,れ2,あい",  kHard,      kPractice2,  0,   kNoSeconds},
    {"む,れ2,がぎ",  kHard,      kPractice2,  1,   kNoSeconds},
    {"む,れ2,ひら",  kHard,      kPractice2,  2,   kNoPoints},
    {"む,れ2,漢字",  kHard,      kPractice2,  3,   kNoPoints},
};

constexpr std::string_view kPlaceKeyRows[5][2] = {
    // name     value
    {"name1",   "1番"},
    {"name2",   "2番"},
    {"name3",   "3番"},
    {"name4",   "4番"},
    {"name5",   "5番"},
};

}  // namespace

const std::vector<RecordSection>& RecordSections() {
    static const std::vector<RecordSection> sections = [] {
        std::vector<RecordSection> out;
        for (const SectionRow& row : kSectionRows)
            out.push_back({Sjis(row.name), (row.difficulty * 3 + row.mode) * 4 + row.problemSet, row.emptyValue,
                           row.emptyValue == kNoSeconds ? LessonKind::Timed : LessonKind::Points});
        return out;
    }();
    return sections;
}

const std::array<PlaceKeys, 5>& RecordKeys() {
    static const std::array<PlaceKeys, 5> keys = [] {
        std::array<PlaceKeys, 5> out;
        for (size_t k = 0; k < out.size(); ++k) out[k] = {Sjis(kPlaceKeyRows[k][0]), Sjis(kPlaceKeyRows[k][1])};
        return out;
    }();
    return keys;
}

}  // namespace kotopen
