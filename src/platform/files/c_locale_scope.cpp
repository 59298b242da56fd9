#include "platform/files/c_locale_scope.h"

#include <new>

namespace est03::files {

namespace {

// One C locale object for the whole process: a scope costs a thread-local switch, so a writer can
// take one around each row it hands to a library.
locale_t cLocale() {
    static const locale_t c = ::newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    // The C locale is built into the library; only a failed allocation can refuse it.
    if (!c)
        throw std::bad_alloc();
    return c;
}

} // namespace

CLocaleScope::CLocaleScope() : previous_(::uselocale(cLocale())) {}

CLocaleScope::~CLocaleScope() {
    ::uselocale(previous_);
}

} // namespace est03::files
