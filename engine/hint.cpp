/*
 * Builds the hint lines from the question with the replacement tables and strips a hint to the
 * letters to be typed. The real test yields an empty hint in each of the three makers. Other modes
 * run the question through HintTable, and the second line of practice 2 is derived from that
 * result, not from the question.
 */
#include "engine/hint.h"

#include <string>
#include <string_view>

#include "catalogue/lesson_modes.h"
#include "engine/hepburn_hint.h"
#include "engine/tables.h"

namespace kotopen {
namespace {

CString JoinLines(const CString& first, const CString& second) {
    if (second == first) return first;
    return first + CString("\r\n") + second;
}

}  // namespace

CString MakeHint(const CString& question, int mode) {
    if (mode == kRealTest) return {};
    CString first = HintTable().Apply(question.View());
    if (mode != kPractice2) return first;
    // AltHintTable expects the first line's capitals as its input, so the first line must be made
    // before it.
    return JoinLines(first, AltHintTable().Apply(first.View()));
}

CString MakeHepburnHint(const CString& question, int mode) {
    if (mode == kRealTest) return {};
    const CString first = HintTable().Apply(question.View());
    const CString hepburn = HepburnLine(first);
    if (mode != kPractice2) return hepburn;
    return JoinLines(hepburn, first);
}

CString ReferenceMakeHint(const CString& question, int mode) {
    if (mode == kRealTest) return {};
    CString first = question;
    HintTable().ApplyReference(first);
    if (mode != kPractice2) return first;
    CString second = first;
    AltHintTable().ApplyReference(second);
    return JoinLines(first, second);
}

CString HintLetters(const CString& hint) {
    std::string_view line = hint.View();
    // Without a line break find gives npos, and substr then keeps the whole hint.
    line = line.substr(0, line.find("\r\n"));
    std::string letters;
    letters.reserve(line.size());
    for (const char c : line) {
        if (c != ' ') letters += c;
    }
    return CString::FromBytes(letters);
}

}  // namespace kotopen
