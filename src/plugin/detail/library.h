// The plug-in's lifecycle behind the three C exports: the start-up block, the attach to the host's
// session, the report screen modal or not, and the release of the shared objects. These functions may
// throw; the exports catch everything before it reaches the host.
#pragma once

#include <QPointer>

class QDialog;
struct sqlite3;

namespace est03::plugin {

enum class Estado { Descarregada, Carregada, Conectada, Liberada };

// The start-up block: the application object when the host has none, then the four lookup windows,
// the error window and the data module, in that order. A second call changes nothing.
void carregarBiblioteca();

// Attaches to the host's open connection and session rows; F_Erro.Translate handles errors from here on.
// The handle is read as the engine the deployment settings name (the embedded engine's `sqlite3*` by
// default, a libpq `PGconn*` with engine=postgresql).
void sincronizar(void* hostHandle);

// Creates a stock report screen (F_REstoqueGeral); modal: refused with a warning when the server's and
// the local clock differ by more than three hours, else shown until closed and then destroyed;
// non-modal: shown, and hidden when the user closes it.
void abrirRelatorioEstoque(bool modal);

// Destroys the report screens still kept, the six shared objects in creation order (each reference
// cleared first) and the application object when the start-up block made it.
void liberarBiblioteca() noexcept;

// Hands an error caught at an export to the error window once it is installed, else to standard error.
void relatarErro(const char* exportName, const char* message) noexcept;

Estado estado();
bool criouAplicacao();
// The most recently opened report screen that still exists.
QDialog* F_REstoqueGeral();

// The local computer's clock as a day count in whole seconds (the server's clock has whole seconds too,
// so the three-hour limit is not blurred by the milliseconds).
double relogioLocal();

// The local clock (tests shift it; nullptr returns to the wall clock).
using RelogioLocal = double (*)();
void definirRelogioLocal(RelogioLocal relogio);

} // namespace est03::plugin
