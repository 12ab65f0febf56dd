// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/core/encoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace kotopen {
namespace {

// iconv descriptors are cheap to keep; each direction is opened once per thread.
class Converter {
public:
    // iconv_open reports failure as (iconv_t)-1, not as null. Stopping here means Run and the
    // destructor can count on an open descriptor.
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) {
            std::fprintf(stderr, "kotopen: iconv cannot convert %s to %s\n", from, to);
            std::abort();
        }
    }
    ~Converter() { iconv_close(m_cd); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; calls onBad(offset) for each undecodable input
    // position and skips `skip` bytes there. Returns false if onBad refused.
    template <typename OnBad>
    bool Run(std::string_view in, std::string& out, OnBad onBad) {
        // The descriptor is reused, and a run that onBad refused returns before the flush at the
        // end, so each run first puts it back into its initial state.
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        out.clear();
        char* src = const_cast<char*>(in.data());
        size_t srcLeft = in.size();
        char buf[256];
        while (srcLeft > 0) {
            char* dst = buf;
            size_t dstLeft = sizeof buf;
            const size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
            // iconv may have converted part of the input before it stopped, so its output is kept
            // before the result is looked at.
            out.append(buf, static_cast<size_t>(dst - buf));
            if (r == static_cast<size_t>(-1)) {
                // A full buf is no bad input: src and srcLeft already stand behind what was
                // converted, and the next turn goes on from there with an empty buffer.
                if (errno == E2BIG) continue;
                // What remains is an invalid sequence or one cut off by the end of the input, with
                // src at its first byte. The skip must not exceed srcLeft, which is unsigned and
                // would wrap around; 0 means refusal.
                const size_t skip = onBad(static_cast<size_t>(src - in.data()), out);
                if (skip == 0) return false;
                src += skip;
                srcLeft -= skip;
            }
        }
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        iconv(m_cd, nullptr, nullptr, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        return true;
    }

private:
    iconv_t m_cd;
};

Converter& ToCp932() {
    // A descriptor carries conversion state, so two threads must not share one.
    thread_local Converter c("CP932", "UTF-8");
    return c;
}

Converter& FromCp932() {
    thread_local Converter c("UTF-8", "CP932");
    return c;
}

Converter& FromUtf16(bool bigEndian) {
    thread_local Converter little("UTF-8", "UTF-16LE");
    thread_local Converter big("UTF-8", "UTF-16BE");
    return bigEndian ? big : little;
}

}  // namespace

std::optional<CString> TryFromUtf8(std::string_view utf8) {
    std::string out;
    // Refuses at the first bad position; what was converted up to there is dropped with `out`.
    if (!ToCp932().Run(utf8, out, [](size_t, std::string&) { return size_t{0}; })) return std::nullopt;
    return CString::FromBytes(out);
}

CString Sjis(std::string_view utf8) {
    auto s = TryFromUtf8(utf8);
    if (!s) {
        // A string_view need not end in a NUL, so the length is given as the precision.
        std::fprintf(stderr, "kotopen: text has no code-page-932 form: \"%.*s\"\n", static_cast<int>(utf8.size()),
                     utf8.data());
        std::abort();
    }
    return *s;
}

std::string ToUtf8(const CString& text) {
    std::string out;
    // A lead byte with a bad second byte loses only itself; the next byte is read anew.
    FromCp932().Run(text.View(), out, [](size_t, std::string& o) {
        o += "\xEF\xBF\xBD";
        return size_t{1};
    });
    return out;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::string out;
    FromUtf16(bigEndian).Run(bytes, out, [&bytes](size_t at, std::string& o) {
        o += "\xEF\xBF\xBD";
        // Steps over one two-byte unit, or over the single byte left at an odd end: with 5 bytes
        // and at = 4 this is min(2, 1) = 1, so Run's srcLeft ends at 0.
        return std::min<size_t>(2, bytes.size() - at);
    });
    return out;
}

bool RoundTripsThroughCp932(std::string_view utf8) {
    auto s = TryFromUtf8(utf8);
    // Converting without an error is not enough, since a character may come back as a different
    // one that shares its code.
    return s && ToUtf8(*s) == utf8;
}

}  // namespace kotopen
