// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CString: text in code page 932 (Shift-JIS) bytes, as the program has always held it.
// Lengths are byte counts and comparison is byte for byte.

#include <string>
#include <string_view>

namespace kotopen {

// A byte 0x81-0x9F or 0xE0-0xFC begins a two-byte character.
constexpr bool IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

class CString {
public:
    CString() = default;
    // ASCII only: a Japanese literal must go through Sjis(), so a UTF-8 literal can
    // never slip in as bytes that no window could show.
    CString(const char* ascii);  // NOLINT(google-explicit-constructor)
    CString(const char* bytes, int length);
    static CString FromBytes(std::string_view bytes);

    int GetLength() const { return static_cast<int>(m_bytes.size()); }
    bool IsEmpty() const { return m_bytes.empty(); }
    void Empty() { m_bytes.clear(); }
    char GetAt(int i) const { return m_bytes[static_cast<size_t>(i)]; }
    char operator[](int i) const { return GetAt(i); }
    const char* GetString() const { return m_bytes.c_str(); }
    operator const char*() const { return m_bytes.c_str(); }  // NOLINT(google-explicit-constructor)
    const std::string& Bytes() const { return m_bytes; }
    std::string_view View() const { return m_bytes; }

    friend bool operator==(const CString& a, const CString& b) { return a.m_bytes == b.m_bytes; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_bytes != b.m_bytes; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_bytes < b.m_bytes; }

    CString& operator+=(const CString& s) { m_bytes += s.m_bytes; return *this; }
    CString& operator+=(char c) { m_bytes += c; return *this; }
    friend CString operator+(CString a, const CString& b) { a += b; return a; }

    CString Left(int n) const;
    CString Mid(int first, int n = -1) const;
    CString Right(int n) const;
    int Find(char c, int start = 0) const;

    // Replaces every occurrence of from, scanning left to right one character at a time;
    // a match begins only at a character boundary and what is written is not scanned
    // again. Returns the number of replacements.
    int Replace(const CString& from, const CString& to);

    // Removes ASCII white space (space, tab, CR, LF, VT, FF) at either end.
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim() { return TrimRight().TrimLeft(); }

    // printf-style formatting of ASCII and code-page-932 arguments.
    void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    std::string m_bytes;
};

}  // namespace kotopen
