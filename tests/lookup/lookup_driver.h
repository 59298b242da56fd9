// Driving a lookup dialog from inside its modal loop: the steps run once the window is shown, and the
// value that Open returns is kept for the test to look at.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

#include "../forms/form_test_support.h"

namespace lookup_test {

// Runs `steps` inside the modal loop that `open` starts, once `window` is visible. When the steps
// leave the window open, it is cancelled so that the test never hangs.
template <typename Window, typename Open>
auto whileShown(Window& window, Open open, std::function<void()> steps) {
    bool ran = false;
    est03::forms::testing::whenReady([&] { return window.isVisible(); },
                                     [&] {
                                         ran = true;
                                         // Keys go to the focused control of the active window, as on a
                                         // desktop.
                                         QApplication::setActiveWindow(&window);
                                         window.activateWindow();
                                         EXPECT_TRUE(QTest::qWaitForWindowActive(&window, 2000));
                                         steps();
                                         if (window.isVisible()) {
                                             QTimer::singleShot(0, &window, [&] {
                                                 if (window.isVisible())
                                                     window.reject();
                                             });
                                         }
                                     });
    auto result = open();
    EXPECT_TRUE(ran) << "the window was never shown";
    return result;
}

template <typename T> T* child(QWidget& window, const char* name) {
    auto* w = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

inline void typeWord(QWidget& window, const QString& word) {
    auto* box = child<QLineEdit>(window, "Word_Search");
    box->setFocus();
    box->selectAll();
    if (word.isEmpty())
        box->clear();
    for (const QChar c : word) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else // letters without a key of their own on the test keyboard arrive as text
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Picks the list entry whose item data (or, without data, whose text) is `key`.
inline void pick(QWidget& window, const char* list, const QString& key) {
    auto* combo = child<QComboBox>(window, list);
    int i = combo->findData(key);
    if (i < 0)
        i = combo->findText(key);
    ASSERT_GE(i, 0) << list << " has no " << key.toStdString();
    combo->setCurrentIndex(i);
}

inline void key(QWidget& window, Qt::Key k) {
    QWidget* target = QApplication::focusWidget();
    EXPECT_NE(target, nullptr) << "no control has the focus";
    QTest::keyClick(target ? target : &window, k);
}

inline void clickTitle(QTableView* grid, int column) {
    QHeaderView* header = grid->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

inline void doubleClick(QTableView* grid, int row, int column) {
    const QPoint at = grid->visualRect(grid->model()->index(row, column)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
}

// A picture of the window in this state for the documentation, when asked for (EST03_SCREENSHOT_DIR).
inline void screenshot(QWidget& window, const char* file) {
    if (const QByteArray dir = qgetenv("EST03_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QApplication::processEvents();
        window.grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromLatin1(file));
    }
}

// The texts of a column over every row of the grid (all rows read).
template <typename Model> QStringList columnTexts(Model& model, int column) {
    model.fetchAll();
    QStringList texts;
    for (int r = 0; r < model.rowCount(); ++r)
        texts << model.data(model.index(r, column)).toString();
    return texts;
}

} // namespace lookup_test
