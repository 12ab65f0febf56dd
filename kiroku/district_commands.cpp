// SPDX-License-Identifier: GPL-3.0-or-later
#include "kiroku/district_commands.h"

#include <cstdio>
#include <ctime>

#include "district/server_schema.h"
#include "district/upload.h"

namespace kotopen::kiroku {
namespace {

void Say(const std::string& line) { std::fprintf(stderr, "kotopen-kiroku: %s\n", line.c_str()); }

}  // namespace

// Connects, makes or migrates the schema, then reports in one line what changed. Each failure ends
// the run at once with its reason on standard error, so the version line appears only after
// InitServer succeeded.
int RunInitServer(const std::string& service) {
    district::PgConnection db;
    district::ConnectFailure failure;
    if (!db.Connect(service, &failure)) {
        Say(failure.message);
        return failure.refusedHere ? 2 : 1;
    }
    district::InitFigures figures;
    std::string why;
    if (!district::InitServer(db, std::time(nullptr), &figures, &why)) {
        Say("サーバーのスキーマを作れません: " + why);
        return 1;
    }
    for (const std::string& note : figures.notes) Say(note);
    std::string years;
    // The separator goes between entries only: 2025 and 2026 give "2025、2026". With no new
    // partitions the text stays empty, which drops the last clause of the message.
    for (const int y : figures.partitionsMade) {
        if (!years.empty()) years += "、";
        years += std::to_string(y);
    }
    Say("スキーマは版 " + std::to_string(figures.toVersion) +
        (figures.fromVersion == figures.toVersion ? " のままです" : " になりました (前は版 " + std::to_string(figures.fromVersion) + ")") +
        (years.empty() ? std::string() : "。作った年度のパーティション: " + years));
    return 0;
}

int RunUpload(const std::string& service, const std::string& schoolFolder) {
    district::UploadRequest request;
    request.service = service;
    request.schoolFolder = schoolFolder;
    district::UploadFigures figures;
    // Say is handed over so that lines from Upload come out in the same form. The figures are
    // printed whatever the status is.
    const int status = district::Upload(request, &figures, Say);
    Say(district::FiguresLine(figures));
    return status;
}

}  // namespace kotopen::kiroku
