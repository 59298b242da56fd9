// The printed layouts of the stock report as the print handlers use them: the layout of a break's row
// in the break table (quebras_estoque.h) with its title stem, ready to load.
#pragma once

#include <QString>

#include "platform/report/layout.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

struct LayoutEstoque {
    QString nome;       // e.g. "ppReport_Linha"
    QString recurso;    // the layout file, as a resource path
    QString tituloBase; // the title stem before " (Sintético)" / " (Analítico)"; empty = fixed title
    FamiliaLayout familia = FamiliaLayout::Padrao;
    RegraEstoqueEm regraEstoqueEm = RegraEstoqueEm::PeriodoEDataBase;
    TituloPrimeiraLista tituloLista = TituloPrimeiraLista::PorAgrupamento;
    bool temListas = true;       // the product line carries box lists (a detail handler)
    bool temSegundaLista = true; // ... and the second, addressed, list
};

// The layout that break `quebra` prints with; the chamber-and-address break picks its summary or
// analytic layout by `tipoRelatorio` (0 "Analítico"). Throws std::out_of_range outside 0..16.
const LayoutEstoque& layoutDaQuebra(int quebra, int tipoRelatorio);

// Reads the layout file (throws report::LayoutError when it is damaged).
report::Layout carregarLayout(const LayoutEstoque& layout);

// " (Analítico)" for report type 0, " (Sintético)" for any other.
QString sufixoTipoRelatorio(int tipoRelatorio);

} // namespace est03::stock
