/*
 * Lets a C test in the same process catch and dismiss the next modal window.
 * probe_close_next_modal clears the stored details and starts a 10 ms timer. On each tick,
 * closeModal waits for an active modal widget, copies its caption, object name and text, closes it
 * and stops the timer. Pointers from the getters stay valid until those strings next change.
 */
#include "ui_probe.h"

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <string>

namespace {

bool seen = false;
std::string title, name, text;
QPointer<QTimer> poll;

void closeModal() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return;
    seen = true;
    title = modal->windowTitle().toStdString();
    name = modal->objectName().toStdString();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        text = box->text().toStdString();
        box->done(QMessageBox::Ok);
    } else {
        // The error window shows its message in a text box.
        text.clear();
        for (const QPlainTextEdit* shown : modal->findChildren<QPlainTextEdit*>())
            text += shown->toPlainText().toStdString();
        modal->close();
    }
    // The timer is stopped only after a modal has been handled, so it keeps polling every 10 ms
    // until one appears.
    poll->stop();
    poll->deleteLater();
}

} // namespace

extern "C" {

void probe_close_next_modal(void) {
    seen = false;
    title.clear();
    name.clear();
    text.clear();
    // A timer left by an earlier call that saw no modal is deleted first, so only one poller runs.
    // Once deleteLater has run, the QPointer reads null and the delete does nothing.
    delete poll.data();
    poll = new QTimer;
    poll->setInterval(10);
    QObject::connect(poll.data(), &QTimer::timeout, closeModal);
    poll->start();
}

int probe_modal_seen(void) {
    return seen ? 1 : 0;
}

const char* probe_modal_title(void) {
    return title.c_str();
}

const char* probe_modal_name(void) {
    return name.c_str();
}

const char* probe_modal_text(void) {
    return text.c_str();
}

int probe_visible_report_screens(void) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("F_REstoqueGeral") && w->isVisible())
            ++count;
    return count;
}

int probe_application_exists(void) {
    return QCoreApplication::instance() != nullptr ? 1 : 0;
}
}
