/*
 * Turns a finished run into its file outputs. The PDF output builds the break's rendering
 * (relatorioDaExecucao), draws it with a per-page progress hook (opcoesDeSaida) and keeps its page
 * count and times (temposDaSaida). The spreadsheet output skips rendering and writes the already
 * open master query's rows directly, timing the write itself.
 */
#include "reports/stock/estoque_saidas.h"

#include <QElapsedTimer>

#include "platform/report/output_devices.h"
#include "platform/spreadsheet/query_sheet.h"
#include "reports/stock/graficos_estoque.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

RelatorioEstoque relatorioDaExecucao(const RelatorioPronto& p, FontesCabecalho fontes) {
    // Built before the constructor call, because that call moves `fontes` and argument order is
    // unspecified.
    std::vector<report::Page> iniciais = paginasIniciais(p, fontes);
    return RelatorioEstoque(p.filtro, p.estado, consultasDoRelatorio(p.consultas, p.filtro.Quebra),
                            std::move(fontes), kLimiteGravacao, std::move(iniciais));
}

report::OutputOptions opcoesDeSaida(const ProgressoPaginas& progresso) {
    report::OutputOptions opcoes;
    // With an empty callback no afterPage hook is set.
    if (progresso)
        opcoes.afterPage = [progresso](const report::PageOut& pagina) { progresso(pagina.pagesOut); };
    return opcoes;
}

TemposSaida temposDaSaida(const report::OutputResult& resultado) {
    TemposSaida tempos;
    tempos.paginas = resultado.pageCount;
    tempos.layoutSegundos = resultado.layoutSeconds;
    tempos.saidaSegundos = resultado.drawSeconds;
    return tempos;
}

SaidaPdf::SaidaPdf(QString arquivo, ProgressoPaginas progresso, FontesCabecalho fontes)
    : arquivo_(std::move(arquivo)), progresso_(std::move(progresso)), fontes_(std::move(fontes)) {}

void SaidaPdf::emitir(const RelatorioPronto& pronto) {
    RelatorioEstoque relatorio = relatorioDaExecucao(pronto, fontes_);
    // Only pages and the layout and draw times are filled; linhas stays 0.
    tempos_ = temposDaSaida(relatorio.gravarPdf(arquivo_, opcoesDeSaida(progresso_)));
}

void SaidaPlanilha::emitir(const RelatorioPronto& pronto) {
    QElapsedTimer t;
    t.start();
    tempos_.linhas = spreadsheet::writeQuery(
        pronto.mestre, arquivo_,
        formato_ == FormatoPlanilha::Xlsx ? spreadsheet::FileFormat::Xlsx : spreadsheet::FileFormat::Csv,
        spreadsheet::datesNamed(consultasDaQuebra(pronto.filtro.Quebra).datasMestre));
    // Nanoseconds to seconds, e.g. 1,500,000,000 gives 1.5.
    tempos_.saidaSegundos = double(t.nsecsElapsed()) / 1e9;
}

} // namespace est03::stock
