#include "reports/stock/caixas_estoque.h"

#include <cmath>

#include "platform/base/clock.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

std::string consultaDetalheCaixas(const std::string& lista) {
    // The list keeps its own filters and order; the label's facts come from the box's current position.
    // The production date too: the lists by production or packing date, product and separation lot give
    // only the box's ID, weight and number.
    return "SELECT /*PRG#8303*/ B.NUMERO_CAIXA, B.PESO, V.DATA_PRODUCAO, V.DATA_ETIQUETA, V.DATA_VALIDADE,\n"
           "       V.QUANTIDADE, V.TIPO_CLASSIFICACAO,\n"
           "       CA.CODIGO_CAMARA || ' - ' || CA.DESCRICAO CAMARA, EA.DESCRICAO ENDERECO,\n"
           "       TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO) IDADE_DIAS,\n"
           "       TRUNC(V.DATA_VALIDADE) - TRUNC(SYSDATE) DIAS_VALIDADE\n"
           "  FROM (\n" +
           lista +
           "\n       ) B\n"
           "  LEFT JOIN KARVO.V_POSICAO_ETIQUETA V ON V.ID = B.ID\n"
           "  LEFT JOIN KARVO_MAT.CAMARA CA ON CA.ID_CAMARA = V.ID_CAMARA\n"
           "  LEFT JOIN KARVO_MAT.ENDERECO_ALMOXARIFADO EA\n"
           "    ON EA.ID_ENDERECO_ALMOXARIFADO = V.ID_ENDERECO_ALMOXARIFADO\n"
           " ORDER BY V.DATA_PRODUCAO, B.ID";
}

namespace {

std::optional<double> numero(const sql::Value& v) {
    if (v.isNull())
        return std::nullopt;
    return v.type() == sql::Value::Type::DateTime ? v.asDateTime() : v.asDouble();
}

std::string texto(const sql::Value& v) {
    if (v.isNull())
        return {};
    if (v.type() == sql::Value::Type::Double || v.type() == sql::Value::Type::Integer) {
        const double d = v.asDouble();
        if (d == double(std::int64_t(d)))
            return std::to_string(std::int64_t(d));
    }
    return v.asText();
}

} // namespace

// One box list: its own statement, or, when the list carries each box's ID, the statement that adds
// the label's facts to it.
struct CaixasEstoque::Lista {
    Lista(sql::Query& fonte, std::unique_ptr<sql::Query> detalhe)
        : fonte(fonte), detalhe(std::move(detalhe)) {}

    sql::Query& fonte;
    std::unique_ptr<sql::Query> detalhe;
    bool sondada = false;
    bool porId = false;

    sql::Query& lida() { return porId ? *detalhe : fonte; }

    void abrir() {
        if (!sondada) {
            // A list without the box's ID (the slaughter classification's) gives what it prints.
            fonte.close();
            fonte.open();
            porId = fonte.hasField("ID");
            fonte.close();
            sondada = true;
        }
        if (!porId) {
            fonte.close();
            fonte.open();
            return;
        }
        // The builder sets the list's text and binds its parameters from the master's row.
        if (fonte.beforeOpen)
            fonte.beforeOpen(fonte);
        const std::string texto = consultaDetalheCaixas(fonte.sql());
        if (detalhe->sql() != texto)
            detalhe->setSql(texto);
        for (const sql::Param& p : fonte.params())
            if (p.bound && detalhe->hasParam(p.name))
                detalhe->bind(p.name, p.value);
        detalhe->close();
        detalhe->open();
    }
};

CaixasEstoque::CaixasEstoque(ConsultasEstoque& consultas, int quebra, bool comEnderecadas) {
    const ConsultasRelatorio c = consultasDoRelatorio(consultas, quebra);
    if (c.analitica)
        listas_[0] = std::make_unique<Lista>(*c.analitica, consultas.criar());
    if (c.analitica && c.enderecada && comEnderecadas)
        listas_[1] = std::make_unique<Lista>(*c.enderecada, consultas.criar());
}

CaixasEstoque::~CaixasEstoque() = default;

void CaixasEstoque::abrir() {
    atual_ = 0;
    for (auto& l : listas_)
        if (l)
            l->abrir();
}

bool CaixasEstoque::proxima(CaixaEstoque& caixa) {
    while (atual_ < 2) {
        Lista* l = listas_[atual_].get();
        if (!l || l->lida().eof()) {
            ++atual_;
            continue;
        }
        sql::Query& q = l->lida();
        auto campo = [&q](const char* nome) -> const sql::Value* {
            return q.hasField(nome) ? &q.fieldByName(nome) : nullptr;
        };
        static const sql::Value nulo;
        auto valor = [&](const char* nome) -> const sql::Value& {
            const sql::Value* v = campo(nome);
            return v ? *v : nulo;
        };
        caixa.etiqueta = texto(valor("NUMERO_CAIXA"));
        caixa.peso = numero(valor("PESO")).value_or(0);
        caixa.producao = numero(valor("DATA_PRODUCAO"));
        caixa.embalagem = numero(valor("DATA_ETIQUETA"));
        caixa.validade = numero(valor("DATA_VALIDADE"));
        caixa.pecas = numero(valor("QUANTIDADE"));
        caixa.camara = texto(valor("CAMARA"));
        caixa.endereco = texto(valor("ENDERECO"));
        caixa.tipo = texto(valor("TIPO_CLASSIFICACAO"));
        caixa.idadeDias = numero(valor("IDADE_DIAS"));
        caixa.diasValidade = numero(valor("DIAS_VALIDADE"));
        if (!caixa.idadeDias && caixa.producao) // a list that gives no more than it prints
            caixa.idadeDias = std::floor(base::now()) - std::floor(*caixa.producao);
        q.next();
        return true;
    }
    return false;
}

} // namespace est03::stock
