// The plug-in with a standby: attached to a host whose own connection is a standby's, and told by its
// deployment setting to read its reports on a replica of its own while the host works on the primary.
#include <gtest/gtest.h>

#include <QDialog>
#include <QPointer>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "detail/library.h"
#include "forms/gui_test_support.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "standby_support.h"

using namespace est03;
using standby_test::plant;

namespace {

// An environment variable for one case.
struct Env {
    Env(const char* name, const std::string& value) : name_(name) { ::setenv(name, value.c_str(), 1); }
    ~Env() { ::unsetenv(name_); }
    const char* name_;
};

// A host's own libpq connection, which keeps every notice the server sends it.
struct HostConnection {
    explicit HostConnection(const std::string& uri) : conn(PQconnectdb(uri.c_str())) {
        PQsetNoticeProcessor(
            conn,
            [](void* notices, const char* text) {
                static_cast<std::vector<std::string>*>(notices)->push_back(text);
            },
            &notices);
    }
    ~HostConnection() { PQfinish(conn); }
    std::vector<std::string> notices;
    PGconn* conn;
};

std::string one(const std::string& sql) {
    sql::Query q;
    q.setSql(sql);
    q.open();
    return q.field(0).asText();
}

struct Contagem : stock::SaidaRelatorio {
    int linhas = 0;
    void emitir(const stock::RelatorioPronto& pronto) override {
        for (pronto.mestre.first(); !pronto.mestre.eof(); pronto.mestre.next())
            ++linhas;
    }
};

struct Silenciosa : stock::UserInteraction {
    void showMessage(stock::MessageIcon, const std::string&) override {}
    void focusField(const std::string&) override {}
};

} // namespace

// A host working on a standby: DBSync reads its session (there are no rows: it could write none), writes
// nothing, and the screen and its report run on that connection. No notice reaches the host.
TEST(PluginOnStandby, DBSyncAndTheReportOnTheHostsStandbyConnection) {
    EST03_REQUIRE_STANDBY();
    forms::testing::guiApp();
    const auto& p = plant();
    HostConnection host(p.standby);
    ASSERT_EQ(PQstatus(host.conn), CONNECTION_OK);
    Env engine("EST03_DB_ENGINE", "postgresql");
    plugin::carregarBiblioteca();
    plugin::sincronizar(host.conn);
    plugin::sincronizar(host.conn); // every DBSync repeats the attach
    EXPECT_EQ(plugin::estado(), plugin::Estado::Conectada);
    EXPECT_EQ(one("SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' END FROM DUAL"), "standby");
    plugin::abrirRelatorioEstoque(false);
    ASSERT_TRUE(plugin::F_REstoqueGeral());
    {
        stock::TFiltroEstoque filtro;
        filtro.CodigoAlmoxarifado = "0";
        filtro.Quebra = 5;
        filtro.LinhasSIF = {"3108"};
        stock::TEstadoExecucao estado;
        stock::ConsultasEstoque consultas(filtro, estado);
        Silenciosa ui;
        Contagem saida;
        EXPECT_EQ(stock::executarRelatorioEstoque(filtro, estado, consultas, ui, saida),
                  stock::FimExecucao::Emitido);
        EXPECT_GT(saida.linhas, 0);
    }
    plugin::liberarBiblioteca();
    EXPECT_EQ(PQstatus(host.conn), CONNECTION_OK) << "the host's connection stays the host's";
    EXPECT_EQ(host.notices, std::vector<std::string>{});
}

// The deployment setting names a replica in libpq's form with several hosts: the session rows are read
// and consumed on the host's connection (the primary), the reports read on the library's own connection,
// which libpq opens on the standby. It is opened once (a later DBSync only sets its company anew) and
// closed at LibExit.
TEST(PluginOnStandby, ReportsOnAReplicaConnectionOfTheLibrarysOwn) {
    EST03_REQUIRE_STANDBY();
    forms::testing::guiApp();
    const auto& p = plant();
    HostConnection host(p.primary);
    auto sessionRows = [&host](int language, int company) {
        host_test::pgExec(host.conn, "INSERT INTO karvo.karvo_session (name, c_value, n_value) VALUES "
                                     "('*BDE*LANGUAGE', '" +
                                         std::to_string(language) + "', 1), ('*BDE*DEFAULT COMPANY', '" +
                                         std::to_string(company) + "', 2)");
    };
    Env engine("EST03_DB_ENGINE", "postgresql");
    Env replica("EST03_DB_REPORT_SERVER", standby_test::preferStandby(p));
    sessionRows(3, 2);
    plugin::carregarBiblioteca();
    plugin::sincronizar(host.conn);
    EXPECT_EQ(host_test::pgColumn(host.conn, "SELECT count(*) FROM karvo.karvo_session").at(0), "0")
        << "the rows are consumed on the host's connection";
    ASSERT_NE(data::TDataModule_Library::instance(), nullptr);
    EXPECT_EQ(data::TDataModule_Library::instance()->language(), 3);
    EXPECT_EQ(one("SELECT CASE WHEN pg_is_in_recovery() THEN 'standby' END FROM DUAL"), "standby");
    EXPECT_EQ(data::EmpresaAtual(), 2);
    const std::string pid = one("SELECT PG_BACKEND_PID() FROM DUAL");

    sessionRows(1, 1);
    plugin::sincronizar(host.conn);
    EXPECT_EQ(one("SELECT PG_BACKEND_PID() FROM DUAL"), pid) << "opened once";
    EXPECT_EQ(data::EmpresaAtual(), 1);
    EXPECT_EQ(data::TDataModule_Library::instance()->language(), 1);

    {
        stock::TFiltroEstoque filtro;
        filtro.CodigoAlmoxarifado = "0";
        filtro.Quebra = 0;
        filtro.UsaDataBase = true;
        filtro.DataBase = 45980.6; // 20/11/2025 14:24
        stock::TEstadoExecucao estado;
        stock::ConsultasEstoque consultas(filtro, estado);
        Silenciosa ui;
        Contagem saida;
        EXPECT_EQ(stock::executarRelatorioEstoque(filtro, estado, consultas, ui, saida),
                  stock::FimExecucao::Emitido);
        EXPECT_GT(saida.linhas, 0);
    }

    plugin::liberarBiblioteca();
    auto standby = host_test::connectPg(p.standby);
    const std::string gone = "SELECT count(*) FROM pg_stat_activity WHERE pid = " + pid;
    for (int i = 0; i < 200 && host_test::pgColumn(standby.get(), gone).at(0) != "0"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(host_test::pgColumn(standby.get(), gone).at(0), "0") << "closed at LibExit";
    EXPECT_EQ(host.notices, std::vector<std::string>{});
}
