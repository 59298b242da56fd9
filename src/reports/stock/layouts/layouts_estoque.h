// The printed layouts of the stock report: which layout file each break prints with, its title stem,
// how its page header treats the stock date line, and which box lists its product line carries.
#pragma once

#include <QString>

#include "platform/report/layout.h"

namespace est03::stock {

// Which filters hide the "Estoque em:" line of a page header.
enum class RegraEstoqueEm {
    PeriodoEDataBase, // the production period and the reference date both hide it
    SomentePeriodo,   // only the production period hides it; the reference date keeps it
    SomenteDataBase,  // only the reference date hides it (the period shows "Produção:" beside it)
};

// How the detail handler titles the first box list.
enum class TituloPrimeiraLista {
    PorAgrupamento, // "Não Endereçadas" when the addressed boxes print apart, else "Etiquetas"
    SemTitulo,      // the first list has no title line
    SempreEtiquetas,
};

enum class FamiliaLayout { Padrao, Produto, LoteSeparacao, CamaraEndereco };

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
