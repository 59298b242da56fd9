// The host database on the server against the embedded file: the same Oracle statements give the same
// results on both, and the server's database says what it lacks.
#include <gtest/gtest.h>

#include <libpq-fe.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <map>

#include "host/host_database.h"
#include "host/postgres/postgres_host.h"
#include "platform/oracle_postgres/oracle_postgres.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "scratch_database.h"

namespace {

// One host database reached with Oracle SQL; every value comes back as text ("<null>" for NULL).
class Engine {
public:
    // Each engine takes the same Oracle text. scalar gives the first column of the first row, or
    // "<no row>" when nothing came back, so an empty result fails the comparison instead of
    // indexing an empty vector.
    virtual ~Engine() = default;
    virtual void exec(const std::string& oracle) = 0;
    virtual std::vector<std::vector<std::string>> rows(const std::string& oracle) = 0;
    std::string scalar(const std::string& oracle) {
        const auto r = rows(oracle);
        return r.empty() ? "<no row>" : r.front().front();
    }
};

class FileEngine : public Engine {
public:
    FileEngine() { connection_.adoptHandle(db_.get()); }
    void exec(const std::string& oracle) override {
        est03::sql::Query q(connection_);
        q.setSql(oracle);
        q.execSQL();
    }
    std::vector<std::vector<std::string>> rows(const std::string& oracle) override {
        est03::sql::Query q(connection_);
        q.setSql(oracle);
        std::vector<std::vector<std::string>> out;
        // Reads every row until eof and writes NULL as "<null>", the same marker pgRows uses, so
        // the results of both engines compare as plain text.
        for (q.open(); !q.eof(); q.next()) {
            out.emplace_back();
            for (int i = 0; i < q.fieldCount(); ++i)
                out.back().push_back(q.field(i).isNull() ? "<null>" : q.field(i).asText());
        }
        return out;
    }

private:
    // Members are built in declaration order. The directory exists before the file path is taken
    // from it, and connection_ exists before the constructor body hands it db_'s handle.
    QTemporaryDir dir_;
    karvo::host::HostDatabase db_ = karvo::host::createHostDatabase((dir_.path() + "/host.db").toStdString());
    est03::sql::Database connection_{"Arquivo"};
};

// Uses a fresh scratch database on the server, with the Oracle personality and then the host
// schema installed in it.
class ServerEngine : public Engine {
public:
    ServerEngine() {
        est03::oracle_postgres::createPersonality(conn_.get());
        karvo::host::postgres::createSchema(conn_.get(), true);
    }
    PGconn* conn() { return conn_.get(); }
    const host_test::ScratchDatabase& database() const { return scratch_; }
    void exec(const std::string& oracle) override {
        // One Oracle statement may translate into several server statements, and they run here in
        // order. Each passes through engineText because pgExec bypasses the driver.
        for (const std::string& s : est03::oracle_postgres::translate(conn_.get(), oracle))
            host_test::pgExec(conn_.get(), est03::sql::engineText(s));
    }
    std::vector<std::vector<std::string>> rows(const std::string& oracle) override {
        const auto statements = est03::oracle_postgres::translate(conn_.get(), oracle);
        // A query must translate to exactly one statement. If none comes back, at(0) throws and
        // the test fails on the exception.
        EXPECT_EQ(statements.size(), 1u) << oracle;
        return host_test::pgRows(conn_.get(), est03::sql::engineText(statements.at(0)));
    }

private:
    host_test::ScratchDatabase scratch_;
    // Declared after scratch_, so the database exists before the connection to it is opened.
    host_test::PgConnection conn_ = scratch_.connect();
};

// Numbers compare by value (the file writes 12, the server 12.000 for a NUMBER(12,3)).
bool sameValue(const std::string& a, const std::string& b) {
    if (a == b)
        return true;
    char* endA = nullptr;
    char* endB = nullptr;
    const double x = std::strtod(a.c_str(), &endA);
    const double y = std::strtod(b.c_str(), &endB);
    // Both texts must parse completely as numbers. "12" and "12.000" both give 12 and match, while
    // strtod stops at the first character of "<null>". The empty checks are needed because strtod
    // on "" yields 0 with its end pointer already on the terminator.
    return !a.empty() && !b.empty() && *endA == '\0' && *endB == '\0' && x == y;
}

} // namespace

TEST(HostOnServer, TheSchemaIsCompleteAndAMissingObjectIsNamed) {
    EST03_REQUIRE_POSTGRES();
    ServerEngine server;
    // A freshly built schema lacks nothing, so missingObjects returns an empty list.
    EXPECT_EQ(karvo::host::postgres::missingObjects(server.conn()), std::vector<std::string>{});
    // A package's procedure is reported under the dotted name
    // KARVO_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE once the routine named with a
    // double underscore is dropped. Deleting the row for CLAUSULA_IN from
    // est03_oracle.private_table is enough for KARVO.CLAUSULA_IN to be reported.
    host_test::pgExec(server.conn(),
                      "DROP VIEW karvo.v_posicao_etiqueta; "
                      "DROP PROCEDURE karvo_pcp.pkg_lote_entrada_dtbase__gerar_estoque_data_base; "
                      "DELETE FROM est03_oracle.private_table WHERE table_name = 'CLAUSULA_IN'");
    // The vector comparison is order-sensitive, so the expected names follow the order in which
    // missingObjects reports them.
    EXPECT_EQ(karvo::host::postgres::missingObjects(server.conn()),
              (std::vector<std::string>{"KARVO.V_POSICAO_ETIQUETA", "KARVO.CLAUSULA_IN",
                                        "KARVO_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE"}));
    // A schema with objects missing still counts as the host's; only dropHostSchemas makes
    // holdsHostSchema false.
    EXPECT_TRUE(karvo::host::postgres::holdsHostSchema(server.conn()));
    karvo::host::postgres::dropHostSchemas(server.conn());
    EXPECT_FALSE(karvo::host::postgres::holdsHostSchema(server.conn()));
}

// Every routine, called as the report calls it, on a small fixture held by both engines.
TEST(HostOnServer, RoutinesGiveTheFilesResults) {
    EST03_REQUIRE_POSTGRES();
    FileEngine file;
    ServerEngine server;
    const char* const fixture[] = {
        "INSERT INTO KARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, "
        "NUMERO_REFERENCIA_CLIENTE) "
        "VALUES (7, 1, 'OV 7', 'PC-4411')",
        "INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, "
        "FORMATA_RASTREABILIDADE) "
        "VALUES (2, 0, 0)",
        "INSERT INTO KARVO_FIS.CONTABILIZACAO_PENDENTE (ID_CONTABILIZACAO_PENDENTE, CODIGO_EMPRESA, DATA, "
        "CHAVE, "
        "ESPECIE, DOCUMENTO, DESCRICAO_ERRO, RESOLVIDO) VALUES (1, 1, TO_DATE('09/12/2025', 'DD/MM/YYYY'), "
        "10, "
        "'NF SAIDA', '123', 'Conta', 0)",
        "INSERT INTO KARVO_FIS.CONTABILIZACAO_PENDENTE (ID_CONTABILIZACAO_PENDENTE, CODIGO_EMPRESA, DATA, "
        "CHAVE, "
        "ESPECIE, DOCUMENTO, DESCRICAO_ERRO, RESOLVIDO) VALUES (2, 1, TO_DATE('09/12/2025', 'DD/MM/YYYY'), "
        "11, "
        "'NF SAIDA', '124', 'Ok', 1)",
    };
    // Both engines get the same fixture in the same order: sales order 7 with its customer
    // reference, parameters for company 2 only, and two pending postings of which only the second
    // is resolved.
    for (Engine* e : std::initializer_list<Engine*>{&file, &server}) {
        for (const char* s : fixture)
            e->exec(s);
    }
    // Statements run in order on both engines; each query's result must agree, and match the expected
    // Oracle result.
    struct Step {
        // Steps share state and run in list order. SET_EMPRESA(12) changes what GET_EMPRESA
        // returns next, the permission insert flips permissao_empresa(3) from 1 to 0, and
        // grava_inconsistencia runs twice yet leaves a count of 1. Company 1 gets the formatted
        // code 250315-03-0042, while company 2, whose fixture row has FORMATA_RASTREABILIDADE 0,
        // keeps the code as given.
        const char* sql;
        const char* expected; // nullptr: a statement without rows
    } steps[] = {
        {"SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL", "<null>"},
        {"BEGIN KARVO.PKG_KARVO.SET_EMPRESA(12); END;", nullptr},
        {"SELECT KARVO.PKG_KARVO.Get_Empresa EMPRESA FROM DUAL", "12"},
        {"SELECT KARVO.PKG_KARVO.GET_EMPRESA() + 1 FROM DUAL", "13"},
        {"BEGIN KARVO.SET_NLS_PARAMETERS; END;", nullptr},
        {"SELECT karvo.pkg_erro.mensagem_erro('ORA-20005: ORA-20001: Lote inexistente') FROM DUAL",
         "Lote inexistente"},
        {"SELECT karvo.pkg_erro.mensagem_erro('ORA-00942: table or view does not exist') FROM DUAL",
         "Objeto não encontrado no banco de dados (tabela, visão, coluna ou rotina). Verifique a versão do "
         "banco de "
         "dados."},
        {"SELECT karvo.pkg_erro.mensagem_erro('relation \"karvo_ven.linhax\" does not exist') FROM DUAL",
         "Objeto não encontrado no banco de dados (tabela, visão, coluna ou rotina). Verifique a versão do "
         "banco de "
         "dados."},
        {"SELECT karvo.pkg_erro.mensagem_erro('duplicate key value violates unique constraint "
         "\"linha_pkey\"') FROM "
         "DUAL",
         "Operação não permitida: o registro viola uma restrição de integridade do banco de dados."},
        {"SELECT karvo.pkg_erro.mensagem_erro('server closed the connection unexpectedly') FROM DUAL",
         "A conexão com o banco de dados foi perdida. Feche o sistema e entre novamente."},
        {"SELECT karvo.pkg_erro.mensagem_erro('Campo inválido') FROM DUAL", "Campo inválido"},
        {"SELECT karvo.pkg_erro.mensagem_erro('FATAL:  terminating connection due to conflict with "
         "recovery') "
         "FROM DUAL",
         "O servidor réplica interrompeu a leitura porque precisava aplicar alterações vindas do servidor "
         "principal (conflito com a recuperação). Tente de novo. O administrador do banco de dados pode "
         "evitar isso na réplica ligando hot_standby_feedback ou aumentando max_standby_streaming_delay."},
        {"SELECT karvo.pkg_erro.mensagem_erro(NULL) FROM DUAL", "<null>"},
        {"SELECT KARVO.SO_NUMERO('AB-12.3x4') FROM DUAL", "1234"},
        {"SELECT KARVO.SO_NUMERO(10045) FROM DUAL", "10045"},
        // A number goes by its Oracle text: no leading zero before the decimal separator, no trailing
        // zeros after it, no sign.
        {"SELECT KARVO.SO_NUMERO(0.5) FROM DUAL", "5"},
        {"SELECT KARVO.SO_NUMERO(-12.050) FROM DUAL", "1205"},
        {"SELECT KARVO.SO_NUMERO(0) FROM DUAL", "0"},
        {"SELECT KARVO.SO_NUMERO(TO_NUMBER(NULL)) FROM DUAL", "<null>"},
        {"SELECT KARVO.SO_NUMERO('0012') FROM DUAL", "0012"},
        {"SELECT KARVO.SO_NUMERO('12 A') FROM DUAL", "12"},
        {"SELECT KARVO.SO_NUMERO('ABC') FROM DUAL", "<null>"},
        {"SELECT KARVO.SO_NUMERO(NULL) FROM DUAL", "<null>"},
        {"SELECT KARVO_PCP.NUMERO_REFERENCIA_CLIENTE(7) FROM DUAL", "PC-4411"},
        {"SELECT KARVO_PCP.NUMERO_REFERENCIA_CLIENTE(8) FROM DUAL", "<null>"},
        {"SELECT KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, '250315030042') FROM DUAL",
         "250315-03-0042"},
        {"SELECT KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(2, '250315030042') FROM DUAL",
         "250315030042"},
        {"SELECT KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, NULL) FROM DUAL", "<null>"},
        {"SELECT KARVO_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(TO_DATE('09/12/2025', 'DD/MM/YYYY'), 10045, 3, "
         "'CN') "
         "FROM DUAL",
         "CN-09122025-003-10045"},
        {"SELECT KARVO_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(NULL, 10045, 3, NULL) FROM DUAL",
         "LT--003-10045"},
        {"SELECT karvo.permissao_empresa(3) FROM DUAL", "1"},
        {"INSERT INTO KARVO.PERMISSAO_USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KARVO', 2)",
         nullptr},
        {"SELECT karvo.permissao_empresa(2) FROM DUAL", "1"},
        {"SELECT karvo.permissao_empresa(3) FROM DUAL", "0"},
        {"BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;", nullptr},
        {"BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;", nullptr},
        {"SELECT COUNT(*) FROM karvo_fis.inconsistencia_contabilizacao", "1"},
        {"BEGIN KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; END;", nullptr},
        {"SELECT COUNT(*) FROM karvo_fis.inconsistencia_contabilizacao", "0"},
    };
    // Each engine is checked against the expected text rather than against the other, so a failing
    // engine shows alone; agreement follows from both matching.
    for (const Step& s : steps) {
        // A step without expected text runs on both engines and gives nothing to compare.
        if (!s.expected) {
            file.exec(s.sql);
            server.exec(s.sql);
            continue;
        }
        const std::string onFile = file.scalar(s.sql);
        const std::string onServer = server.scalar(s.sql);
        EXPECT_TRUE(sameValue(onFile, s.expected)) << s.sql << "\n  file: " << onFile;
        EXPECT_TRUE(sameValue(onServer, s.expected)) << s.sql << "\n  server: " << onServer;
    }
}

// The stock at a past moment, on both engines, from labels with a hand-made history (day counts from
// 30/12/1899; fractions are times of day), generated inside the read-only repeatable-read transaction a
// report run reads in on the server.
TEST(HostOnServer, BaseDateStockMatchesTheFile) {
    EST03_REQUIRE_POSTGRES();
    FileEngine file;
    ServerEngine server;
    // This is day zero of the day counts. when(d) adds d days to it in Oracle date arithmetic, so
    // when(100.25) is day 100 at 06:00.
    const std::string day0 = "TO_DATE('30/12/1899', 'DD/MM/YYYY')";
    auto when = [&](double d) { return "(" + day0 + " + " + std::to_string(d) + ")"; };
    // Label 7 is marked shipped with no exit date but has an EXP move at day 112. Label 4 is
    // cancelled at 95. Label 6 leaves at 119 plus 8/24, that is 08:00 on day 119.
    struct Label {
        int id, almoxarifado, camara;
        double etiqueta, saida; // 0: no exit recorded
        bool expedido, cancelado;
    } labels[] = {{1, 1, 1, 100.25, 120.5, true, false}, {2, 1, 2, 110, 0, false, false},
                  {3, 1, 1, 130, 0, false, false},       {4, 1, 1, 90, 95, false, true},
                  {5, 2, 3, 100, 0, false, false},       {6, 1, 1, 100, 119 + 8.0 / 24, true, false},
                  {7, 1, 1, 100, 0, true, false}};
    // Moves are inserted with ids out of time order, since label 2's transfer to chamber 2 at day
    // 118 comes before its entry at 110. The results must therefore follow the movement dates.
    struct Move {
        int label;
        double when;
        const char* kind;
        int almoxarifado, camara;
    } moves[] = {{2, 118.0, "TRF", 1, 2}, {1, 100.25, "ENT", 1, 1},
                 {1, 120.5, "EXP", 1, 1}, {2, 110.0, "ENT", 1, 1},
                 {3, 130.0, "ENT", 1, 1}, {4, 90.0, "ENT", 1, 1},
                 {4, 95.0, "CAN", 1, 1},  {5, 100.0, "ENT", 2, 3},
                 {6, 100.0, "ENT", 1, 1}, {6, 119.0 + 8.0 / 24.0, "EXP", 1, 1},
                 {7, 100.0, "ENT", 1, 1}, {7, 112.0, "EXP", 1, 1}};
    for (Engine* e : std::initializer_list<Engine*>{&file, &server}) {
        for (const Label& l : labels) {
            // The production date is the label's whole day and the label date its exact time; the
            // exit date is NULL where saida is 0.
            e->exec("INSERT INTO KARVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, TIPO_CLASSIFICACAO, "
                    "CODIGO_EMPRESA, "
                    "SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, PESO, "
                    "DATA_PRODUCAO, "
                    "DATA_ETIQUETA, CODIGO_ALMOXARIFADO, ID_CAMARA, EXPEDIDO, CANCELADO, "
                    "DATA_MOVIMENTACAO_SAIDA) "
                    "VALUES (" +
                    std::to_string(l.id) + ", 'E', 'CSO', 1, 1, 1, 10001, 'Picanha', 20, " +
                    when(double(int(l.etiqueta))) + ", " + when(l.etiqueta) + ", " +
                    std::to_string(l.almoxarifado) + ", " + std::to_string(l.camara) + ", " +
                    (l.expedido ? "1" : "0") + ", " + (l.cancelado ? "1" : "0") + ", " +
                    (l.saida > 0 ? when(l.saida) : "NULL") + ")");
        }
        // Movement ids run from 1 to 12 in list order on each engine, starting again for the
        // second.
        int id = 0;
        for (const Move& m : moves) {
            e->exec("INSERT INTO KARVO_PCP.MOVIMENTACAO_LOTE_ENTRADA (ID_MOVIMENTACAO, ID_LOTE_ENTRADA, "
                    "DATA_MOVIMENTACAO, TIPO_MOVIMENTACAO, CODIGO_ALMOXARIFADO, ID_CAMARA) VALUES (" +
                    std::to_string(++id) + ", " + std::to_string(m.label) + ", " + when(m.when) + ", '" +
                    m.kind + "', " + std::to_string(m.almoxarifado) + ", " + std::to_string(m.camara) + ")");
        }
    }
    // Warehouse 0 takes every warehouse, as label 5 in warehouse 2 shows: it appears with 0 and 2
    // but not with 1. Label 2 is in chamber 1 at 115 and in chamber 2 from 119.25. Label 6 is in
    // stock at 119.25 but gone at 119.5. Label 1, which leaves at 120.5, is already gone at
    // exactly 120.5. Label 3 enters at 130 and shows only at 200.
    struct Case {
        int almoxarifado;
        double moment;
        std::map<int, int> expected; // label -> chamber
    } cases[] = {
        {0, 115.0, {{1, 1}, {2, 1}, {5, 3}, {6, 1}}},  {0, 119.5, {{1, 1}, {2, 2}, {5, 3}}},
        {0, 119.25, {{1, 1}, {2, 2}, {5, 3}, {6, 1}}}, {0, 120.5, {{2, 2}, {5, 3}}},
        {1, 115.0, {{1, 1}, {2, 1}, {6, 1}}},          {2, 115.0, {{5, 3}}},
        {0, 200.0, {{2, 2}, {3, 1}, {5, 3}}},          {0, 50.0, {}},
    };
    // Each call generates the stock for one warehouse and moment, then reads the view. Rows land
    // in a map keyed by label, so their order does not matter.
    auto stock = [&](Engine& e, const Case& c) {
        e.exec("BEGIN KARVO_PCP.PKG_LOTE_ENTRADA_DTBASE.GERAR_ESTOQUE_DATA_BASE(" +
               std::to_string(c.almoxarifado) + ", " + when(c.moment) + "); END;");
        std::map<int, int> out;
        for (const auto& row : e.rows("SELECT V.ID, V.ID_CAMARA, V.EXPEDIDO + V.CANCELADO, V.DATA_BASE - " +
                                      day0 + " FROM KARVO.V_POSICAO_ETIQUETA_DBASE V")) {
            // Even labels now shipped, such as 1 and 6, come back with the shipped and cancelled
            // flags summing to 0.
            EXPECT_TRUE(sameValue(row[2], "0"));
            // DATA_BASE minus day zero must give the moment back within 1e-6 of a day, about 0.09
            // seconds.
            EXPECT_NEAR(std::stod(row[3]), c.moment, 1e-6);
            out[std::stoi(row[0])] = std::stoi(row[1]);
        }
        return out;
    };
    // From here every server call runs inside one read-only repeatable-read transaction, so the
    // procedure has to produce the view's rows without any write such a transaction refuses. The
    // file engine runs outside it.
    host_test::pgExec(server.conn(), "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    for (const Case& c : cases) {
        EXPECT_EQ(stock(file, c), c.expected)
            << "file: warehouse " << c.almoxarifado << ", moment " << c.moment;
        EXPECT_EQ(stock(server, c), c.expected)
            << "server: warehouse " << c.almoxarifado << ", moment " << c.moment;
    }
    // Closes the read-only transaction opened before the cases.
    host_test::pgExec(server.conn(), "COMMIT");
}
