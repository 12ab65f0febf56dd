/*
 * Keeps a settings file as its lines of text, and derives from them the checked entries that take
 * effect and the problems to report. Parse cuts the bytes into lines and notes the section and key
 * of each; Analyse then rebuilds entries and problems, and does so again after each Set or Remove.
 * Edits touch only the lines concerned, so comments, unknown keys and the order of lines survive
 * when Text writes them back. To change a file, a caller keeps the bytes LoadSettingsFile gave it
 * and hands them to SaveSettingsFile, which refuses if the file differs by then.
 */
#include "school/settings_file.h"

#include "school/file_io.h"
#include "school/setting_keys.h"
#include "school/text_values.h"

namespace kotopen::school {
namespace {

constexpr std::string_view kSignature = "\xEF\xBB\xBF";

bool IsKeyName(std::string_view key) {
    if (key.empty()) return false;
    for (const char c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

// Blank lines count as comments. The sign works only at the start of a line: in "goal = 30 # x"
// the value is "30 # x", which is then refused as a number.
bool IsComment(std::string_view trimmed) { return trimmed.empty() || trimmed[0] == '#' || trimmed[0] == ';'; }

// The text between the brackets of a section line, or nullopt for another line.
std::optional<std::string> SectionOf(std::string_view trimmed) {
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return std::nullopt;
    return Trim(trimmed.substr(1, trimmed.size() - 2));
}

// Names that differ in spelling but mean the same pupils match, such as "grade 5" with one space
// or two. Unknown names match only letter for letter, since their scopes say nothing about what
// they mean.
bool SameSection(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const SectionScope sa = ParseSectionName(a);
    return sa.kind != SectionScope::Kind::Unknown && sa == ParseSectionName(b);
}

std::string Quoted(std::string_view text) { return std::string("'").append(text).append("'"); }

}  // namespace

SectionScope ParseSectionName(std::string_view name) {
    SectionScope scope;
    const std::string text = Trim(name);
    // An empty name gives the default scope, the one Analyse also starts with for the lines before
    // the first header.
    if (text.empty()) return scope;
    // The kind stays Unknown until every part has been checked, so each early return below means
    // an unknown section, even if some grades are filled in already.
    scope.kind = SectionScope::Kind::Unknown;
    const size_t space = text.find(' ');
    if (space == std::string::npos) return scope;
    const std::string word = text.substr(0, space);
    std::string rest = Trim(std::string_view(text).substr(space + 1));
    std::string gradesText = rest;
    if (word == "class") {
        // "class 5,6 2組" splits at the first space into the grades "5,6" and the class "2組". The
        // grade list must therefore have no spaces: "5, 6 2組" would give the grades "5," and the
        // class "6 2組".
        const size_t split = rest.find(' ');
        if (split == std::string::npos) return scope;
        gradesText = rest.substr(0, split);
        scope.classKey = ClassKey(std::string_view(rest).substr(split + 1));
        if (scope.classKey.empty()) return scope;
    } else if (word != "grade") {
        return scope;
    }
    for (const std::string& item : SplitList(gradesText)) {
        const int grade = GradeNumber(item);
        if (grade < 1 || grade > 9) return scope;
        scope.grades.push_back(grade);
    }
    // A grade section takes exactly one grade, a class section one or more.
    if (scope.grades.empty() || (word == "grade" && scope.grades.size() != 1)) return scope;
    scope.kind = word == "grade" ? SectionScope::Kind::Grade : SectionScope::Kind::Class;
    return scope;
}

std::optional<SettingsFile> SettingsFile::Parse(std::string_view bytes, std::string* whyNot) {
    SettingsFile file;
    // Removed before the lines are cut, as it would otherwise stick to the first key; remembered
    // so that Text can put it back.
    if (bytes.starts_with(kSignature)) {
        file.m_signature = true;
        bytes.remove_prefix(kSignature.size());
    }
    if (!IsUtf8(bytes)) {
        *whyNot = "UTF-8 の文字ではありません";
        return std::nullopt;
    }
    // A null character is valid UTF-8, so the check above lets it through.
    if (bytes.find('\0') != std::string_view::npos) {
        *whyNot = "テキストのファイルではありません";
        return std::nullopt;
    }
    // A single CRLF anywhere makes Text end every line with CRLF.
    file.m_crlf = bytes.find("\r\n") != std::string_view::npos;
    std::string section;
    size_t start = 0;
    // A final line break adds no empty line: "a\nb\n" gives two lines, and so does "a\nb".
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view text = bytes.substr(start, end - start);
        if (text.ends_with('\r')) text.remove_suffix(1);
        Line line{std::string(text), section, ""};
        const std::string trimmed = Trim(text);
        if (const auto name = SectionOf(trimmed)) {
            section = *name;
            line.section = section;
        } else if (!IsComment(trimmed)) {
            const size_t equals = trimmed.find('=');
            // Noted even when the key is unknown or its value is bad, so that Value, Set and
            // Remove can still find the line. Only the first equals sign divides; later ones
            // belong to the value.
            if (equals != std::string::npos) line.key = Trim(std::string_view(trimmed).substr(0, equals));
        }
        file.m_lines.push_back(std::move(line));
        start = end + 1;
    }
    file.Analyse();
    return file;
}

// Has to run after every change to m_lines, because entries and problems carry line numbers, which
// are positions in that list counted from 1.
void SettingsFile::Analyse() {
    m_entries.clear();
    m_problems.clear();
    SectionScope scope;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        const Line& line = m_lines[i];
        const std::string trimmed = Trim(line.text);
        if (IsComment(trimmed)) continue;
        if (SectionOf(trimmed)) {
            scope = ParseSectionName(line.section);
            if (scope.kind == SectionScope::Kind::Unknown) {
                m_problems.push_back({number, "知らないセクション [" + line.section + "]（その中のキーは使いません）"});
            }
            continue;
        }
        // The header was reported already, so the lines under it are passed over without a problem
        // each.
        if (scope.kind == SectionScope::Kind::Unknown) continue;
        const size_t equals = trimmed.find('=');
        if (equals == std::string::npos) {
            m_problems.push_back({number, "「キー = 値」の形ではありません"});
            continue;
        }
        if (!IsKeyName(line.key)) {
            m_problems.push_back({number, "キーは半角の英数字と - で書きます"});
            continue;
        }
        const SettingKey* key = FindSettingKey(line.key);
        if (key == nullptr) {
            m_problems.push_back({number, std::string("知らないキー ") + Quoted(line.key) + "（残しますが、使いません）"});
            continue;
        }
        if (scope.kind != SectionScope::Kind::Everyone && !key->perClass) {
            m_problems.push_back({number, Quoted(line.key) + " は学校全体の設定で、学年や組のセクションには書けません"});
            continue;
        }
        std::string value = Trim(std::string_view(trimmed).substr(equals + 1));
        // Takes off one pair of quotes after trimming, which lets a value keep spaces at its ends.
        // There are no escapes inside.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        std::string why;
        if (!IsValidValue(*key, value, &why)) {
            m_problems.push_back({number, Quoted(line.key) + " の値 " + Quoted(value) + " は" + why});
            continue;
        }
        // A key written twice gives two entries; Settings applies them in order, so the last one
        // counts.
        m_entries.push_back({number, scope, line.key, std::move(value)});
    }
}

// Gives the last matching line's value as written: quotes stay on and nothing is validated, unlike
// the values in the entries.
std::optional<std::string> SettingsFile::Value(std::string_view section, std::string_view key) const {
    std::optional<std::string> found;
    for (const Line& line : m_lines) {
        if (line.key != key || !SameSection(line.section, section)) continue;
        const size_t equals = line.text.find('=');
        if (equals != std::string::npos) found = Trim(std::string_view(line.text).substr(equals + 1));
    }
    return found;
}

// The value is not checked before it is stored; a bad one is written as a line and shows up among
// the problems after Analyse.
void SettingsFile::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string text = std::string(key) + " = " + std::string(value);
    std::optional<size_t> last;          // the key's last line in the section
    std::optional<size_t> lastInSection;  // the section's last entry, or its header
    // The part before the first header exists even in an empty file.
    bool sectionSeen = section.empty();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& line = m_lines[i];
        if (!SameSection(line.section, section)) continue;
        sectionSeen = true;
        const std::string trimmed = Trim(line.text);
        // Comments and blank lines do not move this mark, so a new key lands right after the last
        // entry and not below remarks that lead up to the next section.
        if (!line.key.empty() || SectionOf(trimmed)) lastInSection = i;
        if (line.key == key) last = i;
    }
    if (last) {
        // The last line is the one in effect, so that one is replaced; earlier duplicates stay.
        // The whole line is rewritten, with its spacing.
        m_lines[*last].text = text;
    } else if (lastInSection) {
        m_lines.insert(m_lines.begin() + static_cast<long>(*lastInSection) + 1, Line{text, std::string(section), std::string(key)});
    } else if (sectionSeen) {
        // Only comments before the first section: the key goes before that section.
        size_t at = 0;
        while (at < m_lines.size() && m_lines[at].section.empty()) ++at;
        while (at > 0 && Trim(m_lines[at - 1].text).empty()) --at;
        // Stepping back over blank lines keeps the gap before the header: with a comment, a blank
        // line and [grade 5], the key goes in at index 1, right under the comment.
        m_lines.insert(m_lines.begin() + static_cast<long>(at), Line{text, "", std::string(key)});
    } else {
        // The separating blank line comes before the new header, so it belongs to the section
        // above it.
        if (!m_lines.empty() && !Trim(m_lines.back().text).empty()) m_lines.push_back(Line{"", m_lines.back().section, ""});
        m_lines.push_back(Line{std::string("[").append(section).append("]"), std::string(section), ""});
        m_lines.push_back(Line{text, std::string(section), std::string(key)});
    }
    Analyse();
}

// Takes out all lines of that key in the section, duplicates included, so no earlier one comes
// into effect. The header stays even if nothing is left under it.
bool SettingsFile::Remove(std::string_view section, std::string_view key) {
    const size_t before = m_lines.size();
    std::erase_if(m_lines, [&](const Line& line) { return line.key == key && SameSection(line.section, section); });
    Analyse();
    return m_lines.size() != before;
}

// The last line gets a line end too, so a file that had none there gains one.
std::string SettingsFile::Text() const {
    std::string text = m_signature ? std::string(kSignature) : std::string();
    const char* end = m_crlf ? "\r\n" : "\n";
    for (const Line& line : m_lines) text += line.text + end;
    return text;
}

// A missing file loads as an empty one, with empty `bytes`, so a first save can follow. `bytes` is
// filled before parsing and holds the text even when Parse fails.
std::optional<SettingsFile> LoadSettingsFile(const std::string& path, std::string* bytes, std::string* whyNot) {
    const FileRead read = ReadSmallFile(path);
    if (read.status == FileRead::Status::NotRegular || read.status == FileRead::Status::Unusable) {
        *whyNot = path + ": " + read.why;
        return std::nullopt;
    }
    *bytes = read.bytes;
    return SettingsFile::Parse(*bytes, whyNot);
}

bool SaveSettingsFile(const std::string& path, const SettingsFile& file, std::string_view bytesRead,
                      std::string* whyNot) {
    const FileRead now = ReadSmallFile(path);
    // Compares the whole content and not the file's time. A file missing now matches only if
    // nothing was read before, so one deleted in the meantime is not quietly brought back.
    const bool unchanged = now.status == FileRead::Status::Missing ? bytesRead.empty()
                                                                   : now.status == FileRead::Status::Read && now.bytes == bytesRead;
    if (!unchanged) {
        *whyNot = path + " は読んだあとで変わりました。もう一度読んでから保存してください";
        return false;
    }
    return WriteFileAtomically(path, file.Text(), 0664, whyNot);
}

}  // namespace kotopen::school
