/*
 * Holds the four shared lookup windows as global pointers. criarPesquisas makes only the windows
 * that are missing; liberarPesquisas deletes each one and nulls its pointer, so a later
 * criarPesquisas builds them again.
 */
#include "lookup/pesquisas.h"

#include "lookup/tf_pesquisa_global2.h"
#include "lookup/tf_pesquisa_global5_report.h"

namespace est03::lookup {

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

// The null checks make a second call create only the windows still missing.
void criarPesquisas() {
    if (!F_PesquisaGlobal)
        F_PesquisaGlobal = new TF_PesquisaGlobal;
    if (!F_PesquisaGlobal2)
        F_PesquisaGlobal2 = new TF_PesquisaGlobal2;
    if (!F_PesquisaGlobal5)
        F_PesquisaGlobal5 = new TF_PesquisaGlobal5;
    if (!F_PesquisaGlobal5Report)
        F_PesquisaGlobal5Report = new TF_PesquisaGlobal5Report;
}

// Deleting a null pointer does nothing, so this can run twice, or before any creation.
void liberarPesquisas() {
    delete F_PesquisaGlobal;
    F_PesquisaGlobal = nullptr;
    delete F_PesquisaGlobal2;
    F_PesquisaGlobal2 = nullptr;
    delete F_PesquisaGlobal5;
    F_PesquisaGlobal5 = nullptr;
    delete F_PesquisaGlobal5Report;
    F_PesquisaGlobal5Report = nullptr;
}

} // namespace est03::lookup
