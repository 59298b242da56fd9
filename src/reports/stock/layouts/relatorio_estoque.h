// Rendering of the stock report for one run: the run (which has checked the filters, prepared the run
// state and opened the break's master query) hands over the filter set, the run state and the break's
// queries; this picks the break's layout, attaches the page-header and detail handlers and produces
// the pages for the preview, a PDF file or a printer.
//
//     ConsultasEstoque consultas(filtro, estado);
//     ... bind and open consultas.mestre(filtro.Quebra) ...
//     RelatorioEstoque relatorio(filtro, estado, consultasDoRelatorio(consultas, filtro.Quebra));
//     relatorio.gravarPdf("estoque.pdf");    // or paginas() for the preview, imprimir(printer)
//
// The master query is read from its first row; the box-list queries are re-opened per product line
// by the detail handler. The engine's later passes (page N of M) read the rows the first pass kept,
// so the queries run once per report, also when it is rendered more than once (preview, then print):
// one object renders one run's data. The filter set, run state and queries must outlive the object.
#pragma once

#include <QString>
#include <memory>

#include "platform/report/output_devices.h"
#include "platform/report/pass_replay.h"
#include "platform/report/report_engine.h"
#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/layouts/layouts_estoque.h"
#include "reports/stock/layouts/query_data_source.h"

class QPrinter;
class QWidget;

namespace est03::stock {

class ConsultasEstoque;

// How many values the first pass keeps for the later ones, by default.
inline constexpr std::size_t kLimiteGravacao = 1'500'000;

struct ConsultasRelatorio {
    sql::Query* mestre = nullptr;     // open, positioned anywhere
    sql::Query* analitica = nullptr;  // the first box list's query; null when the layout has none
    sql::Query* enderecada = nullptr; // the second box list's query; null when the layout has none
};

// The break's master and box-list queries out of the form's set.
ConsultasRelatorio consultasDoRelatorio(ConsultasEstoque& consultas, int quebra);

class RelatorioEstoque {
public:
    // Picks the layout of filtro.Quebra (and TipoRelatorio for the chamber-and-address break); throws
    // std::out_of_range for a break outside 0..16 and std::invalid_argument without a master query.
    // `limiteGravacao` bounds how many values the first pass keeps for the later ones; `paginasIniciais`
    // print before the report's own (the chart page).
    RelatorioEstoque(const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                     ConsultasRelatorio consultas, FontesCabecalho fontes = fontesDaSessao(),
                     std::size_t limiteGravacao = kLimiteGravacao,
                     std::vector<report::Page> paginasIniciais = {});
    ~RelatorioEstoque();
    RelatorioEstoque(const RelatorioEstoque&) = delete;
    RelatorioEstoque& operator=(const RelatorioEstoque&) = delete;

    const LayoutEstoque& layout() const { return layout_; }
    // For callers that set the print time or look at the layout.
    report::ReportEngine& engine() { return *engine_; }

    // All pages in memory, for the screen preview.
    report::RenderedReport paginas();
    // The pages as they are laid out, titled with the layout's name, for any output (platform/report).
    report::PageDocument documento();
    // Streams the pages into a PDF file (throws files::FileError when it cannot be written).
    report::OutputResult gravarPdf(const QString& arquivo, const report::OutputOptions& opcoes = {});
    // Prints on a printer the caller has set up.
    report::OutputResult imprimir(QPrinter& impressora, const report::OutputOptions& opcoes = {});
    // The print dialog (printing to a file allowed), then printing; false when the user cancels.
    bool imprimirComDialogo(QWidget* pai = nullptr);

private:
    // A statement as the engine reads it: through the replay of the first pass.
    struct FonteGravada {
        FonteGravada(sql::Query& query, report::PassRecording& gravacao,
                     report::ReplayingDataSource::Role papel, QStringList colunas = {})
            : consulta(query), gravada(consulta, gravacao, papel, std::move(colunas)) {}
        QueryDataSource consulta;
        report::ReplayingDataSource gravada;
    };

    QStringList colunasDaLista(const QString& elemento);

    const LayoutEstoque& layout_;
    std::unique_ptr<report::ReportEngine> engine_;
    report::PassRecording gravacao_;
    std::unique_ptr<FonteGravada> mestre_;
    std::unique_ptr<FonteGravada> analitica_;
    std::unique_ptr<FonteGravada> enderecada_;
};

} // namespace est03::stock
