#pragma once
// Numbers as the teacher reads them: whole digits grouped by three ("1,234,567"), never
// an exponent, however large.

#include <cstdint>
#include <string>

namespace kotopen::kiroku {

std::string GroupedNumber(std::int64_t n);

}  // namespace kotopen::kiroku
