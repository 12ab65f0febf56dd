#pragma once
// The one QApplication of the teacher's view's tests, on the offscreen platform. Never
// destroyed: Qt's application object must not outlive main's return into static
// destruction.

#include <QApplication>

namespace kotopen::test {

inline QApplication& KirokuApp() {
    static int argc = 1;
    static char name[] = "kiroku_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace kotopen::test
