// Box lists of the analytic report by product line (break 0, addressed boxes grouped apart): the
// analytic and the addressed list reopened for every master row, as the printed report does, against
// one hand-written statement that lists the same boxes in one pass. Then the same listing in base-date
// mode (the stock as it stood 30 days before the database's last label, all warehouses), generation
// included, against the normal listing.
//
//     analytic_detail_bench FILE [REPEAT]
//
// FILE is a host database, e.g. made with `est03 make-db FILE --boxes 1000000`.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "detail/modelo_parametros.h"
#include "host/host_database.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/user_interaction.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Totais {
    long mestres = 0;
    long caixas = 0;
    double peso = 0;
    double segundosMestre = 0;  // opening the master (the break's summary), not a box list
    double segundosGeracao = 0; // base-date mode: generating the stock of the moment
};

class Silencio : public est03::stock::UserInteraction {
public:
    void showMessage(est03::stock::MessageIcon, const std::string& texto) override {
        std::fprintf(stderr, "message: %s\n", texto.c_str());
    }
    void focusField(const std::string&) override {}
};

void somar(est03::sql::Query& q, Totais& t) {
    for (; !q.eof(); q.next()) {
        ++t.caixas;
        t.peso += q.fieldByName("PESO").asDouble();
    }
}

// The run's call of the base-date generation (its text as the run sends it).
double gerarDataBase(est03::sql::Database& db, double momento) {
    const auto inicio = Clock::now();
    est03::sql::Query bloco(db);
    bloco.setLines(est03::stock::blocoGeracaoDataBase());
    bloco.bindInteger("p_codigo_almoxaifado", 0);
    bloco.bindDateTime("p_data_base", momento);
    bloco.execSQL();
    return std::chrono::duration<double>(Clock::now() - inicio).count();
}

// `dataBase`: the base-date moment, or 0 for the current stock.
Totais relatorio(est03::sql::Database& db, double dataBase = 0) {
    using namespace est03::stock;
    TFiltroEstoque filtro;
    filtro.Quebra = 0;
    filtro.TipoRelatorio = 0;
    filtro.AgruparEnderecadas = true;
    if (dataBase > 0) {
        filtro.UsaDataBase = true;
        filtro.DataBase = dataBase;
    }
    TEstadoExecucao estado;
    Silencio ui;
    Totais t;
    if (dataBase > 0)
        t.segundosGeracao = gerarDataBase(db, dataBase);
    ResolverLinha(filtro, estado);
    LimparEstadoExecucao(estado);
    GravarListasChave(filtro, estado, ui);

    ConsultasEstoque consultas(filtro, estado, &db);
    est03::sql::Query& mestre = consultas.mestre(0);
    est03::sql::Query& analitica = *consultas.analitica(0);
    est03::sql::Query& enderecada = *consultas.enderecada(0);
    AtribuirParametrosMestre(mestre, 0, filtro, estado);
    const auto inicio = Clock::now();
    mestre.open();
    t.segundosMestre = std::chrono::duration<double>(Clock::now() - inicio).count();
    for (; !mestre.eof(); mestre.next()) {
        ++t.mestres;
        analitica.close();
        analitica.open();
        somar(analitica, t);
        enderecada.close();
        enderecada.open();
        somar(enderecada, t);
    }
    return t;
}

// The same boxes, by line and product, in one pass: the filters of the default screen written out.
const char* const kUmaPassada = R"(
SELECT V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, V.ID_CAMARA, V.ID, V.PESO, V.NUMERO_CAIXA, V.DATA_PRODUCAO
  FROM KARVO.V_POSICAO_ETIQUETA V
  JOIN KARVO_MAT.ALMOXARIFADO A ON A.CODIGO_ALMOXARIFADO = V.CODIGO_ALMOXARIFADO
  JOIN KARVO_VEN.LINHA LI ON LI.SEQUENCIAL_LINHA = V.SEQUENCIAL_LINHA
 WHERE V.CANCELADO = 0 AND V.EXPEDIDO = 0
   AND ((V.TIPO = 'E' AND V.TIPO_CLASSIFICACAO IN ('CCO', 'CSO', 'MIU', 'SUB'))
        OR (V.TIPO = 'G' AND V.LIBERADO_ENTRADA = 1 AND V.LIBERADO_SAIDA = 0))
   AND TRUNC(SYSDATE) - TRUNC(V.DATA_PRODUCAO) BETWEEN 0 AND 9999
 ORDER BY V.SEQUENCIAL_LINHA, V.SEQUENCIAL_PRODUTO, V.ID_CAMARA, V.DATA_PRODUCAO)";

Totais umaPassada(est03::sql::Database& db) {
    est03::sql::Query q(db);
    q.setSql(kUmaPassada);
    q.open();
    Totais t;
    somar(q, t);
    return t;
}

// The fastest of `repeticoes` runs; `t` gets that run's totals.
template <typename F> double melhorTempo(int repeticoes, F&& f, Totais& t) {
    double melhor = 1e300;
    for (int i = 0; i < repeticoes; ++i) {
        const auto inicio = Clock::now();
        Totais atual = f();
        const double segundos = std::chrono::duration<double>(Clock::now() - inicio).count();
        if (segundos - atual.segundosMestre < melhor - t.segundosMestre || i == 0) {
            melhor = segundos;
            t = atual;
        }
    }
    return melhor;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s HOST_DATABASE [REPEAT]\n", argv[0]);
        return 2;
    }
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    try {
        karvo::host::HostDatabase host = karvo::host::openHostDatabase(argv[1]);
        est03::sql::Database db("Data_Base");
        db.adoptHandle(host.get());

        Totais listas, passada;
        const double tListas = melhorTempo(
            repeticoes, [&] { return relatorio(db); }, listas);
        const double tPassada = melhorTempo(
            repeticoes, [&] { return umaPassada(db); }, passada);

        const double tSoListas = tListas - listas.segundosMestre;
        std::printf("master open (summary query):  %.3f s\n", listas.segundosMestre);
        std::printf("box lists per master row: %ld master rows, %ld boxes, %.3f kg, %.3f s\n", listas.mestres,
                    listas.caixas, listas.peso, tSoListas);
        std::printf("one hand-written pass:    %ld boxes, %.3f kg, %.3f s\n", passada.caixas, passada.peso,
                    tPassada);
        std::printf("ratio box lists / one pass: %.2fx (goal: within 3x)\n", tSoListas / tPassada);
        std::printf("ratio with the master open: %.2fx\n", tListas / tPassada);
        if (listas.caixas != passada.caixas) {
            std::fprintf(stderr, "the two listings differ in boxes\n");
            return 1;
        }

        est03::sql::Query ultima(db);
        ultima.setSql("SELECT MAX(DATA_ETIQUETA) FROM KARVO_PCP.LOTE_ENTRADA");
        ultima.open();
        const double momento = std::floor(ultima.field(0).asDouble()) - 30 + 0.5;
        Totais dataBase;
        const double tDataBase = melhorTempo(
            repeticoes, [&] { return relatorio(db, momento); }, dataBase);
        std::printf("base-date mode, 30 days back: generation %.3f s, master open %.3f s, box lists %.3f s "
                    "(%ld master rows, %ld boxes)\n",
                    dataBase.segundosGeracao, dataBase.segundosMestre,
                    tDataBase - dataBase.segundosGeracao - dataBase.segundosMestre, dataBase.mestres,
                    dataBase.caixas);
        std::printf("ratio base-date listing / normal listing, all included: %.2fx (goal: within 2x)\n",
                    tDataBase / tListas);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
}
