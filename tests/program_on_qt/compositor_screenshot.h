// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a Wayland compositor shows, for the tests run under a headless weston
// (tests/screen/candidate_list_wayland.sh): its own screenshot, and where a widget's
// picture lies in it, pixel for pixel.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

namespace kotopen::test {

// The whole output, as the compositor shows it.
inline QImage CompositorScreenshot() {
    QTemporaryDir folder;
    QProcess shooter;
    shooter.setWorkingDirectory(folder.path());
    shooter.start(QStringLiteral("weston-screenshooter"), {});
    // The compositor answers while this process keeps serving its own windows. The events
    // served may take the shooter's end themselves (waitForFinished is then false for
    // good), so the loop asks its state; a shooter that hangs is given up after 10 s.
    QElapsedTimer waited;
    waited.start();
    while (shooter.state() != QProcess::NotRunning && !shooter.waitForFinished(10)) {
        QCoreApplication::processEvents();
        if (waited.elapsed() > 10000) {
            shooter.kill();
            shooter.waitForFinished(1000);
            return {};
        }
    }
    const QStringList shots = QDir(folder.path()).entryList({QStringLiteral("*.png")});
    if (shots.isEmpty()) return {};
    return QImage(folder.filePath(shots.front())).convertToFormat(QImage::Format_RGB32);
}

// Where `part` appears, pixel for pixel, in `whole`.
inline std::optional<QPoint> Find(const QImage& whole, const QImage& part) {
    const auto pixel = [](const QImage& image, int x, int y) {
        return reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    };
    for (int y = 0; y + part.height() <= whole.height(); ++y) {
        for (int x = 0; x + part.width() <= whole.width(); ++x) {
            if (pixel(whole, x, y) != pixel(part, 0, 0)) continue;
            bool same = true;
            for (int py = 0; same && py < part.height(); ++py)
                for (int px = 0; same && px < part.width(); ++px)
                    same = pixel(whole, x + px, y + py) == pixel(part, px, py);
            if (same) return QPoint(x, y);
        }
    }
    return std::nullopt;
}

// The widget's picture as it draws itself.
inline QImage PictureOf(QWidget& widget) { return widget.grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace kotopen::test
