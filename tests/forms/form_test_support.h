// Shared pieces of the window-base tests: a recorder of message boxes (answering them without showing
// them), a recorder of what reaches the application's error handler, and a runner for checks that must
// happen inside a modal loop.
#pragma once

#include "errors/error_guard.h"
#include "forms/message_box.h"
#include "gui_test_support.h"
#include "platform/report/layout_reader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace est03::forms::testing {

// A fixture's first member, so that the application exists before the windows among its members.
struct WithGuiApp {
    WithGuiApp() { guiApp(); }
};

struct ShownMessage {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// While alive, message boxes are recorded and answered with `answer` (when the box offers it, else with
// its first button); errors that reach the application's handler are recorded.
class Recorders {
public:
    explicit Recorders(QMessageBox::StandardButton answer = QMessageBox::No) : answer(answer) {
        setMessagePresenter([this](QMessageBox& box) {
            messages.push_back({box.windowTitle(), box.text(), box.icon(), box.standardButtons()});
            if (box.standardButtons() & this->answer)
                return this->answer;
            return box.standardButton(box.buttons().value(0));
        });
        errors::setErrorHandler([this](const std::exception& e) { errors.emplace_back(e.what()); });
    }
    ~Recorders() {
        setMessagePresenter({});
        errors::setErrorHandler({});
    }
    Recorders(const Recorders&) = delete;
    Recorders& operator=(const Recorders&) = delete;

    QMessageBox::StandardButton answer;
    std::vector<ShownMessage> messages;
    std::vector<std::string> errors;
};

// A report of one page: a title in the page header, an empty detail band and no data.
inline report::Layout onePageLayout() {
    return report::parseLayout(
        R"({"name": "teste", "page": {"paper": "A4", "orientation": "portrait", "margin": 10},
            "pageHeader": {"height": 10, "elements": [
              {"kind": "text", "name": "lblTitulo", "width": 80, "height": 6, "text": "Estoque"}]},
            "detail": {"height": 4, "elements": []}})",
        QStringLiteral("teste.json"));
}

// Runs `check` on the event loop as soon as `ready` holds (or after two seconds), from inside whatever
// modal loop runs then.
inline void whenReady(std::function<bool()> ready, std::function<void()> check) {
    auto* timer = new QTimer;
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        if (!ready() && started->elapsed() < 2000)
            return;
        timer->stop();
        timer->deleteLater();
        check();
    });
    timer->start(10);
}

} // namespace est03::forms::testing
