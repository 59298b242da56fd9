// File formats read by programs (XLSX cells, CSV numbers) must not follow the user's locale, yet the
// C library formats numbers by the locale in effect, and Qt sets the process locale from the
// environment (LC_ALL=pt_BR.UTF-8 would make 18.066 into "18,066"). This puts the C locale in effect
// for the calling thread only, for the life of the object: inside a host process the global locale
// belongs to the host and other threads keep theirs. Scopes nest; a scope is cheap (no allocation).
#pragma once

#include <locale.h>

namespace est03::files {

class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_;
};

} // namespace est03::files
