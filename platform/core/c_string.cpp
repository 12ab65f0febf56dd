// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/c_string.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace kotopen {

// Null gives an empty string. The whole literal is checked before it is stored, and one byte of
// 0x80 or above ends the program.
CString::CString(const char* ascii) {
    if (ascii == nullptr) return;
    for (const char* p = ascii; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80) {
            std::fprintf(stderr, "kotopen: non-ASCII literal given to CString: \"%s\"; use Sjis()\n", ascii);
            std::abort();
        }
    }
    m_bytes = ascii;
}

// A negative length counts as 0. The bytes are copied without the ASCII check of the other
// constructor.
CString::CString(const char* bytes, int length) : m_bytes(bytes, static_cast<size_t>(length < 0 ? 0 : length)) {}

CString CString::FromBytes(std::string_view bytes) {
    CString s;
    s.m_bytes.assign(bytes.data(), bytes.size());
    return s;
}

// n counts bytes, so the caller must pass a character boundary to keep a two-byte character whole.
// An n past the end gives the whole text.
CString CString::Left(int n) const {
    if (n <= 0) return {};
    return FromBytes(View().substr(0, static_cast<size_t>(n)));
}

// A negative n means up to the end. The test against the length comes first because substr throws
// when its start lies past the end.
CString CString::Mid(int first, int n) const {
    if (first < 0) first = 0;
    if (first >= GetLength()) return {};
    return FromBytes(View().substr(static_cast<size_t>(first), n < 0 ? std::string_view::npos : static_cast<size_t>(n)));
}

CString CString::Right(int n) const {
    if (n <= 0) return {};
    if (n >= GetLength()) return *this;
    return FromBytes(View().substr(m_bytes.size() - static_cast<size_t>(n)));
}

// Looks at single bytes without regard to lead bytes, unlike Replace. A start past the end gives
// -1.
int CString::Find(char c, int start) const {
    const size_t at = m_bytes.find(c, static_cast<size_t>(start < 0 ? 0 : start));
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

// An empty pattern is refused because it would match without moving i forward. m_bytes stays
// unchanged until the scan is over, so the views into it remain valid.
int CString::Replace(const CString& from, const CString& to) {
    if (from.IsEmpty() || m_bytes.size() < from.m_bytes.size()) return 0;
    const std::string_view pat = from.View();
    std::string out;
    int count = 0;
    size_t i = 0;
    const size_t n = m_bytes.size();
    while (i < n) {
        if (n - i >= pat.size() && std::string_view(m_bytes).substr(i, pat.size()) == pat) {
            if (count == 0) out.reserve(n + to.m_bytes.size());
            // Nothing is copied until the first match; then the part already passed over is taken
            // in one go.
            if (count == 0) out.assign(m_bytes, 0, i);
            out += to.m_bytes;
            i += pat.size();
            ++count;
            continue;
        }
        // Stepping over both bytes keeps a match from starting at a second byte: in 0x83 0x5C the
        // 0x5C is never compared with a pattern that starts with a backslash. A lead byte at the
        // very end counts as one.
        const size_t step = (IsLeadByte(static_cast<unsigned char>(m_bytes[i])) && i + 1 < n) ? 2 : 1;
        if (count > 0) out.append(m_bytes, i, step);
        i += step;
    }
    if (count > 0) m_bytes = std::move(out);
    return count;
}

static bool IsAsciiSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

CString& CString::TrimLeft() {
    size_t i = 0;
    while (i < m_bytes.size() && IsAsciiSpace(m_bytes[i])) ++i;
    m_bytes.erase(0, i);
    return *this;
}

CString& CString::TrimRight() {
    size_t n = m_bytes.size();
    while (n > 0 && IsAsciiSpace(m_bytes[n - 1])) --n;
    m_bytes.resize(n);
    return *this;
}

void CString::Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    // vsnprintf uses up the list it is given, so the measuring pass needs its own copy.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        m_bytes.clear();
    } else {
        // One byte more than the text leaves room for the terminator: for "42", needed is 2, the
        // buffer 3, and the resize drops the zero. No argument may point into this string, as its
        // bytes are overwritten here before they are read.
        m_bytes.assign(static_cast<size_t>(needed) + 1, '\0');
        std::vsnprintf(m_bytes.data(), m_bytes.size(), format, args);
        m_bytes.resize(static_cast<size_t>(needed));
    }
    va_end(args);
}

}  // namespace kotopen
