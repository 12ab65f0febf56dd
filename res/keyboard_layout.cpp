// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/keyboard_layout.h"

#include <vector>

namespace kotopen {
namespace {

struct KeyCap {
    const char* label;
    unsigned char code;
    bool homeMark = false;
};

constexpr unsigned char kNoCode = 0;

// The keys on the 20-pixel pitch, row by row. The "¥" key types the backslash.
constexpr KeyCap kNumberRow[] = {
    {"1", '1'}, {"2", '2'}, {"3", '3'}, {"4", '4'}, {"5", '5'}, {"6", '6'}, {"7", '7'},
    {"8", '8'}, {"9", '9'}, {"0", '0'}, {"-", '-'}, {"^", '^'}, {"¥", '\\'},
};
constexpr KeyCap kUpperRow[] = {
    {"Q", 'Q'}, {"W", 'W'}, {"E", 'E'}, {"R", 'R'}, {"T", 'T'}, {"Y", 'Y'},
    {"U", 'U'}, {"I", 'I'}, {"O", 'O'}, {"P", 'P'}, {"@", '@'}, {"[", '['},
};
constexpr KeyCap kHomeRow[] = {
    {"A", 'A'}, {"S", 'S'}, {"D", 'D'}, {"F", 'F', true}, {"G", 'G'}, {"H", 'H'},
    {"J", 'J', true}, {"K", 'K'}, {"L", 'L'}, {";", ';'}, {":", ':'}, {"]", ']'},
};
constexpr KeyCap kLowerRow[] = {
    {"Z", 'Z'}, {"X", 'X'}, {"C", 'C'}, {"V", 'V'}, {"B", 'B'}, {"N", 'N'},
    {"M", 'M'}, {",", ','}, {".", '.'}, {"/", '/'}, {"_", '_'},
};

// A row: its y, the key at its left end (it fills the row from the left margin up to
// the first key on the pitch), x of that first key, the keys on the pitch, and the key
// at its right end (it fills the row up to the right margin; none where Enter stands).
struct KeyRow {
    int y;
    KeyCap leftEnd;
    int firstX;
    std::span<const KeyCap> pitchKeys;
    const KeyCap* rightEnd;
};

constexpr KeyCap kHankakuKey{"漢", kNoCode};
constexpr KeyCap kBackSpaceKey{"BS", kNoCode};
constexpr KeyCap kShiftKey{"Shift", kNoCode};

constexpr KeyRow kRows[] = {
    {2, kHankakuKey, 22, kNumberRow, &kBackSpaceKey},
    {22, {"Tab", kNoCode}, 32, kUpperRow, nullptr},
    {42, {"Caps", kNoCode}, 38, kHomeRow, nullptr},
    {62, kShiftKey, 48, kLowerRow, &kShiftKey},
};

constexpr int kLeftEdge = 2;     // first pixel column of the keys
constexpr int kRightEdge = 299;  // last pixel column of the keys

// Enter, two rows high: wide beside "[", narrower beside "]", as on a JIS keyboard.
constexpr KeyboardKey kEnterKey{"Enter", 0x0D, {272, 22, 28, 20}, {278, 40, 22, 20}};

// The home mark, relative to the key face: a short bar under the label.
constexpr KeyRect kHomeMark{5, 14, 8, 2};

std::vector<KeyboardKey> BuildKeys() {
    std::vector<KeyboardKey> keys;
    for (const KeyRow& row : kRows) {
        auto add = [&](const KeyCap& cap, int x, int width) {
            keys.push_back({cap.label, cap.code, {x, row.y, width, kKeyFaceSize}, {}, cap.homeMark});
        };
        add(row.leftEnd, kLeftEdge, row.firstX - kLeftEdge - (kKeyPitch - kKeyFaceSize));
        int x = row.firstX;
        for (const KeyCap& cap : row.pitchKeys) {
            add(cap, x, kKeyFaceSize);
            x += kKeyPitch;
        }
        if (row.rightEnd != nullptr) add(*row.rightEnd, x, kRightEdge - x + 1);
        if (row.y == kEnterKey.face.y) keys.push_back(kEnterKey);
    }
    return keys;
}

}  // namespace

std::span<const KeyboardKey> KeyboardKeys() {
    static const std::vector<KeyboardKey> keys = BuildKeys();
    return keys;
}

const KeyboardKey* FindKeyboardKey(unsigned char code) {
    if (code == kNoCode) return nullptr;
    for (const KeyboardKey& key : KeyboardKeys()) {
        if (key.code == code) return &key;
    }
    return nullptr;
}

KeyRect HomeMarkRect(const KeyboardKey& key) {
    if (!key.homeMark) return {};
    return {key.face.x + kHomeMark.x, key.face.y + kHomeMark.y, kHomeMark.width, kHomeMark.height};
}

}  // namespace kotopen
