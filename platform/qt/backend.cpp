#include "platform/qt/backend.h"

#include <QApplication>
#include <QFontInfo>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/app.h"
#include "platform/core/dispatch.h"
#include "platform/core/encoding.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/artwork.h"
#include "platform/qt/candidate_popup.h"
#include "platform/qt/edit_box.h"
#include "platform/qt/fonts.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/native_dialog.h"
#include "platform/qt/paint_overlay.h"
#include "platform/qt/running_copy.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

// Calls a function once, at the first event of the given kinds the application sees.
class AtFirstEvent : public QObject {
public:
    AtFirstEvent(std::initializer_list<QEvent::Type> types, std::function<void()> then)
        : m_types(types), m_then(std::move(then)) {
        qApp->installEventFilter(this);
    }
    ~AtFirstEvent() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override {
        if (m_then && std::find(m_types.begin(), m_types.end(), event->type()) != m_types.end()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, this, std::exchange(m_then, {}));
        }
        return false;
    }

private:
    std::vector<QEvent::Type> m_types;
    std::function<void()> m_then;
};

}  // namespace

QtBackend::QtBackend() : m_logBeeps(qEnvironmentVariableIsSet("KOTOPEN_TEST_LOG_BEEPS")) {
    // The program's windows come and go between its dialogs; only the program ends it.
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->installEventFilter(&m_filter);
    InstallAccessibleInterfaces();
    // Drawing the program's icon at all its sizes takes longer than the rest of the first
    // window: the first window shows and paints without it, and every window gets it at
    // once afterwards, from the application.
    if (QApplication::windowIcon().isNull())
        m_iconAfterFirstPaint = std::make_unique<AtFirstEvent>(
            std::initializer_list<QEvent::Type>{QEvent::Paint}, [] { QApplication::setWindowIcon(ProgramIcon()); });
    // The sound server is reached in the background once the pupil first presses a key or
    // a button: the choice dialogs come before any key is refused, so the connection is
    // made in time, and a start that only shows a window loads none of the sound
    // libraries. A beep before it connects (one answering that first key) waits for it.
    m_soundAtFirstInput = std::make_unique<AtFirstEvent>(
        std::initializer_list<QEvent::Type>{QEvent::KeyPress, QEvent::MouseButtonPress, QEvent::TouchBegin}, [this] {
            if (!m_silent) m_sound.Prepare();
        });
}

QtBackend::~QtBackend() {
    qApp->removeEventFilter(&m_filter);
    for (auto& [key, timer] : m_timers) delete timer;
}

QWidget* QtBackend::WidgetOf(HWND window) { return window != nullptr ? static_cast<QWidget*>(window->native) : nullptr; }

NativeDialog* QtBackend::DialogOf(HWND dialog) {
    return dialog != nullptr && dialog->isDialog ? static_cast<NativeDialog*>(dialog->native) : nullptr;
}

CSize QtBackend::FontBaseUnits(const CFont& font) {
    // Measured where the requested face itself is installed; otherwise the layout keeps
    // the original face's metrics, so controls placed in dialog units and those the
    // program places in pixels stay lined up.
    const QFont resolved = ResolveFont(font);
    if (QFontInfo(resolved).family() == QString::fromStdString(ToUtf8(font.FaceName()))) return BaseUnitsOf(resolved);
    return OriginalFaceBaseUnits(font);
}

void QtBackend::CreateNative(HWND dialog) {
    // The dialog beneath stands in for an owner the program did not name. The window is
    // made when the dialog first shows: the lesson window is made behind the choice
    // dialogs, and nothing of it is needed before.
    m_ownersOfUnmade[dialog] = dialog->owner != nullptr ? dialog->owner : ActiveWindow();
}

void QtBackend::DestroyNative(HWND dialog) {
    m_ownersOfUnmade.erase(dialog);
    StopTimers(dialog);
    if (m_candidatesFor != nullptr && m_candidatesFor->TopLevel() == dialog) {
        m_candidates->hide();
        m_candidatesFor = nullptr;
    }
    NativeDialog* native = DialogOf(dialog);
    if (native == nullptr) return;
    native->Detach();
    delete native;
}

void QtBackend::ShowDialog(HWND dialog) {
    if (const auto unmade = m_ownersOfUnmade.find(dialog); unmade != m_ownersOfUnmade.end()) {
        new NativeDialog(dialog, unmade->second);
        m_ownersOfUnmade.erase(unmade);
    }
    NativeDialog* native = DialogOf(dialog);
    if (native == nullptr) return;
    native->ShowModal(WidgetOf(native->Owner()));
    if (m_answerLaterCopies) kotopen::AnswerLaterCopies();
}

void QtBackend::Update(HWND window, StateChange what) {
    if (window == nullptr || window->native == nullptr) return;
    if (window->isDialog) {
        DialogOf(window)->ApplyState(what);
    } else {
        ApplyControlState(WidgetOf(window), window, what);
    }
}

void QtBackend::Invalidate(HWND dialog, bool erase) {
    NativeDialog* native = DialogOf(dialog);
    if (native == nullptr) return;
    if (erase) native->Client()->update();
    native->Overlay()->update();
}

void QtBackend::DrawingsChanged(HWND dialog) {
    if (NativeDialog* native = DialogOf(dialog)) native->Overlay()->update();
}

void QtBackend::RunModalLoop(HWND dialog) {
    if (NativeDialog* native = DialogOf(dialog)) native->RunModalLoop();
}

void QtBackend::EndModal(HWND dialog) {
    if (NativeDialog* native = DialogOf(dialog)) native->EndModal();
}

void QtBackend::SetTimer(HWND window, UINT id, UINT milliseconds) {
    QTimer*& timer = m_timers[{window, id}];
    if (timer == nullptr) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [window, id] { DeliverTimer(window, id); });
    }
    timer->start(static_cast<int>(milliseconds));  // a running timer starts over
}

void QtBackend::KillTimer(HWND window, UINT id) {
    const auto it = m_timers.find({window, id});
    if (it == m_timers.end()) return;
    it->second->stop();
    it->second->deleteLater();  // it may be the timer whose message is being handled
    m_timers.erase(it);
}

void QtBackend::StopTimers(HWND dialog) {
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.first->TopLevel() == dialog) {
            it->second->stop();
            it->second->deleteLater();
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

void QtBackend::Beep() {
    ++m_beeps;
    // For the tests of the real program only: they count the beeps on standard error.
    if (m_logBeeps) std::fputs("kotopen: beep\n", stderr);
    if (!m_silent) m_sound.Play();
}

void QtBackend::MessageBox(HWND owner, const CString& text) {
    // A child reads it in the font of the window it answers, with the program's icon, and
    // nothing to do with it but read and close it.
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Kotopen"), ToQString(text), QMessageBox::NoButton,
                    WidgetOf(owner));
    box.setFont(owner != nullptr ? ResolveFont(owner->TopLevel()->dialogFont) : UiFont());
    const QIcon icon = QApplication::windowIcon().isNull() ? ProgramIcon() : QApplication::windowIcon();
    box.setWindowIcon(icon);
    box.setIconPixmap(icon.pixmap(GetSystemMetrics(SM_CXICON)));
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    // Its size is fixed before it maps, so that no window manager offers to maximise it.
    box.setFixedSize(box.sizeHint());
    box.setWindowModality(Qt::ApplicationModal);
    // Last: the constructor and the modality each put back hints of their own.
    box.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    box.exec();
}

void QtBackend::Sleep(UINT milliseconds) {
    ++m_waits;
    QThread::msleep(milliseconds);
}

void QtBackend::ShowComposition(HWND edit, const CompositionView& view) {
    auto* box = dynamic_cast<EditBox*>(WidgetOf(edit));
    if (box == nullptr) return;
    box->ShowComposition(view);
    FitControlText(box, edit, ToQString(view.text));
    if (view.text.IsEmpty() || view.candidates.empty()) {
        if (m_candidates) m_candidates->hide();
        m_candidatesFor = nullptr;
        return;
    }
    if (!m_candidates) m_candidates = std::make_unique<CandidatePopup>();
    m_candidates->ShowList(view.candidates, view.selectedCandidate, box->window()->font(), box, box->CompositionColumn());
    m_candidatesFor = edit;
}

void QtBackend::ActivateRunningCopy() { kotopen::ActivateRunningCopy(); }

void QtBackend::CommitText(HWND edit, const CString& text) {
    if (auto* box = dynamic_cast<EditBox*>(WidgetOf(edit))) box->Commit(text);
}

}  // namespace kotopen
