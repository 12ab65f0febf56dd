// SPDX-License-Identifier: GPL-3.0-or-later
// kotopen-sim: the whole program on the headless backend, driven by a script.
//
//   kotopen-sim [--seed N] [SCRIPT]     one command per line from SCRIPT or standard input
//   kotopen-sim --hint MODE TEXT        the hint of TEXT for lesson mode 0, 1 or 2
//   kotopen-sim --kana TEXT             the kana that typed TEXT converts to

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "app/lesson_app.h"
#include "engine/hint.h"
#include "engine/kana_conversion.h"
#include "lesson/question_draw.h"
#include "platform/core/encoding.h"
#include "platform/core/framework.h"
#include "platform/headless/headless_backend.h"
#include "platform/ime/builtin_input_method.h"
#include "res/program_resources.h"
#include "tools/sim_session.h"

namespace {

using namespace kotopen;

// Returns the exit code, so a caller can report the reason and leave in one statement.
int Usage(const std::string& why) {
    std::cerr << "kotopen-sim: " << why << "\n"
              << "usage: kotopen-sim [--seed N] [SCRIPT]\n"
              << "         SCRIPT: one command a line: key NAME (a character, Enter, Esc, Space,\n"
              << "         Backspace, Tab, Left, Right, Up, Down, Shift, F7, Insert, Delete, each also\n"
              << "         after Ctrl+, Alt+ or Shift+), type TEXT, type-question, click ID, advance MS, show\n"
              << "       kotopen-sim --hint MODE TEXT\n"
              << "       kotopen-sim --kana TEXT\n";
    return 2;
}

// The whole text must be a number: "12x" stops at the x and fails, and so do an empty text, a
// minus sign and a value too large for unsigned.
bool ParseUnsigned(const std::string& s, unsigned* value) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Text from the command line, as the program holds it.
bool ProgramText(const std::string& utf8, CString* text) {
    // Fails when the text cannot be converted, and then leaves the caller's string as it was.
    auto converted = TryFromUtf8(utf8);
    if (!converted) return false;
    *text = *converted;
    return true;
}

int PrintHint(const std::string& modeText, const std::string& utf8) {
    unsigned mode = 0;
    CString text;
    // The mode is compared only once it has parsed, so text that is not a number gets the same
    // message as a 3.
    if (!ParseUnsigned(modeText, &mode) || mode > 2) return Usage("MODE is 0, 1 or 2");
    if (!ProgramText(utf8, &text)) return Usage("TEXT has characters that code page 932 cannot hold");
    // A two-line hint prints as two lines.
    for (const char c : ToUtf8(MakeHint(text, static_cast<int>(mode))))
        if (c != '\r') std::cout << c;
    std::cout << '\n';
    return 0;
}

int PrintKana(const std::string& utf8) {
    CString text;
    if (!ProgramText(utf8, &text)) return Usage("TEXT has characters that code page 932 cannot hold");
    std::cout << ToUtf8(ConvertToKana(text)) << '\n';
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string scriptPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--hint") {
            // The count includes the option itself: --hint, MODE and TEXT make 3. Anything more or
            // less is refused, so nothing can follow the text.
            if (argc - i != 3) return Usage("--hint takes MODE and TEXT");
            return PrintHint(argv[i + 1], argv[i + 2]);
        }
        if (arg == "--kana") {
            if (argc - i != 2) return Usage("--kana takes TEXT");
            return PrintKana(argv[i + 1]);
        }
        if (arg == "--seed") {
            unsigned seed = 0;
            if (i + 1 >= argc || !ParseUnsigned(argv[i + 1], &seed)) return Usage("--seed takes a number");
            // Set while the arguments are read, before the program is built and can draw a
            // question.
            OverrideDrawSeed(seed);
            ++i;
            continue;
        }
        // A lone "-" is not an option but stands for standard input.
        if (!arg.empty() && arg[0] == '-' && arg != "-") return Usage("unknown option " + arg);
        if (!scriptPath.empty()) return Usage("only one SCRIPT");
        scriptPath = arg;
    }

    // Declared out here because the source below goes on reading from it for the whole run.
    std::ifstream file;
    if (!scriptPath.empty() && scriptPath != "-") {
        file.open(scriptPath);
        if (!file) return Usage("cannot read " + scriptPath);
    }
    std::istream& in = file.is_open() ? static_cast<std::istream&>(file) : std::cin;

    // The framework and the session both use this backend, so it is made first and destroyed after
    // them.
    HeadlessBackend backend;
    Framework framework(backend, ProgramResources(), std::make_unique<BuiltinInputMethod>());
    sim::SimSession session(backend, std::cout);

    int lineNumber = 0;
    bool failed = false;
    // The backend calls this for more input, and each call runs one line of the script. False
    // means there is no more, either at the end of the script or after a failed command. The flag
    // keeps later calls from reading on after a failure.
    backend.SetSource([&]() {
        std::string line;
        if (failed || !std::getline(in, line)) return false;
        // Blank lines and comments are counted too, so the number in a message matches the script.
        ++lineNumber;
        std::string error;
        if (!session.Run(line, &error)) {
            std::cerr << "kotopen-sim: line " << lineNumber << ": " << error << '\n';
            failed = true;
            return false;
        }
        return true;
    });

    CLessonApp app;
    try {
        // Comes back by itself when the program closes, or by the exception when the script runs
        // out first. Both are normal ends.
        app.Run();
    } catch (const EventsExhausted&) {
        // The script has ended while the program still runs.
    }
    // A failed command gives 2, the same code as wrong usage, however the program itself ended.
    return failed ? 2 : 0;
}
