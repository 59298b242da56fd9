// The data of the chart page, read from a run's open master query and box lists before the report
// prints (the page comes first but pictures the whole report), and the page itself.
#pragma once

#include <memory>
#include <vector>

#include "platform/report/page.h"
#include "platform/sql/query.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/resumo_grafico.h"

namespace est03::stock {

class RelatorioImpresso;

// The boxes of a run's box lists counted by product kind and age band for every master row at once: one
// grouped statement per list (each list as the report reads it, with its conditions on the master's row
// turned into the keys it is grouped by), read before the master is walked; then each master row adds
// the counts of its own keys, as reopening its lists and counting them would. A list the statement
// cannot be formed for (one without box IDs) leaves it unavailable, and the lists are read per row.
class ContagemCaixas {
public:
    // The master must be open on its first row (its lists are formed from it); an empty master counts
    // nothing. `comEnderecadas`: the addressed list is read too.
    ContagemCaixas(const RelatorioPronto& pronto, bool comEnderecadas);
    ~ContagemCaixas();
    ContagemCaixas(const ContagemCaixas&) = delete;
    ContagemCaixas& operator=(const ContagemCaixas&) = delete;

    bool disponivel() const { return disponivel_; }
    // Adds the boxes of the master's current row to `coletor`.
    void somarLinha(const sql::Query& mestre, ColetorGraficos& coletor) const;

private:
    struct Lista;
    std::vector<std::unique_ptr<Lista>> listas_;
    bool disponivel_ = false;
};

// Reads the master from its first row (and the box lists of each of its rows); leaves the master on
// its first row again.
DadosGraficos coletarGraficos(const RelatorioPronto& pronto, const RelatorioImpresso& impresso);

// The "Resumo gráfico" page of the run when its filter set asks for it (ResumoGrafico), else none.
std::vector<report::Page> paginasIniciais(const RelatorioPronto& pronto, const FontesCabecalho& fontes);

} // namespace est03::stock
