// A standby ends a reading that holds back its replay of the primary's changes: it cancels the statement
// that runs, or ends the session that sits in its open transaction between statements. The run reads
// once more from the start; a second conflict ends it with words for the user and the administrator, and
// the output never gets a half-read report.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "data/data_module.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "standby_support.h"

using namespace est03;
using standby_test::plant;

namespace {

// The one thing the standby's replay cannot do beside a reading of the label table: take the
// access-exclusive lock the primary took on it. It waits the standby's delay (3 s), then ends the reading.
void lockOnPrimary(const est03::test::StandbyPair& p) {
    auto c = host_test::connectPg(p.primary);
    host_test::pgExec(c.get(), "BEGIN; LOCK TABLE karvo_pcp.lote_entrada IN ACCESS EXCLUSIVE MODE; COMMIT");
}

int backend(sql::Database& db) {
    sql::Query q(db);
    q.setSql("SELECT PG_BACKEND_PID() PID FROM DUAL");
    q.open();
    return int(q.field(0).asInteger());
}

enum class Onde { EntreInstrucoes, DuranteInstrucao };

// An output that, the first `vezes` times it is handed a report, gets the reading ended under it, then
// reads what a report reads (the master rows and one more statement).
class SaidaEmConflito : public stock::SaidaRelatorio {
public:
    SaidaEmConflito(sql::Database& db, int vezes, Onde onde) : db_(db), vezes_(vezes), onde_(onde) {}

    void emitir(const stock::RelatorioPronto& pronto) override {
        ++chamadas;
        pids.push_back(backend(db_));
        if (chamadas <= vezes_) {
            const auto& p = plant();
            if (onde_ == Onde::DuranteInstrucao) {
                std::thread lock([&p] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(500));
                    lockOnPrimary(p);
                });
                sql::Query longa(db_);
                longa.setSql(
                    "SELECT COUNT(*) FROM KARVO_PCP.LOTE_ENTRADA, (SELECT PG_SLEEP(30) FROM DUAL) S");
                try {
                    longa.open();
                } catch (...) {
                    lock.join();
                    throw;
                }
                lock.join();
            } else {
                lockOnPrimary(p);
                auto standby = host_test::connectPg(p.standby);
                const std::string gone =
                    "SELECT count(*) FROM pg_stat_activity WHERE pid = " + std::to_string(pids.back());
                for (int i = 0; i < 600 && host_test::pgColumn(standby.get(), gone).at(0) != "0"; ++i)
                    std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        }
        linhas = 0;
        for (pronto.mestre.first(); !pronto.mestre.eof(); pronto.mestre.next())
            ++linhas;
        sql::Query mais(db_);
        mais.setSql("SELECT COUNT(*) FROM KARVO_PCP.LOTE_ENTRADA");
        mais.open();
        ++completas;
    }

    int chamadas = 0;
    int completas = 0;
    int linhas = 0;
    std::vector<int> pids;

private:
    sql::Database& db_;
    int vezes_;
    Onde onde_;
};

struct Silenciosa : stock::UserInteraction {
    std::vector<std::string> ditas;
    void showMessage(stock::MessageIcon, const std::string& t) override { ditas.push_back(t); }
    void focusField(const std::string&) override {}
};

struct Caso {
    const char* nome;
    Onde onde;
    int conflitos;
    bool propria; // the run's connection is its own (opened again when the server ends it)
};

} // namespace

TEST(RecoveryConflict, TheRunReadsOnceMoreAndThenSaysWhatHappened) {
    EST03_REQUIRE_STANDBY();
    const auto& p = plant();
    const Caso casos[] = {
        {"ended between statements, own connection", Onde::EntreInstrucoes, 1, true},
        {"cancelled during a statement, the host's connection", Onde::DuranteInstrucao, 1, false},
        {"ended twice", Onde::EntreInstrucoes, 2, true},
        {"cancelled twice", Onde::DuranteInstrucao, 2, false},
        {"ended on the host's connection, which is the host's to open again", Onde::EntreInstrucoes, 1,
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        standby_test::waitForReplay(p);
        auto hostConnection = host_test::connectPg(p.standby);
        sql::Database db("Data_Base");
        db.setSchemas(data::hostSchemas());
        if (c.propria)
            db.setParams({"DATABASE=" + p.standby});
        else
            db.adoptHandle(hostConnection.get());
        stock::TFiltroEstoque filtro;
        filtro.CodigoAlmoxarifado = "0";
        filtro.LinhasEspecieMovimento = {"PRD", "x" + std::string(4001, 'y')}; // a warning told once only
        stock::TEstadoExecucao estado;
        stock::ConsultasEstoque consultas(filtro, estado, &db);
        Silenciosa ui;
        SaidaEmConflito saida(db, c.conflitos, c.onde);
        const bool segundaTentativa = c.propria || c.onde == Onde::DuranteInstrucao;
        if (c.conflitos == 1 && segundaTentativa) {
            EXPECT_EQ(stock::executarRelatorioEstoque(filtro, estado, consultas, ui, saida),
                      stock::FimExecucao::Emitido);
            EXPECT_EQ(saida.chamadas, 2);
            EXPECT_EQ(saida.completas, 1);
            EXPECT_GT(saida.linhas, 10);
            if (c.onde == Onde::EntreInstrucoes) {
                EXPECT_NE(saida.pids[0], saida.pids[1]) << "a new session";
            }
        } else {
            try {
                stock::executarRelatorioEstoque(filtro, estado, consultas, ui, saida);
                ADD_FAILURE() << "the run ended normally";
            } catch (const sql::DatabaseError& e) {
                EXPECT_STREQ(e.what(), stock::mensagens::kConflitoRecuperacao);
            }
            EXPECT_EQ(saida.completas, 0) << "no output got a report";
            EXPECT_EQ(saida.chamadas, segundaTentativa ? 2 : 1);
        }
        EXPECT_EQ(ui.ditas.size(), 1u) << "the list's warning, once";
    }
}
