// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ime/anthy_home.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <set>
#include <utility>

#include "platform/core/encoding.h"
#include "platform/core/profile_disk.h"
#include "platform/ime/anthy_library.h"

namespace kotopen {
namespace {

// Each word goes in as a noun of its own, whatever it is: all the program needs is that
// Anthy reads the whole reading as that one word.
constexpr const char* kWordType = "#T35";
constexpr int kFrequency = 1000;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string UserHome() {
    if (std::string home = Environment("HOME"); !home.empty()) return home;
    std::string buffer(16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

// Anthy adds to its private dictionary only when the file is there already.
void PrepareHome(const std::string& home) {
    if (!MakePrivateFolders(home + "/.anthy", nullptr)) return;
    const std::string dictionary = home + "/.anthy/private_words_default";
    const int fd = open(dictionary.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) close(fd);
}

struct AddedWords {
    std::map<CString, CString> byReading;
    std::vector<WordReading> unwritten;  // waiting for Anthy to start
};

AddedWords& Added() {
    static AddedWords added;
    return added;
}

bool g_anthyStarted = false;

// Decodes one character of UTF-8 at i, moving i past it; 0 for a broken sequence.
char32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char lead = byte(i);
    const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + static_cast<size_t>(length) > s.size()) {
        i = s.size();
        return 0;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) c = c << 6 | (byte(i + static_cast<size_t>(k)) & 0x3F);
    i += static_cast<size_t>(length);
    return c;
}

bool IsFitReading(const CString& reading) {
    const std::string utf8 = ToUtf8(reading);
    if (utf8.empty()) return false;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (!((c >= 0x3041 && c <= 0x3096) || c == 0x30FC)) return false;
    }
    return true;
}

// The dictionary is a text file of lines "reading frequency word": a space or a line
// break in a word would break it.
bool IsFitWord(const CString& word) {
    const std::string utf8 = ToUtf8(word);
    if (utf8.empty()) return false;
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = NextCodePoint(utf8, i);
        if (c <= 0x20 || c == 0x7F || c == 0x3000 || (c >= 0x80 && c < 0xA0)) return false;
    }
    return true;
}

// Adds the pairs the private dictionary lacks.
void WriteToPrivateDictionary(const AnthyLibrary& anthy, std::vector<WordReading>& words) {
    if (words.empty() || !anthy.HasPrivateDictionary()) {
        words.clear();
        return;
    }
    anthy.dicUtilInit();
    anthy.dicUtilSetEncoding(ANTHY_UTF8_ENCODING);
    std::set<std::pair<std::string, std::string>> present;
    for (int found = anthy.privDicSelectFirstEntry(); found == 0; found = anthy.privDicSelectNextEntry()) {
        char index[512];
        char word[512];
        if (anthy.privDicGetIndex(index, sizeof index) != nullptr && anthy.privDicGetWord(word, sizeof word) != nullptr)
            present.insert({index, word});
    }
    for (const WordReading& w : words) {
        const std::string reading = ToUtf8(w.reading);
        const std::string word = ToUtf8(w.word);
        if (present.insert({reading, word}).second)
            anthy.privDicAddEntry(reading.c_str(), word.c_str(), kWordType, kFrequency);
    }
    anthy.dicUtilQuit();
    words.clear();
}

}  // namespace

std::string AnthyHomeFolder() {
    std::string data = Environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = UserHome();
        if (home.empty()) return {};
        data = home + "/.local/share";
    }
    return data + "/kotopen/anthy";
}

const AnthyLibrary* StartAnthy() {
    // Anthy keeps one set of dictionaries per process; it is started once and never
    // stopped. It would take the desktop's folder from the password file, so it is
    // always told the program's own, even one that cannot be made (it then learns for
    // this run only).
    static const AnthyLibrary* const started = []() -> const AnthyLibrary* {
        const AnthyLibrary* anthy = AnthyLibrary::Open();
        if (anthy == nullptr) return nullptr;
        const std::string home = AnthyHomeFolder();
        if (!home.empty()) {
            PrepareHome(home);
            anthy->confOverride("HOME", home.c_str());
        }
        if (anthy->init() != 0) return nullptr;
        g_anthyStarted = true;
        WriteToPrivateDictionary(*anthy, Added().unwritten);
        return anthy;
    }();
    return started;
}

std::vector<WordReading> AddConverterWords(const std::vector<WordReading>& words) {
    std::vector<WordReading> refused;
    AddedWords& added = Added();
    for (const WordReading& w : words) {
        if (!IsFitReading(w.reading) || !IsFitWord(w.word)) {
            refused.push_back(w);
            continue;
        }
        added.byReading[w.reading] = w.word;
        added.unwritten.push_back(w);
    }
    if (g_anthyStarted) WriteToPrivateDictionary(*StartAnthy(), added.unwritten);
    return refused;
}

std::optional<CString> AddedWordFor(const CString& reading) {
    const auto found = Added().byReading.find(reading);
    if (found == Added().byReading.end()) return std::nullopt;
    return found->second;
}

}  // namespace kotopen
