/*
 * Runs the report's summary queries outside the report. executarResumo makes the break match the
 * query, fills the run state through prepararEstado, builds the query with prepararConsultaResumo
 * and hands it to abrir. abrir binds the master parameters, opens the query and copies every row
 * into a map keyed by column name, and soma totals one column over those rows.
 */
#include "summary_runner.h"

#include <stdexcept>

#include "detail/modelo_parametros.h"

namespace est03::stock::testing {

// Tries breaks 0 to 16 in order and returns the first whose summary query is this one; if none
// matches it throws logic_error.
int quebraDe(const ConsultaResumo& consulta) {
    for (int q = 0; q <= 16; ++q)
        if (consultaResumoDaQuebra(q) == &consulta)
            return q;
    throw std::logic_error("no break for this summary query");
}

void prepararEstado(const TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui) {
    ResolverLinha(filtro, estado);
    LimparEstadoExecucao(estado);
    GravarListasChave(filtro, estado, ui);
}

std::vector<Linha> abrir(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado) {
    // Closed first so a query that is already open can be rebound and reopened.
    query.close();
    AtribuirParametrosMestre(query, filtro.Quebra, filtro, estado);
    query.open();
    std::vector<Linha> linhas;
    for (; !query.eof(); query.next()) {
        Linha l;
        for (int i = 0; i < query.fieldCount(); ++i)
            l[query.fieldName(i)] = query.field(i);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

std::vector<Linha> executarResumo(const ConsultaResumo& consulta, const TFiltroEstoque& filtroDado) {
    TFiltroEstoque filtro = filtroDado;
    if (consultaResumoDaQuebra(filtro.Quebra) != &consulta)
        filtro.Quebra = quebraDe(consulta);
    TEstadoExecucao estado;
    RecordingInteraction ui;
    prepararEstado(filtro, estado, ui);
    sql::Query query;
    prepararConsultaResumo(query, consulta, filtro, estado);
    return abrir(query, filtro, estado);
}

double soma(const std::vector<Linha>& linhas, const std::string& coluna) {
    double total = 0;
    for (const Linha& l : linhas) {
        auto it = l.find(coluna);
        if (it == l.end())
            throw std::logic_error("no column " + coluna);
        total += it->second.asDouble();
    }
    return total;
}

} // namespace est03::stock::testing
