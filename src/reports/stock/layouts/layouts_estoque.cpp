/*
 * Maps each break and report type to its layout resource. A table built once from quebrasEstoque()
 * holds each break's summary and analytic layouts; layoutDaQuebra picks one and carregarLayout
 * loads it.
 */
#include "reports/stock/layouts/layouts_estoque.h"

#include <array>
#include <vector>

#include "platform/report/layout_reader.h"

namespace est03::stock {

namespace {

// For example, "abc" gives ":/src/reports/stock/layouts/abc.json".
QString recurso(const char* arquivo) {
    return QStringLiteral(":/src/reports/stock/layouts/%1.json").arg(QLatin1String(arquivo));
}

LayoutEstoque layoutEstoque(const LayoutDaQuebra& d, const char* titulo) {
    LayoutEstoque l;
    l.nome = QLatin1String(d.nome);
    l.recurso = recurso(d.arquivo);
    l.tituloBase = QString::fromUtf8(titulo);
    l.familia = d.familia;
    l.regraEstoqueEm = d.regraEstoqueEm;
    l.tituloLista = d.tituloLista;
    l.temListas = d.temListas;
    l.temSegundaLista = d.temSegundaLista;
    return l;
}

// Per break, the layout of its summary and of its analytic listing.
using LayoutsDaQuebra = std::array<LayoutEstoque, 2>;

const std::vector<LayoutsDaQuebra>& tabela() {
    // Built on first use and kept for the program's life, so the references handed out stay valid.
    static const std::vector<LayoutsDaQuebra> t = [] {
        std::vector<LayoutsDaQuebra> v;
        for (const QuebraEstoque& q : quebrasEstoque())
            v.push_back({layoutEstoque(layoutDaListagem(q, false), q.titulo),
                         layoutEstoque(layoutDaListagem(q, true), q.titulo)});
        return v;
    }();
    return t;
}

} // namespace

const LayoutEstoque& layoutDaQuebra(int quebra, int tipoRelatorio) {
    quebraEstoque(quebra); // throws std::out_of_range outside the table
    // The row is the break's position in quebrasEstoque(); report type 0 picks the analytic layout
    // at index 1, any other value the summary at index 0.
    return tabela()[std::size_t(quebra)][tipoRelatorio == 0 ? 1 : 0];
}

report::Layout carregarLayout(const LayoutEstoque& layout) {
    return report::loadLayout(layout.recurso);
}

QString sufixoTipoRelatorio(int tipoRelatorio) {
    return tipoRelatorio == 0 ? QStringLiteral(" (Analítico)") : QStringLiteral(" (Sintético)");
}

} // namespace est03::stock
