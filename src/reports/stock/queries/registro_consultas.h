// Which queries make each break of the stock report, and the form's set of those queries created by
// name: the run opens a break's master, the layouts reopen its box lists per master row.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/queries/consultas_resumo.h"

namespace est03::stock {

struct ConsultasDaQuebra {
    int quebra = 0;
    std::string mestre;     // the master query, e.g. "Q_Linha"
    std::string analitica;  // the analytic box list; empty when the break has none
    std::string enderecada; // the addressed box list; empty when the break has none
    // The master's date columns: the spreadsheet of the master rows writes them as dates, also where an
    // expression (DECODE, MIN) hands them over as plain day counts.
    std::vector<std::string> datasMestre;
};

// Breaks 0 to 16, in order: the queries of each row of the break table (quebras_estoque.h).
const std::vector<ConsultasDaQuebra>& consultasPorQuebra();
// Throws std::out_of_range for a break outside 0..16.
const ConsultasDaQuebra& consultasDaQuebra(int quebra);

// The master query of that name (summary or extra break), or nullptr.
const ConsultaResumo* consultaMestre(const std::string& nome);

// The report form's stock queries, each created on first use with its template loaded and its builder
// installed as the before-open hook. A box list's builder reads the current row of its master from the
// same set. The filter set and run state are read when a query opens, so they must outlive the set.
class ConsultasEstoque {
public:
    // Statements run on the connection registered as "Data_Base", or on `db` when given.
    ConsultasEstoque(const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                     sql::Database* db = nullptr);
    ~ConsultasEstoque();
    ConsultasEstoque(const ConsultasEstoque&) = delete;
    ConsultasEstoque& operator=(const ConsultasEstoque&) = delete;

    // Any master or box list by name; throws std::out_of_range for an unknown name.
    sql::Query& consulta(const std::string& nome);

    // The connection the statements run on (nullptr when none is registered as "Data_Base").
    sql::Database* database() const;

    sql::Query& mestre(int quebra);
    // nullptr when the break has no such list.
    sql::Query* analitica(int quebra);
    sql::Query* enderecada(int quebra);

    // A statement of one's own on the same connection (not kept by the set).
    std::unique_ptr<sql::Query> criar();

private:
    const TFiltroEstoque& filtro_;
    const TEstadoExecucao& estado_;
    sql::Database* db_;
    std::map<std::string, std::unique_ptr<sql::Query>> consultas_;
};

} // namespace est03::stock
