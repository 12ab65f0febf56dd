#include "engine/hepburn_hint.h"

#include <string>
#include <string_view>

namespace kotopen {
namespace {

struct Spelling {
    std::string_view first;
    std::string_view hepburn;
};

// Syllables of the first line that Hepburn spells otherwise; whole syllables only.
constexpr Spelling kHepburn[] = {
    {"SI", "SHI"}, {"TI", "CHI"}, {"TU", "TSU"}, {"HU", "FU"}, {"ZI", "JI"},
    {"SYA", "SHA"}, {"SYU", "SHU"}, {"SYO", "SHO"},
    {"TYA", "CHA"}, {"TYU", "CHU"}, {"TYO", "CHO"},
    {"ZYA", "JA"}, {"ZYU", "JU"}, {"ZYO", "JO"},
    {"LA", "XA"}, {"LI", "XI"}, {"LU", "XU"}, {"LE", "XE"}, {"LO", "XO"},
    {"LYA", "XYA"}, {"LYU", "XYU"}, {"LYO", "XYO"},
};

// The first line writes a lone small tsu so, joined to what follows.
constexpr std::string_view kLoneTsu = "LTU";
constexpr std::string_view kHepburnLoneTsu = "XTSU ";

bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }
bool IsVowel(char c) { return c == 'A' || c == 'I' || c == 'U' || c == 'E' || c == 'O'; }

std::string_view Respell(std::string_view syllable) {
    for (const Spelling& s : kHepburn) {
        if (s.first == syllable) return s.hepburn;
    }
    return syllable;
}

// One run of capitals of the first line: a syllable, perhaps after lone small tsus or
// with its first consonant doubled for a small tsu.
void AppendRun(std::string_view run, std::string& out) {
    while (run.size() > kLoneTsu.size() && run.substr(0, kLoneTsu.size()) == kLoneTsu) {
        out += kHepburnLoneTsu;
        run.remove_prefix(kLoneTsu.size());
    }
    if (run == kLoneTsu) {
        out += kHepburnLoneTsu.substr(0, kHepburnLoneTsu.size() - 1);  // the space follows in the line
        return;
    }
    const bool doubled = run.size() >= 3 && run[0] == run[1] && !IsVowel(run[0]) && run.substr(0, 2) != "NN";
    if (doubled) run.remove_prefix(1);
    const std::string_view hepburn = Respell(run);
    if (doubled) out += hepburn[0];
    out += hepburn;
}

}  // namespace

CString HepburnLine(const CString& firstLine) {
    const std::string_view line = firstLine.View();
    std::string out;
    out.reserve(line.size() + line.size() / 2);
    size_t i = 0;
    while (i < line.size()) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) {  // a double-byte character
            out += line.substr(i, 2);
            i += 2;
            continue;
        }
        if (!IsCapital(line[i])) {
            out += line[i++];
            continue;
        }
        size_t end = i;
        while (end < line.size() && IsCapital(line[end])) ++end;
        AppendRun(line.substr(i, end - i), out);
        i = end;
    }
    return CString::FromBytes(out);
}

}  // namespace kotopen
