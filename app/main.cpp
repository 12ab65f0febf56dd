// The program: Qt widgets as the backend, the program's resources, and the application
// object, whose InitInstance runs the lesson window for the whole life of the process.

#include <QApplication>

#include "app/lesson_app.h"
#include "platform/core/backend.h"
#include "platform/core/input_method.h"
#include "platform/core/resources.h"
#include "platform/ime/builtin_input_method.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_translations.h"
#include "platform/qt/session_end_qt.h"
#include "platform/qt/system_input_method.h"
#include "records/session_save.h"
#include "res/program_resources.h"
#include "res/resource_ids.h"
#include "res/version_info.h"

namespace kotopen {

CLessonApp theApp;

}  // namespace kotopen

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(kotopen::version::kInternalName));
    QApplication::setApplicationVersion(QStringLiteral(KOTOPEN_VERSION));
    // The desktop entry's name, so the desktop matches the window to its menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kotopen.Kotopen"));
    kotopen::InstallQtJapaneseTranslations();

    kotopen::QtBackend backend;
    // The lesson window has no title bar: its title line opens the window menu.
    backend.SetWindowMenuArea(kotopen::IDD_LESSON, kotopen::IDC_TITLE_LINE);
    backend.AnswerLaterCopies();
    kotopen::SetBackend(&backend);
    kotopen::SetResources(&kotopen::ProgramResources());
    // The program's own input method, or with KOTOPEN_IME=system the desktop's.
    if (qEnvironmentVariable("KOTOPEN_IME") == QStringLiteral("system")) {
        kotopen::InstallInputMethod(std::make_unique<kotopen::SystemInputMethod>());
    } else {
        kotopen::InstallInputMethod(std::make_unique<kotopen::BuiltinInputMethod>());
    }
    // SIGTERM, SIGINT and the end of the desktop session save the records first.
    kotopen::WatchSessionEnd(&kotopen::SaveRecordsAtSessionEnd);

    const int result = kotopen::theApp.Run();
    kotopen::InstallInputMethod(nullptr);
    kotopen::SetBackend(nullptr);
    return result;
}
