// SPDX-License-Identifier: GPL-3.0-or-later
// A name typed in Japanese through the input method that the end of a lesson opens:
// it is stored as shown, in the file in code page 932, and read back at the next start.

#include "res/resource_ids.h"
#include "tests/records/records_driving.h"

namespace kotopen::test {
namespace {

using JapaneseName = RecordsTest;

TEST_F(JapaneseName, KanaOrConversionTypedForTheNameIsSavedAndReadBack) {
    struct Case {
        const char* keys;         // after "type tarou"
        bool converted;
    };
    const Case cases[] = {
        {"key Enter", false},             // Enter keeps the kana
        {"key Space", true},              // Space converts; Enter then commits the conversion
    };
    for (const Case& c : cases) {
        SetUp();
        std::string shown;
        {
            HeadlessProgram p;
            std::vector<Step> steps = ChooseLesson("YHA");
            steps.push_back(FinishWith(p, 20));
            Append(steps, CloseScore());
            Append(steps, {"type tarou", c.keys});
            if (c.converted) steps.push_back("key Enter");
            steps.push_back([&] { shown = TextOf(p.Active(), IDC_NAME1); });
            Append(steps, {"key Enter", "key Esc"});
            EXPECT_TRUE(p.Run(steps)) << c.keys;
        }
        if (c.converted) {
            EXPECT_FALSE(shown.empty()) << c.keys;
            EXPECT_NE(shown, "たろう") << c.keys << ": converted";
        } else {
            EXPECT_EQ(shown, "たろう") << c.keys;
        }
        EXPECT_TRUE(SavedLine("や,テ,あい", "name1=" + shown)) << c.keys;

        HeadlessProgram again;
        std::string loaded;
        again.Run({[&] { loaded = ToUtf8(again.Lesson().m_strBestName[0][0]); }});
        EXPECT_EQ(loaded, shown) << c.keys;
    }
}

// The name box offers the usual spelling of a name first, where the dictionary's first
// word would embarrass; the answer box keeps the dictionary's order.
TEST_F(JapaneseName, NameBoxConvertsToTheUsualSpellingOfAName) {
    const struct {
        const char* typed;
        const char* converted;
    } cases[] = {{"jirou", "次郎"}, {"tarou", "太郎"}, {"yamadatarou", "山田太郎"}};
    for (const auto& c : cases) {
        SetUp();
        HeadlessProgram p;
        std::vector<Step> steps = ChooseLesson("YHA");
        steps.push_back(FinishWith(p, 20));
        Append(steps, CloseScore());
        Append(steps, {std::string("type ") + c.typed, "key Space"});
        steps.push_back([&] {
            EXPECT_EQ(TemplateOf(p.Active()), IDD_RANKING);
            EXPECT_EQ(ToUtf8(p.backend.Composition().text), c.converted) << c.typed;
        });
        Append(steps, {"key Esc", "key Esc"});
        p.Run(steps);
    }
}

}  // namespace
}  // namespace kotopen::test
