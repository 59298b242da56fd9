// The summary queries of breaks 0-10 and 15, each opened through its template and builder as a report
// run opens it (all filters at their defaults, so the whole stock is read), against one hand-written
// statement over the same tables that computes the same groups and totals in one plain pass. The plain
// statement is timed twice: as first written (five measures, no order: less than a template must do) and
// doing the template's work (every measure of a summary row, the rows in the report's order).
//
//     summary_queries_bench FILE [REPEAT] [QUERIES]
//
// FILE is a host database, e.g. made with `est03 make-db FILE --boxes 1000000`, or a PostgreSQL one
// (`est03 make-db postgresql://...`): there the plain statement is the server's own SQL, sent as it is
// through libpq (no personality, no driver), the floor a summary on the server can reach. Each query is
// timed REPEAT times (default 3) and the best time is kept; the table gives both times and their ratio.
// On a file the times are this process's processor time, which other programs sharing the machine do
// not inflate; on a server they are wall times (the work is the server's). QUERIES, a comma list of
// names (Q_Data,Q_Contrato), times only those.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include <libpq-fe.h>

#include "detail/modelo_parametros.h"
#include "host/host_database.h"
#include "host/postgres/postgres_host.h"
#include "platform/base/day_count.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/connection_text.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/queries/consultas_resumo.h"
#include "reports/stock/user_interaction.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Totais {
    long grupos = 0;
    double caixas = 0;
    double peso = 0;
};

class Silencio : public est03::stock::UserInteraction {
public:
    void showMessage(est03::stock::MessageIcon, const std::string& texto) override {
        std::fprintf(stderr, "message: %s\n", texto.c_str());
    }
    void focusField(const std::string&) override {}
};

Totais ler(est03::sql::Query& q) {
    Totais t;
    for (; !q.eof(); q.next()) {
        ++t.grupos;
        t.caixas += q.fieldByName("CAIXAS").asDouble();
        t.peso += q.fieldByName("PESO").asDouble();
    }
    return t;
}

// The filters every plain statement applies: what the defaults of the filter screen leave of the
// standard conditions (not cancelled, not shipped, boxes of any kind, hanging items released for entry
// and not for exit, 0 to 9999 days in stock).
const char* const kFiltroPlano =
    " WHERE L.CANCELADO = 0 AND L.EXPEDIDO = 0"
    "   AND ((L.TIPO = 'E' AND L.TIPO_CLASSIFICACAO IN ('CCO','CSO','MIU','SUB')"
    "         AND L.DATA_PRODUCAO >= :HOJE - 9999 AND L.DATA_PRODUCAO < :HOJE + 1)"
    "     OR (L.TIPO = 'G' AND L.LIBERADO_ENTRADA = 1 AND L.LIBERADO_SAIDA = 0"
    "         AND L.DATA_PRODUCAO BETWEEN :HOJE - 9999 AND :HOJE))";

const char* const kMedidas =
    "COUNT(*) CAIXAS, SUM(L.PESO) PESO, SUM(CASE WHEN L.ID_CAMARA IS NULL THEN 1 ELSE 0 END) CAIXAS_NAO_END,"
    " SUM(CASE WHEN L.ID_CAMARA IS NULL THEN L.PESO END) PESO_NAO_END, SUM(L.QUANTIDADE) QUANTIDADE";

// Every measure a summary row carries, as the templates compute them.
const char* const kTodasMedidas =
    "COUNT(CASE WHEN L.ID_CAMARA IS NULL THEN 1 END) CAIXAS_NAO_END,"
    " SUM(CASE WHEN L.ID_CAMARA IS NULL THEN COALESCE(L.PESO,0) END) PESO_NAO_END,"
    " COUNT(L.ID_CAMARA) CAIXAS_END, SUM(CASE WHEN L.ID_CAMARA IS NOT NULL THEN COALESCE(L.PESO,0) END) "
    "PESO_END,"
    " COUNT(*) CAIXAS, SUM(L.PESO) PESO, SUM(COALESCE(L.PESO,0)) / COUNT(*) MEDIA,"
    " SUM(CASE WHEN L.ID_CAMARA IS NOT NULL THEN COALESCE(L.QUANTIDADE,0) END) QTDE_ENDERECADA,"
    " SUM(CASE WHEN L.ID_CAMARA IS NULL THEN COALESCE(L.QUANTIDADE,0) END) QTDE_NAO_ENDERECADAS,"
    " SUM(L.QUANTIDADE) QUANTIDADE";

struct Caso {
    const char* consulta;
    int quebra;
    std::string plano;
    // The report's order (code ordering) over the plain statement's columns.
    std::string ordem;
};

// m: the measures the plain statements compute.
std::vector<Caso> casos(const std::string& m) {
    const std::string w = kFiltroPlano;
    const std::string base = " FROM KARVO_PCP.LOTE_ENTRADA L JOIN KARVO_MAT.ALMOXARIFADO A"
                             " ON A.CODIGO_ALMOXARIFADO = L.CODIGO_ALMOXARIFADO";
    const std::string linha = " JOIN KARVO_VEN.LINHA LI ON LI.SEQUENCIAL_LINHA = L.SEQUENCIAL_LINHA";
    const std::string prod = "L.SEQUENCIAL_PRODUTO, L.CODIGO_PRODUTO, L.DESCRICAO_PRODUTO";
    const std::string grupo = " JOIN KARVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = L.CODIGO_MATERIAL"
                              " JOIN KARVO_MAT.FAMILIA F ON F.CODIGO_FAMILIA = M.CODIGO_FAMILIA"
                              " JOIN KARVO_MAT.GRUPO G ON G.CODIGO_FAMILIA = F.CODIGO_FAMILIA"
                              " AND G.CODIGO_GRUPO = M.CODIGO_GRUPO";
    return {
        {"Q_Linha", 0,
         "SELECT LI.CODIGO_LINHA, LI.DESCRICAO, " + prod + ", " + m + base + linha + w +
             " GROUP BY L.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, " + prod,
         "LI.CODIGO_LINHA, L.CODIGO_PRODUTO, L.DESCRICAO_PRODUTO, L.SEQUENCIAL_LINHA, L.SEQUENCIAL_PRODUTO, "
         "LI.DESCRICAO"},
        {"Q_Contrato", 1,
         "SELECT NVL(L.ID_ORDEM_VENDA, 0) ID, O.DESCRICAO, " + prod + ", " + m +
             " FROM KARVO_PCP.LOTE_ENTRADA L LEFT JOIN KARVO_VEN.ORDEM_VENDA O"
             " ON O.ID_ORDEM_VENDA = L.ID_ORDEM_VENDA" +
             w + " GROUP BY NVL(L.ID_ORDEM_VENDA, 0), O.DESCRICAO, " + prod,
         "NVL(L.ID_ORDEM_VENDA, 0), O.DESCRICAO, L.CODIGO_PRODUTO, L.SEQUENCIAL_PRODUTO, "
         "L.DESCRICAO_PRODUTO"},
        {"Q_Data", 2,
         "SELECT L.DATA_PRODUCAO, LI.CODIGO_LINHA, " + prod + ", " + m + base + linha + w +
             " GROUP BY L.DATA_PRODUCAO, L.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, " + prod,
         "LI.CODIGO_LINHA, L.CODIGO_PRODUTO, L.DATA_PRODUCAO, L.SEQUENCIAL_LINHA, L.SEQUENCIAL_PRODUTO, "
         "LI.DESCRICAO, L.DESCRICAO_PRODUTO"},
        {"Q_DataEmbalagem", 3,
         "SELECT L.DATA_PRODUCAO, TRUNC(L.DATA_ETIQUETA) DIA, " + prod + ", " + m + base + linha + w +
             " GROUP BY L.DATA_PRODUCAO, TRUNC(L.DATA_ETIQUETA), L.SEQUENCIAL_LINHA, LI.CODIGO_LINHA,"
             " LI.DESCRICAO, " +
             prod,
         "LI.CODIGO_LINHA, L.CODIGO_PRODUTO, L.DATA_PRODUCAO, TRUNC(L.DATA_ETIQUETA), L.SEQUENCIAL_LINHA, "
         "L.SEQUENCIAL_PRODUTO, LI.DESCRICAO, L.DESCRICAO_PRODUTO"},
        {"Q_Produto", 4,
         "SELECT " + prod + ", L.DATA_PRODUCAO, TRUNC(L.DATA_VALIDADE) VALIDADE, " + m + base + w +
             " GROUP BY " + prod + ", L.DATA_PRODUCAO, TRUNC(L.DATA_VALIDADE)",
         "L.CODIGO_PRODUTO, L.DATA_PRODUCAO, L.SEQUENCIAL_PRODUTO"},
        {"Q_Camara", 5,
         "SELECT L.ID_CAMARA, C.CODIGO_CAMARA, C.DESCRICAO, " + prod + ", " + m + base +
             " LEFT JOIN KARVO_MAT.CAMARA C ON C.ID_CAMARA = L.ID_CAMARA" + w +
             " GROUP BY L.ID_CAMARA, C.CODIGO_CAMARA, C.DESCRICAO, " + prod,
         "C.CODIGO_CAMARA, L.CODIGO_PRODUTO, L.ID_CAMARA, L.SEQUENCIAL_PRODUTO"},
        // A stored traceability code is a company's own, and the report prints it in the company's form:
        // YYMMDD-LL-SSSS where the company formats codes (KARVO_PCP.PARAMETROS, formatting by default),
        // the stored digits where it does not. Two companies may hold the same digits for two production
        // items; where one formats and the other does not, the report prints two codes, so the group is
        // the stored code and whether it is printed formatted.
        {"Q_Rastreabilidade", 6,
         "SELECT LI.CODIGO_LINHA, I.RASTREABILIDADE, " + prod + ", " + m + " FROM KARVO_PCP.LOTE_ENTRADA L" +
             linha + " LEFT JOIN KARVO_PCP.ITEM_TABELA_PCP I ON I.ID_ITEM_TABELA_PCP = L.ID_ITEM_TABELA_PCP" +
             " LEFT JOIN KARVO_PCP.PARAMETROS P ON P.CODIGO_EMPRESA = I.CODIGO_EMPRESA" + w +
             " GROUP BY L.SEQUENCIAL_LINHA, LI.CODIGO_LINHA, LI.DESCRICAO, I.RASTREABILIDADE,"
             " CASE WHEN NVL(P.FORMATA_RASTREABILIDADE, 1) = 1 AND LENGTH(I.RASTREABILIDADE) = 12 THEN 1 "
             "END, " +
             prod,
         "LI.CODIGO_LINHA, L.CODIGO_PRODUTO, I.RASTREABILIDADE"},
        {"Q_Grupo", 9,
         "SELECT F.CODIGO_FAMILIA, G.CODIGO_GRUPO, " + prod + ", " + m + base + grupo + w +
             " GROUP BY F.CODIGO_FAMILIA, F.NOME, G.CODIGO_GRUPO, G.NOME, " + prod,
         "F.CODIGO_FAMILIA, G.CODIGO_GRUPO, L.CODIGO_PRODUTO, L.SEQUENCIAL_PRODUTO"},
        {"Q_TipoConservacao", 10,
         "SELECT T.ID_TIPO_CONSERVACAO, " + prod + ", " + m + base + grupo +
             " JOIN KARVO_VEN.TIPO_CONSERVACAO T ON T.ID_TIPO_CONSERVACAO = L.ID_TIPO_CONSERVACAO" + w +
             " GROUP BY F.CODIGO_FAMILIA, F.NOME, G.CODIGO_GRUPO, G.NOME, T.ID_TIPO_CONSERVACAO, "
             "T.DESCRICAO, " +
             prod,
         "T.ID_TIPO_CONSERVACAO, L.CODIGO_PRODUTO, L.SEQUENCIAL_PRODUTO"},
        {"Q_Almoxarifado", 15,
         "SELECT A.CODIGO_ALMOXARIFADO, A.NOME, " + prod + ", " + m + base + linha + w +
             " GROUP BY A.CODIGO_ALMOXARIFADO, A.NOME, " + prod,
         "A.CODIGO_ALMOXARIFADO, L.CODIGO_PRODUTO, L.DESCRICAO_PRODUTO, L.SEQUENCIAL_PRODUTO"},
    };
}

// The plain statement in the server's own SQL: NVL and TRUNC of a date in their PostgreSQL spelling,
// the day bounds as timestamp literals, names as the server folds them.
std::string planoNoServidor(std::string sql, double hoje) {
    auto trocar = [&](const std::string& de, const std::string& para) {
        for (std::size_t at = sql.find(de); at != std::string::npos; at = sql.find(de, at + para.size()))
            sql.replace(at, de.size(), para);
    };
    auto dia = [](double d) {
        const auto c = est03::base::civilFromDayCount(d);
        char texto[40];
        std::snprintf(texto, sizeof texto, "TIMESTAMP '%04d-%02d-%02d'", c.year, c.month, c.day);
        return std::string(texto);
    };
    trocar(":HOJE - 9999", dia(hoje - 9999));
    trocar(":HOJE + 1", dia(hoje + 1));
    trocar(":HOJE", dia(hoje));
    trocar("NVL(", "COALESCE(");
    trocar("TRUNC(L.DATA_ETIQUETA)", "date_trunc('day', L.DATA_ETIQUETA)");
    trocar("TRUNC(L.DATA_VALIDADE)", "date_trunc('day', L.DATA_VALIDADE)");
    return sql;
}

Totais lerServidor(PGconn* conn, const std::string& sql) {
    PGresult* r = PQexec(conn, sql.c_str());
    if (PQresultStatus(r) != PGRES_TUPLES_OK) {
        std::string erro = PQresultErrorMessage(r);
        PQclear(r);
        throw std::runtime_error(erro);
    }
    Totais t;
    const int caixas = PQfnumber(r, "caixas");
    const int peso = PQfnumber(r, "peso");
    for (int i = 0; i < PQntuples(r); ++i) {
        ++t.grupos;
        t.caixas += std::atof(PQgetvalue(r, i, caixas));
        t.peso += std::atof(PQgetvalue(r, i, peso));
    }
    PQclear(r);
    return t;
}

double processador() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The best of REPEAT runs: wall time on a server, this process's processor time on a file.
template <typename F> double melhorTempo(int repeticoes, bool parede, F&& f) {
    double melhor = 1e300;
    for (int i = 0; i < repeticoes; ++i) {
        const auto t0 = Clock::now();
        const double c0 = processador();
        f();
        const double gasto =
            parede ? std::chrono::duration<double>(Clock::now() - t0).count() : processador() - c0;
        melhor = std::min(melhor, gasto);
    }
    return melhor;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE [REPEAT] [QUERIES]\n", argv[0]);
        return 2;
    }
    const int repeticoes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const std::string escolhidas = argc > 3 ? "," + std::string(argv[3]) + "," : "";
    try {
        using namespace est03::stock;
        const est03::sql::ConnectionText alvo(argv[1]);
        const bool servidor = alvo.server();
        karvo::host::HostDatabase host;
        est03::sql::PgConnection conexao, conexaoPlana;
        est03::sql::Database db("Data_Base");
        if (servidor) {
            conexao = est03::sql::connectServer(alvo);
            conexaoPlana = est03::sql::connectServer(alvo);
            db.setSchemas(karvo::host::hostSchemas());
            db.adoptHandle(conexao.get());
        } else {
            host = karvo::host::openHostDatabase(argv[1]);
            db.adoptHandle(host.get());
        }
        const double hoje = std::floor(est03::oracle_sqlite::now());

        // Times a plain statement, the best of REPEAT runs, and keeps its totals in t.
        auto tempoPlano = [&](const std::string& sqlPlano, Totais& t) {
            if (servidor) {
                const std::string sql = planoNoServidor(sqlPlano, hoje);
                return melhorTempo(repeticoes, servidor, [&] { t = lerServidor(conexaoPlana.get(), sql); });
            }
            est03::sql::Query plano;
            plano.setSql(sqlPlano);
            plano.bindDouble("HOJE", hoje);
            return melhorTempo(repeticoes, servidor, [&] {
                plano.close();
                plano.open();
                t = ler(plano);
            });
        };

        std::printf("%-18s %8s %12s %12s %7s %12s %7s\n", "query", "groups", "template s", "plain s", "ratio",
                    "same work s", "ratio");
        double piorRazao = 0;
        double piorIgual = 0;
        const std::vector<Caso> lista = casos(kMedidas);
        for (const Caso& caso : lista) {
            if (!escolhidas.empty() &&
                escolhidas.find("," + std::string(caso.consulta) + ",") == std::string::npos)
                continue;
            try {
                TFiltroEstoque filtro;
                filtro.Quebra = caso.quebra;
                TEstadoExecucao estado;
                Silencio ui;
                ResolverLinha(filtro, estado);
                LimparEstadoExecucao(estado);
                GravarListasChave(filtro, estado, ui);

                est03::sql::Query modelo;
                prepararConsultaResumo(modelo, *consultaResumoDaQuebra(caso.quebra), filtro, estado);
                Totais tm;
                const double tModelo = melhorTempo(repeticoes, servidor, [&] {
                    modelo.close();
                    AtribuirParametrosMestre(modelo, caso.quebra, filtro, estado);
                    modelo.open();
                    tm = ler(modelo);
                });

                // The plain statement as it was first written (5 measures, no order), and the same
                // statement doing the template's work: every measure, in the report's order.
                const std::string igual =
                    casos(kTodasMedidas)[static_cast<std::size_t>(&caso - lista.data())].plano +
                    " ORDER BY " + caso.ordem;
                Totais tp, ti;
                const double tPlano = tempoPlano(caso.plano, tp);
                const double tIgual = tempoPlano(igual, ti);

                const double razao = tModelo / tPlano;
                const double razaoIgual = tModelo / tIgual;
                piorRazao = std::max(piorRazao, razao);
                piorIgual = std::max(piorIgual, razaoIgual);
                std::printf("%-18s %8ld %12.3f %12.3f %7.2f %12.3f %7.2f\n", caso.consulta, tm.grupos,
                            tModelo, tPlano, razao, tIgual, razaoIgual);
                for (const Totais* t : {&tp, &ti})
                    if (tm.grupos != t->grupos || tm.caixas != t->caixas ||
                        std::fabs(tm.peso - t->peso) > 1e-3 * t->peso)
                        std::printf(
                            "  totals differ: template %ld groups %.0f boxes %.3f kg, plain %ld groups "
                            "%.0f boxes %.3f kg\n",
                            tm.grupos, tm.caixas, tm.peso, t->grupos, t->caixas, t->peso);
            } catch (const std::exception& e) {
                // One query the engine refuses does not hide the figures of the others.
                std::printf("%-18s failed: %s\n", caso.consulta, e.what());
            }
        }
        std::printf("worst ratio %.2f (plain), %.2f (same work)\n", piorRazao, piorIgual);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "summary_queries_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
