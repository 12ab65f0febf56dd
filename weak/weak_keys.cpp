// SPDX-License-Identifier: GPL-3.0-or-later
#include "weak/weak_keys.h"

#include <algorithm>
#include <map>

namespace kotopen::weak {

PracticeHistory HistoryOf(std::vector<PracticeLesson> lessons) {
    PracticeHistory history;
    // Added up before the list is cut, so lessons dropped below still count towards the total.
    for (const PracticeLesson& lesson : lessons)
        for (const KeyTally& k : lesson.keys) history.expectedAll += k.expected;
    const auto newer = [](const PracticeLesson& a, const PracticeLesson& b) {
        return a.endedUtc != b.endedUtc ? a.endedUtc > b.endedUtc : a.order > b.order;
    };
    // Never more than there are lessons, which keeps the end of the sorted part inside the vector
    // when the history is short.
    const size_t kept = std::min(lessons.size(), static_cast<size_t>(kRecentLessons));
    std::partial_sort(lessons.begin(), lessons.begin() + static_cast<std::ptrdiff_t>(kept), lessons.end(), newer);
    lessons.resize(kept);
    history.recent = std::move(lessons);
    return history;
}

std::vector<KeyTally> ChooseWeakKeys(const PracticeHistory& history) {
    if (history.expectedAll < kLeastExpectedBeforeOffer) return {};
    std::map<char, KeyTally> totals;
    for (const PracticeLesson& lesson : history.recent) {
        for (const KeyTally& k : lesson.keys) {
            // A key met for the first time starts from zero counts.
            KeyTally& t = totals[k.key];
            t.key = k.key;
            t.expected += k.expected;
            t.missed += k.missed;
        }
    }
    std::vector<KeyTally> keys;
    // The minimum applies to the sum over the recent lessons: 4 and 6 expected in two lessons
    // reach 10 together.
    for (const auto& [key, t] : totals)
        if (key != 0 && t.expected >= kLeastKeyExpected && t.missed > 0) keys.push_back(t);
    // a/b > c/d without division: a*d > c*b (counts stay far below 2^31 per lesson).
    std::sort(keys.begin(), keys.end(), [](const KeyTally& a, const KeyTally& b) {
        // 3 missed of 10 against 5 of 20 compares 3*20 = 60 with 5*10 = 50, so the first key
        // leads. The wide type keeps the products from overflowing.
        const auto left = static_cast<__int128>(a.missed) * b.expected;
        const auto right = static_cast<__int128>(b.missed) * a.expected;
        if (left != right) return left > right;
        if (a.missed != b.missed) return a.missed > b.missed;
        // Keys are distinct here, so this last test leaves no ties and the order is the same each
        // time.
        return static_cast<unsigned char>(a.key) < static_cast<unsigned char>(b.key);
    });
    if (keys.size() > static_cast<size_t>(kMostWeakKeys)) keys.resize(kMostWeakKeys);
    return keys;
}

std::string KeyName(char key) {
    if (key == '\r') return "Enter";
    if (key == ' ') return "Space";
    return std::string(1, key);
}

int MissPercent(std::int64_t missed, std::int64_t expected) {
    if (expected <= 0) return 0;
    // Adding half the divisor rounds halves up: 1 missed of 8 is 12.5%, and (200 + 8) / 16 gives
    // 13.
    return static_cast<int>((missed * 200 + expected) / (expected * 2));
}

}  // namespace kotopen::weak
