#include "errors/error_guard.h"

#include "platform/base/run_progress.h"

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <cstdio>

namespace est03::errors {
namespace {

void showInMessageBox(const std::exception& error) {
    // Without a GUI there is nowhere to show it; standard error is the last resort.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        std::fprintf(stderr, "%s\n", error.what());
        return;
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), QString::fromUtf8(error.what()),
                    QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

ErrorHandler& currentHandler() {
    static ErrorHandler handler = showInMessageBox;
    return handler;
}

// Non-standard exceptions carry no text; they still must not reach the event loop.
class UnknownError : public std::runtime_error {
public:
    UnknownError() : std::runtime_error("Erro desconhecido") {}
};

} // namespace

void setErrorHandler(ErrorHandler handler) {
    currentHandler() = handler ? std::move(handler) : ErrorHandler(showInMessageBox);
}

void handleError(const std::exception& error) noexcept {
    try {
        // A copy, so that a handler that installs another handler does not destroy itself while running.
        ErrorHandler handler = currentHandler();
        handler(error);
    } catch (const SilentAbort&) {
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "error handler failed: %s (while handling: %s)\n", failure.what(), error.what());
    } catch (...) {
        std::fprintf(stderr, "error handler failed (while handling: %s)\n", error.what());
    }
}

void guarded(const std::function<void()>& action) noexcept {
    try {
        action();
    } catch (const SilentAbort&) {
    } catch (const base::RunCancelled&) {
        // The user stopped a long run: nothing to tell.
    } catch (const std::exception& error) {
        handleError(error);
    } catch (...) {
        handleError(UnknownError());
    }
}

} // namespace est03::errors
