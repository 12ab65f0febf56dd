// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the program's icon as PNGs for the desktop's icon theme, drawn by the same code
// as the window's icon, so the menu and the window show one picture.
// Usage: kotopen-icon-pngs FOLDER NAME -> FOLDER/<n>x<n>/apps/NAME.png for every size.

#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <cstdio>

#include "res/qt/program_icon.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kotopen-icon-pngs FOLDER NAME\n");
        return 2;
    }
    // Drawn off screen: a package build has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString name = QString::fromLocal8Bit(argv[2]);
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        kotopen::PaintProgramIcon(p, QRectF(0, 0, size, size));
        p.end();
        if (!QDir().mkpath(dir) || !pixmap.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) {
            std::fprintf(stderr, "kotopen-icon-pngs: cannot write into %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
