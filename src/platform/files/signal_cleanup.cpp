#include "platform/files/signal_cleanup.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace est03::files {

namespace {

// A handler may run at any moment, so the table is fixed in size and each slot is published with an
// atomic flag: the handler only reads paths whose flag says they are complete.
enum SlotState : int { Free, Filling, Ready };

struct Slot {
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

constexpr int kSlots = 16;
Slot slots[kSlots];

extern "C" void removeAndReraise(int sig) {
    for (Slot& s : slots)
        if (s.state.load() == Ready)
            ::unlink(s.path); // async-signal-safe
    // The handler was installed with SA_RESETHAND: the signal's usual effect (the end of the process,
    // with the status its parent expects) follows once the handler returns.
    ::raise(sig);
}

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs lock-free flags");

} // namespace

void removeTemporariesOnSignals() {
    struct sigaction action {};
    action.sa_handler = removeAndReraise;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGXFSZ}) {
        struct sigaction previous {};
        // A signal the caller's parent chose to ignore (nohup, a shell's background job) stays ignored.
        if (::sigaction(sig, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &action, nullptr);
    }
}

void failWritesPastTheSizeLimit() {
    ::signal(SIGXFSZ, SIG_IGN);
}

int registerTemporary(const char* path) {
    if (std::strlen(path) >= PATH_MAX)
        return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = Free;
        if (slots[i].state.compare_exchange_strong(expected, Filling)) {
            std::strcpy(slots[i].path, path);
            slots[i].state.store(Ready);
            return i;
        }
    }
    return -1;
}

void unregisterTemporary(int slot) {
    if (slot >= 0 && slot < kSlots)
        slots[slot].state.store(Free);
}

} // namespace est03::files
