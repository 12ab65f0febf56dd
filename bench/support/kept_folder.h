// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Generated data kept between benchmark runs: made once, under $TMPDIR (else /tmp).

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace kotopen::bench {

// The folder `name` under $TMPDIR, which `make` fills unless a run before finished it (its
// .complete file). Each kind of data needs a name of its own: a run finds a finished folder
// by its name alone.
inline std::string KeptFolder(const std::string& name, const std::function<bool(const std::string&)>& make) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/" + name;
    const std::string done = folder + "/.complete";
    struct stat st {};
    if (stat(done.c_str(), &st) == 0) return folder;
    if (make(folder)) std::ofstream(done) << "generated\n";
    return folder;
}

}  // namespace kotopen::bench
