// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keyboard guide's pictures by resource number: which key a keyboard picture marks,
// which finger a hands picture marks, the next key's pictures, sizes and colours.

#include <span>
#include <string_view>

#include "res/hands_layout.h"

namespace kotopen {

inline constexpr int kKeyboardPictureWidth = 302;
inline constexpr int kKeyboardPictureHeight = 82;
inline constexpr int kHandsPictureWidth = 200;
inline constexpr int kHandsPictureHeight = 52;

inline constexpr int kPlainKeyboardPicture = 1;
inline constexpr int kNoFingerPicture = 131;

struct KeyboardPicture {
    int number;
    unsigned char markedKey;  // the code of the key drawn magenta; 0 for none
};

struct HandsPicture {
    int number;
    Finger finger;            // the finger with the red dot; Finger::None for none
    const char* keys;         // the one-byte codes of the keys that call for it
};

std::span<const KeyboardPicture> KeyboardPictures();
std::span<const HandsPicture> HandsPictures();

// Every picture number, keyboard pictures first.
std::span<const int> GuidePictureNumbers();

const KeyboardPicture* FindKeyboardPicture(int number);  // nullptr for no such picture
const HandsPicture* FindHandsPicture(int number);        // nullptr for no such picture

// The keyboard picture that marks the next key, 0 for a key without one.
int KeyboardPictureFor(unsigned char nextKey);

// The hands picture for the next key: its finger's, or kNoFingerPicture.
int HandsPictureFor(unsigned char nextKey);

// The finger that presses the next key, by the hands pictures' table; Finger::None for none.
Finger FingerFor(unsigned char nextKey);

// A finger's name as a child reads it ("ひだりの こゆび"), UTF-8; empty for Finger::None.
std::string_view FingerName(Finger finger);

struct GuideColour {
    unsigned char red, green, blue;
};

inline constexpr GuideColour kKeyboardBackgroundColour{255, 255, 255};
inline constexpr GuideColour kKeyFaceColour{255, 255, 255};
inline constexpr GuideColour kKeyOutlineColour{128, 128, 128};
inline constexpr GuideColour kKeyLabelColour{0, 0, 0};
inline constexpr GuideColour kHomeMarkColour{0, 160, 0};
inline constexpr GuideColour kMarkedKeyColour{255, 0, 255};
inline constexpr GuideColour kHandsBackgroundColour{0, 128, 128};
inline constexpr GuideColour kHandColour{255, 255, 0};
inline constexpr GuideColour kHandOutlineColour{150, 110, 0};
inline constexpr GuideColour kFingerDotColour{255, 0, 0};
inline constexpr GuideColour kFingerDotEdgeColour{150, 0, 0};
// The ring round each weak key of a weak-key lesson, drawn over the keyboard picture: a
// deep blue that stays apart from the next key's magenta, the home marks' green and the
// finger dot's red also for eyes that tell red from green poorly.
inline constexpr GuideColour kWeakKeyRingColour{0, 40, 160};
inline constexpr int kWeakKeyRingWidth = 2;

}  // namespace kotopen
