// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "res/guide_pictures.h"
#include "res/hands_layout.h"
#include "res/keyboard_layout.h"

namespace kotopen {
namespace {

// Checks the tables that turn the next key's code into a keyboard picture and a hands picture, and
// the layouts that give the places of keys and fingers. The picture tests go both ways: from a
// byte to its picture numbers, and from each table row back through the lookup functions to the
// same number. The layout tests then compare rectangles and points with the picture's size and
// with each other. Right() and Bottom() name the last column and row inside a rectangle, which
// decides between < and <= throughout.
struct NextKeyCase {
    unsigned char nextKey;
    int keyboardPicture;
    int handsPicture;
};

TEST(GuidePictures, NextKeyChoosesTheKeyAndFingerPictures) {
    // Keyboard picture 0 means no picture, and hands picture 131 shows no finger. The two are
    // independent: '^' has keyboard picture 94 but no finger. Codes match exactly, so 'K' gives 75
    // and 137 while 'k' gives 0 and 131.
    const NextKeyCase cases[] = {
        {'K', 75, 137},   {'A', 65, 161},  {0x0D, 13, 139}, {',', 44, 131},  {'[', 40, 131},
        {']', 41, 131},   {'1', 49, 161},  {':', 58, 139},  {';', 59, 139},  {'\\', 92, 139},
        {'^', 94, 131},   {'_', 95, 139},  {'@', 64, 139},  {'.', 46, 138},  {'0', 48, 139},
        {'k', 0, 131},    {0, 0, 131},     {0x80, 0, 131},  {0x82, 0, 131},  {0xFF, 0, 131},
        {' ', 0, 131},    {'(', 0, 131},   {')', 0, 131},   {'=', 0, 131},   {'?', 0, 131},
    };
    for (const NextKeyCase& c : cases) {
        EXPECT_EQ(KeyboardPictureFor(c.nextKey), c.keyboardPicture) << "key 0x" << std::hex << int(c.nextKey);
        EXPECT_EQ(HandsPictureFor(c.nextKey), c.handsPicture) << "key 0x" << std::hex << int(c.nextKey);
    }
}

// A picture number that no table holds would draw nothing at all.
TEST(GuidePictures, EveryByteLeadsToPicturesThatExist) {
    // The counter is an int because an unsigned char wraps from 255 to 0 and the loop would never
    // end.
    for (int b = 0; b < 256; ++b) {
        const auto key = static_cast<unsigned char>(b);
        const int keyboard = KeyboardPictureFor(key);
        // Only the keyboard lookup may answer 0. The hands lookup has to name an existing picture
        // for every byte.
        if (keyboard != 0) {
            EXPECT_NE(FindKeyboardPicture(keyboard), nullptr) << b;
        }
        EXPECT_NE(FindHandsPicture(HandsPictureFor(key)), nullptr) << b;
    }
}

TEST(GuidePictures, KeyboardPicturesAreNumberedByTheCodeOfTheMarkedKey) {
    std::set<int> numbers;
    for (const KeyboardPicture& picture : KeyboardPictures()) {
        EXPECT_TRUE(numbers.insert(picture.number).second) << "twice: " << picture.number;
        // The plain picture marks no key, so the checks below, which look its key up, do not apply
        // to it.
        if (picture.number == kPlainKeyboardPicture) {
            EXPECT_EQ(picture.markedKey, 0);
            continue;
        }
        EXPECT_NE(FindKeyboardKey(picture.markedKey), nullptr) << "no such key on picture " << picture.number;
        EXPECT_EQ(KeyboardPictureFor(picture.markedKey), picture.number);
        // The brackets are the exceptions, at 40 and 41; elsewhere the number is the key's code,
        // such as 75 for 'K' and 13 for Enter.
        const int expected = picture.markedKey == '[' ? 40 : picture.markedKey == ']' ? 41 : picture.markedKey;
        EXPECT_EQ(picture.number, expected);
    }
    // The plain picture is counted here along with those that mark a key.
    EXPECT_EQ(numbers.size(), 50u);
}

TEST(GuidePictures, EachFingerKeyBelongsToOneFingerAndIsOnTheKeyboard) {
    // Shared by all the pictures, so a key listed under two fingers fails when it turns up the
    // second time.
    std::set<char> seen;
    std::set<Finger> fingers;
    for (const HandsPicture& picture : HandsPictures()) {
        EXPECT_TRUE(fingers.insert(picture.finger).second) << picture.number;
        for (char key : std::string_view(picture.keys)) {
            EXPECT_TRUE(seen.insert(key).second) << "twice: " << key;
            // The cast keeps a char above 0x7F from turning negative where char is signed.
            EXPECT_NE(FindKeyboardKey(static_cast<unsigned char>(key)), nullptr) << key;
            EXPECT_EQ(HandsPictureFor(static_cast<unsigned char>(key)), picture.number) << key;
        }
    }
    EXPECT_EQ(HandsPictureFor(0), kNoFingerPicture);
}

TEST(GuidePictures, PictureNumbersListBothTablesOnce) {
    // The two iterators come from separate calls, so GuidePictureNumbers must give a view of the
    // same storage each time.
    std::set<int> all(GuidePictureNumbers().begin(), GuidePictureNumbers().end());
    EXPECT_EQ(all.size(), GuidePictureNumbers().size());
    // Together with the check above, this sum holds only if no number is used by both tables.
    EXPECT_EQ(all.size(), KeyboardPictures().size() + HandsPictures().size());
    for (int number : {1, 13, 40, 41, 44, 57, 58, 64, 65, 90, 92, 94, 95, 131, 133, 139, 161}) {
        EXPECT_TRUE(all.count(number)) << number;
    }
    for (int number : {0, 2, 42, 91, 93, 96, 130, 132, 140, 160}) {
        EXPECT_FALSE(all.count(number)) << number;
    }
}

// Leaves out an empty lower part, so a plain key is not tested with a rectangle that is not there.
std::vector<KeyRect> Parts(const KeyboardKey& key) {
    std::vector<KeyRect> parts{key.face};
    if (!key.lowerFace.IsEmpty()) parts.push_back(key.lowerFace);
    return parts;
}

bool Overlap(const KeyRect& a, const KeyRect& b) {
    // The <= counts a shared edge column or row as overlap. Tab ends at column 29 and Q starts at
    // 32, so they are apart; a key starting at 29 would overlap Tab.
    return a.x <= b.Right() && b.x <= a.Right() && a.y <= b.Bottom() && b.y <= a.Bottom();
}

TEST(KeyboardLayout, KeysLieInsideThePictureWithoutOverlapping) {
    const auto keys = KeyboardKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        for (const KeyRect& part : Parts(keys[i])) {
            EXPECT_GE(part.x, 0) << keys[i].label;
            EXPECT_GE(part.y, 0) << keys[i].label;
            // Strictly less, because the last column inside the picture is its width minus one.
            EXPECT_LT(part.Right(), kKeyboardPictureWidth) << keys[i].label;
            EXPECT_LT(part.Bottom(), kKeyboardPictureHeight) << keys[i].label;
            // Starting after i compares each pair of keys once and never a key with itself, so the
            // two parts of one key may touch.
            for (size_t j = i + 1; j < keys.size(); ++j) {
                for (const KeyRect& other : Parts(keys[j])) {
                    EXPECT_FALSE(Overlap(part, other)) << keys[i].label << " / " << keys[j].label;
                }
            }
        }
    }
}

struct KeyPlace {
    unsigned char code;
    const char* label;
    int x, y;
};

TEST(KeyboardLayout, KeysSitOnTheRowsAndThePitch) {
    // Neighbours are 20 pixels apart and so are the rows: '1' at 22 and '0' at 202 are nine steps
    // apart, and the rows start at 2, 22, 42 and 62.
    const KeyPlace places[] = {
        {'1', "1", 22, 2},   {'0', "0", 202, 2},   {'\\', "¥", 262, 2},
        {'Q', "Q", 32, 22},  {'P', "P", 212, 22},  {'[', "[", 252, 22},
        {'A', "A", 38, 42},  {'K', "K", 178, 42},  {']', "]", 258, 42},
        {'Z', "Z", 48, 62},  {',', ",", 188, 62},  {'_', "_", 248, 62},
    };
    for (const KeyPlace& place : places) {
        const KeyboardKey* key = FindKeyboardKey(place.code);
        ASSERT_NE(key, nullptr) << place.label;
        EXPECT_STREQ(key->label, place.label);
        EXPECT_EQ(key->face.x, place.x) << place.label;
        EXPECT_EQ(key->face.y, place.y) << place.label;
        EXPECT_EQ(key->face.width, kKeyFaceSize) << place.label;
        EXPECT_EQ(key->face.height, kKeyFaceSize) << place.label;
    }
    const KeyboardKey* enter = FindKeyboardKey(0x0D);
    ASSERT_NE(enter, nullptr);
    // Enter has two parts, so its extent is taken over both, whichever is the wider. It runs from
    // row 22 to row 59, across two rows of keys.
    EXPECT_EQ(std::min(enter->face.x, enter->lowerFace.x), 272);
    EXPECT_EQ(std::max(enter->face.Right(), enter->lowerFace.Right()), 299);
    EXPECT_EQ(std::min(enter->face.y, enter->lowerFace.y), 22);
    EXPECT_EQ(std::max(enter->face.Bottom(), enter->lowerFace.Bottom()), 59);
}

struct EndKey {
    const char* label;
    int y, x, right;
};

// The keys without a code fill the rows out to the picture's 2-pixel margins.
TEST(KeyboardLayout, KeysWithoutACodeFillTheRowEnds) {
    // Compared by position, so the order here must be the order in the keyboard table. Labels
    // alone would not do, as Shift appears twice.
    const EndKey ends[] = {
        {"漢", 2, 2, 19},    {"BS", 2, 282, 299},     {"Tab", 22, 2, 29},
        {"Caps", 42, 2, 35}, {"Shift", 62, 2, 45},    {"Shift", 62, 268, 299},
    };
    std::vector<EndKey> found;
    std::set<unsigned char> codes;
    for (const KeyboardKey& key : KeyboardKeys()) {
        if (key.code == 0) {
            found.push_back({key.label, key.face.y, key.face.x, key.face.Right()});
        } else {
            // Two keys with the same code would make a lookup by code ambiguous.
            EXPECT_TRUE(codes.insert(key.code).second) << key.label;
        }
    }
    // Must stop the test on a mismatch, since the loop below indexes ends by the size of found.
    ASSERT_EQ(found.size(), std::size(ends));
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_STREQ(found[i].label, ends[i].label);
        EXPECT_EQ(found[i].y, ends[i].y) << ends[i].label;
        EXPECT_EQ(found[i].x, ends[i].x) << ends[i].label;
        EXPECT_EQ(found[i].right, ends[i].right) << ends[i].label;
    }
}

TEST(KeyboardLayout, OnlyFAndJCarryAHomeMarkInsideTheirFace) {
    for (const KeyboardKey& key : KeyboardKeys()) {
        const KeyRect mark = HomeMarkRect(key);
        const bool home = key.code == 'F' || key.code == 'J';
        EXPECT_EQ(!mark.IsEmpty(), home) << key.label;
        if (home) {
            // Two opposite corners are enough, because the mark and the face are both upright
            // rectangles.
            EXPECT_TRUE(key.face.Contains(mark.x, mark.y) && key.face.Contains(mark.Right(), mark.Bottom()));
        }
    }
}

TEST(HandsLayout, FingersAndTheirDotsLieInsideThePicture) {
    std::set<Finger> fingers;
    for (const FingerShape& f : HandFingers()) {
        EXPECT_TRUE(fingers.insert(f.finger).second);
        // The tip is the middle of a finger's rounded end, so half the width is taken off on each
        // side, leaving at least one pixel of margin.
        EXPECT_GE(f.tip.x - f.width / 2, 1.0);
        EXPECT_LE(f.tip.x + f.width / 2, kHandsPictureWidth - 1.0);
        EXPECT_GE(f.tip.y - f.width / 2, 1.0);
        EXPECT_LT(f.tip.y, f.root.y);  // pointing up, towards the keyboard
    }
    EXPECT_EQ(fingers.size(), 10u);
    for (const HandsPicture& picture : HandsPictures()) {
        if (picture.finger == Finger::None) continue;
        const HandPoint tip = FingerTip(picture.finger);
        // Relies on the order of the Finger enum: the right hand's fingers must stand from
        // RightThumb onwards and the left hand's before it.
        const bool rightHand = picture.finger >= Finger::RightThumb;
        EXPECT_EQ(tip.x > kHandsPictureWidth / 2.0, rightHand) << picture.number;
        EXPECT_GE(tip.y - kFingerDotRadius, 0.0);
    }
}

}  // namespace
}  // namespace kotopen
