// One QApplication for the whole test program (gtest_main owns main), with the pt_BR locale the
// number formats are checked against.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTest>
#include <QWidget>

namespace est03::forms::testing {

inline QApplication& guiApp() {
    static int argc = 1;
    static char name[] = "test_forms";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* created = new QApplication(argc, argv);
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        return created;
    }();
    return *app;
}

// Shows a window and makes it the active one, so that focus events are delivered as on a desktop.
inline bool showActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    window.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&window, 2000);
    QApplication::processEvents();
    return active;
}

} // namespace est03::forms::testing
