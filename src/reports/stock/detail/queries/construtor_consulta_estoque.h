// The frame every stock-query builder shares: which optional blocks the filter set and the run state
// call for, the parameters that go with them, and the switch itself. A builder names its own block list,
// asks for the standard decisions it uses, adds its own, and applies the lot right before its query
// opens:
//
//     ConstrutorConsultaEstoque b(query, filtro, estado, PapelConsulta::Mestre);
//     b.off(blocosPadraoResumo()).padrao().linha().ordenacao();
//     b.apply();
//
// Everything is decided first and switched in one pass; parameters are bound after the switch, because a
// parameter inside a block that is off is no parameter of the statement.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sql/query.h"
#include "platform/sql/value.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"

namespace est03::stock {

// A summary (master) query gets its run-bound parameters from the run; a detail query is opened per
// master row and binds the parameters of its blocks itself.
enum class PapelConsulta { Mestre, Detalhe };

// The blocks every summary builder switches off before it switches anything on.
const std::vector<std::string>& blocosPadraoResumo();

// Whether the run reads the stock as it stood at the base date (E branch from the base-date view, no
// cancelled/shipped conditions, G branch limited by the base date).
bool modoDataBase(const TEstadoExecucao& estado);

// A date field as a parameter value: the day count, or null for an empty field.
sql::Value valorData(const std::optional<double>& data);
// DATA_BASE: the base-date moment when it is greater than 0, otherwise null.
sql::Value valorDataBase(const TFiltroEstoque& filtro);
// A key list as a bound list.
sql::Value valorLista(const std::vector<double>& membros);
sql::Value valorLista(const std::vector<std::string>& membros);

// The company label column of the summary templates, as it stands in each of them.
extern const char* const kRotuloEmpresa;

// Reads a template compiled into the library (":/src/reports/stock/queries/<arquivo>") as lines.
// Throws std::runtime_error when the resource does not exist.
std::vector<std::string> carregarModelo(const std::string& arquivo);

class ConstrutorConsultaEstoque {
public:
    ConstrutorConsultaEstoque(sql::Query& query, const TFiltroEstoque& filtro, const TEstadoExecucao& estado,
                              PapelConsulta role);

    // Blocks to switch off first; blocks to switch on; parameters to bind once switched.
    ConstrutorConsultaEstoque& off(const std::vector<std::string>& names);
    ConstrutorConsultaEstoque& on(const std::string& name);
    ConstrutorConsultaEstoque& bind(const std::string& name, sql::Value value);

    // The standard decisions. Each converts the field it reads (sql::ConversionError when the text is
    // not a number) and, for a detail query, binds the parameter of the block it switched on.
    ConstrutorConsultaEstoque& empresa(); // P_CODIGO_EMPRESA when CodigoEmpresa > 0
    ConstrutorConsultaEstoque& linha(); // P_LINHA when CodigoLinha > 0 (detail: P_LINHA = v_sequencialLinha)
    ConstrutorConsultaEstoque& contrato();        // P_CONTRATO when Contrato >= 1, SEM_CONTRATO when -1
    ConstrutorConsultaEstoque& camara();          // P_CAMARA when CodigoCamara >= 1, P_SEM_CAMARA when -1
    ConstrutorConsultaEstoque& periodoProducao(); // P_DATA when UsaPeriodoProducao
    ConstrutorConsultaEstoque&
    periodoEmbalagem();                        // P_DATA_EMBALAGEM (+ its two dates) when UsaPeriodoEmbalagem
    ConstrutorConsultaEstoque& almoxarifado(); // P_ALMOXARIFADO (+ value) when CodigoAlmoxarifado > 0
    ConstrutorConsultaEstoque&
    tipoConservacao(); // P_ID_TIPO_CONSERVACAO (+ value) when IdTipoConservacao > 0
    // The key lists from the run state: LISTA_SIF always; P_LOTE_ABATE, P_ESPECIE_MOVIMENTO and
    // P_MIX_PRODUTO with their lists when their flags are set.
    ConstrutorConsultaEstoque& listas();
    ConstrutorConsultaEstoque& listasChave(); // listas(), and P_DATA_BASE from its flag (detail: DATA_BASE
                                              // bound too)
    ConstrutorConsultaEstoque& disponivelVenda();     // P_DISPONIVEL_VENDA when SomenteDisponivelVenda
    ConstrutorConsultaEstoque& fonteAtual();          // P_CANCELADO and P_EXPEDIDO outside base-date mode
    ConstrutorConsultaEstoque& quebraEnderecamento(); // P_QUEBRA_ENDERECAMENTO when AgruparEnderecadas
    ConstrutorConsultaEstoque& ordenacao();           // P_ORDER_CODIGO (Ordenacao 0) or P_ORDER_DESCRICAO

    // Every standard decision that master and detail queries share: empresa, contrato, camara,
    // periodoProducao, periodoEmbalagem, almoxarifado, tipoConservacao, listasChave, disponivelVenda,
    // fonteAtual. Line, ordering and address grouping differ by query and are asked for separately.
    ConstrutorConsultaEstoque& padrao();

    // Switches the off list off, then the on list on (AlternaBlocos), then binds.
    void apply();

    const std::vector<std::string>& blocosLigados() const { return on_; }
    const TFiltroEstoque& filtro() const { return filtro_; }
    const TEstadoExecucao& estado() const { return estado_; }
    PapelConsulta role() const { return role_; }

private:
    sql::Query& query_;
    const TFiltroEstoque& filtro_;
    const TEstadoExecucao& estado_;
    PapelConsulta role_;
    std::vector<std::string> off_;
    std::vector<std::string> on_;
    std::vector<std::pair<std::string, sql::Value>> binds_;
};

} // namespace est03::stock
