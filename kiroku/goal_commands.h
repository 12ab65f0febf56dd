// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The goals' pages from the command line, with the export's exit statuses:
//   --class-report FILE.pdf --class "5 2" [--from FOLDER]
//   --certificates FOLDER --class "5 2" [--from FOLDER] [--since DATE]
// FOLDER after --from is a school folder, its history/ folder or a folder of history
// files; the class list and the settings are those of its school folder.

#include "kiroku/command_line.h"

namespace kotopen::kiroku {

int RunClassReport(const CommandLine& line);
int RunCertificates(const CommandLine& line);

}  // namespace kotopen::kiroku
