#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <cmath>
#include <cstdlib>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "detail/library.h"
#include "forms/gui_test_support.h"
#include "host/postgres/postgres_host.h"
#include "platform/sql/connection_text.h"
#include "scratch_database.h"

using namespace est03;

namespace {

// EST03_DB_ENGINE for one case.
struct Engine {
    explicit Engine(const char* name) { ::setenv("EST03_DB_ENGINE", name, 1); }
    ~Engine() { ::unsetenv("EST03_DB_ENGINE"); }
};

} // namespace

// With engine=postgresql, DBSync takes the host's libpq connection: the session reads the server
// (its clock, the company routine) and the report screen opens on it.
TEST(PluginOnServer, DBSyncAttachesToTheHostsConnectionWhenTheSettingSaysSo) {
    EST03_REQUIRE_POSTGRES();
    forms::testing::guiApp();
    host_test::ScratchDatabase scratch;
    karvo::host::SampleOptions options;
    options.boxes = 50;
    karvo::host::postgres::makeSampleDatabase(scratch.uri(), options, false);
    est03::sql::PgConnection host = est03::sql::connectServer(est03::sql::ConnectionText(scratch.uri()));

    Engine engine("postgresql");
    plugin::carregarBiblioteca();
    plugin::sincronizar(host.get());
    EXPECT_EQ(plugin::estado(), plugin::Estado::Conectada);
    EXPECT_LT(std::fabs(data::DataHoraServidor() - plugin::relogioLocal()), 1.0 / 24) << "the server's clock";
    plugin::abrirRelatorioEstoque(false);
    QPointer<QDialog> tela = plugin::F_REstoqueGeral();
    ASSERT_TRUE(tela);
    EXPECT_TRUE(tela->isVisible());
    plugin::liberarBiblioteca();
    EXPECT_TRUE(tela.isNull());
    EXPECT_EQ(PQstatus(host.get()), CONNECTION_OK) << "the host's connection stays the host's";
}

// Whatever the attach runs on the host's connection leaves no notice there ("relation ... already exists,
// skipping" would reach the host's own notice handler at every DBSync).
TEST(PluginOnServer, DBSyncLeavesNoNoticeOnTheHostsConnection) {
    EST03_REQUIRE_POSTGRES();
    forms::testing::guiApp();
    host_test::ScratchDatabase scratch;
    karvo::host::SampleOptions options;
    options.boxes = 50;
    karvo::host::postgres::makeSampleDatabase(scratch.uri(), options, false);
    PGconn* host = PQconnectdb(scratch.uri().c_str());
    ASSERT_EQ(PQstatus(host), CONNECTION_OK);
    std::vector<std::string> notices;
    PQsetNoticeProcessor(
        host,
        [](void* into, const char* text) { static_cast<std::vector<std::string>*>(into)->push_back(text); },
        &notices);
    Engine engine("postgresql");
    plugin::carregarBiblioteca();
    for (int language : {2, 3}) {
        host_test::pgExec(
            host, "INSERT INTO karvo.karvo_session (name, c_value, n_value) VALUES ('*BDE*LANGUAGE', '" +
                      std::to_string(language) + "', 1)");
        plugin::sincronizar(host);
        EXPECT_EQ(data::TDataModule_Library::instance()->language(), language);
        EXPECT_EQ(host_test::pgColumn(host, "SELECT count(*) FROM karvo.karvo_session").at(0), "0");
    }
    plugin::abrirRelatorioEstoque(false);
    plugin::liberarBiblioteca();
    EXPECT_EQ(notices, std::vector<std::string>{});
    PQfinish(host);
}

// A setting the library does not know stops DBSync before the handle is read as either engine's.
TEST(PluginOnServer, AnUnknownEngineIsRefusedBeforeTheHandleIsTouched) {
    EST03_REQUIRE_POSTGRES();
    forms::testing::guiApp();
    Engine engine("oracle");
    plugin::carregarBiblioteca();
    int notAHandle = 0;
    EXPECT_THROW(plugin::sincronizar(&notAHandle), std::invalid_argument);
    EXPECT_NE(plugin::estado(), plugin::Estado::Conectada);
    plugin::liberarBiblioteca();
}

// A server database without the host's objects is said to be no host database, at DBSync and again
// when the report is asked for, instead of the server's words for the first statement that fails.
TEST(PluginOnServer, ADatabaseWithoutTheHostIsSaidToBeNoHostDatabase) {
    EST03_REQUIRE_POSTGRES();
    forms::testing::guiApp();
    host_test::ScratchDatabase scratch;
    est03::sql::PgConnection host = est03::sql::connectServer(est03::sql::ConnectionText(scratch.uri()));
    Engine engine("postgresql");
    plugin::carregarBiblioteca();
    const std::string said = "not a host database: missing KARVO.KARVO_SESSION, KARVO.PKG_KARVO.GET_EMPRESA, "
                             "KARVO.PKG_KARVO.SET_EMPRESA";
    EXPECT_THAT([&] { plugin::sincronizar(host.get()); }, ::testing::ThrowsMessage<std::runtime_error>(said));
    EXPECT_NE(plugin::estado(), plugin::Estado::Conectada);
    EXPECT_THAT([] { plugin::abrirRelatorioEstoque(false); },
                ::testing::ThrowsMessage<std::runtime_error>(said));
    EXPECT_EQ(plugin::F_REstoqueGeral(), nullptr) << "no report screen on it";
    plugin::liberarBiblioteca();
}
