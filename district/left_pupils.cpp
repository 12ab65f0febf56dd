// SPDX-License-Identifier: GPL-3.0-or-later
#include "district/left_pupils.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace kotopen::district {
namespace {

// The fields of one CSV line; quotes as spreadsheets write them.
std::vector<std::string> Fields(const std::string& line) {
    // One empty field is there from the start, so back() is valid at the first character and an
    // empty line gives one empty field.
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            // Inside quotes a doubled quote stands for one and the extra step skips its twin;
            // commas are kept, so "a ""b"", c" is the single field a "b", c.
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') fields.back() += '"', ++i;
            else if (c == '"') quoted = false;
            else fields.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

bool Number(const std::string& text, int* value) {
    // Six digits at most, so std::stoi cannot overflow; "007" gives 7, while "-1" and " 5" are
    // refused.
    if (text.empty() || text.size() > 6 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    *value = std::stoi(text);
    return true;
}

}  // namespace

std::optional<std::vector<LeftPupil>> ReadLeftPupils(const std::string& schoolFolder, std::string* whyNot) {
    const std::string path = schoolFolder + "/deleted.csv";
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (errno == ENOENT) return std::vector<LeftPupil>();
        *whyNot = path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::vector<LeftPupil> pupils;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (header) {
            // A UTF-8 byte order mark would keep the heading comparison below from matching.
            if (line.rfind("\xEF\xBB\xBF", 0) == 0) line.erase(0, 3);
            if (line.rfind("年度,", 0) != 0) {
                *whyNot = path + ": 1 行目が 年度,学年,組,番号,なまえ,ログイン ではありません";
                return std::nullopt;
            }
            header = false;
            continue;
        }
        const std::vector<std::string> f = Fields(line);
        LeftPupil p;
        // Short rows and rows without plain numbers, blank lines among them, are passed over
        // without failing the file.
        if (f.size() < 6 || !Number(f[0], &p.year) || !Number(f[1], &p.grade) || !Number(f[3], &p.number)) continue;
        p.classText = f[2];
        p.login = f[5];
        pupils.push_back(std::move(p));
    }
    // The loop ends alike at the end of the file and on a read error; only bad() keeps half a list
    // from passing as whole.
    if (in.bad()) {
        *whyNot = path + ": 読めません";
        return std::nullopt;
    }
    return pupils;
}

int LocalSchoolYear(std::int64_t endedUtc, int utcOffsetMinutes) {
    const std::time_t local = static_cast<std::time_t>(endedUtc + 60LL * utcOffsetMinutes);
    std::tm tm{};
    gmtime_r(&local, &tm);
    // tm_mon counts from 0, so January to March go to the year before: 31 March 2025 gives 2024, 1
    // April gives 2025.
    return tm.tm_year + 1900 - (tm.tm_mon < 3 ? 1 : 0);
}

bool IsLeftOut(const std::vector<LeftPupil>& pupils, const LessonRow& row) {
    // A row with grade 0 is kept whatever the list says.
    if (row.pupilGrade == 0) return false;
    for (const LeftPupil& p : pupils) {
        if (p.grade != row.pupilGrade || p.number != row.pupilNumber || p.classText != row.pupilClass) continue;
        if (!p.login.empty() && p.login != row.login) continue;
        if (p.year == LocalSchoolYear(row.endedUtc, row.utcOffsetMinutes)) return true;
    }
    return false;
}

}  // namespace kotopen::district
