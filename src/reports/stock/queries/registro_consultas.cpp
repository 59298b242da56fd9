/*
 * Maps each break to the names of its master, analytic and addressed queries, and keeps the form's
 * queries by name, creating each one lazily. consulta first looks a name up among the summary and
 * extra masters; a master gets its template and builder through prepararConsultaResumo. Any other
 * name is treated as a box list: consulta first creates that list's master through itself, then
 * installs a hook that reads the master's current row. Every created query stays in consultas_
 * until the set is destroyed.
 */
#include "reports/stock/queries/registro_consultas.h"

#include <stdexcept>

#include "detail/queries/construtor_consulta_estoque.h"
#include "detail/queries/construtores_analiticos.h"
#include "detail/queries/consultas_quebras_extras.h"
#include "reports/stock/quebras_estoque.h"

namespace est03::stock {

const std::vector<ConsultasDaQuebra>& consultasPorQuebra() {
    // Null entries in a row's datasMestre are skipped. consultasDaQuebra indexes this vector by
    // position, so the row order of quebrasEstoque is what maps a break number to its row.
    static const std::vector<ConsultasDaQuebra> quebras = [] {
        std::vector<ConsultasDaQuebra> v;
        for (const QuebraEstoque& q : quebrasEstoque()) {
            ConsultasDaQuebra c{q.quebra, q.mestre, q.analitica, q.enderecada, {}};
            for (const char* data : q.datasMestre)
                if (data)
                    c.datasMestre.emplace_back(data);
            v.push_back(std::move(c));
        }
        return v;
    }();
    return quebras;
}

const ConsultasDaQuebra& consultasDaQuebra(int quebra) {
    // A negative break becomes a huge index after the cast, so at throws std::out_of_range for
    // negatives as well.
    return consultasPorQuebra().at(static_cast<std::size_t>(quebra));
}

const ConsultaResumo* consultaMestre(const std::string& nome) {
    // Summary masters are searched before the extra ones, so if a name appears in both lists the
    // summary entry is returned.
    for (const auto* lista : {&consultasResumo(), &consultasResumoExtras()})
        for (const ConsultaResumo& q : *lista)
            if (nome == q.nome)
                return &q;
    return nullptr;
}

ConsultasEstoque::ConsultasEstoque(const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                                   sql::Database* db)
    : filtro_(filtro), estado_(estado), db_(db) {}

ConsultasEstoque::~ConsultasEstoque() = default;

std::unique_ptr<sql::Query> ConsultasEstoque::criar() {
    return db_ ? std::make_unique<sql::Query>(*db_) : std::make_unique<sql::Query>("Data_Base");
}

sql::Query& ConsultasEstoque::consulta(const std::string& nome) {
    // Each name is built only once and later calls return the same query. The box-list hooks
    // depend on this to see the row their master is currently on.
    if (auto it = consultas_.find(nome); it != consultas_.end())
        return *it->second;

    std::unique_ptr<sql::Query> query = criar();
    if (const ConsultaResumo* m = consultaMestre(nome)) {
        prepararConsultaResumo(*query, *m, filtro_, estado_);
    } else {
        const ListaCaixas& lista = listaCaixas(nome); // throws for an unknown name
        // The master is created or found before this query is stored, so it already exists when
        // the hook below runs.
        sql::Query& mestre = consulta(lista.mestre);
        query->setLines(carregarModelo(lista.modelo));
        // The hook keeps references to the list entry, to the master and to this set. The master
        // stays at the same address because the map owns it through a unique_ptr.
        query->beforeOpen = [&lista, &mestre, this](sql::Query& q) {
            construirListaCaixas(q, lista, mestre, filtro_, estado_);
        };
    }
    return *consultas_.emplace(nome, std::move(query)).first->second;
}

sql::Database* ConsultasEstoque::database() const {
    return db_ ? db_ : sql::Database::find("Data_Base");
}

sql::Query& ConsultasEstoque::mestre(int quebra) {
    return consulta(consultasDaQuebra(quebra).mestre);
}

sql::Query* ConsultasEstoque::analitica(int quebra) {
    const std::string& nome = consultasDaQuebra(quebra).analitica;
    // An empty name in the break's row means the break has no such list.
    return nome.empty() ? nullptr : &consulta(nome);
}

sql::Query* ConsultasEstoque::enderecada(int quebra) {
    const std::string& nome = consultasDaQuebra(quebra).enderecada;
    return nome.empty() ? nullptr : &consulta(nome);
}

} // namespace est03::stock
