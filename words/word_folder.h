// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a pupil's word lists are and which of them the pupil is offered.

#include <chrono>
#include <string>
#include <vector>

#include "school/time_limit.h"
#include "words/word_list.h"

namespace kotopen {

// <school folder>/words, or without a school folder this machine's own
// $XDG_DATA_HOME/kotopen/words (~/.local/share/kotopen/words); empty when neither is known.
std::string WordFolderPath(const std::string& schoolFolder);

struct WordFileProblem {
    std::string file;  // the file's name in the folder
    std::string why;   // Japanese, for the teacher
};

struct WordFolder {
    std::vector<WordList> lists;  // in id order
    std::vector<WordFileProblem> problems;
};

// The lists of `folder` that `offered` names (the words= setting: ids; empty offers all).
// A missing folder is no list and no problem.
WordFolder ReadWordFolder(const std::string& folder, const std::vector<std::string>& offered);

// What the pupils' program says once on standard error: a line per file or line kept out.
std::string WordFolderReport(const WordFolder& folder);

// The lists of `folder` that `offered` names, of lists read already (the words= setting
// of one pupil: ids; empty offers all). `unknown` gets the ids named that are not there.
std::vector<WordList> OfferedWordLists(const std::vector<WordList>& lists, const std::vector<std::string>& offered,
                                       std::vector<std::string>* unknown = nullptr);

// Every list the pupils' program can offer on this machine: the words folder of the
// school folder the settings name, or without one this machine's own. A school folder
// that is named but not there has none: the machine's own lists are for a machine without one.
WordFolder ReadStartWordFolder();

// The start of the pupils' program: the lists are read on a thread from Start() on, beside
// the settings; Take() waits for them at most until `limit` after Start(). Lists that
// could not be read in time are none, with one line in `complaint`.
class WordFolderLoad {
public:
    void Start(std::chrono::milliseconds limit = std::chrono::seconds(2));
    WordFolder Take(std::string* complaint);

private:
    school::BackgroundWork<WordFolder> m_work;
    school::BackgroundWork<WordFolder>::Clock::time_point m_deadline{};
    std::chrono::milliseconds m_limit{0};
};

}  // namespace kotopen
