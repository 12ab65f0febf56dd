// SPDX-License-Identifier: GPL-3.0-or-later
// The yardstick for Kotopen's start-up: the smallest Qt 6 dialog program, built the same way.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromUtf8("こんにちは")));
    dialog.show();
    return app.exec();
}
