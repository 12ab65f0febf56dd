// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/replace_table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// From-texts are a few bytes long: a plain loop beats a call to memcmp.
bool SameBytes(const char* a, const char* b, size_t n) {
    for (size_t k = 0; k < n; ++k) {
        if (a[k] != b[k]) return false;
    }
    return true;
}

// The first occurrence of from at a character boundary, at or after the boundary i.
// Walks the characters exactly as CString::Replace does.
size_t FindAtBoundary(std::string_view text, std::string_view from, size_t i) {
    const size_t n = text.size();
    const size_t m = from.size();
    const char first = from[0];
    while (i + m <= n) {
        const char c = text[i];
        if (c == first && SameBytes(text.data() + i + 1, from.data() + 1, m - 1)) return i;
        i += (IsLeadByte(static_cast<unsigned char>(c)) && i + 1 < n) ? 2 : 1;
    }
    return std::string_view::npos;
}

// A reused buffer that grows only when a text needs more room than it has had before.
class WorkText {
public:
    char* Room(size_t n) {
        if (m_bytes.size() < n) m_bytes.resize(std::max(n, 2 * m_bytes.size()));
        return m_bytes.data();
    }

private:
    std::string m_bytes;
};

// Pieces are a few bytes long: a plain loop beats a call to memcpy.
char* Write(char* out, const char* from, size_t n) {
    for (size_t k = 0; k < n; ++k) out[k] = from[k];
    return out + n;
}

// Writes text with every occurrence of from replaced by to into out, and the bytes of the
// result into present; returns the result, or nothing (out and present left alone) where
// from does not occur.
std::optional<std::string_view> ReplaceInto(std::string_view text, std::string_view from, std::string_view to,
                                            WorkText& out, Set256& present) {
    if (from.empty()) return std::nullopt;  // CString::Replace does nothing for it either
    size_t at = FindAtBoundary(text, from, 0);
    if (at == std::string_view::npos) return std::nullopt;
    // Each match takes from.size() bytes and writes to.size().
    const size_t most = text.size() + (to.size() > from.size() ? text.size() / from.size() * (to.size() - from.size()) : 0);
    char* const start = out.Room(most);
    char* end = start;
    size_t copied = 0;
    do {
        end = Write(end, text.data() + copied, at - copied);
        end = Write(end, to.data(), to.size());
        copied = at + from.size();
        at = FindAtBoundary(text, from, copied);
    } while (at != std::string_view::npos);
    end = Write(end, text.data() + copied, text.size() - copied);
    const std::string_view result(start, static_cast<size_t>(end - start));
    present = Set256::Of(result);
    return result;
}

// Two work texts per thread, kept from call to call.
struct WorkTexts {
    WorkText a;
    WorkText b;
};

}  // namespace

ReplaceTable::ReplaceTable(std::span<const ReplaceStep> steps) {
    if (steps.size() > kMaxSteps) {
        std::fprintf(stderr, "kotopen: a replacement table has %zu steps, more than %d\n", steps.size(), kMaxSteps);
        std::abort();
    }
    for (const ReplaceStep& s : steps) {
        m_steps.push_back({Sjis(s.from), Sjis(s.to)});
        m_fromBytes.push_back(Set256::Of(m_steps.back().from.View()));
    }
    int shared[256] = {};
    for (const Set256& bytes : m_fromBytes) {
        for (int b = 0; b < 256; ++b) shared[b] += bytes.Has(static_cast<unsigned char>(b));
    }
    for (size_t i = 0; i < m_steps.size(); ++i) {
        // The from-text's distinct bytes, rarest first; short ones repeat their last key.
        std::vector<int> bytes;
        for (int b = 0; b < 256; ++b) {
            if (m_fromBytes[i].Has(static_cast<unsigned char>(b))) bytes.push_back(b);
        }
        if (bytes.empty()) continue;  // an empty from-text never matches
        std::stable_sort(bytes.begin(), bytes.end(), [&](int x, int y) { return shared[x] < shared[y]; });
        for (size_t k = 0; k < kKeys; ++k) {
            const int key = bytes[std::min(k, bytes.size() - 1)];
            m_keys[k].stepsByKey[static_cast<size_t>(key)].Add(static_cast<unsigned char>(i));
        }
    }
    for (Keys& keys : m_keys) {
        for (const Step& s : m_steps) {
            Set256 woken;
            for (const char c : s.to.View()) woken |= keys.stepsByKey[static_cast<unsigned char>(c)];
            keys.stepsWoken.push_back(woken);
        }
    }
}

void ReplaceTable::ApplyReference(CString& text) const {
    for (const Step& s : m_steps) text.Replace(s.from, s.to);
}

CString ReplaceTable::Apply(std::string_view text) const {
    thread_local WorkTexts work;
    WorkText* spare = &work.a;
    WorkText* other = &work.b;
    std::string_view current = text;
    Set256 present = Set256::Of(current);
    // The steps whose keys occur, kept a superset as steps write: a byte enters the text
    // only through a to-text. Steps already passed need not be kept right.
    Set256 keyed[kKeys];
    for (const char c : current) {
        for (size_t k = 0; k < kKeys; ++k) keyed[k] |= m_keys[k].stepsByKey[static_cast<unsigned char>(c)];
    }
    const auto candidates = [&keyed] { return keyed[0] & keyed[1] & keyed[2]; };
    for (int i = candidates().NextFrom(0); i >= 0; i = candidates().NextFrom(i + 1)) {
        const auto step = static_cast<size_t>(i);
        if (!present.Covers(m_fromBytes[step])) continue;
        const Step& s = m_steps[step];
        const std::optional<std::string_view> result = ReplaceInto(current, s.from.View(), s.to.View(), *spare, present);
        if (!result) continue;
        current = *result;
        std::swap(spare, other);
        for (size_t k = 0; k < kKeys; ++k) keyed[k] |= m_keys[k].stepsWoken[step];
    }
    return CString::FromBytes(current);
}

}  // namespace kotopen
