#pragma once
// What a lesson gathers for its history while the pupil types: questions answered, right
// and refused, and in practice 1 each key's expected and missed counts. Only memory is
// touched while a lesson runs; the writer stores the tally once, at the result.

#include <map>
#include <utility>

namespace kotopen {

struct KeyCount {
    int expected = 0;  // letter checks while this key was the next key
    int missed = 0;    // of them, refused letters
};

class LessonTally {
public:
    void Begin() { *this = LessonTally(); }

    void Right() { ++m_right; }
    void Refused() { ++m_refused; }
    void Skipped() { ++m_skipped; }

    // Practice 1's check of one typed character against the next key. Letters count as
    // their key (a lower-case letter is its capital's key).
    void KeyChecked(unsigned char expected, unsigned char typed, bool accepted);

    int Answered() const { return m_right + m_skipped; }  // left right or passed over
    int RightCount() const { return m_right; }
    int RefusedCount() const { return m_refused; }

    // By the key's character (a capital for a letter, '\r' for Enter).
    const std::map<char, KeyCount>& Keys() const { return m_keys; }
    // (expected key, key typed instead) -> how often.
    const std::map<std::pair<char, char>, int>& Misses() const { return m_misses; }

    // The key a character is typed with, by the character it names in the history.
    static char KeyOf(unsigned char c);

private:
    int m_right = 0;
    int m_refused = 0;
    int m_skipped = 0;
    std::map<char, KeyCount> m_keys;
    std::map<std::pair<char, char>, int> m_misses;
};

}  // namespace kotopen
