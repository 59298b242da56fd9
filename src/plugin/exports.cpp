#include "plugin/exports.h"

#include <exception>

#include "detail/library.h"

namespace {

// Whatever fails inside a call is reported here and never travels into the host, which may not even
// be written in C++.
template <typename Action> void semExcecoes(const char* exportName, Action action) noexcept {
    try {
        action();
    } catch (const std::exception& e) {
        est03::plugin::relatarErro(exportName, e.what());
    } catch (...) {
        est03::plugin::relatarErro(exportName, "Erro desconhecido");
    }
}

} // namespace

extern "C" {

EST03_EXPORT void DBSync(void*, void* handle, void*) {
    semExcecoes("DBSync", [handle] { est03::plugin::sincronizar(handle); });
}

EST03_EXPORT void Ex_F_REstoqueGeral(void*, unsigned char modal) {
    semExcecoes("Ex_F_REstoqueGeral", [modal] { est03::plugin::abrirRelatorioEstoque(modal != 0); });
}

EST03_EXPORT void LibExit(void) {
    est03::plugin::liberarBiblioteca();
}
}
