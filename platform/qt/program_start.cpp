// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/program_start.h"

#include <QApplication>
#include <memory>

#include "platform/core/framework.h"
#include "platform/ime/builtin_input_method.h"
#include "platform/qt/backend.h"
#include "platform/qt/session_end.h"
#include "platform/qt/system_input_method.h"
#include "platform/qt/translations.h"

namespace kotopen {
namespace {

// Builds the Qt application, backend and framework around one call of the program's run function
// and hands back its result. The application object comes first because the Qt objects after it
// depend on it.
std::unique_ptr<InputMethod> ChosenInputMethod() {
    // Only the exact value "system" counts; unset or spelled otherwise, the built-in method is
    // used.
    if (qEnvironmentVariable("KOTOPEN_IME") == QStringLiteral("system")) return std::make_unique<SystemInputMethod>();
    return std::make_unique<BuiltinInputMethod>();
}

}  // namespace

int RunProgramOnQt(int argc, char** argv, const QtProgram& program, const std::function<int()>& run) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QString::fromUtf8(program.name));
    QApplication::setApplicationVersion(QString::fromUtf8(program.version));
    QGuiApplication::setDesktopFileName(QString::fromUtf8(program.desktopFileName));
    InstallQtJapaneseTranslations();

    QtBackend backend;
    backend.SetWindowMenuArea(program.windowMenuTemplate, program.windowMenuControl);
    backend.AnswerLaterCopies();
    // Declared after the backend, so it is destroyed before it.
    Framework framework(backend, *program.resources, ChosenInputMethod());
    SetArtwork(program.artwork);
    WatchSessionEnd(program.saveAtSessionEnd);

    const int result = run();
    // The artwork is the caller's; clearing the pointer ends its use with the run.
    SetArtwork(nullptr);
    return result;
}

}  // namespace kotopen
