// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Kana-to-kanji conversion of a composition with Anthy: the kana are cut into segments,
// each segment offers its candidates, and the pupil picks, resizes and commits.
//
// Anthy is not thread-safe: use converters on the user-interface thread only. Anthy is
// started once per process, at the first converter, in the program's own home (see
// anthy_home.h), where it keeps what it learns. A word added there is the first
// candidate of its reading. If Anthy cannot start, every converter still works but
// converts nothing: each text is one segment whose candidates are the kana themselves,
// after the word added for them, if any.

#include <vector>

#include "platform/core/c_string.h"

struct anthy_context;

namespace kotopen {

// The order of each segment's candidates: the dictionary's, or that in which names are
// written (see name_candidates.h), where the reading is also cut into names it knows.
enum class CandidateOrder { Dictionary, Names };

class KanaKanjiConverter {
public:
    KanaKanjiConverter();
    ~KanaKanjiConverter();
    KanaKanjiConverter(const KanaKanjiConverter&) = delete;
    KanaKanjiConverter& operator=(const KanaKanjiConverter&) = delete;

    // False when Anthy could not start, so nothing is converted.
    bool HasDictionary() const { return m_context != nullptr; }

    // Starts converting kana (code page 932); the first segment becomes current and every
    // segment shows its first candidate. Empty kana end the conversion instead.
    void Begin(const CString& kana, CandidateOrder order = CandidateOrder::Dictionary);
    bool IsConverting() const { return !m_segments.empty(); }

    int SegmentCount() const { return static_cast<int>(m_segments.size()); }
    int CurrentSegment() const { return m_current; }
    // The chosen candidate of one segment; the segments' texts make Text() in order.
    CString SegmentText(int segment) const;
    // Moves to a segment; out-of-range positions stop at the first or last.
    void SelectSegment(int segment);
    void SelectLeft() { SelectSegment(m_current - 1); }
    void SelectRight() { SelectSegment(m_current + 1); }

    // The current segment's candidates, as a candidate list shows them; the chosen one is
    // at CurrentCandidate(). Candidates that code page 932 cannot hold are never offered.
    const std::vector<CString>& Candidates() const;
    int CurrentCandidate() const;
    // The next or previous candidate of the current segment, wrapping around.
    void NextCandidate();
    void PreviousCandidate();
    // Chooses one of the current segment's candidates; an index out of range changes nothing.
    void ChooseCandidate(int candidate);

    // Makes the current segment longer (delta > 0) or shorter by delta characters; the
    // segments after it are cut anew. A size Anthy refuses changes nothing.
    void Resize(int delta);
    // The current segment, or the whole text as one segment, in katakana.
    void Katakana();
    void KatakanaWhole();

    // Every segment's chosen candidate, joined.
    CString Text() const;
    // Tells Anthy every segment's choice, so it learns it, ends the conversion and returns
    // the converted text.
    CString Commit();
    // Ends the conversion without teaching Anthy anything.
    void Cancel();

private:
    struct Segment {
        CString reading;
        int length = 0;              // in characters, as Anthy counts them
        std::vector<CString> texts;  // the candidates offered
        std::vector<int> numbers;    // Anthy's number of each, for committing
        int chosen = 0;
    };

    Segment ReadSegment(int segment) const;
    void CutIntoNames(const CString& kana);
    static void PutInNameOrder(Segment& s);
    static void PutAddedWordFirst(Segment& s);
    void ReadSegmentsFrom(int first);
    void MoveCandidate(int step);

    anthy_context* m_context = nullptr;
    std::vector<Segment> m_segments;
    int m_current = 0;
    bool m_byAnthy = false;  // the segments are Anthy's, so it can resize and learn them
    CandidateOrder m_order = CandidateOrder::Dictionary;
};

}  // namespace kotopen
