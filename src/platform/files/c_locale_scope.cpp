#include "platform/files/c_locale_scope.h"

#include <new>

namespace est03::files {

CLocaleScope::CLocaleScope() : c_(::newlocale(LC_ALL_MASK, "C", locale_t(nullptr))) {
    // The C locale is built into the library; only a failed allocation can refuse it.
    if (!c_)
        throw std::bad_alloc();
    previous_ = ::uselocale(c_);
}

CLocaleScope::~CLocaleScope() {
    ::uselocale(previous_);
    ::freelocale(c_);
}

} // namespace est03::files
