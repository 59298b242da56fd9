/*
 * Reads a stock report's analytic data the way the printed report walks it, so tests can check
 * values without rendering. executarAnalitico builds run state from the filter and opens the
 * break's master query once with its parameters bound. On every master row it reopens the analytic
 * query and, when addressed boxes are grouped, the addressed query, copying each row into a
 * name-to-value map through lerTudo. coluna then turns one column of such rows into doubles.
 */
#include "box_list_runner.h"

#include <stdexcept>

#include "detail/modelo_parametros.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock::testing {

std::vector<Linha> lerTudo(sql::Query& query) {
    std::vector<Linha> linhas;
    for (; !query.eof(); query.next()) {
        Linha l;
        for (int i = 0; i < query.fieldCount(); ++i)
            l[query.fieldName(i)] = query.field(i);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<LinhaMestre> executarAnalitico(sql::Database& db, const TFiltroEstoque& filtro) {
    TEstadoExecucao estado;
    RecordingInteraction ui;
    prepararEstado(filtro, estado, ui);

    ConsultasEstoque consultas(filtro, estado, &db);
    sql::Query& mestre = consultas.mestre(filtro.Quebra);
    sql::Query* analitica = consultas.analitica(filtro.Quebra);
    sql::Query* enderecada = filtro.AgruparEnderecadas ? consultas.enderecada(filtro.Quebra) : nullptr;

    // Closed first, its parameters are bound while it is closed, and it is then opened once for
    // the whole walk.
    mestre.close();
    AtribuirParametrosMestre(mestre, filtro.Quebra, filtro, estado);
    mestre.open();
    std::vector<LinhaMestre> resultado;
    for (; !mestre.eof(); mestre.next()) {
        LinhaMestre linha;
        for (int i = 0; i < mestre.fieldCount(); ++i)
            linha.mestre[mestre.fieldName(i)] = mestre.field(i);
        if (analitica) {
            // Reopened on each master row, so its rows are read again while the master stands on
            // that row. A null query means the break has no such list, and the row's list stays
            // empty.
            analitica->close();
            analitica->open();
            linha.analitica = lerTudo(*analitica);
        }
        if (enderecada) {
            enderecada->close();
            enderecada->open();
            linha.enderecada = lerTudo(*enderecada);
        }
        resultado.push_back(std::move(linha));
    }
    return resultado;
}

std::vector<double> coluna(const std::vector<Linha>& linhas, const std::string& nome) {
    std::vector<double> valores;
    for (const Linha& l : linhas) {
        auto it = l.find(nome);
        // A row without the column throws, so a missing field fails the test instead of adding a
        // zero.
        if (it == l.end())
            throw std::logic_error("no column " + nome);
        valores.push_back(it->second.asDouble());
    }
    return valores;
}

} // namespace est03::stock::testing
