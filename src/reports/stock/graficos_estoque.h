// The data of the chart page, read from a run's open master query and box lists before the report
// prints (the page comes first but pictures the whole report), and the page itself.
#pragma once

#include <vector>

#include "platform/report/page.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/resumo_grafico.h"

namespace est03::stock {

class RelatorioImpresso;

// Reads the master from its first row (and the box lists of each of its rows); leaves the master on
// its first row again.
DadosGraficos coletarGraficos(const RelatorioPronto& pronto, const RelatorioImpresso& impresso);

// The "Resumo gráfico" page of the run when its filter set asks for it (ResumoGrafico), else none.
std::vector<report::Page> paginasIniciais(const RelatorioPronto& pronto, const FontesCabecalho& fontes);

} // namespace est03::stock
