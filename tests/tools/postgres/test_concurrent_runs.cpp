// Twenty report runs at once against one server while production keeps labelling and shipping boxes:
// every run ends, and in each report every product's box count agrees with the box list printed under
// it (both are read from the run's one snapshot).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "cli_support.h"
#include "run_agreement.h"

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
