// SPDX-License-Identifier: GPL-3.0-or-later
// kotopen-kiroku: the teacher's view of the lesson history.

#include <QApplication>
#include <QFont>
#include <QLocale>

#include "kiroku/command_line.h"
#include "kiroku/kiroku_window.h"
#include "kiroku/memory_use.h"
#include "platform/qt/translations.h"

int main(int argc, char** argv) {
    using namespace kotopen::kiroku;
    CommandLine line;
    // The commands without a window (the export above all) keep glibc's own thresholds:
    // fixed ones cost the export's six writing threads 18 MB of arena kept.
    if (const auto status = RunWithoutWindow(std::vector<std::string>(argv + 1, argv + argc), &line)) return *status;
    GiveFreedMemoryBack();

    QApplication app(argc, argv);
    QApplication::setApplicationName("kotopen-kiroku");
    QApplication::setApplicationDisplayName(QString::fromUtf8("Kotopen の記録 (先生用)"));
    QApplication::setDesktopFileName("org.kotopen.Kiroku");
    // Japanese throughout, whatever the desktop's language: Qt's own dialogs (the folder and
    // file choosers) and the calendar too.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    kotopen::InstallQtJapaneseTranslations();
    // Sized for a teacher's screen, read from a step away.
    QFont font = QApplication::font();
    font.setPointSizeF(std::max(12.0, font.pointSizeF()));
    QApplication::setFont(font);
    KirokuWindow window(line.from, line.server, line.school);
    window.show();
    return app.exec();
}
