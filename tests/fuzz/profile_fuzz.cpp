// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer harness for the profile reader. The whole input is a profile file, so a
// crash file is a profile that can be opened and read. Its last three lines also give
// the section, key and value of a write, so odd names meet odd files.
//
// Beyond not crashing, it checks what must always hold: a profile saved and read again
// saves the same bytes, and a value written reads back (less CR and LF) before and
// after a re-read.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/profile_file.h"

namespace {

using kotopen::CString;
using kotopen::ProfileFile;

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "profile_fuzz: %s\n", what);
        std::abort();
    }
}

ProfileFile Reread(const ProfileFile& profile) {
    ProfileFile again;
    again.Parse(profile.Serialize());
    return again;
}

std::vector<std::string_view> LastLines(std::string_view text, size_t count) {
    std::vector<std::string_view> lines;
    while (lines.size() < count) {
        const size_t nl = text.rfind('\n');
        lines.insert(lines.begin(), nl == std::string_view::npos ? text : text.substr(nl + 1));
        if (nl == std::string_view::npos) break;
        text = text.substr(0, nl);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    ProfileFile profile;
    profile.Parse(file);

    // The program's own names: や,テ,あい / name1 / 1番.
    const CString programSection = CString::FromBytes("\x82\xE2,\x83\x65,\x82\xA0\x82\xA2");
    profile.GetString(programSection, "name1", CString());
    profile.GetInt(programSection, CString::FromBytes("1\x94\xD4"), 999);

    const std::string once = profile.Serialize();
    Check(Reread(profile).Serialize() == once, "a saved profile reads back differently");
    Check(once == file, "a profile read and saved unchanged saves other bytes");

    // The same bytes as a file on disk, which may be UTF-8 or carry its signature.
    ProfileFile fromFile;
    fromFile.ParseFile(file);
    Check(Reread(fromFile).Serialize() == fromFile.Serialize(), "a profile read from a file reads back differently");

    std::vector<std::string_view> names = LastLines(file, 3);
    while (names.size() < 3) names.insert(names.begin(), "s");
    const CString section = CString::FromBytes(names[0]);
    const CString key = CString::FromBytes(names[1]);
    const CString value = CString::FromBytes(names[2]);
    profile.GetString(section, key, CString());
    profile.GetInt(section, key, -1);

    if (profile.WriteString(section, key, value)) {
        std::string expected(value.View());
        std::erase_if(expected, [](char c) { return c == '\r' || c == '\n'; });
        const CString missing("\x01missing");
        Check(profile.GetString(section, key, missing).View() == expected, "a written value reads back differently");
        const ProfileFile again = Reread(profile);
        Check(again.GetString(section, key, missing).View() == expected, "a saved value reads back differently");
        Check(again.Serialize() == profile.Serialize(), "a profile with a written value saves differently");

        const int number = kotopen::ProfileInt(value.View(), 7);
        Check(profile.WriteInt(section, key, number), "an integer is refused where a text was not");
        Check(Reread(profile).GetInt(section, key, number ^ 1) == number, "a written integer reads back differently");
    }
    return 0;
}
