#include "reports/stock/indices_estoque.h"

#include "platform/base/ascii_text.h"

namespace est03::stock {

namespace {

// What a report reads of a label in stock, besides the key: every column the templates name, so that
// the stock is read from the index alone. (The server takes at most 32 columns in an index; the exit
// date is read only in base-date mode, which reads every label, not this index.)
const std::vector<std::string> kColunasEtiqueta = {
    "SEQUENCIAL_LINHA",
    "TIPO_CLASSIFICACAO",
    "CODIGO_PRODUTO",
    "DESCRICAO_PRODUTO",
    "PESO",
    "QUANTIDADE",
    "NUMERO_CAIXA",
    "DATA_ETIQUETA",
    "DATA_VALIDADE",
    "CODIGO_ALMOXARIFADO",
    "ID_CAMARA",
    "ID_ENDERECO_ALMOXARIFADO",
    "ID_PALLET",
    "ID_ORDEM_VENDA",
    "CODIGO_SIF",
    "BLOQUEADO",
    "LIBERADO_ENTRADA",
    "LIBERADO_SAIDA",
    "ESPECIE_MOVIMENTO",
    "ID_TIPO_CONSERVACAO",
    "ID_TABELA_PCP",
    "ID_ITEM_TABELA_PCP",
    "ID_LOTE_ABATE",
    "ID_NOMENCLATURA_ABATE",
    "ID_QUALIDADE_CARCACA",
    "ID_ITEM_RECEPCAO_PRODUTO",
    "ID_ITEM_LOTE_DEVOLUCAO",
};

// The label's key comes right after each index's key: on the file, where every carried column is part of
// the key, labels of the same product and production day then come in the order they were labelled,
// which is the order the box lists of one product and day print (kind, then label: their ORDER BY), so
// the file reads them already sorted.
const char* const kChaveEtiqueta = "ID_LOTE_ENTRADA";

// The labels in stock: neither cancelled nor shipped. A report outside base-date mode reads no other.
const char* const kEmEstoque = "CANCELADO = 0 AND EXPEDIDO = 0";
const std::vector<std::string> kColunasEmEstoque = {"CANCELADO", "EXPEDIDO"};

std::vector<std::string> mais(std::vector<std::string> colunas, const std::vector<std::string>& outras) {
    colunas.insert(colunas.end(), outras.begin(), outras.end());
    return colunas;
}

std::string lista(const std::vector<std::string>& colunas, bool minusculas) {
    std::string texto;
    for (const std::string& c : colunas)
        texto += (texto.empty() ? "" : ", ") + (minusculas ? base::lowerAscii(c) : c);
    return texto;
}

// Every index of the report, in the order make-db creates them.
const std::vector<IndiceEstoque>& todosIndices() {
    static const std::vector<IndiceEstoque> indices = {
        {"IX_ESTOQUE_PRODUTO",
         "KARVO_PCP.LOTE_ENTRADA",
         {"TIPO", "SEQUENCIAL_PRODUTO", "DATA_PRODUCAO"},
         mais({kChaveEtiqueta, "CODIGO_MATERIAL"}, kColunasEtiqueta),
         kEmEstoque,
         kColunasEmEstoque,
         "every summary (the stock of every break) and every box list (one product, one production "
         "day)",
         "each reads the label table itself: a summary every label ever printed, a box list every "
         "label of its product, shipped and cancelled ones included",
         false},
        {"IX_ESTOQUE_MATERIAL",
         "KARVO_PCP.LOTE_ENTRADA",
         {"CODIGO_MATERIAL", "TIPO"},
         mais({"SEQUENCIAL_PRODUTO", "DATA_PRODUCAO", kChaveEtiqueta}, kColunasEtiqueta),
         kEmEstoque,
         kColunasEmEstoque,
         "the summaries by family and group and by conservation type (breaks 9 and 10), which the file's "
         "planner enters through the materials",
         "on the file, those breaks read the whole stock once for every family, group and warehouse",
         false},
        // The lot-separation break (13) joins every box to its automatic-production row, the row's
        // pre-label and the pre-label's production-table item. Through the tables' own keys each step
        // is two reads, the key and then the table row; these carry what the break reads on, so each
        // step is one. The server's planner reads those tables whole and hashes them instead.
        {"IX_ESTOQUE_PRODUCAO_AUTOMATICA",
         "KARVO_PCP.PRODUCAO_AUTOMATICA",
         {"ID_LOTE_ENTRADA"},
         {"ID_PRE_ETIQUETA"},
         "",
         {},
         "the summary and box lists by lot separation (break 13): a box's automatic-production row",
         "each box of that break reads the row through the table's key and then the table",
         true},
        {"IX_ESTOQUE_PRE_ETIQUETA",
         "KARVO_PCP.PRE_ETIQUETA",
         {"ID_PRE_ETIQUETA"},
         {"SEQUENCIAL_PRODUTO", "ID_LOTE_SEPARACAO", "ID_TABELA_PCP"},
         "",
         {},
         "the summary and box lists by lot separation (break 13): a box's pre-label",
         "each box of that break reads the pre-label through the table's key and then the table",
         true},
        {"IX_ESTOQUE_ITEM_TABELA_PCP",
         "KARVO_PCP.ITEM_TABELA_PCP",
         {"ID_TABELA_PCP", "SEQUENCIAL_PRODUTO"},
         {"ID_ORDEM_VENDA"},
         "",
         {},
         "the summary and box lists by lot separation (break 13): the sales order of a box's "
         "production-table item",
         "each box of that break reads the item through the table's key and then the table",
         true},
    };
    return indices;
}

} // namespace

std::vector<IndiceEstoque> indicesEstoque(MotorBanco motor) {
    std::vector<IndiceEstoque> lista;
    for (const IndiceEstoque& indice : todosIndices())
        if (motor == MotorBanco::Arquivo || !indice.somenteArquivo)
            lista.push_back(indice);
    return lista;
}

std::string comandoCriacao(const IndiceEstoque& indice, MotorBanco motor) {
    if (motor == MotorBanco::Servidor) {
        std::string sql = "CREATE INDEX " + base::lowerAscii(indice.nome) + " ON " +
                          base::lowerAscii(indice.tabela) + " (" + lista(indice.chave, true) + ")";
        if (!indice.cobertas.empty())
            sql += " INCLUDE (" + lista(indice.cobertas, true) + ")";
        if (!indice.condicao.empty())
            sql += " WHERE " + base::lowerAscii(indice.condicao);
        return sql;
    }
    const std::vector<std::string> colunas =
        mais(mais(indice.chave, indice.cobertas), indice.colunasCondicao);
    std::string sql =
        "CREATE INDEX " + indice.nome + " ON \"" + indice.tabela + "\" (" + lista(colunas, false) + ")";
    if (!indice.condicao.empty())
        sql += " WHERE " + indice.condicao;
    return sql;
}

} // namespace est03::stock
