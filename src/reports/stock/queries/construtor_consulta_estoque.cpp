/*
 * Holds the builder that every stock query uses to choose which optional SQL blocks of a template
 * stay active and which parameters it receives. A builder collects three lists through chained
 * calls that read the filter and the run state: blocks to switch off, blocks to switch on, and
 * name/value binds. It touches the query only in apply(). Callers first switch off a fixed block
 * list, then call the filter steps, then apply; because apply switches off before on, a block
 * named in both lists ends up on. The role decides whether several filter steps also bind their
 * values.
 */
#include "detail/queries/construtor_consulta_estoque.h"

#include <QFile>
#include <QString>

#include <stdexcept>

#include "data/block_switch.h"

namespace est03::stock {

// Select that yields one labelled row: the zero-padded company code in parentheses followed by its
// name, or a fixed label for code 0 when :P_CODIGO_EMPRESA is 0.
const char* const kRotuloEmpresa =
    "(SELECT '(' || TO_CHAR(E.CODIGO_EMPRESA,'09') || ') - ' || E.RAZAO_SOCIAL"
    " FROM KARVO_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :P_CODIGO_EMPRESA"
    " UNION ALL SELECT '(0) - Todas ' FROM DUAL WHERE :P_CODIGO_EMPRESA = 0) P_EMPRESA";

// The blocks every summary switches off before deciding anything; built once on the first call and
// shared.
const std::vector<std::string>& blocosPadraoResumo() {
    static const std::vector<std::string> names = {"P_LINHA",
                                                   "P_CONTRATO",
                                                   "SEM_CONTRATO",
                                                   "P_CAMARA",
                                                   "P_SEM_CAMARA",
                                                   "P_DATA",
                                                   "P_CODIGO_EMPRESA",
                                                   "P_ALMOXARIFADO",
                                                   "P_LOTE_ABATE",
                                                   "P_ESPECIE_MOVIMENTO",
                                                   "P_MIX_PRODUTO",
                                                   "P_DATA_BASE",
                                                   "P_ID_TIPO_CONSERVACAO",
                                                   "P_DISPONIVEL_VENDA",
                                                   "P_ORDER_CODIGO",
                                                   "P_ORDER_DESCRICAO",
                                                   "P_DATA_EMBALAGEM",
                                                   "P_CANCELADO",
                                                   "P_EXPEDIDO"};
    return names;
}

bool modoDataBase(const TEstadoExecucao& estado) {
    // Any positive value in the run state turns the data-base mode on; 0 or a negative value
    // leaves it off.
    return estado.vUtilizaFiltroDataBase > 0;
}

sql::Value valorData(const std::optional<double>& data) {
    // A missing date binds SQL null; any present value, even 0, binds as a date-time.
    return data ? sql::Value::dateTime(*data) : sql::Value::null();
}

// Stricter than valorData: a data base that is missing, 0 or negative binds null, so only a
// positive date reaches the query.
sql::Value valorDataBase(const TFiltroEstoque& filtro) {
    if (filtro.DataBase && *filtro.DataBase > 0)
        return sql::Value::dateTime(*filtro.DataBase);
    return sql::Value::null();
}

std::vector<std::string> carregarModelo(const std::string& arquivo) {
    // Templates are read from the Qt resource tree under this prefix; a name with no resource
    // throws instead of returning no lines.
    const QString path = QStringLiteral(":/src/reports/stock/queries/") + QString::fromStdString(arquivo);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("query template not found: " + path.toStdString());
    std::vector<std::string> lines;
    // Lines are split on '\n' and lose a trailing '\r', so CRLF and LF files give the same lines;
    // trailing empty lines are then dropped, e.g. "a\r\nb\r\n" becomes {"a", "b"}.
    for (const QByteArray& line : file.readAll().split('\n')) {
        std::string text = line.toStdString();
        if (!text.empty() && text.back() == '\r')
            text.pop_back();
        lines.push_back(std::move(text));
    }
    while (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// Keeps references to the query, filter and state, so all three must outlive the builder; nothing
// is done to the query until apply().
ConstrutorConsultaEstoque::ConstrutorConsultaEstoque(sql::Query& query, const TFiltroEstoque& filtro,
                                                     const TEstadoExecucao& estado, PapelConsulta role)
    : query_(query), filtro_(filtro), estado_(estado), role_(role) {}

// Appends without removing duplicates; the names take effect only in apply().
ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::off(const std::vector<std::string>& names) {
    off_.insert(off_.end(), names.begin(), names.end());
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::on(const std::string& name) {
    on_.push_back(name);
    return *this;
}

// Binds are kept in call order and replayed in that order by apply().
ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::bind(const std::string& name, sql::Value value) {
    binds_.emplace_back(name, std::move(value));
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::empresa() {
    // In the Mestre role the company block goes on without its value; only Detalhe binds here, and
    // the same holds in linha, contrato, camara, periodoProducao and listasChave.
    if (inteiroDoTexto(filtro_.CodigoEmpresa) > 0) {
        on("P_CODIGO_EMPRESA");
        if (role_ == PapelConsulta::Detalhe)
            bind("P_CODIGO_EMPRESA", sql::Value::number(realDoTexto(filtro_.CodigoEmpresa)));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::linha() {
    if (inteiroDoTexto(filtro_.CodigoLinha) > 0) {
        on("P_LINHA");
        // The bound line is the sequential number from the run state, not the code typed in the
        // filter.
        if (role_ == PapelConsulta::Detalhe)
            bind("P_LINHA", sql::Value::number(estado_.v_sequencialLinha));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::contrato() {
    const std::int64_t contrato = inteiroDoTexto(filtro_.Contrato);
    // Three cases: 1 or more switches on P_CONTRATO (bound in Detalhe), -1 switches on
    // SEM_CONTRATO, and 0 or any other negative adds nothing; camara follows the same three cases.
    if (contrato >= 1) {
        on("P_CONTRATO");
        if (role_ == PapelConsulta::Detalhe)
            bind("P_CONTRATO", sql::Value::number(realDoTexto(filtro_.Contrato)));
    } else if (contrato == -1) {
        on("SEM_CONTRATO");
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::camara() {
    const std::int64_t camara = inteiroDoTexto(filtro_.CodigoCamara);
    if (camara >= 1) {
        on("P_CAMARA");
        if (role_ == PapelConsulta::Detalhe)
            bind("P_CAMARA", sql::Value::number(realDoTexto(filtro_.CodigoCamara)));
    } else if (camara == -1) {
        on("P_SEM_CAMARA");
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::periodoProducao() {
    if (filtro_.UsaPeriodoProducao) {
        on("P_DATA");
        if (role_ == PapelConsulta::Detalhe) {
            bind("P_DATA_INICIAL", valorData(filtro_.DataInicial));
            bind("P_DATA_FINAL", valorData(filtro_.DataFinal));
        }
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::periodoEmbalagem() {
    if (filtro_.UsaPeriodoEmbalagem) {
        on("P_DATA_EMBALAGEM");
        // Unlike the production period, the packing dates are bound in either role; an absent date
        // binds null.
        bind("P_DATA_EMBALAGEM_INI", valorData(filtro_.DataEmbalagemInicio));
        bind("P_DATA_EMBALAGEM_FIM", valorData(filtro_.DataEmbalagemFim));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::almoxarifado() {
    if (inteiroDoTexto(filtro_.CodigoAlmoxarifado) > 0) {
        on("P_ALMOXARIFADO");
        // Bound in either role, as is the id in tipoConservacao.
        bind("P_ALMOXARIFADO", sql::Value::number(realDoTexto(filtro_.CodigoAlmoxarifado)));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::tipoConservacao() {
    if (inteiroDoTexto(filtro_.IdTipoConservacao) > 0) {
        on("P_ID_TIPO_CONSERVACAO");
        bind("P_ID_TIPO_CONSERVACAO", sql::Value::number(realDoTexto(filtro_.IdTipoConservacao)));
    }
    return *this;
}

sql::Value valorLista(const std::vector<double>& membros) {
    // Each member becomes one item of a single list value, in the same order; an empty vector
    // gives an empty list.
    std::vector<sql::Value> itens;
    itens.reserve(membros.size());
    for (double m : membros)
        itens.push_back(sql::Value::number(m));
    return sql::Value::list(std::move(itens));
}

sql::Value valorLista(const std::vector<std::string>& membros) {
    std::vector<sql::Value> itens;
    itens.reserve(membros.size());
    for (const std::string& m : membros)
        itens.push_back(sql::Value::text(m));
    return sql::Value::list(std::move(itens));
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::listas() {
    // The SIF condition is no block: its list goes with every statement (empty when the filter is off).
    bind("LISTA_SIF", valorLista(estado_.listaSIF));
    // Each list filter is active only while its run-state switch is positive, and then both its
    // block and its list are set; the lot filter also binds empresaLoteAbate.
    if (estado_.vUtilizaFiltroLote > 0) {
        on("P_LOTE_ABATE");
        bind("LISTA_LOTE_ABATE", valorLista(estado_.listaLoteAbate));
        bind("P_EMPRESA_LOTE_ABATE", sql::Value::number(estado_.empresaLoteAbate));
    }
    if (estado_.vUtilizaFiltroEspecieMovimento > 0) {
        on("P_ESPECIE_MOVIMENTO");
        bind("LISTA_ESPECIE_MOVIMENTO", valorLista(estado_.listaEspecieMovimento));
    }
    if (estado_.vUtilizaFiltroMixProduto > 0) {
        on("P_MIX_PRODUTO");
        bind("LISTA_MIX_PRODUTO", valorLista(estado_.listaMixProduto));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::listasChave() {
    // Same as listas() plus the data-base block; in Detalhe it binds the stored date as it is, so
    // a zero date is not turned into null the way valorDataBase does.
    listas();
    if (estado_.vUtilizaFiltroDataBase > 0) {
        on("P_DATA_BASE");
        if (role_ == PapelConsulta::Detalhe)
            bind("DATA_BASE", valorData(filtro_.DataBase));
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::disponivelVenda() {
    if (filtro_.SomenteDisponivelVenda)
        on("P_DISPONIVEL_VENDA");
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::fonteAtual() {
    // When UsaDataBase is false, both P_CANCELADO and P_EXPEDIDO go on; otherwise they stay as the
    // caller left them, which is off for callers that switched off the standard list.
    if (!filtro_.UsaDataBase) {
        on("P_CANCELADO");
        on("P_EXPEDIDO");
    }
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::quebraEnderecamento() {
    if (filtro_.AgruparEnderecadas)
        on("P_QUEBRA_ENDERECAMENTO");
    return *this;
}

ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::ordenacao() {
    // Ordenacao 0 picks the code order; any other value picks the description order.
    on(filtro_.Ordenacao == 0 ? "P_ORDER_CODIGO" : "P_ORDER_DESCRICAO");
    return *this;
}

// The standard filter chain; it leaves out linha, ordenacao and quebraEnderecamento, which callers
// add themselves.
ConstrutorConsultaEstoque& ConstrutorConsultaEstoque::padrao() {
    return empresa()
        .contrato()
        .camara()
        .periodoProducao()
        .periodoEmbalagem()
        .almoxarifado()
        .tipoConservacao()
        .listasChave()
        .disponivelVenda()
        .fonteAtual();
}

void ConstrutorConsultaEstoque::apply() {
    // One call per direction: the switch rewrites the whole text each time, and detail queries run this
    // once per printed master row.
    if (!off_.empty())
        data::AlternaBlocos(query_, off_, false);
    // Running after the off call makes on win: a block in both lists ends switched on.
    if (!on_.empty())
        data::AlternaBlocos(query_, on_, true);
    // Binds go last, onto the text as both switches left it.
    for (const auto& [name, value] : binds_)
        query_.bind(name, value);
}

} // namespace est03::stock
