/*
 * Builds the detail-band handlers of the stock layouts. detalheEstoque shows the box lists for
 * each master row and reopens their queries so they are read again for that row, except in a
 * replayed pass, which supplies them itself; it also titles the first list. cabecalhoGrupoContrato
 * copies the sales order number into the group header.
 */
#include "detail/layouts/detalhe_estoque.h"

#include <stdexcept>

namespace est03::stock {

namespace {
// A list that must be read but has no query is a logic error, not an empty list.
void reabrir(sql::Query* query, const char* lista) {
    if (!query)
        throw std::logic_error(std::string("the box list ") + lista + " has no query");
    query->close();
    query->open();
}
} // namespace

report::BeforePrint detalheEstoque(const LayoutEstoque& layout, const TFiltroEstoque& filtro,
                                   sql::Query* analitica, sql::Query* enderecada,
                                   const report::PassRecording* gravacao) {
    return [&layout, &filtro, analitica, enderecada, gravacao](report::PrintContext& ctx) {
        const bool analitico = filtro.TipoRelatorio == 0;
        // A replayed pass reads the lists kept from the first one; the master is not positioned then.
        const bool consultar = !(gravacao && gravacao->replaying());
        report::Element& primeira = ctx.element(QStringLiteral("lstAna"));
        primeira.setVisible(analitico);
        if (analitico && consultar)
            reabrir(analitica, "lstAna");
        // A layout with one list stops here, titled Etiquetas unless it takes no title.
        if (!layout.temSegundaLista) {
            if (layout.tituloLista != TituloPrimeiraLista::SemTitulo)
                primeira.setText(QStringLiteral("Etiquetas"));
            return;
        }
        // The addressed list is shown and read only in analytic mode with addressed boxes grouped
        // apart; the first list is then titled Não Endereçadas.
        const bool separadas = analitico && filtro.AgruparEnderecadas;
        ctx.element(QStringLiteral("lstEnd")).setVisible(separadas);
        if (separadas && consultar)
            reabrir(enderecada, "lstEnd");
        if (layout.tituloLista == TituloPrimeiraLista::PorAgrupamento)
            primeira.setText(separadas ? QStringLiteral("Não Endereçadas") : QStringLiteral("Etiquetas"));
    };
}

report::BeforePrint cabecalhoGrupoContrato() {
    return [](report::PrintContext& ctx) {
        ctx.element(QStringLiteral("memoOrdemVendaNumero"))
            .setText(ctx.value(QStringLiteral("ORDEM_VENDA_NUMERO")).toString());
    };
}

} // namespace est03::stock
