#pragma once
// The records as the tests expect them, and the profile file that holds them, written
// out here independently of the program's own table.

#include <array>
#include <string>

#include "platform/core/encoding.h"
#include "window/lesson_dlg.h"

namespace kotopen::test {

struct FileSection {
    const char* name;
    int lesson;
    int emptyValue;
};

// Every section of the file, in file order.
inline constexpr FileSection kFileSections[] = {
    {"や,テ,あい", 0, 0},     {"や,テ,ひら", 2, 0},     {"や,テ,漢字", 3, 0},     {"や,れ1,あい", 4, 999},
    {"や,れ1,がぎ", 5, 999},  {"や,れ1,ひら", 6, 0},    {"や,れ1,漢字", 7, 0},    {"や,れ2,あい", 8, 999},
    {"や,れ2,がぎ", 9, 999},  {"や,れ2,ひら", 10, 0},   {"や,れ2,漢字", 11, 0},   {"む,テ,あい", 12, 0},
    {"む,テ,ひら", 14, 0},    {"む,テ,漢字", 15, 0},    {"む,れ1,あい", 16, 999}, {"む,れ1,がぎ", 17, 999},
    {"む,れ1,ひら", 18, 0},   {"む,れ1,漢字", 19, 0},   {"む,れ2,あい", 20, 999}, {"む,れ2,がぎ", 21, 999},
    {"む,れ2,ひら", 22, 0},   {"む,れ2,漢字", 23, 0},
};

// The best five of every lesson, names in UTF-8.
struct Records {
    std::array<std::array<int, 5>, kLessonNumbers> values{};
    // No braces: clang 14 crashes on a brace initialiser of nested arrays of strings.
    std::array<std::array<std::string, 5>, kLessonNumbers> names;
    friend bool operator==(const Records&, const Records&) = default;

    void Set(int lesson, int place, std::string name, int value) {
        names[static_cast<size_t>(lesson)][static_cast<size_t>(place)] = std::move(name);
        values[static_cast<size_t>(lesson)][static_cast<size_t>(place)] = value;
    }
};

inline Records EmptyRecords() {
    Records r;
    for (const FileSection& s : kFileSections) r.values[static_cast<size_t>(s.lesson)].fill(s.emptyValue);
    return r;
}

inline Records RecordsOf(const CLessonDlg& d) {
    Records r;
    for (size_t l = 0; l < kLessonNumbers; ++l) {
        for (size_t i = 0; i < 5; ++i) {
            r.values[l][i] = d.m_nBestValue[l][i];
            r.names[l][i] = ToUtf8(d.m_strBestName[l][i]);
        }
    }
    return r;
}

inline void PutRecords(CLessonDlg& d, const Records& r) {
    for (size_t l = 0; l < kLessonNumbers; ++l) {
        for (size_t i = 0; i < 5; ++i) {
            d.m_nBestValue[l][i] = r.values[l][i];
            d.m_strBestName[l][i] = Sjis(r.names[l][i]);
        }
    }
}

inline std::string Describe(const Records& r) {
    std::string out;
    for (const FileSection& s : kFileSections) {
        out += std::string(s.name) + ":";
        for (size_t i = 0; i < 5; ++i)
            out += " [" + r.names[static_cast<size_t>(s.lesson)][i] + "] " +
                   std::to_string(r.values[static_cast<size_t>(s.lesson)][i]);
        out += "\n";
    }
    return out;
}

// The file a save of these records writes: code page 932, CRLF, no blank lines; a
// value with a blank or a quote at either end inside one pair of double quotes.
inline std::string FileOf(const Records& r) {
    auto quoted = [](const std::string& v) {
        const auto special = [](char c) { return c == ' ' || c == '\t' || c == '"' || c == '\''; };
        return !v.empty() && (special(v.front()) || special(v.back())) ? std::string("\"").append(v).append("\"") : v;
    };
    std::string utf8;
    for (const FileSection& s : kFileSections) {
        utf8.append("[").append(s.name).append("]\r\n");
        for (size_t i = 0; i < 5; ++i) {
            const auto k = std::to_string(i + 1);
            utf8.append("name").append(k).append("=").append(quoted(r.names[static_cast<size_t>(s.lesson)][i]));
            utf8.append("\r\n").append(k).append("番=");
            utf8.append(std::to_string(r.values[static_cast<size_t>(s.lesson)][i])).append("\r\n");
        }
    }
    return Sjis(utf8).Bytes();
}

}  // namespace kotopen::test
