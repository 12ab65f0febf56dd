/*
 * Fixed tables for the lesson choices: the labels to show, and the block number that belongs to a
 * difficulty, mode and problem set.
 */
#include "lesson/lesson_catalogue.h"

namespace kotopen {

const std::array<std::string_view, 2>& DifficultyLabelText() {
    static constexpr std::array<std::string_view, 2> kLabels = {"やさしい もんだい", "むつかしい もんだい"};
    return kLabels;
}

const std::array<std::string_view, 3>& ModeLabelText() {
    static constexpr std::array<std::string_view, 3> kLabels = {"ほんばん テスト", "れんしゅう 1", "れんしゅう 2"};
    return kLabels;
}

// One flat list, easy sets first: hard set 1 is at index 4 + 1 = 5.
const std::array<std::string_view, 8>& ProblemSetLabelText() {
    static constexpr std::array<std::string_view, 8> kLabels = {
        // easy, sets 0 to 3
        "あいうえお", "がぎぐげご", "ひらがな", "漢字カタカナ",
        // hard, sets 0 to 3
        "にゃにぃにゅにぇにょ", "でゃでぃでゅでぇでょ", "にゃにぃにゅにぇにょ", "漢字カタカナ",
    };
    return kLabels;
}

int BlockFor(int difficulty, int mode, int problemSet) {
    // Rows: problem set. Columns: easy (any mode), hard real test, hard practice.
    static constexpr int kBlocks[4][3] = {
        {0, 0, 2},
        {1, 0, 3},
        {4, 12, 12},
        {8, 16, 16},
    };
    // A set out of range takes the nearest row: -1 counts as 0 and 7 as 3. Hard practice with set
    // 1 gives row 1, column 2, block 3.
    const int set = problemSet < 0 ? 0 : (problemSet > 3 ? 3 : problemSet);
    const int column = difficulty == kEasy ? 0 : (mode == kRealTest ? 1 : 2);
    return kBlocks[set][column];
}

}  // namespace kotopen
