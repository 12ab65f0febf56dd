// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The Japanese (JIS) keyboard of the keyboard guide's pictures, in the pictures' pixels.
// Plain data: the Qt backend draws it, tests check it.

#include <span>

namespace kotopen {

// A rectangle of pixels: x, y of its top-left pixel, width and height in pixels.
struct KeyRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool IsEmpty() const { return width <= 0 || height <= 0; }
    int Right() const { return x + width - 1; }   // last pixel column
    int Bottom() const { return y + height - 1; } // last pixel row
    bool Contains(int px, int py) const { return px >= x && px <= Right() && py >= y && py <= Bottom(); }
};

// One key of the picture. Its face (outline included) is `face`; the Enter key, two rows
// high with a narrower lower half, adds `lowerFace`, which overlaps `face` by the two
// pixel rows between the keyboard rows so that the two halves make one key.
struct KeyboardKey {
    const char* label = "";  // UTF-8
    unsigned char code = 0;  // the key's one-byte code; 0 for a key that has none
    KeyRect face;
    KeyRect lowerFace;       // empty but for Enter
    bool homeMark = false;   // F and J: a green mark under the label
};

inline constexpr int kKeyPitch = 20;
inline constexpr int kKeyFaceSize = 18;

// Every key of the picture, row by row from the top, left to right.
std::span<const KeyboardKey> KeyboardKeys();

// The key that types `code`, or nullptr; code 0 finds nothing.
const KeyboardKey* FindKeyboardKey(unsigned char code);

// Where the green home mark of a key sits; empty for keys without one.
KeyRect HomeMarkRect(const KeyboardKey& key);

}  // namespace kotopen
