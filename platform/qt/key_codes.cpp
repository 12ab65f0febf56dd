// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/key_codes.h"

#include <QKeyEvent>
#include <array>

#include "platform/core/jis_keyboard.h"

namespace kotopen {
namespace {

// Virtual-key codes that messages.h has no name for.
constexpr UINT kVkCapital = 0x14;
constexpr UINT kVkKanji = 0x19;
constexpr UINT kVkConvert = 0x1C;
constexpr UINT kVkNonConvert = 0x1D;
constexpr UINT kVkPrior = 0x21;
constexpr UINT kVkNext = 0x22;
constexpr UINT kVkF1 = 0x70;
constexpr UINT kVkPacket = 0xE7;   // a key that types a character no code names
constexpr UINT kVkOemCopy = 0xF2;  // ひらがな/カタカナ

struct KeyCode {
    int qtKey;
    UINT vk;
};

// The keys that type no printable character, and the yen key; every printable ASCII
// key is the JIS key that types the same character, whatever layout the desktop uses.
constexpr std::array<KeyCode, 11> kOtherKeys = {{
    {Qt::Key_yen, VK_OEM_5},
    {Qt::Key_Return, VK_RETURN},       {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Escape, VK_ESCAPE},       {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Tab, VK_TAB},             {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Shift, VK_SHIFT},         {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},            {Qt::Key_CapsLock, kVkCapital},
}};

// Keys that type nothing.
constexpr std::array<KeyCode, 16> kFunctionKeys = {{
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Right, VK_RIGHT},         {Qt::Key_Up, VK_UP},
    {Qt::Key_Down, VK_DOWN},       {Qt::Key_Home, VK_HOME},           {Qt::Key_End, VK_END},
    {Qt::Key_PageUp, kVkPrior},    {Qt::Key_PageDown, kVkNext},       {Qt::Key_Insert, VK_INSERT},
    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Zenkaku_Hankaku, kVkKanji}, {Qt::Key_Henkan, kVkConvert},
    {Qt::Key_Muhenkan, kVkNonConvert}, {Qt::Key_Hiragana_Katakana, kVkOemCopy},
    {Qt::Key_Hiragana, kVkOemCopy}, {Qt::Key_Katakana, kVkOemCopy},
}};

// The character a key types, as the program's character message carries it.
char TypedCharacter(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return '\r';
        case Qt::Key_Escape: return 0x1B;
        case Qt::Key_Backspace: return 0x08;
        case Qt::Key_Tab: return '\t';
        default: break;
    }
    const QString text = event.text();
    if (text.size() != 1) return 0;
    const char16_t c = text.at(0).unicode();
    if (c == 0xA5) return '\\';  // the yen key types code page 932's 0x5C
    return c >= 0x20 && c < 0x7F ? static_cast<char>(c) : 0;
}

// A character beyond ASCII that a key types (é on a European layout, ｱ on a kana one,
// a compose sequence's result): it travels as a character message whose value matches
// no key of the program, and the box's widget keeps it or refuses it with the beep by
// what code page 932 holds.
bool TypesOtherCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    if (text.isEmpty() || text.size() > 2 || text.at(0).unicode() < 0x80) return false;
    return text.size() == 1 || (text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate());
}
constexpr char kOtherCharacter = static_cast<char>(0x80);  // no character of code page 932

}  // namespace

std::optional<KeyStroke> KeyStrokeFor(const QKeyEvent& event) {
    const int key = event.key();
    std::optional<UINT> vk;
    // Qt numbers a printable ASCII key by the character (capital for a letter).
    if (key >= 0x20 && key <= 0x7E)
        if (const auto jis = JisKeyFor(static_cast<char>(key))) vk = jis->vk;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) vk = kVkF1 + static_cast<UINT>(key - Qt::Key_F1);
    for (const KeyCode& k : kOtherKeys)
        if (k.qtKey == key) vk = k.vk;
    for (const KeyCode& k : kFunctionKeys)
        if (k.qtKey == key) vk = k.vk;
    char ch = vk ? TypedCharacter(event) : 0;
    if (!vk && TypesOtherCharacter(event)) {
        vk = kVkPacket;
        ch = kOtherCharacter;
    }
    if (!vk) return std::nullopt;
    const Qt::KeyboardModifiers m = event.modifiers();
    KeyStroke stroke{*vk, ch, m.testFlag(Qt::ShiftModifier), m.testFlag(Qt::ControlModifier),
                     m.testFlag(Qt::AltModifier)};
    return stroke;
}

}  // namespace kotopen
