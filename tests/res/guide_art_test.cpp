// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "res/guide_pictures.h"
#include "res/hands_layout.h"
#include "res/keyboard_layout.h"
#include "res/qt/guide_art.h"

namespace kotopen {
namespace {

// Drawing text needs a GUI application; the test main is shared, so the application
// comes from an environment, made once unless another test file already made one.
class GuiApplicationEnvironment : public testing::Environment {
public:
    // Keeps an application that already exists, since Qt allows only one at a time. The offscreen
    // platform lets the tests run without a display, but a platform set in the environment wins.
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) return;
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        // QApplication keeps a reference to argc and uses argv for as long as it lives, so these
        // must outlast SetUp.
        static int argc = 1;
        static char name[] = "qt_tests";
        static char* argv[] = {name, nullptr};
        m_app = new QApplication(argc, argv);
    }
    void TearDown() override {
        // Null when SetUp found an application made elsewhere; deleting null does nothing, so that
        // one is left to its owner.
        delete m_app;
        m_app = nullptr;
    }

private:
    QApplication* m_app = nullptr;
};

// Registration has to happen before RUN_ALL_TESTS, which initialising a namespace-scope variable
// ensures. GoogleTest takes ownership of the environment and deletes it.
[[maybe_unused]] testing::Environment* const kGuiApplication =
    testing::AddGlobalTestEnvironment(new GuiApplicationEnvironment);

// qRgb sets alpha to 0xFF, which matches the alpha that At forces on, so the two can be compared
// directly.
QRgb Rgb(GuideColour c) { return qRgb(c.red, c.green, c.blue); }

// Pixel at logical position (x, y), whatever the image's device pixel ratio.
QRgb At(const QImage& image, int x, int y) {
    // At ratio 2 the logical point (10, 5) reads device pixel (20, 10), the top left of the four
    // pixels that stand for it.
    const qreal r = image.devicePixelRatio();
    return image.pixel(static_cast<int>(x * r), static_cast<int>(y * r)) | 0xFF000000u;
}

// Colours are compared as text so that a failure prints something like #ff00ff rather than a
// decimal number. Alpha is left out.
std::string Hex(QRgb c) {
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", qRed(c), qGreen(c), qBlue(c));
    return text;
}

// Points inside a key's face, clear of its outline and of a centred label.
std::vector<QPoint> FaceSamples(const KeyboardKey& key) {
    std::vector<QPoint> points{{key.face.x + 2, key.face.y + 2}, {key.face.Right() - 2, key.face.y + 2}};
    // A key made of two rectangles has its lower corners in lowerFace, so both parts get sampled.
    // For a plain key all four points come from the one face.
    const KeyRect& bottom = key.lowerFace.IsEmpty() ? key.face : key.lowerFace;
    points.push_back({bottom.x + 2, bottom.Bottom() - 2});
    points.push_back({bottom.Right() - 2, bottom.Bottom() - 2});
    return points;
}

bool InKey(const KeyboardKey& key, int x, int y) {
    return key.face.Contains(x, y) || key.lowerFace.Contains(x, y);
}

// Checks in both directions: sample points show that each key has its right fill, then a scan of
// the whole picture shows that magenta appears nowhere outside the marked key.
TEST(GuideArt, EachKeyboardPictureFillsOnlyItsMarkedKeyMagenta) {
    for (const KeyboardPicture& picture : KeyboardPictures()) {
        const QImage image = RenderGuidePicture(picture.number, 1);
        ASSERT_EQ(image.size(), QSize(kKeyboardPictureWidth, kKeyboardPictureHeight));
        const KeyboardKey* marked = FindKeyboardKey(picture.markedKey);
        for (const KeyboardKey& key : KeyboardKeys()) {
            // Keys are told apart by address, because several keys share code 0. This relies on
            // FindKeyboardKey pointing into the same table that KeyboardKeys lists. With a null
            // marked, every key is expected in the plain face colour.
            const QRgb expected = Rgb(&key == marked ? kMarkedKeyColour : kKeyFaceColour);
            for (QPoint p : FaceSamples(key)) {
                EXPECT_EQ(Hex(At(image, p.x(), p.y())), Hex(expected))
                    << "picture " << picture.number << ", key " << key.label << " at " << p.x() << "," << p.y();
            }
        }
        // The image is rendered at ratio 1, so its pixel coordinates are also the layout's
        // coordinates.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (At(image, x, y) != Rgb(kMarkedKeyColour)) continue;
                // An assertion that stops at the first stray pixel keeps a wrong fill from
                // printing thousands of failures. If no key is marked, any magenta pixel fails.
                ASSERT_TRUE(marked != nullptr && InKey(*marked, x, y))
                    << "picture " << picture.number << ": magenta at " << x << "," << y;
            }
        }
    }
}

TEST(GuideArt, KeysHaveGreyOutlinesAndInkedLabels) {
    const QImage image = RenderGuidePicture(kPlainKeyboardPicture, 1);
    EXPECT_EQ(Hex(At(image, 0, 0)), Hex(Rgb(kKeyboardBackgroundColour)));
    for (const KeyboardKey& key : KeyboardKeys()) {
        // Nine rows below the top is clear of the corners, so this reads the left side of the
        // outline. Right() is the last column inside the key, so the next check reads the right
        // side itself.
        EXPECT_EQ(Hex(At(image, key.face.x, key.face.y + 9)), Hex(Rgb(kKeyOutlineColour))) << key.label;
        EXPECT_EQ(Hex(At(image, key.face.Right(), key.face.y + 9)), Hex(Rgb(kKeyOutlineColour))) << key.label;
        // Counts dark pixels strictly inside the outline, so the outline cannot pass for a label.
        int ink = 0;
        for (int y = key.face.y + 1; y < key.face.Bottom(); ++y) {
            for (int x = key.face.x + 1; x < key.face.Right(); ++x) {
                if (qGray(At(image, x, y)) < 100) ++ink;
            }
        }
        EXPECT_GE(ink, 2) << "no label drawn on " << key.label;  // "." is the smallest
    }
}

TEST(GuideArt, HomeKeysCarryGreenMarksWhetherMarkedOrNot) {
    // One picture marks neither home key, the others mark F or J. The green must therefore show on
    // the magenta fill as well as on the plain face.
    for (int number : {kPlainKeyboardPicture, KeyboardPictureFor('F'), KeyboardPictureFor('J')}) {
        const QImage image = RenderGuidePicture(number, 1);
        for (unsigned char code : {'F', 'J'}) {
            const KeyRect mark = HomeMarkRect(*FindKeyboardKey(code));
            for (int x = mark.x; x <= mark.Right(); ++x) {
                EXPECT_EQ(Hex(At(image, x, mark.y)), Hex(Rgb(kHomeMarkColour))) << number << " " << code;
            }
        }
    }
}

// Looser than an exact match so that the blended pixels at the dot's edge count too. White fails
// because its green and blue are high.
bool IsReddish(QRgb c) { return qRed(c) > 160 && qGreen(c) < 120 && qBlue(c) < 120; }

TEST(GuideArt, HandsPicturesDotOnlyTheMarkedFingerTip) {
    for (const HandsPicture& picture : HandsPictures()) {
        const QImage image = RenderGuidePicture(picture.number, 1);
        ASSERT_EQ(image.size(), QSize(kHandsPictureWidth, kHandsPictureHeight));
        // The picture is 200 by 52, so these three points are the two top corners and the middle
        // of the bottom row, between the hands.
        EXPECT_EQ(Hex(At(image, 0, 0)), Hex(Rgb(kHandsBackgroundColour))) << picture.number;
        EXPECT_EQ(Hex(At(image, 199, 0)), Hex(Rgb(kHandsBackgroundColour))) << picture.number;
        EXPECT_EQ(Hex(At(image, 100, 51)), Hex(Rgb(kHandsBackgroundColour))) << picture.number;
        for (const PalmShape& palm : HandPalms()) {
            const int x = static_cast<int>(palm.x + palm.width / 2);
            EXPECT_EQ(Hex(At(image, x, 45)), Hex(Rgb(kHandColour))) << picture.number;
        }
        // Looked up even for Finger::None, but both checks below test the finger as well, so the
        // point does not decide anything in that case.
        const HandPoint tip = FingerTip(picture.finger);
        if (picture.finger != Finger::None) {
            EXPECT_EQ(Hex(At(image, int(tip.x), int(tip.y))), Hex(Rgb(kFingerDotColour))) << picture.number;
        }
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (!IsReddish(At(image, x, y))) continue;
                // Adding 0.5 measures from the pixel's centre. The extra pixel allowed beyond the
                // radius leaves room for the dot's smoothed edge.
                const double distance = std::hypot(x + 0.5 - tip.x, y + 0.5 - tip.y);
                ASSERT_TRUE(picture.finger != Finger::None && distance < kFingerDotRadius + 1)
                    << "picture " << picture.number << ": red at " << x << "," << y;
            }
        }
    }
}

// Reads the same spot in two pictures: 137 has the dot there, while 131, the picture without a
// finger, shows the bare hand.
TEST(GuideArt, RightMiddleFingerDotIsGoneWithoutAFinger) {
    const HandPoint tip = FingerTip(Finger::RightMiddle);
    EXPECT_GT(tip.x, kHandsPictureWidth / 2.0);
    EXPECT_EQ(Hex(At(RenderGuidePicture(137, 1), int(tip.x), int(tip.y))), Hex(Rgb(kFingerDotColour)));
    EXPECT_EQ(Hex(At(RenderGuidePicture(131, 1), int(tip.x), int(tip.y))), Hex(Rgb(kHandColour)));
}

TEST(GuideArt, DoubleRatioDoublesThePixelsAndKeepsThePlaces) {
    // QImage::pixel and size count device pixels, so the 302 by 82 picture becomes 604 by 164 and
    // the coordinates below are doubled by hand.
    const QImage keyboard = RenderGuidePicture(75, 2);
    EXPECT_EQ(keyboard.size(), QSize(604, 164));
    EXPECT_EQ(keyboard.devicePixelRatio(), 2);
    const KeyboardKey& k = *FindKeyboardKey('K');
    EXPECT_EQ(Hex(keyboard.pixel(2 * (k.face.x + 2), 2 * (k.face.y + 2))), Hex(Rgb(kMarkedKeyColour)));
    // An outline one logical pixel wide takes device offsets 0 and 1 at ratio 2, so offset 1 is
    // still outline and offset 2 is the first pixel of the fill.
    EXPECT_EQ(Hex(keyboard.pixel(2 * k.face.x + 1, 2 * k.face.y + 1)), Hex(Rgb(kKeyOutlineColour)));
    EXPECT_EQ(Hex(keyboard.pixel(2 * k.face.x + 2, 2 * k.face.y + 2)), Hex(Rgb(kMarkedKeyColour)));
    // Picture 13 marks Enter, whose fill has to reach its lower part at double ratio too.
    const KeyboardKey& enter = *FindKeyboardKey(0x0D);
    const QImage plain = RenderGuidePicture(13, 2);
    EXPECT_EQ(Hex(plain.pixel(2 * (enter.lowerFace.x + 4), 2 * (enter.lowerFace.Bottom() - 2))),
              Hex(Rgb(kMarkedKeyColour)));

    const QImage hands = RenderGuidePicture(137, 2);
    EXPECT_EQ(hands.size(), QSize(400, 104));
    const HandPoint tip = FingerTip(Finger::RightMiddle);
    EXPECT_EQ(Hex(hands.pixel(int(2 * tip.x), int(2 * tip.y))), Hex(Rgb(kFingerDotColour)));
}

TEST(GuideArt, PaintsAtTheGivenCornerAndNothingBesideIt) {
    QImage canvas(400, 200, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::black);
    {
        // The painter lives in its own block so that it has finished with the canvas before the
        // pixels are read.
        QPainter p(&canvas);
        PaintGuidePicture(p, 75, QPoint(10, 40));
        PaintGuidePicture(p, 137, QPoint(48, 120));
        // Neither number names a picture. Anything painted here at the top left would cover the
        // points at (9, 40) and (10, 39), which are checked to be black below.
        PaintGuidePicture(p, 999, QPoint(0, 0));
        PaintGuidePicture(p, 0, QPoint(0, 0));
        // The caller's painter must come back without smoothing or clipping left on, or later
        // drawing with it would change.
        EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        EXPECT_FALSE(p.hasClipping());
    }
    const KeyboardKey& k = *FindKeyboardKey('K');
    EXPECT_EQ(Hex(canvas.pixel(10 + k.face.x + 2, 40 + k.face.y + 2)), Hex(Rgb(kMarkedKeyColour)));
    // The keyboard spans columns 10 to 311 from row 40, so these three points lie just left of it,
    // just right of it and just above it.
    EXPECT_EQ(Hex(canvas.pixel(9, 40)), Hex(qRgb(0, 0, 0)));
    EXPECT_EQ(Hex(canvas.pixel(10 + kKeyboardPictureWidth, 40)), Hex(qRgb(0, 0, 0)));
    EXPECT_EQ(Hex(canvas.pixel(10, 39)), Hex(qRgb(0, 0, 0)));
    // The hands cover the keyboard's bottom two rows where they overlap; the palms,
    // which run off the bottom of their picture, are cut there.
    EXPECT_EQ(Hex(canvas.pixel(48, 120)), Hex(Rgb(kHandsBackgroundColour)));
    // Row 171 is the last row of the hands and still shows the palm; row 172 below it must stay
    // black.
    EXPECT_EQ(Hex(canvas.pixel(48 + 49, 120 + kHandsPictureHeight - 1)), Hex(Rgb(kHandColour)));
    EXPECT_EQ(Hex(canvas.pixel(48 + 49, 120 + kHandsPictureHeight)), Hex(qRgb(0, 0, 0)));
}

TEST(GuideArt, UnknownPictureNumbersRenderNothing) {
    // Many of these sit right beside numbers that exist, such as 130 and 132 around 131, so a
    // lookup that takes the nearest number or a range would fail.
    for (int number : {0, 2, 42, 91, 130, 132, 160, 162, 999, -1}) {
        EXPECT_TRUE(RenderGuidePicture(number, 1).isNull()) << number;
    }
}

}  // namespace
}  // namespace kotopen
