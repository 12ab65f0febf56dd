// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of numbers 0 to 255 in four words: the byte values that occur in a text, or the
// steps of a replacement table.

#include <array>
#include <bit>
#include <cstdint>
#include <string_view>

namespace kotopen {

class Set256 {
public:
    // The byte values of a text. Kept in registers: short texts are recounted often.
    static Set256 Of(std::string_view bytes) {
        std::uint64_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;
        for (const char c : bytes) {
            const auto b = static_cast<unsigned char>(c);
            const std::uint64_t bit = std::uint64_t{1} << (b & 63);
            const unsigned word = b >> 6;
            w0 |= word == 0 ? bit : 0;
            w1 |= word == 1 ? bit : 0;
            w2 |= word == 2 ? bit : 0;
            w3 |= word == 3 ? bit : 0;
        }
        Set256 set;
        set.m_words = {w0, w1, w2, w3};
        return set;
    }

    void Add(unsigned char n) { m_words[n >> 6] |= std::uint64_t{1} << (n & 63); }
    bool Has(unsigned char n) const { return (m_words[n >> 6] >> (n & 63)) & 1; }

    Set256& operator|=(const Set256& other) {
        for (int w = 0; w < 4; ++w) m_words[w] |= other.m_words[w];
        return *this;
    }

    friend Set256 operator&(Set256 a, const Set256& b) {
        for (int w = 0; w < 4; ++w) a.m_words[w] &= b.m_words[w];
        return a;
    }

    // True when every member of other is in this set.
    bool Covers(const Set256& other) const {
        return ((other.m_words[0] & ~m_words[0]) | (other.m_words[1] & ~m_words[1]) |
                (other.m_words[2] & ~m_words[2]) | (other.m_words[3] & ~m_words[3])) == 0;
    }

    // The smallest member at or above n (0 to 256), or -1.
    int NextFrom(int n) const {
        for (int w = n >> 6; w < 4; ++w) {
            std::uint64_t bits = m_words[w];
            if (w == n >> 6) bits &= ~std::uint64_t{0} << (n & 63);
            if (bits != 0) return w * 64 + std::countr_zero(bits);
        }
        return -1;
    }

private:
    std::array<std::uint64_t, 4> m_words{};
};

}  // namespace kotopen
