// SPDX-License-Identifier: GPL-3.0-or-later
#include "goals/terms.h"

#include <array>

#include "goals/calendar.h"
#include "school/setting_keys.h"
#include "school/text_values.h"

namespace kotopen::goals {
namespace {

// Reads a school's terms as ranges of months and finds the days of the term that a day belongs to.
// Parse brings the dashes to one form, reads both ends through Month and refuses ranges that share
// a month. TermOfMonth and SpanOf then step through the months in a circle, so a term may run over
// the new year, and calendar.h turns the resulting dates into days. TermsOf falls back on the
// default when the settings' terms do not parse.
std::optional<int> Month(std::string_view text) {
    const std::string ascii = school::NarrowAscii(school::Trim(text));
    if (ascii.empty() || ascii.size() > 2 || ascii.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    const int month = std::stoi(ascii);
    if (month < 1 || month > 12) return std::nullopt;
    return month;
}

// A range whose first month is the later one wraps: 10-3 holds October to December and January to
// March.
bool InTerm(const Term& term, int month) {
    if (term.first <= term.last) return month >= term.first && month <= term.last;
    return month >= term.first || month <= term.last;
}

}  // namespace

Terms Terms::Default() {
    std::string why;
    // Used unchecked, so the key's default must be a list that Parse accepts.
    return *Parse(school::SplitList(school::FindSettingKey("terms")->defaultValue), &why);
}

std::optional<Terms> Terms::Parse(const std::vector<std::string>& items, std::string* whyNot) {
    Terms terms;
    // Thirteen places let a month index the array directly; place 0 stays unused.
    std::array<bool, 13> taken{};
    for (const std::string& item : items) {
        // "4-7"; the dash may be full-width, or 〜.
        std::string text;
        for (size_t at = 0; at < item.size();) {
            bool wide = false;
            for (std::string_view dash : {"－", "〜", "～"}) {
                if (std::string_view(item).substr(at, dash.size()) == dash) {
                    text += '-';
                    at += dash.size();
                    wide = true;
                    break;
                }
            }
            // Anything else is copied byte by byte, which leaves other multi-byte characters
            // whole.
            if (!wide) text += item[at++];
        }
        const size_t dash = text.find('-');
        const std::optional<int> first = dash == std::string::npos ? std::nullopt : Month(text.substr(0, dash));
        // A second dash stays in this part and makes Month refuse it, so "4-7-9" is not a range.
        const std::optional<int> last = dash == std::string::npos ? std::nullopt : Month(text.substr(dash + 1));
        if (!first || !last) {
            *whyNot = "「" + item + "」は 4-7 のような月の範囲ではありません";
            return std::nullopt;
        }
        const Term term{*first, *last};
        // Marking single months finds an overlap in whatever order the terms are listed, and
        // across the new year too.
        for (int month = 1; month <= 12; ++month) {
            if (!InTerm(term, month)) continue;
            if (taken[static_cast<size_t>(month)]) {
                *whyNot = std::to_string(month) + "月が 2 つの学期に入っています";
                return std::nullopt;
            }
            taken[static_cast<size_t>(month)] = true;
        }
        terms.m_terms.push_back(term);
    }
    if (terms.m_terms.size() < 2 || terms.m_terms.size() > 3) {
        *whyNot = "学期は 2 つか 3 つです";
        return std::nullopt;
    }
    return terms;
}

int Terms::TermOfMonth(int month) const {
    // Back from the month to the first month that is in a term: at most a year back.
    for (int back = 0; back < 12; ++back) {
        // Adding 24 keeps the left side of % from going negative: one month back from January is
        // (0 - 1 + 24) % 12 + 1 = 12.
        const int m = (month - 1 - back + 24) % 12 + 1;
        for (size_t i = 0; i < m_terms.size(); ++i) {
            if (InTerm(m_terms[i], m)) return static_cast<int>(i);
        }
    }
    return 0;
}

DaySpan Terms::SpanOf(std::int64_t day) const {
    const Date date = DateOfDay(day);
    const Term& term = m_terms[static_cast<size_t>(TermOfMonth(date.month))];
    // Back to the term's first month, then on to the next term's.
    Date first{date.year, term.first, 1};
    // The term began last year if its first month is later than this one: February in a term 10-3
    // counts from October of the year before.
    if (term.first > date.month) first.year -= 1;
    // The next term is the one that begins soonest after this one, in whatever order
    // the settings list them.
    int nextFirst = term.first;
    // Stops at the first other starting month. Parse ensures at least two terms with no month in
    // common, so there is one within the year.
    for (int ahead = 1; ahead <= 12 && nextFirst == term.first; ++ahead) {
        const int m = (term.first - 1 + ahead) % 12 + 1;
        for (const Term& t : m_terms)
            if (t.first == m) nextFirst = m;
    }
    Date next{first.year, nextFirst, 1};
    // A next term that starts in an earlier month lies in the following year: after 9-12 comes
    // January 1, so the span ends on December 31. After 4-7 comes September 1 of the same year,
    // and the span takes in August.
    if (nextFirst <= term.first) next.year += 1;
    return {DayOf(first), DayOf(next) - 1};
}

Terms TermsOf(const school::Settings& settings, std::string* why) {
    std::string whyNot;
    std::optional<Terms> terms = Terms::Parse(settings.List("terms"), &whyNot);
    if (terms) return *terms;
    *why = "terms: " + whyNot + "。ふつうの学期（4-7, 9-12, 1-3）を使います";
    return Terms::Default();
}

}  // namespace kotopen::goals
