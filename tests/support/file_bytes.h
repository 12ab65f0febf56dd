// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Whole files as bytes, for tests that set up folders and read back what was written.

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace kotopen::test {

// The bytes of a file; empty where it cannot be read.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Makes the file hold `text` and nothing else.
inline void WriteFile(const std::string& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

}  // namespace kotopen::test
