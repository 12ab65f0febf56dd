// SPDX-License-Identifier: GPL-3.0-or-later
#include "words/word_list_draft.h"

#include "words/word_list.h"

namespace kotopen {
namespace {

// Splits a list's lines into rows for editing without checking them, and joins the rows again;
// writing and line counting skip empty rows by the same test, so a counted line matches the
// written text.
bool Empty(const WordListRow& row) { return row.question.empty() && row.reading.empty(); }

}  // namespace

WordListDraft ReadWordListDraft(std::string_view bytes) {
    WordListDraft draft;
    bool first = true;
    for (const std::string& line : WordListLines(bytes)) {
        const bool isFirst = first;
        first = false;
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        if (isFirst && WordListTitleLine(line, &draft.title)) continue;
        const size_t tab = line.find('\t');
        // A comment keeps its tabs in `question`; other lines split at the first tab, so further
        // tabs stay in the reading.
        if (tab == std::string::npos || line.starts_with('#')) {
            draft.rows.push_back({line, {}});
        } else {
            draft.rows.push_back({line.substr(0, tab), line.substr(tab + 1)});
        }
    }
    return draft;
}

std::string WordListDraftText(const WordListDraft& draft) {
    std::string text;
    if (!draft.title.empty()) text += "# タイトル: " + draft.title + "\n";
    for (const WordListRow& row : draft.rows) {
        if (Empty(row)) continue;
        text += row.question;
        if (!row.reading.empty()) text += "\t" + row.reading;
        text += "\n";
    }
    return text;
}

int WordListDraftLine(const WordListDraft& draft, size_t row) {
    if (row >= draft.rows.size() || Empty(draft.rows[row])) return 0;
    int line = draft.title.empty() ? 0 : 1;
    for (size_t r = 0; r <= row; ++r)
        if (!Empty(draft.rows[r])) ++line;
    return line;
}

}  // namespace kotopen
