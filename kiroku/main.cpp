// kotopen-kiroku: the teacher's view of the lesson history.

#include <QApplication>
#include <QFont>
#include <QLocale>

#include <cstdio>

#include "kiroku/command_line.h"
#include "kiroku/kiroku_window.h"
#include "platform/qt/translations.h"

int main(int argc, char** argv) {
    using namespace kotopen::kiroku;
    CommandLine line;
    std::string why;
    if (!ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc), &line, &why)) {
        std::fprintf(stderr,
                     "kotopen-kiroku: %s\n"
                     "使い方: kotopen-kiroku [--from フォルダ]\n"
                     "        kotopen-kiroku --export-csv ファイル [--from フォルダ]\n",
                     why.c_str());
        return 2;
    }
    if (!line.exportCsv.empty()) return RunExport(line);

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
    KirokuWindow window(line.from);
    window.show();
    return app.exec();
}
