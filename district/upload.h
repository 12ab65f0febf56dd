// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The upload of a school folder's history to the district's server, run on the machine
// that holds the folder (kotopen-kiroku --upload SERVICE --from FOLDER). Every history
// file is read as the teacher's view reads it (read-only, nothing written beside it); the
// lessons the server does not hold yet are sent with their key counts and pupils, in
// batches of one transaction each, so that a run that is killed or loses the server leaves
// whole batches and the next run sends the rest, nothing twice. The pupils of deleted.csv
// are left out, and the server forgets them. The school is the role's, never the files'.

#include <functional>
#include <string>

namespace kotopen::district {

struct UploadFigures {
    int files = 0;                 // history files found
    int filesSent = 0;             // read and sent to the end
    long long lessonsSent = 0;
    long long alreadyThere = 0;    // on the server before this run
    long long leftOut = 0;         // of pupils who left
    long long damaged = 0;         // rows with values no lesson can have, not sent
    long long waiting = 0;         // a best-five lesson whose name is still being typed
    int pupilsForgotten = 0;       // server entries removed: deleted.csv, or their files gone
    long long named = 0;           // best-five lessons sent without a name, named now
    bool totalsMade = false;       // the school's pupils' totals were made from its lessons
    double seconds = 0;
};

struct UploadRequest {
    std::string service;
    std::string schoolFolder;
    int batch = 2000;              // lessons a transaction
    std::int64_t now = 0;          // 0: the clock
};

// The exit status: 0 all was sent, 1 the server could not be reached or answered with
// an error, or a file could not be read (each named through `say`), 2 for bad arguments
// (no school folder, an unsafe or malformed service).
int Upload(const UploadRequest& request, UploadFigures* figures, const std::function<void(const std::string&)>& say);

// The figures line printed at the end.
std::string FiguresLine(const UploadFigures& figures);

}  // namespace kotopen::district
