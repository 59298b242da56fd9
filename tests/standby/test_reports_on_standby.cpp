// Every report run on a hot standby: the same bytes as on the primary once the standby has replayed, the
// same rows for the lookups and checks of the screen, one snapshot per run while the primary writes, and
// nothing written by a run on either server.
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/descricoes_filtro.h"
#include "reports/stock/lookup_statements.h"
#include "run_agreement.h"
#include "standby_support.h"

using namespace est03;
using standby_test::plant;

namespace {

struct Case {
    std::string name;
    QStringList options;
};

// Every break in both listings, the stock of a past moment, and the key lists (which travel with the
// statements).
std::vector<Case> cases() {
    std::vector<Case> list;
    for (int tipo : {0, 1}) {
        for (int quebra = 0; quebra <= 16; ++quebra) {
            Case c{"quebra " + std::to_string(quebra) + (tipo ? " sintético" : " analítico"),
                   {"--quebra", QString::number(quebra), "--tipo-relatorio", QString::number(tipo)}};
            if (quebra == 14)
                c.options << "--codigo-camara"
                          << "4";
            list.push_back(c);
        }
    }
    for (const char* quebra : {"0", "2", "5", "14", "15"}) {
        Case c{std::string("data base, quebra ") + quebra,
               {"--quebra", quebra, "--data-base", "20/11/2025 14:30"}};
        if (std::string(quebra) == "14")
            c.options << "--codigo-camara"
                      << "4";
        list.push_back(c);
    }
    list.push_back({"listas",
                    {"--quebra", "0", "--sif", "3108", "--sif", "1234", "--especie-movimento", "PRD",
                     "--especie-movimento", "REC"}});
    list.push_back({"mix", {"--quebra", "2", "--mix-produto", "1"}});
    list.push_back(
        {"lote abate",
         {"--quebra", "5", "--codigo-empresa", "2", "--lote-abate", "4", "--lote-abate", "7", "--tendal"}});
    return list;
}

// The rows of one statement on a connection of its own, as text.
std::vector<std::string> linhas(sql::Database& db, const std::string& sql) {
    sql::Query q(db);
    q.setSql(sql);
    std::vector<std::string> r;
    for (q.open(); !q.eof(); q.next()) {
        std::string linha;
        for (int c = 0; c < q.fieldCount(); ++c)
            linha += (c ? " | " : "") + q.field(c).asText();
        r.push_back(linha);
    }
    return r;
}

// What the filter screen reads on a server: every lookup statement and every exit check, with the
// session set up as the library's own connection sets it up.
std::vector<std::string> oQueATelaLe(const std::string& uri) {
    sql::Database db("Data_Base");
    db.setSchemas(data::hostSchemas());
    db.setParams({"DATABASE=" + uri});
    std::vector<std::string> lido;
    auto ler = [&](const std::string& nome, const std::string& sql) {
        for (const std::string& l : linhas(db, sql))
            lido.push_back(nome + ": " + l);
        lido.push_back(nome + " ends");
    };
    // Which server it is comes first (the one line that differs).
    lido.push_back(
        linhas(db, "SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' ELSE 'primary' END FROM DUAL").at(0));
    ler("empresa", stock::instrucaoEmpresa());
    ler("linha", stock::instrucaoLinha());
    ler("camara", stock::instrucaoCamara());
    ler("conservacao", stock::instrucaoConservacao());
    ler("mix", stock::instrucaoMixProduto());
    ler("especie", stock::instrucaoEspecieMovimento());
    for (int empresa : {0, 1, 2}) {
        ler("contrato", stock::instrucaoContrato(empresa));
        ler("almoxarifado", stock::instrucaoAlmoxarifado(empresa));
        ler("lote abate", stock::instrucaoLoteAbate(empresa == 0 ? 1 : empresa));
    }
    ler("produto", stock::instrucaoProduto(0, 0));
    ler("produto da linha", stock::instrucaoProduto(10, 1));
    ler("endereco", stock::instrucaoEndereco(0, 0));
    ler("endereco da camara", stock::instrucaoEndereco(1, 4));
    ler("parametros",
        "select imprime_lote_abate_testeira from karvo_pcp.parametros p where p.codigo_empresa = 1");

    // The exit checks, the company routines and the server clock.
    lido.push_back("empresa atual " + std::to_string(data::EmpresaAtual()));
    lido.push_back("nome " + data::NomeEmpresa(1) + " / usuario " + data::UsuarioBanco());
    lido.push_back(data::DataHoraServidor() > 45000 ? "clock read" : "no clock");
    lido.push_back("almoxarifado padrao " + stock::almoxarifadoPadrao("0") + " " +
                   stock::almoxarifadoPadrao("2"));
    lido.push_back(std::string("estruturada ") + (stock::camaraComEnderecoEstruturado(4) ? "sim" : "nao"));
    stock::TFiltroEstoque f;
    f.CodigoEmpresa = "1";
    f.CodigoAlmoxarifado = "1";
    f.CodigoLinha = "10";
    f.CodigoCamara = "4";
    f.Contrato = "1";
    f.IdTipoConservacao = "1";
    f.Quebra = 14;
    stock::TEstadoExecucao estado;
    struct Quieto : stock::UserInteraction {
        std::vector<std::string> ditas;
        void showMessage(stock::MessageIcon, const std::string& t) override { ditas.push_back(t); }
        void focusField(const std::string&) override {}
    } ui;
    lido.push_back(std::string("descricoes ") + (stock::preencherDescricoes(f, estado, ui) ? "ok" : "falha"));
    lido.push_back(f.DescricaoEmpresa + " / " + f.DescricaoAlmoxarifado + " / " + f.DescricaoLinha + " / " +
                   f.DescricaoCamara + " / " + f.DescricaoContrato + " / " + f.DescricaoTipoConservacao);
    for (const std::string& m : ui.ditas)
        lido.push_back("mensagem " + m);
    return lido;
}

// The folder of a server of the pair, for the tools that read its files.
std::string dataFolder(const char* which) {
    std::string home = std::string(std::getenv("EST03_TEST_PG_STANDBY_DIR")) + "/" + which;
    if (std::ifstream moved(home + "/cluster"); moved)
        std::getline(moved, home);
    return home + "/data";
}

// The WAL records the primary wrote between two positions, as "resource manager: record" (Heap: INSERT).
// A run that writes anything (a table, a catalogue row for a temporary table, a transaction id) leaves
// Heap, Btree or Transaction records; a quiet server only its own (Standby running transactions, XLOG),
// and a reader may prune dead row versions off a page it reads (Heap2: PRUNE), the server's own
// housekeeping that any reading does.
std::set<std::string> walRecords(const std::string& from, const std::string& to) {
    std::set<std::string> records;
    if (from == to)
        return records;
    QProcess waldump;
    waldump.start(QStringLiteral("/usr/lib/postgresql/15/bin/pg_waldump"),
                  {"-p", QString::fromStdString(dataFolder("primary") + "/pg_wal"), "-s",
                   QString::fromStdString(from), "-e", QString::fromStdString(to)});
    waldump.waitForFinished(60000);
    EXPECT_EQ(waldump.exitCode(), 0) << waldump.readAllStandardError().toStdString();
    static const QRegularExpression record(QStringLiteral(R"(rmgr:\s*(\w+).*desc:\s*(\w+))"));
    for (const QString& line : QString::fromUtf8(waldump.readAllStandardOutput()).split('\n')) {
        const auto m = record.match(line);
        if (m.hasMatch())
            records.insert((m.captured(1) + ": " + m.captured(2)).toStdString());
    }
    return records;
}

// What the catalogue of a server holds: every relation and namespace, temporary ones included.
std::string catalogue(PGconn* c) {
    return host_test::pgColumn(c, "SELECT count(*) || ' ' || max(oid::bigint) || ' ' || "
                                  "(SELECT count(*) FROM pg_namespace) || ' ' || "
                                  "(SELECT count(*) FROM pg_class WHERE relpersistence = 't') FROM pg_class")
        .at(0);
}

} // namespace

TEST(StandbyReports, EveryBreakTheBaseDateAndTheKeyListsGiveThePrimarysBytes) {
    EST03_REQUIRE_STANDBY();
    const auto& p = plant();
    QTemporaryDir out;
    int nonEmpty = 0;
    for (const Case& c : cases()) {
        const QStringList common = QStringList{"--codigo-almoxarifado", "0"} + c.options;
        const QString onPrimary = out.filePath("primary.csv");
        const QString onStandby = out.filePath("standby.csv");
        auto primary = cli_test::start(QStringList{"report", "--db", QString::fromStdString(p.primary)} +
                                       common + QStringList{"--csv", onPrimary});
        // Half the runs name the standby in libpq's form with several hosts, as a plant's workstations
        // would (the standby first, the primary should it be down; prefer-standby picks the standby).
        const std::string replica = c.name.size() % 2 ? p.standby : standby_test::preferStandby(p);
        auto standby = cli_test::start(QStringList{"report", "--db", QString::fromStdString(replica)} +
                                       common + QStringList{"--csv", onStandby});
        const cli_test::Outcome a = cli_test::finish(*primary);
        const cli_test::Outcome b = cli_test::finish(*standby);
        ASSERT_EQ(b.code, a.code) << c.name << "\nprimary: " << a.errors << "\nstandby: " << b.errors;
        if (a.code != 0) {
            EXPECT_EQ(b.errors, a.errors) << c.name;
            continue;
        }
        const std::string csv = cli_test::readFile(onPrimary);
        EXPECT_EQ(cli_test::readFile(onStandby), csv) << c.name;
        nonEmpty += csv.find('\n') + 1 < csv.size();
        QFile::remove(onPrimary);
        QFile::remove(onStandby);
    }
    EXPECT_GT(nonEmpty, 35) << "most cases have rows to compare";
}

TEST(StandbyReports, TheScreensLookupsAndChecksReadThePrimarysRows) {
    EST03_REQUIRE_STANDBY();
    const auto& p = plant();
    std::vector<std::string> primary = oQueATelaLe(p.primary);
    std::vector<std::string> standby = oQueATelaLe(p.standby);
    EXPECT_EQ(primary.front(), "primary");
    EXPECT_EQ(standby.front(), "standby");
    primary.erase(primary.begin());
    standby.erase(standby.begin());
    EXPECT_EQ(standby, primary);
    EXPECT_GT(primary.size(), 100u);
}

// The primary keeps labelling and shipping while twenty reports read the standby: every run ends, and in
// each one every product's box count agrees with the box list printed under it.
TEST(StandbyReports, TwentyRunsWhileThePrimaryWritesEachAgreeWithThemselves) {
    EST03_REQUIRE_STANDBY();
    const auto& p = plant();
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread writer([&] {
        try {
            cli_test::produce(p.primary, stop, changes);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "writer: " << e.what();
        }
    });
    QTemporaryDir out;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 20; ++i)
        runs.push_back(
            cli_test::start({"report", "--db", QString::fromStdString(p.standby), "--codigo-almoxarifado",
                             "0", "--no-tendal", "--quebra", "0", "--tipo-relatorio", "0", "--pdf",
                             out.filePath(QString("estoque%1.pdf").arg(i))}));
    std::vector<cli_test::Outcome> outcomes;
    for (auto& r : runs)
        outcomes.push_back(cli_test::finish(*r));
    const int during = changes;
    stop = true;
    writer.join();
    EXPECT_GT(during, 20) << "the primary wrote while the reports ran";
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(outcomes[std::size_t(i)].code, 0) << "run " << i << ": " << outcomes[std::size_t(i)].errors;
        int products = 0;
        const auto wrong = cli_test::disagreements(
            cli_test::pdfText(out.filePath(QString("estoque%1.pdf").arg(i))), products);
        EXPECT_GT(products, 30) << "run " << i;
        for (const cli_test::Disagreement& d : wrong)
            ADD_FAILURE() << "run " << i << ", product " << d.product << ": " << d.total << " boxes, "
                          << d.listed << " listed";
    }
    standby_test::waitForReplay(p);
}

// A run writes nothing: on the standby (which takes no write at all) and on the primary, where a
// temporary table alone would add catalogue rows and WAL.
TEST(StandbyReports, ARunOnEitherServerLeavesWalAndCatalogueAsTheyWere) {
    EST03_REQUIRE_STANDBY();
    const auto& p = plant();
    auto primary = host_test::connectPg(p.primary);
    auto standby = host_test::connectPg(p.standby);
    standby_test::waitForReplay(p);
    const std::string walBefore =
        host_test::pgColumn(primary.get(), "SELECT pg_current_wal_insert_lsn()").at(0);
    const std::string primaryCatalogue = catalogue(primary.get());
    const std::string standbyCatalogue = catalogue(standby.get());
    QTemporaryDir out;
    for (const std::string& uri : {p.standby, p.primary}) {
        // Every key list and the stock of a past moment, box by box.
        for (const QStringList& options :
             {QStringList{"--quebra", "0", "--sif", "3108", "--especie-movimento", "PRD", "--lote-abate", "4",
                          "--mix-produto", "1"},
              QStringList{"--quebra", "5", "--tipo-relatorio", "0", "--data-base", "20/11/2025 14:30"}}) {
            const cli_test::Outcome o = cli_test::run(
                QStringList{"report", "--db", QString::fromStdString(uri), "--codigo-almoxarifado", "0"} +
                options + QStringList{"--pdf", out.filePath("r.pdf")});
            EXPECT_TRUE(o.code == 0 || o.errors.find("Mix de Produto") != std::string::npos)
                << uri << o.errors;
        }
    }
    const std::string walAfter =
        host_test::pgColumn(primary.get(), "SELECT pg_current_wal_insert_lsn()").at(0);
    for (const std::string& record : walRecords(walBefore, walAfter))
        EXPECT_TRUE(record.rfind("Standby: ", 0) == 0 || record.rfind("XLOG: ", 0) == 0 ||
                    record == "Heap2: PRUNE")
            << "the primary wrote " << record;
    EXPECT_EQ(catalogue(primary.get()), primaryCatalogue);
    EXPECT_EQ(catalogue(standby.get()), standbyCatalogue);
}
