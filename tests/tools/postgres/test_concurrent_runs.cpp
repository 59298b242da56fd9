// Twenty report runs at once against one server while production keeps labelling and shipping boxes:
// every run ends, and in each report every product's box count agrees with the box list printed under
// it (both are read from the run's one snapshot).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "cli_support.h"
#include "run_agreement.h"

TEST(ConcurrentRuns, TwentyRunsWhileProductionWritesEachAgreeWithThemselves) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase server;
    ASSERT_EQ(
        cli_test::run({"make-db", QString::fromStdString(server.uri()), "--boxes", "3000", "--plant", "9"})
            .code,
        0);
    std::atomic<bool> stop{false};
    std::atomic<int> changes{0};
    std::thread writer([&] {
        try {
            cli_test::produce(server.uri(), stop, changes);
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
        const auto wrong = cli_test::disagreements(
            cli_test::pdfText(out.filePath(QString("estoque%1.pdf").arg(i))), products);
        EXPECT_GT(products, 100) << "run " << i;
        for (const cli_test::Disagreement& d : wrong)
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
