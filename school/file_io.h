// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading the school folder's small files without trusting them, and writing them so
// that a reader sees the old file or the new one, never a torn one.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kotopen::school {

struct FileRead {
    enum class Status { Read, Missing, NotRegular, Unusable };
    Status status = Status::Missing;
    std::string bytes;
    std::string why;  // for NotRegular and Unusable: why
};

// The whole of a regular file of at most `limit` bytes. A FIFO, a device or a folder in
// its place is never opened for reading in a way that could wait.
FileRead ReadSmallFile(const std::string& path, size_t limit = 1 << 20);

// Writes `bytes` to a new file beside `path`, flushes it and renames it over `path`.
// A new file gets `mode`; a file that is replaced keeps its own mode.
bool WriteFileAtomically(const std::string& path, std::string_view bytes, mode_t mode, std::string* whyNot);

}  // namespace kotopen::school
