/*
 * Builds the stock report screen as a TF_REstoqueGeral, owned by the caller and not yet shown.
 */
#include "detail/report_screen.h"

#include "reports/stock/screen/tf_restoque_geral.h"

namespace est03::plugin {

QDialog* criarTelaEstoque(QWidget* parent) {
    return new stock::TF_REstoqueGeral(parent);
}

} // namespace est03::plugin
