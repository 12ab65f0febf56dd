// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a lesson gathers for its history while the pupil types: questions answered, right
// and refused, and in practice 1 each key's expected and missed counts. Only memory is
// touched while a lesson runs; the writer stores the tally once, at the result.
//
// Each question counts once. Answered: the questions that got a mark, 〇 or ×. Right:
// those marked 〇. Refused: those marked ×. So answered = right + refused, except where
// a question marked × is typed right afterwards: it is then in both. A timed lesson goes
// on only after a right answer, so there answered = right and refused counts the
// questions typed wrong first; a question passed over without a mark, and the one on the
// screen when the minute ends, are not answered.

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

    // The marks of the question shown; each is counted once per question.
    // `characters`: the question's characters as shown, added once per right question.
    void Right(int characters = 0) {
        if (!m_rightNow) m_rightChars += characters;
        Mark(m_rightNow, m_right);
    }
    void Refused() { Mark(m_refusedNow, m_refused); }
    // The next question is shown.
    void NextQuestion() { m_rightNow = m_refusedNow = false; }

    // Practice 1's check of one typed character against the next key. Letters count as
    // their key (a lower-case letter is its capital's key).
    void KeyChecked(unsigned char expected, unsigned char typed, bool accepted);

    int Answered() const { return m_answered; }
    int RightCount() const { return m_right; }
    int RefusedCount() const { return m_refused; }
    // The characters of the questions answered right ("山の上" is 3, "あいうえお" 5), since
    // Japanese schools measure speed in characters per minute.
    int RightChars() const { return m_rightChars; }

    // By the key's character (a capital for a letter, '\r' for Enter).
    const std::map<char, KeyCount>& Keys() const { return m_keys; }
    // (expected key, key typed instead) -> how often.
    const std::map<std::pair<char, char>, int>& Misses() const { return m_misses; }

    // The key a character is typed with, by the character it names in the history.
    static char KeyOf(unsigned char c);

private:
    void Mark(bool& now, int& count) {
        if (now) return;
        if (!m_rightNow && !m_refusedNow) ++m_answered;
        now = true;
        ++count;
    }

    int m_answered = 0;
    int m_right = 0;
    int m_refused = 0;
    int m_rightChars = 0;
    bool m_rightNow = false;
    bool m_refusedNow = false;
    std::map<char, KeyCount> m_keys;
    std::map<std::pair<char, char>, int> m_misses;
};

}  // namespace kotopen
