// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The district server's schema "kotopen": its version table and the steps that bring a
// database of any earlier version up to the current one, each in its own transaction;
// the lessons partitioned by school year (from April, in Japan's time) with a default
// partition; the three group roles and what each may do, bounded by row-level security
// that binds the owner too. A school's roles are the ones named in kotopen.schools; the
// school of every row is the one of the role that logged in, set by the server.
//
//   kotopen_upload   inserts its own school's lessons, reads only their keys
//   kotopen_teacher  reads its own school's lessons, pupils and name
//   kotopen_board    reads every school's lessons without names, logins or machines:
//                    a pupil is a number (pupil_id)

#include <string>
#include <vector>

#include "district/pg_connection.h"

namespace kotopen::district {

int CurrentServerSchemaVersion();

// The database's version: 0 before the first step, -1 when it cannot be read (why in
// *whyNot).
int ServerSchemaVersionOf(PgConnection& db, std::string* whyNot);

struct InitFigures {
    int fromVersion = 0;
    int toVersion = 0;
    std::vector<int> partitionsMade;     // school years whose partition was made now
    std::vector<std::string> notes;      // Japanese: what could not be done, and why
};

// Creates or migrates the schema and makes the partitions of the school years from
// `yearsBack` before `now`'s up to `yearsAhead` after it. Run as the database's owner
// role (who may create roles, or has had kotopen_upload, kotopen_teacher and
// kotopen_board made for it). False with the reason; a step that failed is undone.
// `upTo`: no further than that version (0: the current one), for a test of a migration.
bool InitServer(PgConnection& db, std::int64_t now, InitFigures* figures, std::string* whyNot, int yearsBack = 3,
                int yearsAhead = 2, int upTo = 0);

// The UTC second at which the school year of April `year` begins (1 April, 00:00 in Japan).
std::int64_t SchoolYearStartUtc(int year);

}  // namespace kotopen::district
