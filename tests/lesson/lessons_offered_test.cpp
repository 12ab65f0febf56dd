// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lesson/lessons_offered.h"

namespace kotopen {
namespace {

// The lessons offered as their names, in number order.
std::vector<std::string> Names(const LessonsOffered& offered) {
    std::vector<std::string> names;
    // Walks the catalogue and not the setting, so the names come out in the same order however the
    // setting lists them, and a lesson named twice there appears once.
    for (const Lesson& l : Lessons())
        if (offered.Offers(l.difficulty, l.mode, l.problemSet)) names.emplace_back(l.name);
    return names;
}

TEST(LessonsOffered, NarrowsTheCatalogueToTheNamesListed) {
    struct Case {
        const char* what;
        std::vector<std::string> setting;
        std::vector<std::string> offered;  // empty: as the catalogue offers
        std::vector<std::string> unknown;
    } cases[] = {
        {"no setting: the catalogue's own", {}, {}, {}},
        {"names", {"easy-real-kanji", "hard-practice2-nya"}, {"easy-real-kanji", "hard-practice2-nya"}, {}},
        {"a beginning with *", {"easy-practice1-*"},
         {"easy-practice1-aiueo", "easy-practice1-gagigu", "easy-practice1-hiragana"}, {}},
        {"a lesson no dialog offers stays hidden", {"easy-real-gagigu", "easy-real-aiueo"}, {"easy-real-aiueo"},
         {"easy-real-gagigu"}},
        {"unknown names are reported", {"easy-real-aiueo", "kanji"}, {"easy-real-aiueo"}, {"kanji"}},
        {"nothing known: everything, never nothing", {"kanji", "*-typo"}, {}, {"kanji", "*-typo"}},
    };
    // What an offer without a setting gives. The cases with an empty offered list are compared
    // with it, so they do not mean that nothing is offered.
    const std::vector<std::string> all = Names(LessonsOffered());
    for (const Case& c : cases) {
        std::vector<std::string> unknown;
        const LessonsOffered offered(c.setting, &unknown);
        EXPECT_EQ(Names(offered), c.offered.empty() ? all : c.offered) << c.what;
        // Unknown entries come back in the order of the setting, as "kanji" before "*-typo". A
        // lesson that no dialog offers, such as easy-real-gagigu, counts as unknown too.
        EXPECT_EQ(unknown, c.unknown) << c.what;
    }
}

TEST(LessonsOffered, AChoiceIsOfferedWhenALessonUnderItIs) {
    std::vector<std::string> unknown;
    // With this one lesson left, hard and practice 2 are the only choices with anything under
    // them, so easy and the other two hard modes must go.
    const LessonsOffered offered({"hard-practice2-dya"}, &unknown);
    EXPECT_FALSE(offered.OffersDifficulty(kEasy));
    EXPECT_TRUE(offered.OffersDifficulty(kHard));
    EXPECT_FALSE(offered.OffersMode(kHard, kRealTest));
    EXPECT_FALSE(offered.OffersMode(kHard, kPractice1));
    EXPECT_TRUE(offered.OffersMode(kHard, kPractice2));
}

}  // namespace
}  // namespace kotopen
