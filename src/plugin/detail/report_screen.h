// The seam between the plug-in's lifecycle and the report screen it opens: the one place that knows which
// window "Ex_F_REstoqueGeral" creates.
#pragma once

class QDialog;
class QWidget;

namespace est03::plugin {

// The caption every stock report screen carries.
inline constexpr const char* kTituloRelatorio = "EST03 - Estoque Físico de Produto Acabado";

// Creates a new stock report screen (the caller owns it). Not shown yet.
QDialog* criarTelaEstoque(QWidget* parent);

} // namespace est03::plugin
