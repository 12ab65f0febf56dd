// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// kotopen-kiroku's commands on a district's PostgreSQL server, no window: making or
// migrating its schema, and uploading a school folder's lessons to it.

#include <string>

namespace kotopen::kiroku {

// Exit status 0 when done, 1 when the server could not be reached or refused, 2 for an
// unsafe or malformed service.
int RunInitServer(const std::string& service);

// Exit status as district::Upload; the figures line on standard error at the end.
int RunUpload(const std::string& service, const std::string& schoolFolder);

}  // namespace kotopen::kiroku
