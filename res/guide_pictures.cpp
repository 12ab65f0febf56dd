// SPDX-License-Identifier: GPL-3.0-or-later
#include "res/guide_pictures.h"

#include <string_view>
#include <utility>
#include <vector>

namespace kotopen {
namespace {

// A keyboard picture is numbered by the code of the key it marks, but for the corner
// bracket keys, pictures 40 and 41.
constexpr KeyboardPicture kKeyboardPictures[] = {
    {1, 0},
    {13, 0x0D},
    {40, '['}, {41, ']'},
    {44, ','}, {45, '-'}, {46, '.'}, {47, '/'},
    {48, '0'}, {49, '1'}, {50, '2'}, {51, '3'}, {52, '4'},
    {53, '5'}, {54, '6'}, {55, '7'}, {56, '8'}, {57, '9'},
    {58, ':'}, {59, ';'},
    {64, '@'},
    {65, 'A'}, {66, 'B'}, {67, 'C'}, {68, 'D'}, {69, 'E'}, {70, 'F'}, {71, 'G'},
    {72, 'H'}, {73, 'I'}, {74, 'J'}, {75, 'K'}, {76, 'L'}, {77, 'M'}, {78, 'N'},
    {79, 'O'}, {80, 'P'}, {81, 'Q'}, {82, 'R'}, {83, 'S'}, {84, 'T'}, {85, 'U'},
    {86, 'V'}, {87, 'W'}, {88, 'X'}, {89, 'Y'}, {90, 'Z'},
    {92, '\\'},
    {94, '^'},
    {95, '_'},
};

// A key stands in one row at most, so it calls for one finger. Letters are listed in upper case
// only: 'a' matches no row. The last row's empty key list matches nothing, but the row must stay
// so that FindHandsPicture knows picture 131.
constexpr HandsPicture kHandsPictures[] = {
    {161, Finger::LeftLittle, "1AQZ"},
    {133, Finger::LeftRing, "2SWX"},
    {134, Finger::LeftMiddle, "3CDE"},
    {135, Finger::LeftIndex, "45BFGRTV"},
    {136, Finger::RightIndex, "67HJMNUY"},
    {137, Finger::RightMiddle, "8IK"},
    {138, Finger::RightRing, ".9LO"},
    {139, Finger::RightLittle, "\r-/0:;@P\\_"},  // \r: Enter
    {131, Finger::None, ""},                     // every other byte
};

constexpr std::pair<Finger, std::string_view> kFingerNames[] = {
    {Finger::LeftLittle, "ひだりの こゆび"},    {Finger::LeftRing, "ひだりの くすりゆび"},
    {Finger::LeftMiddle, "ひだりの なかゆび"},  {Finger::LeftIndex, "ひだりの ひとさしゆび"},
    {Finger::LeftThumb, "ひだりの おやゆび"},   {Finger::RightThumb, "みぎの おやゆび"},
    {Finger::RightIndex, "みぎの ひとさしゆび"}, {Finger::RightMiddle, "みぎの なかゆび"},
    {Finger::RightRing, "みぎの くすりゆび"},   {Finger::RightLittle, "みぎの こゆび"},
};

// The order of the two loops gives the order the header promises. Keyboard numbers end at 95 and
// hands numbers start at 131, so no number occurs twice.
std::vector<int> CollectNumbers() {
    std::vector<int> numbers;
    for (const KeyboardPicture& picture : kKeyboardPictures) numbers.push_back(picture.number);
    for (const HandsPicture& picture : kHandsPictures) numbers.push_back(picture.number);
    return numbers;
}

}  // namespace

std::span<const KeyboardPicture> KeyboardPictures() { return kKeyboardPictures; }

std::span<const HandsPicture> HandsPictures() { return kHandsPictures; }

std::span<const int> GuidePictureNumbers() {
    // Built once, on the first call; being static, the vector outlives the span handed to the
    // caller.
    static const std::vector<int> numbers = CollectNumbers();
    return numbers;
}

// The pointer leads into the constant table, so it stays valid and nobody frees it.
const KeyboardPicture* FindKeyboardPicture(int number) {
    for (const KeyboardPicture& picture : kKeyboardPictures) {
        if (picture.number == number) return &picture;
    }
    return nullptr;
}

const HandsPicture* FindHandsPicture(int number) {
    for (const HandsPicture& picture : kHandsPictures) {
        if (picture.number == number) return &picture;
    }
    return nullptr;
}

int KeyboardPictureFor(unsigned char nextKey) {
    // Without this test, code 0 would match the unmarked row {1, 0} and return picture 1 instead
    // of "no picture".
    if (nextKey == 0) return 0;
    for (const KeyboardPicture& picture : kKeyboardPictures) {
        // Compares the marked key, not the number: '[' gives 40, while 'A' gives 65, its own code.
        if (picture.markedKey == nextKey) return picture.number;
    }
    return 0;
}

// Searches each row's key list in turn: 'F' is in "45BFGRTV", so the result is 135. Unlike
// KeyboardPictureFor, it has a picture for every byte, since a miss ends in kNoFingerPicture.
int HandsPictureFor(unsigned char nextKey) {
    for (const HandsPicture& picture : kHandsPictures) {
        // string_view, not strchr: strchr would find the terminating 0 as a key.
        if (std::string_view(picture.keys).find(static_cast<char>(nextKey)) != std::string_view::npos) {
            return picture.number;
        }
    }
    return kNoFingerPicture;
}

// Goes from key to picture number to table row, so finger and picture cannot disagree: 'K' gives
// 137 and thus RightMiddle. A space gives 131, whose row holds Finger::None.
Finger FingerFor(unsigned char nextKey) {
    const HandsPicture* picture = FindHandsPicture(HandsPictureFor(nextKey));
    return picture != nullptr ? picture->finger : Finger::None;
}

std::string_view FingerName(Finger finger) {
    // The thumbs have names here although no row of kHandsPictures marks them. Finger::None has no
    // entry and falls through to the empty view.
    for (const auto& [f, name] : kFingerNames)
        if (f == finger) return name;
    return {};
}

}  // namespace kotopen
