#pragma once
// kotopen-kiroku's command line:
//   kotopen-kiroku [--from FOLDER]                  the view, on that folder's files
//   kotopen-kiroku --export-csv FILE [--from FOLDER] the lessons as CSV, no window

#include <string>
#include <vector>

namespace kotopen::kiroku {

struct CommandLine {
    std::string exportCsv;  // empty: open the view
    std::string from;       // empty: the default files
};

// False with a message for an argument it does not know or a value that is missing.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* whyNot);

// Runs the export; the exit status: 0, or 2 with a message on standard error.
int RunExport(const CommandLine& line);

}  // namespace kotopen::kiroku
