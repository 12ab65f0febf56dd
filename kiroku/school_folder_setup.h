// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Prepares a school folder for the teachers and the pupils' machines:
//   DIR/            the teachers' group; pupils may look in (2775, default ACL: new files
//                   keep the mode asked for, whatever a teacher's umask)
//   history/        sticky; pupils (their group, or every user) may create files and
//                   nothing else; teachers read everything (1730 or 1753, with ACLs)
//   words/          written by teachers, read by pupils (2775)
//   kotopen.conf    written by teachers, read by pupils (0664); made if missing
//   names.csv       written by teachers, read by pupils (0664)
//   roster-*.csv    teachers only (0660)

#include <string>

namespace kotopen::kiroku {

struct SchoolFolderSetup {
    std::string folder;
    std::string teachers;  // a group
    std::string pupils;    // a group; empty: every user
};

// Prints each step it took. 0 when done; 2, with the reason on standard error, when a
// group is unknown, the caller lacks the rights, or the file system has no ACLs.
int PrepareSchoolFolder(const SchoolFolderSetup& setup);

}  // namespace kotopen::kiroku
