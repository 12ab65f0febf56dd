// SPDX-License-Identifier: GPL-3.0-or-later
// The goals tab's class chart writes every pupil's name in a size one can read, also
// for a large class in a small chart: the names go side by side in columns before they
// get smaller.

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPainter>
#include <QTextItem>

#include <map>
#include <string>

#include "kiroku/goal_charts.h"
#include "kiroku/goal_data.h"
#include "tests/kiroku/kiroku_app.h"

namespace kotopen::test {
namespace {

// A paint device that keeps every text drawn on it with its font, and draws nothing.
class TextRecorder : public QPaintDevice {
public:
    TextRecorder(int width, int height) : m_width(width), m_height(height) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }
    std::map<QString, qreal>& Drawn() { return m_engine.drawn; }

protected:
    // QPainter and the font metrics ask here for size and resolution. A fixed 96 dpi makes a point
    // size take the same number of pixels on every machine: 10 points are 13.3 pixels.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth: return m_width;
        case PdmHeight: return m_height;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDevicePixelRatio: return 1;
        // Qt passes this ratio as an integer multiplied by a fixed scale, to keep fractions, so a
        // ratio of 1 is the scale itself.
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        case PdmDepth: return 32;
        case PdmNumColors: return 0;
        // An inch is 25.4 mm, so at 96 dpi a pixel is 254/960 mm: 800 pixels give 211 mm.
        // Multiplying first keeps the integer division from losing everything.
        case PdmWidthMM: return m_width * 254 / 960;
        case PdmHeightMM: return m_height * 254 / 960;
        }
        return 0;
    }

private:
    struct Engine : QPaintEngine {
        // Claims every feature, so that QPainter hands the drawing on as it is instead of
        // emulating parts of it.
        Engine() : QPaintEngine(AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        // Keyed by the text alone: the same text drawn twice keeps only its last size, and a name
        // drawn in pieces would not be found under its whole text.
        void drawTextItem(const QPointF&, const QTextItem& text) override { drawn[text.text()] = text.font().pointSizeF(); }
        Type type() const override { return User; }
        std::map<QString, qreal> drawn;  // each text, in its font's size
    };
    int m_width, m_height;
    // Mutable because paintEngine() is const but has to return a pointer to an engine that can be
    // changed.
    mutable Engine m_engine;
};

// Row i points at pupil i by index, while the pupil's number is i + 1. The speeds are in tenths
// and all differ, from 200 up to 487 for 42 pupils.
kiroku::ClassGoals ClassOf(int pupils) {
    kiroku::ClassGoals g;
    for (int i = 0; i < pupils; ++i) {
        school::Pupil p;
        p.grade = 5;
        p.classText = "2";
        p.number = i + 1;
        p.name = "やまだ" + std::to_string(i + 1);
        g.pupils.push_back(p);
        goals::BoardRow row;
        row.pupil = static_cast<size_t>(i);
        row.bestThisTerm = 200 + i * 7;
        g.board.rows.push_back(row);
    }
    g.board.goal = 40;
    return g;
}

TEST(ClassChart, NamesStayReadableForALargeClassInASmallChart) {
    KirokuApp();
    struct Case {
        int pupils, width, height;
    };
    for (const Case c : {Case{12, 800, 400}, Case{35, 800, 420}, Case{42, 700, 360}}) {
        TextRecorder device(c.width, c.height);
        QPainter painter(&device);
        QFont font = painter.font();
        // Sets the size the limit below is measured from, so the result does not hang on the
        // machine's default font.
        font.setPointSizeF(10);
        painter.setFont(font);
        DrawClassChart(painter, QRectF(0, 0, c.width, c.height), ClassOf(c.pupils));
        painter.end();
        for (int i = 0; i < c.pupils; ++i) {
            const QString name = QString::number(i + 1) + QString::fromUtf8(" やまだ") + QString::number(i + 1);
            // Must come before the lookup by [] below, which would add a missing name with size 0.
            ASSERT_EQ(device.Drawn().count(name), 1u) << c.pupils << " pupils: " << name.toStdString();
            // Allows a tenth of shrinking: at least 9 points from the 10 set above.
            EXPECT_GE(device.Drawn()[name], 10.0 * 0.9) << c.pupils << " pupils in " << c.height << " px: " << name.toStdString();
        }
    }
}

}  // namespace
}  // namespace kotopen::test
