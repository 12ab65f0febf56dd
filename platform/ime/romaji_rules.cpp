// SPDX-License-Identifier: GPL-3.0-or-later
// The rules pupils meet in every Japanese input method, row by row of the kana table.
// "う゛" is written as う and the voiced mark ゛: code page 932 has no single ゔ.
#include "platform/ime/romaji_rules.h"

#include <algorithm>
#include <set>

#include "platform/core/encoding.h"

namespace kotopen {
namespace {

// Holds the built-in spelling table and a checker that can be run on this table or on another one.
// Each row turns typed letters into kana and may hand a tail of those letters back: "kka" matches
// "kk" first, giving っ and leaving "k", which with the next "a" makes "ka" and so か. The two
// accessors give out views of the arrays; RomajiTable converts the outputs from them and sorts by
// input, so row order here is only for the reader. The checker takes both rule sets together,
// because finishing rules make sense only against the typing rules, and reports faults as text.
constexpr RomajiRule kRules[] = {
    // Vowels
    {"a", "あ", ""}, {"i", "い", ""}, {"u", "う", ""}, {"e", "え", ""}, {"o", "お", ""},

    // K, G
    {"ka", "か", ""}, {"ki", "き", ""}, {"ku", "く", ""}, {"ke", "け", ""}, {"ko", "こ", ""},
    {"kya", "きゃ", ""}, {"kyi", "きぃ", ""}, {"kyu", "きゅ", ""}, {"kye", "きぇ", ""}, {"kyo", "きょ", ""},
    {"kwa", "くぁ", ""}, {"kwi", "くぃ", ""}, {"kwe", "くぇ", ""}, {"kwo", "くぉ", ""},
    {"qa", "くぁ", ""}, {"qi", "くぃ", ""}, {"qu", "く", ""}, {"qe", "くぇ", ""}, {"qo", "くぉ", ""},
    {"xka", "ヵ", ""}, {"lka", "ヵ", ""}, {"xke", "ヶ", ""}, {"lke", "ヶ", ""},
    {"ca", "か", ""}, {"ci", "し", ""}, {"cu", "く", ""}, {"ce", "せ", ""}, {"co", "こ", ""},
    {"ga", "が", ""}, {"gi", "ぎ", ""}, {"gu", "ぐ", ""}, {"ge", "げ", ""}, {"go", "ご", ""},
    {"gya", "ぎゃ", ""}, {"gyi", "ぎぃ", ""}, {"gyu", "ぎゅ", ""}, {"gye", "ぎぇ", ""}, {"gyo", "ぎょ", ""},
    {"gwa", "ぐぁ", ""},

    // S, Z, J
    {"sa", "さ", ""}, {"si", "し", ""}, {"su", "す", ""}, {"se", "せ", ""}, {"so", "そ", ""},
    {"shi", "し", ""},
    {"sya", "しゃ", ""}, {"syi", "しぃ", ""}, {"syu", "しゅ", ""}, {"sye", "しぇ", ""}, {"syo", "しょ", ""},
    {"sha", "しゃ", ""},                      {"shu", "しゅ", ""}, {"she", "しぇ", ""}, {"sho", "しょ", ""},
    {"za", "ざ", ""}, {"zi", "じ", ""}, {"zu", "ず", ""}, {"ze", "ぜ", ""}, {"zo", "ぞ", ""},
    {"ji", "じ", ""},
    {"zya", "じゃ", ""}, {"zyi", "じぃ", ""}, {"zyu", "じゅ", ""}, {"zye", "じぇ", ""}, {"zyo", "じょ", ""},
    {"ja", "じゃ", ""},                       {"ju", "じゅ", ""}, {"je", "じぇ", ""}, {"jo", "じょ", ""},
    {"jya", "じゃ", ""}, {"jyi", "じぃ", ""}, {"jyu", "じゅ", ""}, {"jye", "じぇ", ""}, {"jyo", "じょ", ""},

    // T, C, D
    {"ta", "た", ""}, {"ti", "ち", ""}, {"tu", "つ", ""}, {"te", "て", ""}, {"to", "と", ""},
    {"chi", "ち", ""}, {"tsu", "つ", ""},
    {"tya", "ちゃ", ""}, {"tyi", "ちぃ", ""}, {"tyu", "ちゅ", ""}, {"tye", "ちぇ", ""}, {"tyo", "ちょ", ""},
    {"cha", "ちゃ", ""},                      {"chu", "ちゅ", ""}, {"che", "ちぇ", ""}, {"cho", "ちょ", ""},
    {"cya", "ちゃ", ""}, {"cyi", "ちぃ", ""}, {"cyu", "ちゅ", ""}, {"cye", "ちぇ", ""}, {"cyo", "ちょ", ""},
    {"tsa", "つぁ", ""}, {"tsi", "つぃ", ""},                      {"tse", "つぇ", ""}, {"tso", "つぉ", ""},
    {"tha", "てゃ", ""}, {"thi", "てぃ", ""}, {"thu", "てゅ", ""}, {"the", "てぇ", ""}, {"tho", "てょ", ""},
    {"twa", "とぁ", ""}, {"twi", "とぃ", ""}, {"twu", "とぅ", ""}, {"twe", "とぇ", ""}, {"two", "とぉ", ""},
    {"t'i", "てぃ", ""}, {"t'u", "とぅ", ""}, {"t'yu", "てゅ", ""},
    {"da", "だ", ""}, {"di", "ぢ", ""}, {"du", "づ", ""}, {"de", "で", ""}, {"do", "ど", ""},
    {"dya", "ぢゃ", ""}, {"dyi", "ぢぃ", ""}, {"dyu", "ぢゅ", ""}, {"dye", "ぢぇ", ""}, {"dyo", "ぢょ", ""},
    {"dha", "でゃ", ""}, {"dhi", "でぃ", ""}, {"dhu", "でゅ", ""}, {"dhe", "でぇ", ""}, {"dho", "でょ", ""},
    {"dwa", "どぁ", ""}, {"dwi", "どぃ", ""}, {"dwu", "どぅ", ""}, {"dwe", "どぇ", ""}, {"dwo", "どぉ", ""},
    {"d'i", "でぃ", ""}, {"d'u", "どぅ", ""}, {"d'yu", "でゅ", ""},

    // N: "nn" and "n'" are ん; so is a single n before a consonant other than n and y
    {"na", "な", ""}, {"ni", "に", ""}, {"nu", "ぬ", ""}, {"ne", "ね", ""}, {"no", "の", ""},
    {"nya", "にゃ", ""}, {"nyi", "にぃ", ""}, {"nyu", "にゅ", ""}, {"nye", "にぇ", ""}, {"nyo", "にょ", ""},
    {"nn", "ん", ""}, {"n'", "ん", ""}, {"xn", "ん", ""},
    {"nb", "ん", "b"}, {"nc", "ん", "c"}, {"nd", "ん", "d"}, {"nf", "ん", "f"}, {"ng", "ん", "g"},
    {"nh", "ん", "h"}, {"nj", "ん", "j"}, {"nk", "ん", "k"}, {"nl", "ん", "l"}, {"nm", "ん", "m"},
    {"np", "ん", "p"}, {"nq", "ん", "q"}, {"nr", "ん", "r"}, {"ns", "ん", "s"}, {"nt", "ん", "t"},
    {"nv", "ん", "v"}, {"nw", "ん", "w"}, {"nx", "ん", "x"}, {"nz", "ん", "z"},

    // H, F, B, P
    {"ha", "は", ""}, {"hi", "ひ", ""}, {"hu", "ふ", ""}, {"he", "へ", ""}, {"ho", "ほ", ""},
    {"fu", "ふ", ""},
    {"hya", "ひゃ", ""}, {"hyi", "ひぃ", ""}, {"hyu", "ひゅ", ""}, {"hye", "ひぇ", ""}, {"hyo", "ひょ", ""},
    {"fa", "ふぁ", ""}, {"fi", "ふぃ", ""},                      {"fe", "ふぇ", ""}, {"fo", "ふぉ", ""},
    {"hwa", "ふぁ", ""}, {"hwi", "ふぃ", ""},                      {"hwe", "ふぇ", ""}, {"hwo", "ふぉ", ""},
    {"hwyu", "ふゅ", ""},
    {"fya", "ふゃ", ""}, {"fyi", "ふぃ", ""}, {"fyu", "ふゅ", ""}, {"fye", "ふぇ", ""}, {"fyo", "ふょ", ""},
    {"ba", "ば", ""}, {"bi", "び", ""}, {"bu", "ぶ", ""}, {"be", "べ", ""}, {"bo", "ぼ", ""},
    {"bya", "びゃ", ""}, {"byi", "びぃ", ""}, {"byu", "びゅ", ""}, {"bye", "びぇ", ""}, {"byo", "びょ", ""},
    {"pa", "ぱ", ""}, {"pi", "ぴ", ""}, {"pu", "ぷ", ""}, {"pe", "ぺ", ""}, {"po", "ぽ", ""},
    {"pya", "ぴゃ", ""}, {"pyi", "ぴぃ", ""}, {"pyu", "ぴゅ", ""}, {"pye", "ぴぇ", ""}, {"pyo", "ぴょ", ""},

    // M, Y, R, W
    {"ma", "ま", ""}, {"mi", "み", ""}, {"mu", "む", ""}, {"me", "め", ""}, {"mo", "も", ""},
    {"mya", "みゃ", ""}, {"myi", "みぃ", ""}, {"myu", "みゅ", ""}, {"mye", "みぇ", ""}, {"myo", "みょ", ""},
    {"ya", "や", ""},                     {"yu", "ゆ", ""}, {"ye", "いぇ", ""}, {"yo", "よ", ""},
    {"ra", "ら", ""}, {"ri", "り", ""}, {"ru", "る", ""}, {"re", "れ", ""}, {"ro", "ろ", ""},
    {"rya", "りゃ", ""}, {"ryi", "りぃ", ""}, {"ryu", "りゅ", ""}, {"rye", "りぇ", ""}, {"ryo", "りょ", ""},
    {"wa", "わ", ""}, {"wi", "うぃ", ""}, {"wu", "う", ""}, {"we", "うぇ", ""}, {"wo", "を", ""},
    {"wha", "うぁ", ""}, {"whi", "うぃ", ""}, {"whu", "う", ""}, {"whe", "うぇ", ""}, {"who", "うぉ", ""},
    {"wyi", "ゐ", ""}, {"wye", "ゑ", ""},

    // V
    {"va", "う゛ぁ", ""}, {"vi", "う゛ぃ", ""}, {"vu", "う゛", ""}, {"ve", "う゛ぇ", ""}, {"vo", "う゛ぉ", ""},
    {"vya", "う゛ゃ", ""}, {"vyu", "う゛ゅ", ""}, {"vyo", "う゛ょ", ""},

    // Small kana
    {"la", "ぁ", ""}, {"li", "ぃ", ""}, {"lu", "ぅ", ""}, {"le", "ぇ", ""}, {"lo", "ぉ", ""},
    {"xa", "ぁ", ""}, {"xi", "ぃ", ""}, {"xu", "ぅ", ""}, {"xe", "ぇ", ""}, {"xo", "ぉ", ""},
    {"lya", "ゃ", ""}, {"lyi", "ぃ", ""}, {"lyu", "ゅ", ""}, {"lye", "ぇ", ""}, {"lyo", "ょ", ""},
    {"xya", "ゃ", ""}, {"xyi", "ぃ", ""}, {"xyu", "ゅ", ""}, {"xye", "ぇ", ""}, {"xyo", "ょ", ""},
    {"lwa", "ゎ", ""}, {"xwa", "ゎ", ""},
    {"ltu", "っ", ""}, {"xtu", "っ", ""}, {"ltsu", "っ", ""}, {"xtsu", "っ", ""},

    // A doubled consonant is っ, and its second letter begins the next kana
    {"bb", "っ", "b"}, {"cc", "っ", "c"}, {"dd", "っ", "d"}, {"ff", "っ", "f"}, {"gg", "っ", "g"},
    {"hh", "っ", "h"}, {"jj", "っ", "j"}, {"kk", "っ", "k"}, {"ll", "っ", "l"}, {"mm", "っ", "m"},
    {"pp", "っ", "p"}, {"qq", "っ", "q"}, {"rr", "っ", "r"}, {"ss", "っ", "s"}, {"tt", "っ", "t"},
    {"vv", "っ", "v"}, {"ww", "っ", "w"}, {"xx", "っ", "x"}, {"yy", "っ", "y"}, {"zz", "っ", "z"},

    // Long-vowel mark and digits
    {"-", "ー", ""},
    {"0", "０", ""}, {"1", "１", ""}, {"2", "２", ""}, {"3", "３", ""}, {"4", "４", ""},
    {"5", "５", ""}, {"6", "６", ""}, {"7", "７", ""}, {"8", "８", ""}, {"9", "９", ""},

    // Marks, each to the full-width mark its key types
    {",", "、", ""}, {".", "。", ""}, {"/", "・", ""}, {"[", "「", ""}, {"]", "」", ""},
    {"@", "＠", ""}, {"^", "＾", ""}, {"\\", "￥", ""}, {";", "；", ""}, {":", "：", ""},
    {"=", "＝", ""}, {"~", "～", ""}, {"|", "｜", ""}, {"`", "｀", ""}, {"{", "｛", ""},
    {"}", "｝", ""}, {"*", "＊", ""}, {"+", "＋", ""}, {"<", "＜", ""}, {">", "＞", ""},
    {"?", "？", ""}, {"_", "＿", ""},

    // After z, the signs input methods type so, where code page 932 has them
    {"z/", "・", ""}, {"z.", "…", ""}, {"z,", "‥", ""}, {"z[", "『", ""}, {"z]", "』", ""},
    {"zh", "←", ""}, {"zj", "↓", ""}, {"zk", "↑", ""}, {"zl", "→", ""},
};

// A lone "n" is kept apart from the typing rules because it also begins "na", "nya" and "nn", so
// its kana is settled only when no more letters come. The lookup compares the whole of the pending
// letters: "n" matches here, while "ny" does not.
constexpr RomajiRule kFinishingRules[] = {
    {"n", "ん", ""},
};

// The lower bound leaves out the space as well as control characters, and the upper bound leaves
// out DEL. Bytes of multi-byte UTF-8 fail whether char is signed or not, being negative in one
// case and above 0x7F in the other. Capitals are refused because typed letters are looked up in
// lower case, so a rule spelled with one could never match.
bool IsRuleLetter(char c) { return c > 0x20 && c < 0x7F && !(c >= 'A' && c <= 'Z'); }

// Scans the rules in whatever order they come, so it works on a set that has not been sorted. With
// proper set, a rule whose input equals the letters does not count and only a longer one does: "n"
// passes through "na", but "ka" fails, since no input goes on from it. An empty rule set gives
// false.
bool BeginsSomeRule(std::string_view letters, std::span<const RomajiRule> rules, bool proper) {
    return std::any_of(rules.begin(), rules.end(), [&](const RomajiRule& r) {
        return r.input.starts_with(letters) && (!proper || r.input.size() > letters.size());
    });
}

}  // namespace

// The view covers an array with static storage, so it stays valid for the whole run. RomajiTable
// relies on this: it converts the outputs but keeps the inputs and pending letters as views into
// this data.
std::span<const RomajiRule> RomajiRules() { return kRules; }

std::span<const RomajiRule> RomajiFinishingRules() { return kFinishingRules; }

// Goes through both sets to the end and collects each fault instead of stopping at the first, so
// one rule can add several lines. Lines follow table order, typing rules before finishing rules.
std::vector<std::string> FindRomajiRuleProblems(std::span<const RomajiRule> rules,
                                                std::span<const RomajiRule> finishingRules) {
    std::vector<std::string> problems;
    // The checks both sets share. It adds to problems itself and returns the quoted input as a
    // prefix, such as "kk" and a colon, so that the caller's own messages name the same rule.
    auto checkCommon = [&](const RomajiRule& r) {
        std::string name = "\"";
        name.append(r.input).append("\": ");
        // The empty test is needed on its own, because all_of is true for an empty range.
        if (r.input.empty() || !std::all_of(r.input.begin(), r.input.end(), IsRuleLetter))
            problems.push_back(name + "input must be printable lower-case ASCII");
        if (r.output.empty() || !TryFromUtf8(r.output))
            problems.push_back(name + "output \"" + std::string(r.output) + "\" has no code-page-932 form");
        return name;
    };

    // Holds views of the inputs, not copies, which is enough as the rules outlive this call.
    std::set<std::string_view> seen;
    for (const RomajiRule& r : rules) {
        const std::string name = checkCommon(r);
        // Inputs must be unique for RomajiTable::Look: it steps past one exact match and asks
        // whether the next input begins with the same letters. A second "ka" would answer yes, as
        // if something longer than "ka" could still be typed.
        if (!seen.insert(r.input).second) problems.push_back(name + "input appears twice");
        // Leaves before the tail checks, as an empty tail would count as the beginning of any
        // rule.
        if (r.pending.empty()) continue;
        // For "kk" leaving "k" the sizes are 1 and 2 and the tail fits. A rule "k" leaving "k"
        // fails on size, since it would meet itself again without end, and "kt" leaving "k" fails
        // as a tail. Only a well-formed tail goes on to the next test, where a whole input counts
        // as a beginning too.
        if (r.pending.size() >= r.input.size() || !r.input.ends_with(r.pending))
            problems.push_back(name + "pending letters must be a shorter tail of the input, or they loop");
        else if (!BeginsSomeRule(r.pending, rules, false))
            problems.push_back(name + "pending letters begin no rule");
    }

    // A separate set, so an input found in both tables is not taken for a duplicate.
    std::set<std::string_view> seenFinishing;
    for (const RomajiRule& r : finishingRules) {
        const std::string name = checkCommon(r);
        if (!seenFinishing.insert(r.input).second) problems.push_back(name + "finishing input appears twice");
        if (!r.pending.empty()) problems.push_back(name + "a finishing rule leaves nothing pending");
        // Looks in the typing rules, not the finishing ones, because letters stay pending only
        // while a longer typing input could still follow. "n" qualifies; a finishing rule for "ka"
        // would be reported, as those letters become か at once.
        if (!BeginsSomeRule(r.input, rules, true))
            problems.push_back(name + "finishing input can never be pending");
    }
    return problems;
}

}  // namespace kotopen
