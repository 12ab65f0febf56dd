// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A teacher's word list: a text file of questions, each with the reading a pupil types.
// Reading it checks every question the way the bank's are checked, so a lesson never
// shows a question it cannot hint or judge; a line that fails is kept out with its reason.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/c_string.h"

namespace kotopen {

inline constexpr int kWordListMaxQuestions = 500;

struct WordQuestion {
    CString question;  // as shown, code page 932
    CString reading;   // hiragana, what practice 1 hints and judges
    bool allKana;      // the question is all hiragana or katakana: no reading shown under it
    int line;          // 1-based line of the file
};

enum class WordLineFault {
    NoReading,      // kanji or other characters, and no reading after a tab
    EmptyQuestion,  // a tab with nothing before it
    EmptyReading,   // a tab with nothing after it
    ExtraField,     // more than one tab
    NotCp932,       // a character the program cannot hold or show
    TooWide,        // wider than the question box's room
    ReadingNotKana, // the reading is not hiragana (or katakana)
    NoRoundTrip,    // the hint of the reading does not type back into the reading
    Duplicate,      // the same question a second time
    TooMany,        // past the list's last question
};

// What the teacher reads: one short Japanese sentence (UTF-8).
std::string_view WordLineFaultText(WordLineFault fault);

struct WordLineProblem {
    int line;
    WordLineFault fault;
};

struct WordList {
    std::string id;     // the file name without .txt: names the records, never the title
    std::string title;  // UTF-8; the id when the file names none
    std::vector<WordQuestion> questions;
    std::vector<WordLineProblem> problems;
};

// Whether `id` may name a list: ASCII letters, digits, '-' and '_', not empty.
bool IsWordListId(std::string_view id);

// The list in `bytes`: UTF-8 with or without its signature, else code page 932.
WordList ParseWordList(std::string id, std::string_view bytes);

// The file's text in UTF-8, as ParseWordList reads it (signature dropped, code page 932 converted).
std::string WordListText(std::string_view bytes);
// That text's lines, each without its line end (LF or CRLF).
std::vector<std::string> WordListLines(std::string_view bytes);
// Whether `line` names the list ("# タイトル: …", either colon); its title then.
bool WordListTitleLine(std::string_view line, std::string* title);

// The room of the question box, in half-width cells: the widest question of the bank.
// A full-width character takes two cells.
int QuestionCells(const CString& question);
int QuestionRoomCells();

}  // namespace kotopen
