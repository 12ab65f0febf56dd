// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/sim_session.h"

#include <charconv>
#include <cstdio>
#include <ostream>

#include "engine/hint.h"
#include "platform/core/app.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/core/key_names.h"
#include "tools/json_writer.h"
#include "window/lesson_dlg.h"

namespace kotopen::sim {
namespace {

// Narrows the view without copying, so the result lives only as long as the text behind it. The
// carriage return is dropped at the end alone, for scripts with Windows line ends.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Takes a minus sign, but no blanks or other characters around the number, so callers trim first.
bool ParseInt(std::string_view s, long long* value) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), *value);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Null when there is no program yet or its main window is of another type, so callers must check.
CLessonDlg* LessonWindow() {
    CWinApp* app = AfxGetApp();
    return app != nullptr ? dynamic_cast<CLessonDlg*>(app->m_pMainWnd) : nullptr;
}

// Where a key goes at this moment: the focused control, else the active window, else null.
HWND FocusTarget() {
    HWND active = ActiveWindow();
    if (active == nullptr) return nullptr;
    return active->focus != nullptr ? active->focus : active;
}

std::string Utf8(const CString& s) { return ToUtf8(s); }

// The character that begins at `at` of UTF-8 text, as an error message names it: itself
// and its code point ('あ' U+3042), or the byte when it begins no character.
std::string CharacterAt(std::string_view text, size_t at) {
    // Read as unsigned, since the comparisons below need the bytes of UTF-8 above 0x7f as positive
    // values.
    const auto byte = static_cast<unsigned char>(text[at]);
    char hex[16];
    std::string named = "'";
    if (byte >= 0x20 && byte < 0x7f) return named.append(1, text[at]).append("'");
    const int length = byte >= 0xf0 && byte < 0xf8 ? 4 : byte >= 0xe0 ? 3 : byte >= 0xc2 && byte < 0xe0 ? 2 : 0;
    if (length > 0 && at + length <= text.size()) {
        const std::string_view sequence = text.substr(at, length);
        // Keeps the payload bits of the first byte; each later byte then adds six. For あ, the
        // bytes E3 81 82 give 3, then 3 * 64 + 1 = 0xC1, then 0xC1 * 64 + 2 = 0x3042.
        char32_t code = byte & (0x7f >> length);
        bool whole = true;
        for (size_t i = 1; i < sequence.size(); ++i) {
            // One byte that is no continuation spoils the sequence, and the code worked out from
            // it is then dropped.
            whole = whole && (static_cast<unsigned char>(sequence[i]) & 0xc0) == 0x80;
            code = (code << 6) | (sequence[i] & 0x3f);
        }
        if (whole) {
            std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(code));
            return named.append(sequence).append("' ").append(hex);
        }
    }
    // Reached for a stray continuation byte and for a character that is cut short or broken.
    std::snprintf(hex, sizeof hex, "0x%02X", byte);
    named = "the byte ";
    return named.append(hex);
}

}  // namespace

void SimSession::Key(const KeyStroke& key) {
    // A capital or a shifted mark: Shift goes down first, as on a keyboard; so do Ctrl
    // and Alt when they are held.
    const KeyStroke ctrl{VK_CONTROL, 0, false, true};
    const KeyStroke alt{VK_MENU, 0, false, false, true};
    // Shift is pressed while Ctrl and Alt are already down, so its own stroke carries them.
    const KeyStroke shift{VK_SHIFT, 0, false, key.ctrl, key.alt};
    // The target is asked for again at each press and release, because a press can move the focus
    // or open another window.
    if (key.ctrl) PressKey(FocusTarget(), ctrl);
    if (key.alt) PressKey(FocusTarget(), alt);
    if (key.shift) PressKey(FocusTarget(), shift);
    PressKey(FocusTarget(), key);
    ReleaseKey(FocusTarget(), key);
    // Released in the reverse order of the presses, so Ctrl, the first down, is the last up.
    if (key.shift) ReleaseKey(FocusTarget(), shift);
    if (key.alt) ReleaseKey(FocusTarget(), alt);
    if (key.ctrl) ReleaseKey(FocusTarget(), ctrl);
}

// Goes byte by byte and stops at the first one without a key. What came before it has already been
// typed and stays typed.
bool SimSession::TypeText(std::string_view text, std::string* error) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto key = KeyForCharacter(text[i]);
        if (!key) {
            *error = "no key types " + CharacterAt(text, i);
            return false;
        }
        Key(*key);
    }
    return true;
}

// Runs one command and returns false with the error filled in when it cannot. An empty line or a
// bare comment succeeds and does nothing.
bool SimSession::Run(std::string_view line, std::string* error) {
    // '#' begins a comment at the start of a line or after a blank, so `type` can still type it.
    for (size_t i = 0; i < line.size(); ++i) {
        // "type a#b" keeps its mark, while "type a #b" is cut to "type a".
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
            line = line.substr(0, i);
            break;
        }
    }
    // Trimmed after the cut, so blanks before a comment go too. A blank at the end of typed text
    // is lost with them; "key Space" can type it.
    line = Trim(line);
    if (line.empty()) return true;
    // What the program reads in the background at its start is there before the next
    // command, so that a run never depends on how fast the files were read.
    if (CLessonDlg* d = LessonWindow()) d->m_weakKeyRead.WaitFor(std::chrono::seconds(5));
    const auto space = line.find(' ');
    const std::string_view command = line.substr(0, space);
    // Only the one space after the command is taken off, so "type  a" with two spaces types a
    // space and then the a.
    const std::string_view argument = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);

    if (command == "key") {
        const auto key = KeyByName(Trim(argument));
        if (!key) {
            *error = "unknown key '" + std::string(Trim(argument)) + "'";
            return false;
        }
        Key(*key);
        return true;
    }
    if (command == "type") return TypeText(argument, error);
    if (command == "type-question") {
        const CLessonDlg* dlg = LessonWindow();
        // Without a lesson window there is no question to type, and the command succeeds without
        // doing anything.
        if (dlg == nullptr) return true;
        // A word list's question is typed by its reading.
        // The program's text is code page 932; the script's and the messages' UTF-8.
        std::string lower = Utf8(HintLetters(MakeHint(dlg->HintSource(), kPractice1)));
        // Capitals are made small so that the letters are typed without Shift.
        for (char& c : lower)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return TypeText(lower, error);
    }
    if (command == "click") {
        long long id = 0;
        HWND active = ActiveWindow();
        WindowState* control = nullptr;
        // A bad number, no active window and an unknown id all leave the control null and end in
        // the same message.
        if (ParseInt(Trim(argument), &id) && active != nullptr) control = active->Child(static_cast<int>(id));
        if (control == nullptr) {
            *error = "no control '" + std::string(Trim(argument)) + "' in the active window";
            return false;
        }
        // The middle of the control, measured from its own top left corner: one of 80 by 20 is
        // clicked at (40, 10).
        ClickAt(control, {control->rect.Width() / 2, control->rect.Height() / 2});
        return true;
    }
    if (command == "advance") {
        long long ms = 0;
        // Zero is allowed, but time cannot be moved back.
        if (!ParseInt(Trim(argument), &ms) || ms < 0) {
            *error = "advance needs a number of milliseconds";
            return false;
        }
        m_backend.Advance(ms);
        return true;
    }
    if (command == "show") {
        // Flushed at once, so a program reading through a pipe gets the answer before it sends the
        // next command.
        m_out << Show() << '\n' << std::flush;
        return true;
    }
    *error = "unknown command '" + std::string(command) + "'";
    return false;
}

// Describes the active window first and then the lesson, in a fixed order of keys. With no active
// window the number is 0, the texts and hidden controls are empty, the focus is null and enabled
// is false.
std::string SimSession::Show() const {
    JsonWriter j;
    j.BeginObject();
    HWND active = ActiveWindow();
    j.Key("window").Number(active != nullptr ? active->templateId : 0);
    j.Key("texts").BeginObject();
    if (active != nullptr)
        for (const auto& c : active->children)
            if (c->id != -1) j.Key(std::to_string(c->id)).String(Utf8(c->text));
    j.EndObject();
    // The controls with an id that are hidden, in template order.
    j.Key("hidden").BeginArray();
    if (active != nullptr)
        for (const auto& c : active->children)
            if (c->id != -1 && !c->visible) j.Number(c->id);
    j.EndArray();
    j.Key("focus");
    if (active != nullptr && active->focus != nullptr) {
        j.Number(active->focus->id);
    } else {
        j.Null();
    }
    j.Key("enabled").Bool(active != nullptr && active->enabled);
    j.Key("beeps").Number(m_backend.Beeps());
    j.Key("messages").BeginArray();
    for (const CString& m : m_backend.Messages()) j.String(Utf8(m));
    j.EndArray();
    // Looked up apart from the active window, so the lesson is shown even while a dialog is in
    // front of it. Before the window is created, or after it is gone, both "lesson" and "guide"
    // are left out.
    if (const CLessonDlg* d = LessonWindow(); d != nullptr && d->GetSafeHwnd() != nullptr) {
        j.Key("lesson").BeginObject();
        j.Key("m_strQuestion").String(Utf8(d->m_strQuestion));
        j.Key("m_strHint").String(Utf8(d->m_strHint));
        j.Key("m_strMark").String(Utf8(d->m_strMark));
        j.Key("m_strAnswer").String(Utf8(d->m_strAnswer));
        j.Key("m_nPoints").Number(d->m_nPoints);
        j.Key("m_nSeconds").Number(d->m_nSeconds);
        j.Key("m_bRunning").Number(d->m_bRunning);
        j.Key("m_nDifficulty").Number(d->m_nDifficulty);
        j.Key("m_nMode").Number(d->m_nMode);
        j.Key("m_nProblemSet").Number(d->m_nProblemSet);
        j.Key("m_nBlock").Number(d->m_nBlock);
        j.Key("m_nQuestion").Number(d->m_nQuestion);
        // A single byte in code page 932, converted like the other texts. Zero means no key and is
        // shown as an empty string.
        j.Key("m_chNextKey").String(d->m_chNextKey != 0 ? Utf8(CString::FromBytes(std::string(1, d->m_chNextKey))) : "");
        j.Key("m_nTypedLetters").Number(d->m_nTypedLetters);
        // The key is written before the choice, so each branch has to supply exactly one value:
        // the object or null.
        j.Key("m_pupil");
        if (d->m_pupil) {
            j.BeginObject();
            j.Key("grade").Number(d->m_pupil->grade);
            j.Key("class").String(d->m_pupil->classText);
            j.Key("number").Number(d->m_pupil->number);
            j.Key("name").String(d->m_pupil->name);
            j.Key("login").String(d->m_pupil->login);
            j.EndObject();
        } else {
            j.Null();
        }
        j.EndObject();
        j.Key("guide").BeginArray();
        // Only the bitmaps are listed, in the order they were painted; other drawing is passed
        // over.
        for (const DrawRecord& r : d->GetSafeHwnd()->paintOps) {
            if (const auto* b = std::get_if<DrawBitmap>(&r.op)) {
                j.BeginObject();
                j.Key("bitmap").Number(b->bitmap);
                j.Key("x").Number(b->x);
                j.Key("y").Number(b->y);
                j.EndObject();
            }
        }
        j.EndArray();
    }
    j.EndObject();
    return j.Text();
}

}  // namespace kotopen::sim
