// Reports on a hot standby against reports on its primary, and what that gives production.
//
//     standby_bench postgresql://...primary postgresql://...standby [REPEAT] [SECONDS]
//
// Both URIs name the same host database (the standby streams from the primary; make it with
// `est03 make-db PRIMARY` and wait for the standby to replay). First the same runs of `est03 report`,
// end to end as the user waits for them (process start to exit), on the standby and on the primary, the
// best of REPEAT (default 3) each: the standby's time over the primary's. Then the primary's production
// write rate (one short transaction per labelled box and one per shipped box, as production writes them)
// for SECONDS (default 20) alone, while ten reports run on the standby, and while ten reports run on the
// primary itself.
#include "report_pairs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <libpq-fe.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using est03::bench::iniciarRelatorio;

bool executar(PGconn* c, const char* sql) {
    PGresult* r = PQexec(c, sql);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
    if (!ok)
        std::fprintf(stderr, "production: %s", PQresultErrorMessage(r));
    PQclear(r);
    return ok;
}

// Production on the primary: a new label copied from one in stock, then one shipped, each its own
// transaction; the transactions per second it kept up for `segundos`.
double producao(const std::string& primario, double segundos) {
    PGconn* c = PQconnectdb(primario.c_str());
    if (PQstatus(c) != CONNECTION_OK) {
        std::fprintf(stderr, "production: %s", PQerrorMessage(c));
        PQfinish(c);
        return -1;
    }
    executar(c, "SET search_path = pg_catalog");
    long transacoes = 0;
    const auto inicio = std::chrono::steady_clock::now();
    const auto fim = inicio + std::chrono::duration<double>(segundos);
    while (std::chrono::steady_clock::now() < fim) {
        if (!executar(
                c, "INSERT INTO karvo_pcp.lote_entrada SELECT (SELECT max(id_lote_entrada) + 1 FROM "
                   "karvo_pcp.lote_entrada), tipo, tipo_classificacao, codigo_empresa, sequencial_linha, "
                   "sequencial_produto, codigo_produto, descricao_produto, codigo_material, "
                   "id_tipo_conservacao, peso, quantidade, numero_caixa, data_producao, localtimestamp(0), "
                   "data_validade, codigo_almoxarifado, id_camara, id_endereco_almoxarifado, id_pallet, "
                   "id_ordem_venda, codigo_sif, bloqueado, cancelado, expedido, liberado_entrada, "
                   "liberado_saida, data_movimentacao_saida, especie_movimento, id_tabela_pcp, "
                   "id_item_tabela_pcp, id_lote_abate, id_nomenclatura_abate, id_qualidade_carcaca, "
                   "id_item_recepcao_produto, id_item_lote_devolucao FROM karvo_pcp.lote_entrada "
                   "WHERE tipo = 'E' AND expedido = 0 AND cancelado = 0 "
                   "AND id_lote_entrada > (SELECT max(id_lote_entrada) - 5000 FROM karvo_pcp.lote_entrada) "
                   "LIMIT 1") ||
            !executar(c, "UPDATE karvo_pcp.lote_entrada SET expedido = 1, "
                         "data_movimentacao_saida = localtimestamp(0) WHERE id_lote_entrada = (SELECT "
                         "min(id_lote_entrada) FROM karvo_pcp.lote_entrada WHERE tipo = 'E' AND expedido = 0 "
                         "AND cancelado = 0)"))
            break;
        transacoes += 2;
    }
    const double passou = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    PQfinish(c);
    return double(transacoes) / passou;
}

// The write rate while ten reports keep running on `banco` (each starts again when it ends); the runs
// that ended and those that failed are counted.
double producaoDuranteRelatorios(const std::string& primario, const QString& banco, double segundos,
                                 const QString& pasta, int& terminados, int& falhas) {
    std::atomic<bool> parar{false};
    std::atomic<double> taxa{0};
    std::thread escritor([&] {
        taxa = producao(primario, segundos);
        parar = true;
    });
    const QStringList opcoes{"--codigo-almoxarifado", "0", "--quebra", "0", "--tipo-relatorio", "0", "--pdf"};
    std::vector<std::unique_ptr<QProcess>> relatorios;
    for (int i = 0; i < 10; ++i)
        relatorios.emplace_back(iniciarRelatorio(banco, opcoes, pasta + QString("/r%1.pdf").arg(i)));
    terminados = falhas = 0;
    while (!parar) {
        for (int i = 0; i < 10; ++i) {
            auto& p = relatorios[std::size_t(i)];
            if (p->waitForFinished(10)) {
                ++terminados;
                falhas += p->exitCode() != 0;
                p.reset(iniciarRelatorio(banco, opcoes, pasta + QString("/r%1.pdf").arg(i)));
            }
        }
    }
    escritor.join();
    for (auto& p : relatorios) {
        p->kill();
        p->waitForFinished(-1);
    }
    return taxa;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PRIMARY_URI STANDBY_URI [REPEAT] [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::string primario = argv[1];
    const QString primary = QString::fromLocal8Bit(argv[1]);
    const QString standby = QString::fromLocal8Bit(argv[2]);
    const int repeticoes = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const double segundos = argc > 4 ? std::max(1.0, std::atof(argv[4])) : 20.0;
    QTemporaryDir pasta;
    if (!est03::bench::compararPares("primary", primary, "standby", standby,
                                     est03::bench::casosDeRelatorio(true), repeticoes))
        return 1;
    std::printf("\n");
    const double sozinha = producao(primario, segundos);
    int terminadosS = 0, falhasS = 0, terminadosP = 0, falhasP = 0;
    const double comStandby =
        producaoDuranteRelatorios(primario, standby, segundos, pasta.path(), terminadosS, falhasS);
    const double comPrimario =
        producaoDuranteRelatorios(primario, primary, segundos, pasta.path(), terminadosP, falhasP);
    std::printf("production on the primary, %.0f s each (transactions per second):\n", segundos);
    std::printf("  alone                             %9.1f\n", sozinha);
    std::printf("  ten reports on the standby        %9.1f  (%.0f%% of alone; %d reports ended, %d failed)\n",
                comStandby, 100 * comStandby / sozinha, terminadosS, falhasS);
    std::printf("  ten reports on the primary        %9.1f  (%.0f%% of alone; %d reports ended, %d failed)\n",
                comPrimario, 100 * comPrimario / sozinha, terminadosP, falhasP);
    return 0;
}
