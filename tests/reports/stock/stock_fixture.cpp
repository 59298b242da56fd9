/*
 * Builds a throwaway host database for the stock report tests and fills it with rows written as
 * Oracle-dialect SQL text. The constructor sets the Brazilian Portuguese default locale, pins the
 * engine clock to fixtureNow, creates the host database in a temporary directory, wraps its handle
 * in a sql::Database and runs the shared master inserts. Tests then add labels with inserir, a
 * separation lot with inserirLoteSeparacao, base-date rows with inserirDataBase or any statement
 * with exec, and read single numbers back with numero. The destructor drops the wrapper before the
 * host and then unpins the clock.
 */
#include "stock_fixture.h"

#include <QLocale>

#include <cstdio>

#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace est03::stock::testing {

namespace {

std::string num(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}
// An empty optional becomes the SQL literal NULL; a set one goes through double, so long ids print
// like any other number.
template <typename T> std::string opt(const std::optional<T>& v) {
    return v ? num(double(*v)) : std::string("NULL");
}
// Quotes the text as an SQL literal; the characters of s go in unchanged.
std::string txt(const std::string& s) {
    return "'" + s + "'";
}

// The constructor runs these once, in this order: companies before warehouses before chambers, and
// family before group before material, so each row's codes already exist. Chamber 20 is flagged
// NAO_DISPONIVEL_VENDA and chamber 10 is not. Item 900 names production table 90, which only
// inserirLoteSeparacao or a test inserts.
const char* const kMestres[] = {
    "INSERT INTO KARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO SUL LTDA')",
    "INSERT INTO KARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (2, 'CARNES NORTE SA')",
    "INSERT INTO KARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'CENTRAL')",
    "INSERT INTO KARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (2, 2, 'FILIAL')",
    "INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,"
    " NAO_DISPONIVEL_VENDA) VALUES (10, 1, 'C1', 'CAMARA UM', 1, 0)",
    "INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,"
    " NAO_DISPONIVEL_VENDA) VALUES (20, 2, 'C2', 'CAMARA DOIS', 1, 1)",
    // Line codes and descriptions sort in opposite orders, so the two orderings can be told apart.
    "INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'SUINOS')",
    "INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, 20, 'BOVINOS')",
    "INSERT INTO KARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, NUMERO_REFERENCIA_CLIENTE)"
    " VALUES (500, 1, 'PEDIDO MERCADO CENTRAL', 'REF-500')",
    "INSERT INTO KARVO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'CARNES')",
    "INSERT INTO KARVO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (2, 'ACOUGUE')",
    "INSERT INTO KARVO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'CORTES')",
    "INSERT INTO KARVO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (2, 2, 'MIUDEZAS')",
    "INSERT INTO KARVO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (1, "
    "'CORTE', 1, 1)",
    "INSERT INTO KARVO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (2, "
    "'MIUDO', 2, 2)",
    "INSERT INTO KARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'RESFRIADO')",
    "INSERT INTO KARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (2, 'CONGELADO')",
    "INSERT INTO KARVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, CODIGO_EMPRESA, "
    "SEQUENCIAL_PRODUTO,"
    " RASTREABILIDADE) VALUES (900, 90, 1, 1, 'AB1234')",
    "INSERT INTO KARVO_VEN.PRODUTO_MIX_ITEM (ID_PRODUTO_MIX, SEQUENCIAL_PRODUTO) VALUES (7, 2)",
};

} // namespace

// This value goes to pinClock, so every engine "now" in a fixture is it; it lies 0.4375 of a day
// (10:30) after diasAtras(0).
double fixtureNow() {
    return base::dayCount(2026, 12, 16, 10, 30);
}
// Counts from midnight rather than fixtureNow, so diasAtras(5) is a whole day number; a negative
// dias lies in the future.
double diasAtras(int dias) {
    return base::dayCount(2026, 12, 16) - dias;
}

// The clock is pinned before the host database exists, so the master inserts and every later
// statement see the same now.
StockFixture::StockFixture() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    oracle_sqlite::pinClock(fixtureNow());
    // The file lives in dir_, which is declared before host_ and so is created first and removed
    // last.
    host_ = karvo::host::createHostDatabase(dir_.filePath("host.db").toStdString());
    database_ = std::make_unique<sql::Database>("Data_Base");
    // database_ runs on host_'s handle, which is why the destructor drops database_ before host_.
    database_->adoptHandle(host_.get());
    for (const char* s : kMestres)
        exec(s);
}

// Reverses the constructor: the wrapper goes before the handle it adopted, and unpinning last
// leaves no fixed clock for the next fixture or test.
StockFixture::~StockFixture() {
    database_.reset();
    host_.reset();
    oracle_sqlite::pinClock(std::nullopt);
}

// Each call opens a fresh Query for one statement and reads no result.
void StockFixture::exec(const std::string& oracleSql) {
    sql::Query q(*database_);
    q.setSql(oracleSql);
    q.execSQL();
}

// Order matters: table 90 comes first so master item 900 has its table, then item 900 and order
// 500 are tied to the order and its destination, and lot 1 exists before pre-label 1 points at it.
void StockFixture::inserirLoteSeparacao() {
    for (const char* s : {
             "INSERT INTO KARVO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DATA_PRODUCAO) VALUES (90, 1, "
             "0)",
             "UPDATE KARVO_PCP.ITEM_TABELA_PCP SET ID_ORDEM_VENDA = 500 WHERE ID_ITEM_TABELA_PCP = 900",
             "INSERT INTO KARVO_PEC.DESTINO_ABATE (ID_DESTINO_ABATE, DESCRICAO, FORMATACAO_LOTE)"
             " VALUES (1, 'MERCADO INTERNO', 'DDMMAA')",
             "UPDATE KARVO_VEN.ORDEM_VENDA SET ID_DESTINO_ABATE = 1 WHERE ID_ORDEM_VENDA = 500",
             "INSERT INTO KARVO_PCP.LOTE_SEPARACAO (ID_LOTE_SEPARACAO, CODIGO_EMPRESA, DATA_LOTE, "
             "SEQUENCIA_LOTE)"
             " VALUES (1, 1, 46000, 3)",
             "INSERT INTO KARVO_PCP.PRE_ETIQUETA (ID_PRE_ETIQUETA, ID_TABELA_PCP, SEQUENCIAL_PRODUTO,"
             " ID_LOTE_SEPARACAO) VALUES (1, 90, 1, 1)",
         })
        exec(s);
}

// An empty result returns 0, so a missing row and a zero value look the same to the caller.
double StockFixture::numero(const std::string& oracleSql) {
    sql::Query q(*database_);
    q.setSql(oracleSql);
    q.open();
    return q.eof() ? 0 : q.field(0).asDouble();
}

// NUMERO_CAIXA repeats the id, and almoxarifado fills both CODIGO_EMPRESA and CODIGO_ALMOXARIFADO,
// which matches the master rows where warehouse 2 belongs to company 2.
void StockFixture::inserir(const Caixa& c) {
    // With the defaults, diasProducao 5 and horaProducao 0 give diasAtras(5); horaProducao 0.5
    // would put production at noon of that day.
    const double producao = diasAtras(c.diasProducao) + c.horaProducao;
    // An unset diasEtiqueta reuses the production day, so horaEtiqueta 0.25 labels six hours after
    // a midnight production.
    const double etiqueta = diasAtras(c.diasEtiqueta.value_or(c.diasProducao)) + c.horaEtiqueta;
    exec("INSERT INTO KARVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, TIPO_CLASSIFICACAO, CODIGO_EMPRESA,"
         " SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, CODIGO_MATERIAL,"
         " ID_TIPO_CONSERVACAO, PESO, QUANTIDADE, NUMERO_CAIXA, DATA_PRODUCAO, DATA_ETIQUETA, DATA_VALIDADE,"
         " CODIGO_ALMOXARIFADO, ID_CAMARA, ID_ORDEM_VENDA, CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO,"
         " LIBERADO_ENTRADA, LIBERADO_SAIDA, DATA_MOVIMENTACAO_SAIDA, ESPECIE_MOVIMENTO, ID_ITEM_TABELA_PCP)"
         " VALUES (" +
         num(c.id) + ", " + txt(c.tipo) + ", " + txt(c.classe) + ", " + num(c.almoxarifado) + ", " +
         num(c.linha) + ", " + num(c.produto) + ", " + num(c.codigoProduto) + ", " + txt(c.descricao) + ", " +
         num(c.material) + ", " + num(c.tipoConservacao) + ", " + opt(c.peso) + ", " + opt(c.quantidade) +
         ", " + num(c.id) + ", " + num(producao) + ", " + num(etiqueta) + ", " + opt(c.validade) + ", " +
         num(c.almoxarifado) + ", " + opt(c.camara) + ", " + opt(c.ordemVenda) + ", " + num(c.sif) + ", " +
         num(c.bloqueado) + ", " + num(c.cancelado) + ", " + num(c.expedido) + ", " + num(c.liberadoEntrada) +
         ", " + num(c.liberadoSaida) + ", " +
         (c.diasSaida ? num(diasAtras(*c.diasSaida)) : std::string("NULL")) + ", " + txt(c.especie) + ", " +
         opt(c.itemTabelaPcp) + ")");
}

// Copies the label's current row from V_POSICAO_ETIQUETA with dataBase appended as the last
// column; the INSERT has no column list, so the view's columns plus that one must line up with the
// base-date table.
void StockFixture::inserirDataBase(long id, double dataBase) {
    exec("INSERT INTO KARVO.V_POSICAO_ETIQUETA_DBASE SELECT V.*, " + num(dataBase) +
         " FROM KARVO.V_POSICAO_ETIQUETA V WHERE V.ID = " + num(id));
    // Clears the cancelled and shipped flags on every row of the base-date table, not only this
    // id, so a label shipped since the base date still counts as stock there; earlier labels were
    // already cleared, so repeating it changes nothing for them.
    exec("UPDATE KARVO.V_POSICAO_ETIQUETA_DBASE SET CANCELADO = 0, EXPEDIDO = 0");
}

} // namespace est03::stock::testing
