// The start-up block runs when the host loads the library, before any export can be called. Only the
// shared library carries this file: programs that link the library's code directly start it themselves.
#include <cstdio>
#include <exception>

#include "detail/library.h"

namespace {

__attribute__((constructor)) void aoCarregar() {
    try {
        est03::plugin::carregarBiblioteca();
    } catch (const std::exception& e) {
        // No handler of the library exists yet; the exports try the start-up again.
        std::fprintf(stderr, "libest03: start-up failed: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "libest03: start-up failed\n");
    }
}

} // namespace
