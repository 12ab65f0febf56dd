// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's own kinds of control widget: a push button whose clicks are the
// framework's, and a group box drawn as the original platform draws it. Their class names
// let the accessibility interfaces tell them from Qt's own widgets.

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace kotopen {

// A push button whose clicks are the framework's: Enter and mnemonics are not Qt's.
class PushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PushButton(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
};

// A group box as the original platform draws it: an etched frame whose top line runs
// through the middle of the title, so the title sits on the frame, not above it.
class FrameGroupBox : public QWidget {
    Q_OBJECT

public:
    FrameGroupBox(QWidget* parent, bool centred) : QWidget(parent), m_centred(centred) {}
    void SetTitle(const QString& title);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static constexpr int kTitleInset = 6;
    bool m_centred;
    QString m_title;
};

}  // namespace kotopen
