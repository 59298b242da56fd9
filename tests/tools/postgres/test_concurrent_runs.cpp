// Twenty report runs at once against one server while production keeps labelling and shipping boxes:
// every run ends, and in each report every product's box count agrees with the box list printed under
// it (both are read from the run's one snapshot).
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <atomic>
#include <map>
#include <optional>
#include <thread>

#include "cli_support.h"

namespace {

// Production: new boxes copied from boxes in stock, and boxes shipped, one short transaction each.
void produce(const std::string& uri, std::atomic<bool>& stop, std::atomic<int>& changes) {
    auto c = host_test::connectPg(uri);
    while (!stop) {
        host_test::pgExec(
            c.get(),
            "BEGIN;"
            "INSERT INTO karvo_pcp.lote_entrada SELECT (SELECT max(id_lote_entrada) + 1 FROM "
            "karvo_pcp.lote_entrada), tipo, tipo_classificacao, codigo_empresa, sequencial_linha, "
            "sequencial_produto, codigo_produto, descricao_produto, codigo_material, id_tipo_conservacao, "
            "peso, quantidade, numero_caixa, data_producao, localtimestamp(0), data_validade, "
            "codigo_almoxarifado, id_camara, id_endereco_almoxarifado, id_pallet, id_ordem_venda, "
            "codigo_sif, bloqueado, cancelado, expedido, liberado_entrada, liberado_saida, "
            "data_movimentacao_saida, especie_movimento, id_tabela_pcp, id_item_tabela_pcp, "
            "id_lote_abate, id_nomenclatura_abate, id_qualidade_carcaca, id_item_recepcao_produto, "
            "id_item_lote_devolucao FROM karvo_pcp.lote_entrada WHERE tipo = 'E' AND expedido = 0 AND "
            "cancelado = 0 ORDER BY random() LIMIT 1;"
            "UPDATE karvo_pcp.lote_entrada SET expedido = 1, data_movimentacao_saida = localtimestamp(0) "
            "WHERE id_lote_entrada = (SELECT id_lote_entrada FROM karvo_pcp.lote_entrada WHERE tipo = "
            "'E' AND expedido = 0 AND cancelado = 0 ORDER BY random() LIMIT 1);"
            "COMMIT");
        ++changes;
    }
}

// Product lines of the analytic report end with the totals (boxes, pieces, kg, mean); the box list
// below a product holds one "production - label" entry per box.
struct Disagreement {
    std::string product;
    int total = 0, listed = 0;
};
std::vector<Disagreement> disagreements(const std::string& text, int& products) {
    static const QRegularExpression product(
        QStringLiteral(R"(^\s+(\d{4,})\s+\S.*?\s(\d+)\s+(\d+)\s+[\d.,]+\s+[\d.,]+\s*$)"));
    static const QRegularExpression entry(QStringLiteral(R"(\d\d/\d\d/\d\d\d\d\s+-\s+\d+)"));
    std::vector<Disagreement> out;
    std::optional<Disagreement> current;
    auto close = [&] {
        if (current) {
            ++products;
            if (current->listed != current->total)
                out.push_back(*current);
        }
    };
    for (const QString& line : QString::fromStdString(text).split('\n')) {
        const auto m = product.match(line);
        if (m.hasMatch()) {
            close();
            current = Disagreement{m.captured(1).toStdString(), m.captured(2).toInt(), 0};
        } else if (current) {
            for (auto it = entry.globalMatch(line); it.hasNext(); it.next())
                ++current->listed;
        }
    }
    close();
    return out;
}

} // namespace

TEST(ConcurrentRuns, TwentyRunsWhileProductionWritesEachAgreeWithThemselves) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase server;
    ASSERT_EQ(
        cli_test::run({"make-db", QString::fromStdString(server.uri()), "--boxes", "3000", "--seed", "9"})
            .code,
        0);
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread writer([&] {
        try {
            produce(server.uri(), stop, changes);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "writer: " << e.what();
        }
    });
    QTemporaryDir out;
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 20; ++i) {
        runs.push_back(
            cli_test::start({"report", "--db", QString::fromStdString(server.uri()), "--codigo-almoxarifado",
                             "0", "--no-tendal", "--quebra", "0", "--tipo-relatorio", "0", "--pdf",
                             out.filePath(QString("estoque%1.pdf").arg(i))}));
    }
    std::vector<cli_test::Outcome> outcomes;
    for (auto& r : runs)
        outcomes.push_back(cli_test::finish(*r));
    const int during = changes;
    stop = true;
    writer.join();
    EXPECT_GT(during, 20) << "production wrote while the reports ran";
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(outcomes[std::size_t(i)].code, 0) << "run " << i << ": " << outcomes[std::size_t(i)].errors;
        int products = 0;
        const auto wrong =
            disagreements(cli_test::pdfText(out.filePath(QString("estoque%1.pdf").arg(i))), products);
        EXPECT_GT(products, 100) << "run " << i;
        for (const Disagreement& d : wrong)
            ADD_FAILURE() << "run " << i << ", product " << d.product << ": " << d.total << " boxes, "
                          << d.listed << " listed";
    }
}

// Reports while `make-db --force` replaces the plant on the server, started at the moments of the load
// (its first line, the schema made, labels half written, indexes, statistics): each prints the stock
// before the load or the stock after it, or fails saying why; never an empty stock with exit 0.
TEST(ConcurrentRuns, AReportDuringAForcedLoadGivesTheOldOrTheNewStock) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase server;
    const QString db = QString::fromStdString(server.uri());
    QTemporaryDir out;
    // Two plants of different sizes.
    auto load = [&](const std::string& plant) {
        return cli_test::start(
            {"make-db", db, "--force", "--boxes", plant == "1" ? "20000" : "21000", "--today", "2025-12-09"});
    };
    auto report = [&](const QString& name) {
        return cli_test::start(
            {"report", "--db", db, "--codigo-almoxarifado", "0", "--csv", out.filePath(name)});
    };
    // The stock of either plant, each read with nothing else running.
    std::map<std::string, std::string> stock; // plant -> CSV
    for (const char* plant : {"1", "2"}) {
        const cli_test::Outcome made = cli_test::finish(*load(plant));
        ASSERT_EQ(made.code, 0) << made.errors;
        const cli_test::Outcome read = cli_test::finish(*report(QString("plant%1.csv").arg(plant)));
        ASSERT_EQ(read.code, 0) << read.errors;
        stock[plant] = cli_test::readFile(out.filePath(QString("plant%1.csv").arg(plant)));
        ASSERT_GT(std::count(stock[plant].begin(), stock[plant].end(), '\n'), 100) << "plant " << plant;
    }
    ASSERT_TRUE(stock["1"] != stock["2"]) << "the two plants print the same stock";

    const struct {
        const char* phase; // "" for the load's start
        const char* percent;
    } moments[] = {{"", ""}, {"schema", "100%"}, {"labels", " 50%"}, {"indexes", "0%"}, {"statistics", "0%"}};
    // Whether the load has printed a progress line of that phase and percentage.
    auto reached = [](const std::string& progress, const char* phase, const char* percent) {
        for (const QString& line : QString::fromStdString(progress).split('\n'))
            if (line.startsWith(phase) && line.contains(percent))
                return true;
        return false;
    };
    std::string before = "2";
    for (const auto& moment : moments) {
        SCOPED_TRACE(std::string(moment.phase) + moment.percent);
        const std::string after = before == "1" ? "2" : "1";
        auto loading = load(after);
        loading->setReadChannel(QProcess::StandardError); // what waitForReadyRead waits for
        ASSERT_TRUE(loading->waitForStarted(60000));
        std::string progress;
        while (*moment.phase && !reached(progress, moment.phase, moment.percent) &&
               loading->state() == QProcess::Running) {
            loading->waitForReadyRead(100);
            progress += loading->readAllStandardError().toStdString();
        }
        const QString name = QString("during-%1.csv").arg(*moment.phase ? moment.phase : "start");
        const cli_test::Outcome r = cli_test::finish(*report(name));
        const cli_test::Outcome loaded = cli_test::finish(*loading);
        ASSERT_EQ(loaded.code, 0) << progress << loaded.errors;
        EXPECT_TRUE(!*moment.phase || reached(progress, moment.phase, moment.percent))
            << "the load ended before the moment: " << progress;
        if (r.code == 0) {
            const std::string csv = cli_test::readFile(out.filePath(name));
            EXPECT_TRUE(csv == stock[before] || csv == stock[after])
                << "neither the old nor the new stock: " << std::count(csv.begin(), csv.end(), '\n')
                << " lines; " << r.errors;
        } else {
            EXPECT_EQ(r.code, 1) << r.errors;
            EXPECT_NE(r.errors.find("est03 report: error:"), std::string::npos) << r.errors;
        }
        before = after;
    }
}
