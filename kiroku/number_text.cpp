#include "kiroku/number_text.h"

namespace kotopen::kiroku {

std::string GroupedNumber(std::int64_t n) {
    // Through the unsigned value, so that the most negative number has its digits too.
    const bool negative = n < 0;
    std::uint64_t v = negative ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    std::string digits;
    int inGroup = 0;
    do {
        if (inGroup++ == 3) {
            digits += ',';
            inGroup = 1;
        }
        digits += static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (negative) digits += '-';
    return {digits.rbegin(), digits.rend()};
}

}  // namespace kotopen::kiroku
