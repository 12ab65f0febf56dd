// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kotopen-kiroku's command line:
//   kotopen-kiroku [--from FOLDER|FILE]                  the view, on those files
//   kotopen-kiroku --export-csv FILE [--from FOLDER|FILE] the lessons as CSV, no window
//   kotopen-kiroku --import-roster FILE --school DIR [--year 年度] [--login-pattern P]
//   kotopen-kiroku --prepare-school-folder DIR --teachers GROUP [--pupils GROUP]
//   kotopen-kiroku --class-report FILE.pdf --class "5 2" [--from FOLDER]
//   kotopen-kiroku --certificates FOLDER --class "5 2" [--from FOLDER] [--since DATE]
//   kotopen-kiroku --pupil-left 学年,組,番号 --school DIR [--year 年度]
//   kotopen-kiroku --archive-year 年度 --school DIR
//   kotopen-kiroku --help | --version

#include <optional>
#include <string>
#include <vector>

#include "history/lesson_row.h"

namespace kotopen::kiroku {

// The exit statuses of the command line.
enum ExitStatus : int {
    kExitDone = 0,         // everything asked for was done
    kExitFilesLeftOut = 1, // exported, but without the files it names on standard error
    kExitFailed = 2,       // a bad argument, or nothing could be read or written
};

struct CommandLine {
    std::string exportCsv;  // empty: open the view
    std::string from;       // empty: the default files
    bool help = false;
    bool version = false;
    // The school folder's commands, no window either.
    std::string importRoster = {};            // a school system's class list
    std::string school = {};                  // the school folder it goes to
    std::string year = {};                    // 年度, empty: this school year
    std::string loginPattern = {};            // for the logins the list lacks
    std::string prepareSchoolFolder = {};     // the folder to prepare
    std::string teachers = {};                // its teachers' group
    std::string pupils = {};                  // its pupils' group, empty: every user
    // The goals' pages as PDF, no window either.
    std::string classReport = {};             // the class report's file
    std::string certificates = {};            // the folder the certificates go to
    std::string klass = {};                   // "5 2": the class of either
    std::string since = {};                   // the certificates' first day, empty: this term's
    std::string pupilLeft = {};               // 学年,組,番号 of a pupil who left (with --school)
    std::string archiveYear = {};             // a school year to archive (with --school)
};

// False with a message for an argument it does not know or a value that is missing.
bool ParseCommandLine(const std::vector<std::string>& args, CommandLine* line, std::string* whyNot);

std::string UsageText();
std::string VersionText();

// Runs the export; the exit status, with a line on standard error for each file left out
// and for a failure.
int RunExport(const CommandLine& line);

// Everything that needs no window: help, version, a bad argument (with the usage on
// standard error), the export. Its exit status, or nothing when the view is to open.
std::optional<int> RunWithoutWindow(const std::vector<std::string>& args, CommandLine* line);

}  // namespace kotopen::kiroku
