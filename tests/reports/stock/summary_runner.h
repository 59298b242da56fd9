// Runs a summary query the way a report run does: run state prepared from the filter set, master
// parameters bound, the query opened through its builder.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/queries/consultas_resumo.h"
#include "reports/stock/user_interaction.h"

namespace est03::stock::testing {

struct Mensagem {
    MessageIcon icon;
    std::string texto;
};

class RecordingInteraction : public UserInteraction {
public:
    void showMessage(MessageIcon icon, const std::string& texto) override {
        mensagens.push_back({icon, texto});
    }
    void focusField(const std::string& field) override { focos.push_back(field); }
    std::vector<Mensagem> mensagens;
    std::vector<std::string> focos;
};

// The break whose master is `consulta` (its first one).
int quebraDe(const ConsultaResumo& consulta);

// ResolverLinha, LimparEstadoExecucao, GravarListasChave, in the run's order.
void prepararEstado(const TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui);

// One summary row: its columns by name.
using Linha = std::map<std::string, sql::Value>;

// Opens `query` (prepared with the consulta's template and builder) for `filtro`/`estado` and reads all rows.
std::vector<Linha> abrir(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado);

// Prepares the run state, loads the query, opens it and reads all rows.
std::vector<Linha> executarResumo(const ConsultaResumo& consulta, const TFiltroEstoque& filtro);

double soma(const std::vector<Linha>& linhas, const std::string& coluna);

} // namespace est03::stock::testing
