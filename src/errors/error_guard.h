// The one door through which every UI entry point (slot, event handler, export) runs its work, so that no
// exception ever crosses Qt's event loop: what the action does not catch goes to the application-wide
// handler (F_Erro.Translate once the session is attached).
#pragma once

#include <exception>
#include <functional>
#include <stdexcept>

namespace est03::errors {

// Ends the current action without a message: the check that threw it has already told the user.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// Receives every error an action did not catch. The message text (what()) is what matters to it.
using ErrorHandler = std::function<void(const std::exception& error)>;

// Installs the application-wide handler; an empty function restores the default (a message box that
// shows the error's text).
void setErrorHandler(ErrorHandler handler);

// Runs `action`; an exception escaping it is handed to the application-wide handler, a SilentAbort (or a
// run the user cancelled, base::RunCancelled) is swallowed. Never throws, whatever the action or the handler
// do.
void guarded(const std::function<void()>& action) noexcept;

// Hands an error caught elsewhere to the application-wide handler (never throws).
void handleError(const std::exception& error) noexcept;

} // namespace est03::errors
