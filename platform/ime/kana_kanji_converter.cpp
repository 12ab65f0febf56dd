// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/kana_kanji_converter.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/core/encoding.h"
#include "platform/ime/anthy_home.h"
#include "platform/ime/anthy_library.h"
#include "platform/ime/katakana.h"
#include "platform/ime/name_candidates.h"

namespace kotopen {
namespace {

// Only called once a context exists, so Anthy has started.
const AnthyLibrary& Anthy() { return *StartAnthy(); }

// Asks for the length with no buffer, then reads into a buffer of that size. Returns nothing when
// Anthy refuses the candidate or its text cannot be turned from UTF-8 into a CString.
std::optional<CString> ReadCandidate(anthy_context_t context, int segment, int candidate) {
    const int length = Anthy().getSegment(context, segment, candidate, nullptr, 0);
    if (length < 0) return std::nullopt;
    // The extra byte holds the terminating null, which the resize below cuts off again.
    std::string utf8(static_cast<size_t>(length) + 1, '\0');
    const int got = Anthy().getSegment(context, segment, candidate, utf8.data(), length + 1);
    if (got < 0) return std::nullopt;
    utf8.resize(static_cast<size_t>(got));
    return TryFromUtf8(utf8);
}

// Candidates() returns a reference, so its empty answer must outlive the call.
const std::vector<CString> kNoCandidates;


}  // namespace

KanaKanjiConverter::KanaKanjiConverter() {
    const AnthyLibrary* anthy = StartAnthy();
    if (anthy == nullptr) return;
    m_context = anthy->createContext();
    // Text goes to and from this context as UTF-8, so a context that does not take that encoding
    // is given up; Begin then leaves the kana unconverted.
    if (m_context != nullptr && anthy->setEncoding(m_context, ANTHY_UTF8_ENCODING) != ANTHY_UTF8_ENCODING) {
        anthy->releaseContext(m_context);
        m_context = nullptr;
    }
}

KanaKanjiConverter::~KanaKanjiConverter() {
    if (m_context != nullptr) Anthy().releaseContext(m_context);
}

// Cancel resets m_order, so the order is stored after it, and before ReadSegmentsFrom, because
// ReadSegment consults it. Names are cut first, so the segments are read with their final
// boundaries.
void KanaKanjiConverter::Begin(const CString& kana, CandidateOrder order) {
    Cancel();
    if (kana.IsEmpty()) return;
    m_order = order;
    if (m_context != nullptr && Anthy().setString(m_context, ToUtf8(kana).c_str()) == 0) {
        m_byAnthy = true;
        if (order == CandidateOrder::Names) CutIntoNames(kana);
        ReadSegmentsFrom(0);
        if (!m_segments.empty()) return;
        m_byAnthy = false;
    }
    // No conversion: the kana stay as they are.
    Segment s{kana, 0, {kana}, {NTH_UNCONVERTED_CANDIDATE}, 0};
    // This segment's length of 0 and its number do not reach Anthy: while m_byAnthy is false,
    // Resize returns early and Commit teaches nothing.
    PutAddedWordFirst(s);
    if (order == CandidateOrder::Names) PutInNameOrder(s);
    m_segments.push_back(std::move(s));
}

// Works from left to right and asks for the length anew each time, since resizing one segment
// makes Anthy cut those after it again. With parts of 3 and 2 characters and a first segment of 4,
// the first is resized by -1, then the second is compared with 2. No parts leave Anthy's own cut.
void KanaKanjiConverter::CutIntoNames(const CString& kana) {
    const std::vector<int> parts = NameParts(kana);
    for (size_t i = 0; i < parts.size(); ++i) {
        const int segment = static_cast<int>(i);
        anthy_segment_stat stat{};
        if (Anthy().getSegmentStat(m_context, segment, &stat) != 0) return;
        if (stat.seg_len != parts[i]) Anthy().resizeSegment(m_context, segment, parts[i] - stat.seg_len);
    }
}

void KanaKanjiConverter::PutInNameOrder(Segment& s) {
    std::vector<ConversionCandidate> dictionary;
    for (size_t i = 0; i < s.texts.size(); ++i) dictionary.push_back({s.texts[i], s.numbers[i]});
    s.texts.clear();
    s.numbers.clear();
    for (ConversionCandidate& c : InNameOrder(s.reading, dictionary)) {
        s.texts.push_back(std::move(c.text));
        s.numbers.push_back(c.number);
    }
    // The old index belongs to the old order, so the choice starts again at the first candidate.
    s.chosen = 0;
}

void KanaKanjiConverter::PutAddedWordFirst(Segment& s) {
    // Whatever Anthy has learned, a word added for the reading comes first. Should Anthy
    // not offer it, committing it teaches Anthy its own first candidate, which changes nothing.
    const std::optional<CString> added = AddedWordFor(s.reading);
    if (!added) return;
    int number = s.numbers.empty() ? NTH_UNCONVERTED_CANDIDATE : s.numbers.front();
    // An offered word moves to the front with its own number: texts A, B, C numbered 0, 2, 3 with
    // B added become B, A, C numbered 2, 0, 3. The index is taken before the erase, which
    // invalidates the iterator.
    if (const auto at = std::find(s.texts.begin(), s.texts.end(), *added); at != s.texts.end()) {
        const auto index = at - s.texts.begin();
        number = s.numbers[static_cast<size_t>(index)];
        s.texts.erase(at);
        s.numbers.erase(s.numbers.begin() + index);
    }
    s.texts.insert(s.texts.begin(), *added);
    s.numbers.insert(s.numbers.begin(), number);
    s.chosen = 0;
}

KanaKanjiConverter::Segment KanaKanjiConverter::ReadSegment(int segment) const {
    Segment s;
    anthy_segment_stat stat{};
    if (Anthy().getSegmentStat(m_context, segment, &stat) != 0) stat = {};
    s.length = stat.seg_len;
    s.reading = ReadCandidate(m_context, segment, NTH_UNCONVERTED_CANDIDATE).value_or(CString());
    // Unreadable and repeated candidates are skipped, so a position in texts can differ from
    // Anthy's number. If candidate 1 repeats candidate 0, then candidate 2 lands at position 1 and
    // numbers holds 0, 2.
    for (int c = 0; c < stat.nr_candidate; ++c) {
        std::optional<CString> text = ReadCandidate(m_context, segment, c);
        if (!text || std::find(s.texts.begin(), s.texts.end(), *text) != s.texts.end()) continue;
        s.texts.push_back(*text);
        s.numbers.push_back(c);
    }
    // SegmentText indexes this list and MoveCandidate divides by its size, so a segment without
    // candidates offers its reading.
    if (s.texts.empty()) {
        s.texts.push_back(s.reading);
        s.numbers.push_back(NTH_UNCONVERTED_CANDIDATE);
    }
    PutAddedWordFirst(s);
    if (m_order == CandidateOrder::Names) PutInNameOrder(s);
    return s;
}

// Segments before first keep their chosen candidates; the rest are read anew and start at their
// first. The caller passes 0 or the current segment, so the resize here only shortens the list.
void KanaKanjiConverter::ReadSegmentsFrom(int first) {
    anthy_conv_stat stat{};
    if (Anthy().getStat(m_context, &stat) != 0) stat = {};
    m_segments.resize(static_cast<size_t>(std::min(first, stat.nr_segment)));
    for (int i = first; i < stat.nr_segment; ++i) m_segments.push_back(ReadSegment(i));
    // The inner max keeps the upper bound at 0 when there are no segments, as clamp needs bounds
    // in order.
    m_current = std::clamp(m_current, 0, std::max(0, SegmentCount() - 1));
}

CString KanaKanjiConverter::SegmentText(int segment) const {
    if (segment < 0 || segment >= SegmentCount()) return {};
    const Segment& s = m_segments[static_cast<size_t>(segment)];
    return s.texts[static_cast<size_t>(s.chosen)];
}

void KanaKanjiConverter::SelectSegment(int segment) {
    if (IsConverting()) m_current = std::clamp(segment, 0, SegmentCount() - 1);
}

const std::vector<CString>& KanaKanjiConverter::Candidates() const {
    return IsConverting() ? m_segments[static_cast<size_t>(m_current)].texts : kNoCandidates;
}

int KanaKanjiConverter::CurrentCandidate() const {
    return IsConverting() ? m_segments[static_cast<size_t>(m_current)].chosen : 0;
}

void KanaKanjiConverter::NextCandidate() { MoveCandidate(1); }

void KanaKanjiConverter::PreviousCandidate() { MoveCandidate(-1); }

void KanaKanjiConverter::ChooseCandidate(int candidate) {
    if (!IsConverting()) return;
    Segment& s = m_segments[static_cast<size_t>(m_current)];
    if (candidate >= 0 && candidate < static_cast<int>(s.texts.size())) s.chosen = candidate;
}

void KanaKanjiConverter::MoveCandidate(int step) {
    if (!IsConverting()) return;
    Segment& s = m_segments[static_cast<size_t>(m_current)];
    const int count = static_cast<int>(s.texts.size());
    // Adding count keeps the sum from going negative: from 0 of 3, a step of -1 gives (0 - 1 + 3)
    // % 3 = 2.
    s.chosen = (s.chosen + step + count) % count;
}

// A refusal shows as an unchanged length; returning then keeps the choices already made. After a
// real change, the current segment and those after it lose theirs, because they are read again.
void KanaKanjiConverter::Resize(int delta) {
    if (!m_byAnthy || delta == 0) return;
    const int before = m_segments[static_cast<size_t>(m_current)].length;
    Anthy().resizeSegment(m_context, m_current, delta);
    anthy_segment_stat stat{};
    if (Anthy().getSegmentStat(m_context, m_current, &stat) == 0 && stat.seg_len == before) return;
    ReadSegmentsFrom(m_current);
}

void KanaKanjiConverter::Katakana() {
    if (!IsConverting()) return;
    Segment& s = m_segments[static_cast<size_t>(m_current)];
    // Made from the reading, not from the chosen candidate, which may already be kanji.
    const CString katakana = HiraganaToKatakana(s.reading);
    auto found = std::find(s.texts.begin(), s.texts.end(), katakana);
    if (found == s.texts.end()) {
        s.texts.push_back(katakana);
        s.numbers.push_back(NTH_KATAKANA_CANDIDATE);
        // push_back may move the elements, so the iterator is taken again.
        found = s.texts.end() - 1;
    }
    s.chosen = static_cast<int>(found - s.texts.begin());
}

void KanaKanjiConverter::KatakanaWhole() {
    if (!IsConverting()) return;
    if (m_byAnthy && SegmentCount() > 1) {
        int rest = 0;
        // The first segment must grow by the lengths of all the others: lengths 2, 3 and 1 give a
        // rest of 4, making one segment of 6.
        for (size_t i = 1; i < m_segments.size(); ++i) rest += m_segments[i].length;
        m_current = 0;
        Anthy().resizeSegment(m_context, 0, rest);
        ReadSegmentsFrom(0);
    }
    // Should Anthy refuse to make one segment, every segment turns to katakana instead.
    for (int i = 0; i < SegmentCount(); ++i) {
        m_current = i;
        Katakana();
    }
    m_current = 0;
}

CString KanaKanjiConverter::Text() const {
    CString text;
    for (int i = 0; i < SegmentCount(); ++i) text += SegmentText(i);
    return text;
}

CString KanaKanjiConverter::Commit() {
    const CString text = Text();
    if (m_byAnthy) {
        for (int i = 0; i < SegmentCount(); ++i) {
            const Segment& s = m_segments[static_cast<size_t>(i)];
            // Anthy wants its own candidate number, not the position in the list.
            Anthy().commitSegment(m_context, i, s.numbers[static_cast<size_t>(s.chosen)]);
        }
    }
    Cancel();
    return text;
}

// Leaves the context as it is; with m_byAnthy false, Resize and Commit do not touch it until Begin
// gives it a new string.
void KanaKanjiConverter::Cancel() {
    m_segments.clear();
    m_current = 0;
    m_byAnthy = false;
    m_order = CandidateOrder::Dictionary;
}

}  // namespace kotopen
