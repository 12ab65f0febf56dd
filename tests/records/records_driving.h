// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Driving the end of a lesson from tests: every test has a profile folder of its own,
// a lesson is chosen with the choice keys, and a check step ends it with a result.

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/encoding.h"
#include "platform/core/input_method.h"
#include "records/ranking_dlg.h"
#include "tests/support/headless_program.h"
#include "tests/support/temp_home.h"

namespace kotopen::test {

// A fresh, empty profile folder for each test: records never pass from one to the next.
class RecordsTest : public testing::Test {
protected:
    void SetUp() override {
        m_config = MakeTempFolder("kotopen-records");
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    }

    std::string ProfilePath() const { return m_config + "/kotopen/Kotopen.INI"; }

    bool ProfileExists() const {
        struct stat st {};
        return stat(ProfilePath().c_str(), &st) == 0;
    }

    std::string ReadProfile() const {
        std::ifstream in(ProfilePath(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Bytes as they are, or UTF-8 text turned into code page 932 first.
    void WriteProfileBytes(std::string_view bytes) const {
        mkdir((m_config + "/kotopen").c_str(), 0700);
        std::ofstream(ProfilePath(), std::ios::binary | std::ios::trunc) << bytes;
    }
    void WriteProfileText(std::string_view utf8) const { WriteProfileBytes(Sjis(utf8).Bytes()); }

    // True when the saved file has this line (UTF-8, no line end) in the named section.
    bool SavedLine(std::string_view section, std::string_view line) const {
        std::istringstream in(ToUtf8(CString::FromBytes(ReadProfile())));
        bool inSection = false;
        for (std::string l; std::getline(in, l);) {
            if (!l.empty() && l.back() == '\r') l.pop_back();
            if (!l.empty() && l.front() == '[') {
                inSection = l.size() == section.size() + 2 && l.substr(1, section.size()) == section && l.back() == ']';
            } else if (inSection && l == line) {
                return true;
            }
        }
        return false;
    }

    std::string m_config;
};

// The choice keys of a lesson ("YHA": easy, real test, あいうえお), one step each.
inline std::vector<Step> ChooseLesson(std::string_view keys) {
    std::vector<Step> steps;
    for (const char c : keys) steps.push_back("key " + std::string(1, c));
    return steps;
}

inline void Append(std::vector<Step>& steps, std::vector<Step> more) {
    for (auto& s : more) steps.push_back(std::move(s));
}

// The lesson's end with this result, as the question cycle calls it; the steps that
// follow run inside its dialogs, and `after` runs once it has returned.
inline Step FinishWith(HeadlessProgram& p, int result, std::function<void()> after = {}) {
    return [&p, result, after] {
        CLessonDlg& d = p.Lesson();
        d.m_nPoints = result;
        d.m_bRunning = 1;
        d.FinishTest();
        if (after) after();
    };
}

// Past the score dialog: its two seconds, then Enter.
inline std::vector<Step> CloseScore() { return {"advance 2000", "key Enter"}; }

// Latin letters in the name box, as after the pupil's half-width key: the end of a
// lesson opens the input method for a Japanese name.
inline Step LatinInput(HeadlessProgram& p) {
    return [&p] { ImmSetOpenStatus(p.Lesson().m_hIMC, FALSE); };
}

inline int TemplateOf(HWND window) { return window != nullptr ? window->templateId : 0; }

inline std::string TextOf(HWND window, int id) {
    const WindowState* c = window != nullptr ? window->Child(id) : nullptr;
    return c != nullptr ? ToUtf8(c->text) : "<no control>";
}

inline CRankingDlg* Ranking() { return dynamic_cast<CRankingDlg*>(ActiveDialog()); }

}  // namespace kotopen::test
