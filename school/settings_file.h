#pragma once
// kotopen.conf as it stands on disk: its lines in order, comments and unknown keys
// included, so that a save changes only what was set. The one reader and writer of the
// settings; Settings (settings.h) puts the files' values together.
//
//   # a comment (a whole line beginning with '#' or ';')
//   key = value               applies to every pupil
//   [grade 5]                 applies to grade 5
//   [class 5 2]               applies to class 2 (also "2組", "さくら") of grade 5
//   [class 1,2 ひまわり]       a combined class of grades 1 and 2

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kotopen::school {

// Something in a file that was not used: its line (1 for the first, 0 for the whole
// file) and why.
struct SettingsProblem {
    int line = 0;
    std::string reason;
};

// Which pupils a section is for: every pupil (the lines before any section), a grade, or
// a class of one or more grades.
struct SectionScope {
    enum class Kind { Everyone, Grade, Class, Unknown };
    Kind kind = Kind::Everyone;
    std::vector<int> grades;
    std::string classKey;  // ClassKey() of the class's text

    bool operator==(const SectionScope&) const = default;
};

// "grade 5" or "class 5 2" (the text between the brackets) as a scope.
SectionScope ParseSectionName(std::string_view name);

class SettingsFile {
public:
    struct Entry {
        int line = 0;
        SectionScope scope;
        std::string key;
        std::string value;
    };

    // The text of a file (UTF-8, a signature allowed, LF or CRLF). nullopt, with the
    // reason, when it is not UTF-8: nothing of such a file is used.
    static std::optional<SettingsFile> Parse(std::string_view bytes, std::string* whyNot);

    // The entries of known keys with well-formed values, in file order; a later entry of
    // one key in one section wins.
    const std::vector<Entry>& Entries() const { return m_entries; }
    // Unknown keys and sections, malformed lines and values.
    const std::vector<SettingsProblem>& Problems() const { return m_problems; }

    // The value written for `key` in the section named `section` ("" for the lines
    // before any section, else as between the brackets), well-formed or not.
    std::optional<std::string> Value(std::string_view section, std::string_view key) const;

    // Sets `key` in `section`: its last line is rewritten in place; a new key goes after
    // the section's last entry, a new section at the end. Comments, unknown keys and the
    // order of everything else stay as they were.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes every line of `key` in `section`; false if there was none.
    bool Remove(std::string_view section, std::string_view key);

    // The file's text, with its signature and line ends as read.
    std::string Text() const;

private:
    struct Line {
        std::string text;
        std::string section;  // the section the line is in, as between its brackets
        std::string key;      // for a key line
    };

    void Analyse();

    std::vector<Line> m_lines;
    bool m_signature = false;
    bool m_crlf = false;
    std::vector<Entry> m_entries;
    std::vector<SettingsProblem> m_problems;
};

// Reads a settings file as it stands on disk; `bytes` gets the text read, to be given to
// SaveSettingsFile. A missing file reads as an empty one.
std::optional<SettingsFile> LoadSettingsFile(const std::string& path, std::string* bytes, std::string* whyNot);

// Saves `file` over `path` atomically, unless the file on disk is no longer `bytesRead`
// (someone saved it meanwhile): then nothing is written and `whyNot` says so.
bool SaveSettingsFile(const std::string& path, const SettingsFile& file, std::string_view bytesRead,
                      std::string* whyNot);

}  // namespace kotopen::school
