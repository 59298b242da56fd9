#include "reports/stock/screen/saidas_janela.h"

#include "forms/tf_preview.h"
#include "reports/stock/layouts/relatorio_estoque.h"

namespace est03::stock {

void SaidaVisualizacao::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
    forms::TF_Preview preview(pai_);
    preview.setPrintToFile(true);
    preview.Execute([&relatorio] { return relatorio.paginas(); });
}

void SaidaImpressoraComDialogo::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
    relatorio.imprimirComDialogo(pai_);
}

} // namespace est03::stock
