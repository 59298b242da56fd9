#include "reports/stock/screen/saidas_janela.h"

#include "forms/tf_preview.h"
#include "reports/stock/layouts/relatorio_estoque.h"

namespace est03::stock {

void SaidaVisualizacao::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
    forms::TF_Preview preview(pai_);
    preview.setPrintToFile(true);
    // The pages show as they are laid out: the first at once, the rest while the window is in use.
    preview.Execute([&relatorio](const report::ReportEngine::PageSink& sink) {
        return relatorio.engine().renderEarlyPages(sink);
    });
}

void SaidaImpressoraComDialogo::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto);
    relatorio.imprimirComDialogo(pai_);
}

} // namespace est03::stock
