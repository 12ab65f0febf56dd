// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The school's terms as month ranges (`terms = 4-7, 9-12, 1-3`, or two terms such as
// `4-9, 10-3` for 前期 and 後期). A month in no term (the summer holiday) belongs to the
// term before it. Terms that do not read give way to the default, with the reason.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "school/settings.h"

namespace kotopen::goals {

// Days as calendar.h counts them, both ends included.
struct DaySpan {
    std::int64_t first = 0;
    std::int64_t last = 0;
    bool Has(std::int64_t day) const { return day >= first && day <= last; }
    bool operator==(const DaySpan&) const = default;
};

struct Term {
    int first;  // month 1 to 12
    int last;   // may be before first: the range runs over the new year (10-3)
};

class Terms {
public:
    static Terms Default();
    // Two or three ranges that share no month; nothing with the reason otherwise.
    static std::optional<Terms> Parse(const std::vector<std::string>& items, std::string* whyNot);

    const std::vector<Term>& List() const { return m_terms; }
    // The index of the term a month (1 to 12) belongs to.
    int TermOfMonth(int month) const;
    // The days of the term a day belongs to, from its first month's first day to the day
    // before the next term begins (the holiday after a term is its own).
    DaySpan SpanOf(std::int64_t day) const;
    // The term before that one.
    DaySpan SpanBefore(std::int64_t day) const { return SpanOf(SpanOf(day).first - 1); }

private:
    std::vector<Term> m_terms;
};

// The terms of these settings; when theirs are bad, the default, and the reason in `why`.
Terms TermsOf(const school::Settings& settings, std::string* why);

}  // namespace kotopen::goals
