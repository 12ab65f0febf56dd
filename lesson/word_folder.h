#pragma once
// Where a pupil's word lists are and which of them the pupil is offered.

#include <string>
#include <vector>

#include "lesson/word_list.h"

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

}  // namespace kotopen
