// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/session_end.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>
#include <cstdio>

namespace kotopen {
namespace {

// The session manager's "die", and a quit from the platform, arrive as a Quit event for
// the application; nested modal loops would return from it as if every dialog had been
// cancelled, so the program is ended here instead, with its data saved.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == QCoreApplication::instance() && event->type() == QEvent::Quit) EndSession();
        return false;
    }
};

}  // namespace

void WatchSessionEnd(SessionSaver save) {
    if (!InstallSessionEnd(save))
        std::fprintf(stderr, "kotopen: cannot watch for the end of the session; a signal ends the program unsaved\n");
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr) return;
    if (SessionEndFd() >= 0) {
        auto* notifier = new QSocketNotifier(SessionEndFd(), QSocketNotifier::Read, app);
        QObject::connect(notifier, &QSocketNotifier::activated, [] { EndSession(); });
    }
#ifndef QT_NO_SESSIONMANAGER
    // The logout may still be cancelled: save, and keep running until told to quit.
    if (qGuiApp != nullptr)
        QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, [](QSessionManager&) { SaveForSessionEnd(); });
#endif
    QObject::connect(app, &QCoreApplication::aboutToQuit, [] { EndSession(); });
    app->installEventFilter(new QuitWatcher(app));
}

}  // namespace kotopen
