// The sample settings file and the manuals' settings sections follow the program's table
// of keys: every key is there, with its default, and nothing the program does not know.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "school/setting_keys.h"
#include "school/settings.h"
#include "school/settings_file.h"

namespace kotopen::school {
namespace {

std::string SourceFile(const std::string& path) {
    std::ifstream in(std::string(KOTOPEN_SOURCE_ROOT) + "/" + path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// GCC 12 warns, wrongly, that the libstdc++ inlined for these replacements may copy
// overlapping bytes (-Wrestrict, GCC bug 105329).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
std::string Unescaped(std::string text) {
    for (size_t at; (at = text.find("\\-")) != std::string::npos;) text.replace(at, 2, "-");
    for (size_t at; (at = text.find("\\\\")) != std::string::npos;) text.replace(at, 2, "\\");
    return text;
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

TEST(SampleSettings, ShowsEveryKeyWithItsSampleValueAndMeaning) {
    const std::string text = SourceFile("data/kotopen.conf");
    std::string why;
    const std::optional<SettingsFile> file = SettingsFile::Parse(text, &why);
    ASSERT_TRUE(file.has_value()) << why;
    EXPECT_TRUE(file->Problems().empty()) << file->Problems().front().line << ": " << file->Problems().front().reason;

    // Each key once, as "key = value" or, keeping its built-in value, "# key = value";
    // the sections at the end are examples.
    std::map<std::string, std::string> shown;
    const std::regex keyLine(R"(^(# )?([a-z-]+) = ?(.*)$)");
    std::istringstream lines(text);
    std::string comments;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("[", 0) == 0 || line.rfind("# [", 0) == 0) break;
        std::smatch m;
        if (std::regex_match(line, m, keyLine)) {
            const std::string key = m[2];
            const SettingKey* row = FindSettingKey(key);
            ASSERT_NE(row, nullptr) << "the sample shows an unknown key " << key;
            EXPECT_EQ(shown.count(key), 0u) << key << " is shown twice";
            shown[key] = m[3];
            EXPECT_NE(comments.find(std::string(row->meaning)), std::string::npos) << key << ": meaning missing";
            EXPECT_NE(comments.find(std::string(row->meaningJa)), std::string::npos) << key << ": Japanese meaning missing";
            comments.clear();
        } else {
            comments += line + "\n";
        }
    }
    for (const SettingKey& key : SettingKeys()) {
        ASSERT_EQ(shown.count(std::string(key.name)), 1u) << key.name << " is not in the sample";
        EXPECT_EQ(shown[std::string(key.name)], key.sampleValue) << key.name;
    }
    // What the sample turns on is what its key lines say, nothing else.
    const Settings settings(nullptr, &*file);
    for (const SettingKey& key : SettingKeys()) {
        const bool active = file->Value("", key.name).has_value();
        EXPECT_EQ(settings.Text(key.name), active ? key.sampleValue : key.defaultValue) << key.name;
    }
}

// The entries of a manual's settings section: each ".TP" then ".B key" then a line
// with the type and the default.
std::map<std::string, std::string> ManualEntries(const std::string& page, const std::string& heading) {
    const std::string text = SourceFile(page);
    const size_t start = text.find("\n.SH " + heading + "\n");
    EXPECT_NE(start, std::string::npos) << page << " has no section " << heading;
    const size_t end = text.find("\n.SH ", start + 1);
    std::istringstream lines(text.substr(start, end - start));
    std::map<std::string, std::string> entries;
    std::string previous, key;
    for (std::string line; std::getline(lines, line);) {
        if (previous == ".TP" && line.rfind(".B ", 0) == 0) {
            key = Unescaped(line.substr(3));
            EXPECT_EQ(entries.count(key), 0u) << page << ": " << key << " twice";
        } else if (!key.empty()) {
            entries[key] = Unescaped(line);
            key.clear();
        }
        previous = line;
    }
    return entries;
}

TEST(ManualSettings, DescribeEveryKeyWithItsDefault) {
    struct Page {
        const char* path;
        const char* heading;
        const char* defaultWord;
        const char* emptyWord;
    } pages[] = {{"data/man/man1/kotopen.1", "SETTINGS", "default ", "empty"},
                 {"data/man/ja/man1/kotopen.1", "設定", "既定は ", "空"}};
    for (const Page& page : pages) {
        const std::map<std::string, std::string> entries = ManualEntries(page.path, page.heading);
        std::set<std::string> names;
        for (const auto& [name, line] : entries) names.insert(name);
        std::set<std::string> keys;
        for (const SettingKey& key : SettingKeys()) {
            keys.insert(std::string(key.name));
            const auto entry = entries.find(std::string(key.name));
            if (entry == entries.end()) continue;
            const std::string value = key.defaultValue.empty() ? page.emptyWord : std::string(key.defaultValue);
            EXPECT_NE(entry->second.find(page.defaultWord + value), std::string::npos)
                << page.path << ": " << key.name << " does not give its default: " << entry->second;
        }
        EXPECT_EQ(names, keys) << page.path;
    }
}

}  // namespace
}  // namespace kotopen::school
