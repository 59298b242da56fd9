// A small host database for the stock report tests: the master rows every test shares, and the boxes
// each test inserts with plain SQL. The engine's clock is pinned, so ages in days are exact.
#pragma once

#include <QTemporaryDir>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/host_database.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace est03::stock::testing {

// The pinned "today" of every fixture: 16/12/2026 10:30.
double fixtureNow();
// Midnight of fixtureNow() minus `dias` days.
double diasAtras(int dias);

// One label of KARVO_PCP.LOTE_ENTRADA (read through the stock views). Defaults: a deboned box of
// product 1 (code 101, line 1) in warehouse 1 of company 1, chamber 10, SIF 100, five days old.
struct Caixa {
    long id = 0;
    std::string tipo = "E";
    std::string classe = "CSO";
    int linha = 1;   // SEQUENCIAL_LINHA
    int produto = 1; // SEQUENCIAL_PRODUTO
    long codigoProduto = 101;
    std::string descricao = "PICANHA";
    int material = 1;
    int tipoConservacao = 1;
    std::optional<double> peso = 10;
    std::optional<double> quantidade = 1;
    int diasProducao = 5;            // DATA_PRODUCAO = diasAtras(diasProducao) + horaProducao
    std::optional<int> diasEtiqueta; // DATA_ETIQUETA = that day (default: the production day) + horaEtiqueta
    double horaProducao = 0;         // time of day, as a fraction of a day
    double horaEtiqueta = 0;
    std::optional<double> validade;
    int almoxarifado = 1;
    std::optional<int> camara = 10; // ID_CAMARA
    std::optional<long> ordemVenda;
    int sif = 100;
    int bloqueado = 0;
    int cancelado = 0;
    int expedido = 0;
    int liberadoEntrada = 1;
    int liberadoSaida = 0;
    std::optional<int> diasSaida; // DATA_MOVIMENTACAO_SAIDA
    std::string especie = "PRD";
    std::optional<long> itemTabelaPcp;
};

class StockFixture {
public:
    StockFixture();
    ~StockFixture();
    StockFixture(const StockFixture&) = delete;
    StockFixture& operator=(const StockFixture&) = delete;

    void exec(const std::string& oracleSql);
    void inserir(const Caixa& caixa);
    // Puts a label into the base-date stock (KARVO.V_POSICAO_ETIQUETA_DBASE) at its current place.
    void inserirDataBase(long id, double dataBase);
    // A separation lot (id 1) of sales order 500, which goes to a destination, and in it pre-label 1 of
    // product 1 on production table 90; labels join it through their automatic-production rows.
    void inserirLoteSeparacao();
    // Reads one number (first column of the first row).
    double numero(const std::string& oracleSql);

    sql::Database& database() { return *database_; }

private:
    QTemporaryDir dir_;
    karvo::host::HostDatabase host_;
    std::unique_ptr<sql::Database> database_;
};

} // namespace est03::stock::testing
