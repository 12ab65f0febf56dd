// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A word list as the teacher's editor holds it: the title and one row a line, each line
// as typed (a question and its reading, or a comment), bad ones included, so that
// nothing the teacher wrote is lost by opening and saving a list. Its text is what the
// reader checks and what is saved.

#include <string>
#include <string_view>
#include <vector>

namespace kotopen {

struct WordListRow {
    std::string question;  // UTF-8; a line beginning with '#' is a comment, kept as it is
    std::string reading;   // UTF-8; empty for a question that is its own reading
};

struct WordListDraft {
    std::string title;
    std::vector<WordListRow> rows;
};

// The draft of a list file's bytes (UTF-8 with or without its signature, or code page 932).
// Empty lines are left out.
WordListDraft ReadWordListDraft(std::string_view bytes);

// The file's text, UTF-8 without a signature: the title line when there is a title, then
// a line per row that is not empty, "問題<TAB>よみ" or the question alone.
std::string WordListDraftText(const WordListDraft& draft);

// The line of the text above that holds row `row`, 1-based; 0 for an empty row.
int WordListDraftLine(const WordListDraft& draft, size_t row);

}  // namespace kotopen
