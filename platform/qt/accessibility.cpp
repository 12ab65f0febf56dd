// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qt/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "platform/core/messages.h"
#include "platform/qt/control_widgets.h"
#include "platform/qt/native_controls.h"
#include "platform/qt/paint_overlay.h"
#include "platform/qt/text.h"

namespace kotopen {
namespace {

// A button's text as a screen reader says it: the "&" that marks its access key left out.
QString WithoutAccessMark(const QString& text) {
    QString plain;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) ++i;  // "&&" stands for one "&"
        plain += text[i];
    }
    return plain;
}

// A push-like radio button: it looks like a push button, but is one of a group of choices.
class RadioButtonAccessible : public QAccessibleWidget {
public:
    explicit RadioButtonAccessible(PushButton* button) : QAccessibleWidget(button, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return WithoutAccessMark(Button()->text());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        s.pressed = Button()->isDown();
        return s;
    }
    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (Button()->isEnabled()) Button()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

private:
    PushButton* Button() const { return static_cast<PushButton*>(widget()); }
};

// The pictures a dialog draws (the keyboard guide): an image named by the program, over
// the area the pictures take, and not there for a screen reader while it has no name.
class PicturesAccessible : public QAccessibleWidget {
public:
    explicit PicturesAccessible(PaintOverlay* overlay) : QAccessibleWidget(overlay, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        const WindowState* dialog = Overlay()->Dialog();
        if (dialog == nullptr) return {};
        if (t == QAccessible::Name) return ToQString(dialog->picturesName);
        if (t == QAccessible::Description) return ToQString(dialog->picturesDescription);
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const WindowState* dialog = Overlay()->Dialog();
        if (dialog == nullptr || dialog->picturesName.IsEmpty()) s.invisible = true;
        s.focusable = false;
        return s;
    }
    QRect rect() const override {
        const QRect pictures = Overlay()->PicturesRect();
        if (pictures.isEmpty()) return QAccessibleWidget::rect();
        return QRect(Overlay()->mapToGlobal(pictures.topLeft()), pictures.size());
    }

private:
    PaintOverlay* Overlay() const { return static_cast<PaintOverlay*>(widget()); }
};

QAccessibleInterface* ProgramWidgetInterface(const QString& className, QObject* object) {
    if (className == QLatin1String(PushButton::staticMetaObject.className())) {
        auto* button = static_cast<PushButton*>(object);
        const WindowState* state = StateOf(button);
        if (state != nullptr && (state->style & BS_TYPEMASK) == BS_AUTORADIOBUTTON) return new RadioButtonAccessible(button);
        return nullptr;  // a push button: Qt's own interface says it as it is
    }
    if (className == QLatin1String(FrameGroupBox::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
    if (className == QLatin1String(PaintOverlay::staticMetaObject.className()))
        return new PicturesAccessible(static_cast<PaintOverlay*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibleInterfaces() { QAccessible::installFactory(ProgramWidgetInterface); }

}  // namespace kotopen
