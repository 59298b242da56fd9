// The shared lookup windows of the library: created once when it starts, freed by LibExit in the order
// of creation. Every lookup of the filter screen reuses them (the multi-selection one is made per use).
#pragma once

namespace est03::lookup {

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;

extern TF_PesquisaGlobal* F_PesquisaGlobal;
extern TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;

// Creates the four windows (an application object must exist); a second call changes nothing.
void criarPesquisas();
// Frees them in the order of creation and clears the references.
void liberarPesquisas();

} // namespace est03::lookup
