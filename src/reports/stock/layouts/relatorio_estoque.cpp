/*
 * Builds one run of the stock report. The constructor takes the break's layout, loads it into a
 * ReportEngine and wraps the master query in a FonteGravada. When the layout has box lists, each
 * list query gets one too, and every replaying source shares the one PassRecording. It then
 * attaches the header, detail and contract-group handlers. Each output method renders through a
 * PageDocument made from that engine, so preview, PDF and printer all read the same recorded rows.
 */
#include "reports/stock/layouts/relatorio_estoque.h"

#include <stdexcept>

#include "detail/layouts/detalhe_estoque.h"
#include "platform/report/output_devices.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

// The master is taken by reference from the form's set, so it must exist for the break; the list
// pointers are passed on as the set gives them.
ConsultasRelatorio consultasDoRelatorio(ConsultasEstoque& consultas, int quebra) {
    ConsultasRelatorio c;
    c.mestre = &consultas.mestre(quebra);
    c.analitica = consultas.analitica(quebra);
    c.enderecada = consultas.enderecada(quebra);
    return c;
}

RelatorioEstoque::RelatorioEstoque(const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                                   ConsultasRelatorio consultas, FontesCabecalho fontes,
                                   std::size_t limiteGravacao, std::vector<report::Page> paginasIniciais)
    : layout_(layoutDaQuebra(filtro.Quebra, filtro.TipoRelatorio)), gravacao_(limiteGravacao) {
    if (!consultas.mestre)
        throw std::invalid_argument("the stock report needs its master query");
    // The engine is built before any list source because colunasDaLista reads the loaded layout
    // through it.
    engine_ = std::make_unique<report::ReportEngine>(carregarLayout(layout_));
    engine_->setLeadingPages(std::move(paginasIniciais));
    // Every source records into and replays from gravacao_. It is declared before the sources, so
    // on destruction it outlives them.
    mestre_ = std::make_unique<FonteGravada>(*consultas.mestre, gravacao_,
                                             report::ReplayingDataSource::Role::Master);
    engine_->setMasterSource(&mestre_->gravada);

    engine_->setBeforePrint(QStringLiteral("cabecalho"),
                            cabecalhoEstoque(layout_, filtro, estado, std::move(fontes)));
    // Layouts without box lists get neither list sources nor the detail handler. The addressed
    // list's source is also skipped when temSegundaLista is false, and the handler then receives a
    // null addressed query.
    if (layout_.temListas) {
        const ConsultasDaQuebra& nomes = consultasDaQuebra(filtro.Quebra);
        if (consultas.analitica) {
            analitica_ = std::make_unique<FonteGravada>(*consultas.analitica, gravacao_,
                                                        report::ReplayingDataSource::Role::List,
                                                        colunasDaLista(QStringLiteral("lstAna")));
            engine_->setDataSource(QString::fromStdString(nomes.analitica), &analitica_->gravada);
        }
        if (consultas.enderecada && layout_.temSegundaLista) {
            enderecada_ = std::make_unique<FonteGravada>(*consultas.enderecada, gravacao_,
                                                         report::ReplayingDataSource::Role::List,
                                                         colunasDaLista(QStringLiteral("lstEnd")));
            engine_->setDataSource(QString::fromStdString(nomes.enderecada), &enderecada_->gravada);
        }
        engine_->setBeforePrint(QStringLiteral("detalhe"),
                                detalheEstoque(layout_, filtro, consultas.analitica,
                                               layout_.temSegundaLista ? consultas.enderecada : nullptr,
                                               &gravacao_));
    }
    if (layout_.nome == QLatin1String("ppReport_Contrato"))
        engine_->setBeforePrint(QStringLiteral("grpContratoHeader"), cabecalhoGrupoContrato());
}

RelatorioEstoque::~RelatorioEstoque() = default;

QStringList RelatorioEstoque::colunasDaLista(const QString& elemento) {
    QStringList colunas;
    // An element that is missing or is not a box list gives an empty list; cells with no bound
    // column are skipped.
    if (report::Element* e = engine_->layout().findElement(elemento); e && e->boxList)
        for (const report::BoxListCell& c : e->boxList->entry)
            if (!c.column.isEmpty())
                colunas << c.column;
    return colunas;
}

report::RenderedReport RelatorioEstoque::paginas() {
    return engine_->renderAll();
}

report::PageDocument RelatorioEstoque::documento() {
    // Each output builds a fresh PageDocument over the same engine, titled with the layout's name,
    // such as "ppReport_Linha".
    return report::PageDocument(*engine_).titled(layout_.nome);
}

report::OutputResult RelatorioEstoque::gravarPdf(const QString& arquivo,
                                                 const report::OutputOptions& opcoes) {
    return report::writePdf(documento(), arquivo, opcoes);
}

report::OutputResult RelatorioEstoque::imprimir(QPrinter& impressora, const report::OutputOptions& opcoes) {
    return report::printReport(documento(), impressora, opcoes);
}

bool RelatorioEstoque::imprimirComDialogo(QWidget* pai) {
    return report::printWithDialog(documento(), pai);
}

} // namespace est03::stock
