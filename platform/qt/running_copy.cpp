// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/running_copy.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace kotopen {
namespace {

const QString kBusName = QStringLiteral("org.kotopen.Kotopen");
const QString kObjectPath = QStringLiteral("/org/kotopen/Kotopen");
const QString kInterface = QStringLiteral("org.freedesktop.Application");

// Whether a session bus is there to be reached. Asked for the bus without one, libdbus
// would launch a private bus for this process, which outlives it; that is not wanted.
bool SessionBusExists() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

// The window in front: the open choice or message dialog, else the lesson window.
QWidget* FrontWindow() {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) return w;
    return nullptr;
}

}  // namespace

// Exported on the bus; the method names are the interface's.
class ApplicationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    using QObject::QObject;

public Q_SLOTS:
    void Activate(const QVariantMap& platformData) {
        Q_UNUSED(platformData);
        QWidget* front = FrontWindow();
        if (front == nullptr) return;
        if (front->isMinimized()) front->showNormal();
        front->raise();
        front->activateWindow();
    }
};

void AnswerLaterCopies() {
    static bool offered = false;
    if (offered) return;
    offered = true;
    if (!SessionBusExists()) return;
    QTimer::singleShot(0, qApp, [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected()) return;
        auto* service = new ApplicationService(qApp);
        // Registered first, so a copy that finds the name finds the object behind it.
        if (!bus.registerObject(kObjectPath, service, QDBusConnection::ExportAllSlots) ||
            !bus.registerService(kBusName)) {
            bus.unregisterObject(kObjectPath);
            delete service;
        }
    });
}

bool ActivateRunningCopy() {
    if (!SessionBusExists()) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    QDBusMessage call = QDBusMessage::createMethodCall(kBusName, kObjectPath, kInterface, QStringLiteral("Activate"));
    call.setAutoStartService(false);  // only a copy that runs is asked
    call << QVariantMap();
    const QDBusMessage reply = bus.call(call, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace kotopen

#include "running_copy.moc"
