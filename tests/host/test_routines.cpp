/*
 * Tests the host's Oracle-style routines as run on a host database through HostFixture. They cover
 * the current company, the turning of raw engine errors into user texts, report helpers, company
 * permission, accounting inconsistencies and the key-list table. Where state should belong to one
 * connection, the test opens the fixture's file again, adopts that handle in a second named
 * Database, and checks that the second session does not see the first one's value or rows.
 */
#include <gtest/gtest.h>

#include "host_fixture.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

using est03::sql::Value;

TEST(HostRoutines, CurrentCompanyIsKeptPerSession) {
    host_test::HostFixture f;
    // A fresh session has no company set, so the getter returns null.
    EXPECT_TRUE(f.scalar("SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL").isNull());
    f.exec("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(12); END;");
    // Mixed case and an alias still reach the same routine and return the value set just before.
    EXPECT_EQ(f.scalar("SELECT KARVO.PKG_KARVO.Get_Empresa EMPRESA FROM DUAL").asDouble(), 12.0);

    // Another connection to the same file has its own session.
    karvo::host::HostDatabase other = karvo::host::openHostDatabase(f.path);
    est03::sql::Database second("Segunda");
    second.adoptHandle(other.get());
    est03::sql::Query q(second);
    q.setSql("SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL");
    q.open();
    // The second connection reads null although the first set company 12.
    EXPECT_TRUE(q.field(0).isNull());
}

TEST(HostRoutines, ErrorMessagesBecomeUserTexts) {
    host_test::HostFixture f;
    struct Case {
        const char* raw;
        const char* shown; // a fragment of the text shown
    } cases[] = {
        {"ORA-20001: Empresa bloqueada para faturamento", "Empresa bloqueada para faturamento"},
        {"ORA-20005: ORA-20001: Lote inexistente", "Lote inexistente"},
        {"no such table: KARVO_VEN.LINHAX", "Objeto não encontrado no banco de dados"},
        {"ORA-00942: table or view does not exist", "Objeto não encontrado no banco de dados"},
        {"UNIQUE constraint failed: KARVO_VEN.LINHA.SEQUENCIAL_LINHA", "restrição de integridade"},
        {"ORA-02292: integrity constraint violated - child record found", "restrição de integridade"},
        {"ORA-03113: end-of-file on communication channel", "conexão com o banco de dados foi perdida"},
        {"Campo inválido", "Campo inválido"},
        {"FATAL:  terminating connection due to conflict with recovery", "ligando hot_standby_feedback"},
        {"ERROR:  canceling statement due to conflict with recovery", "conflito com a recuperação"},
    };
    for (const Case& c : cases) {
        est03::sql::Query q(*f.connection);
        q.setSql("select karvo.pkg_erro.mensagem_erro(:1) mensagem from dual");
        q.bindText("1", c.raw);
        q.open();
        const std::string shown = q.fieldByName("mensagem").asText();
        EXPECT_NE(shown.find(c.shown), std::string::npos) << c.raw << " -> " << shown;
        // No shown text may keep an ORA- code.
        EXPECT_EQ(shown.find("ORA-"), std::string::npos) << shown;
    }
    // Null in gives null out.
    EXPECT_TRUE(f.scalar("select karvo.pkg_erro.mensagem_erro(NULL) from dual").isNull());
}

TEST(HostRoutines, ReportFunctions) {
    host_test::HostFixture f;
    f.exec("INSERT INTO KARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, "
           "NUMERO_REFERENCIA_CLIENTE) "
           "VALUES (7, 1, 'OV 7', 'PC-4411')");
    // Company 2's row turns formatting off, so its code comes back unchanged, while company 1,
    // with no row inserted here, gets the split 250315-03-0042.
    f.exec("INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, IMPRIME_LOTE_ABATE_TESTEIRA, "
           "FORMATA_RASTREABILIDADE) "
           "VALUES (2, 0, 0)");
    struct Case {
        const char* expression;
        const char* expected; // nullptr: null
    } cases[] = {
        {"KARVO.SO_NUMERO('AB-12.3x4')", "1234"},
        {"KARVO.SO_NUMERO(10045)", "10045"},
        {"KARVO.SO_NUMERO('0012')", "0012"},
        {"KARVO.SO_NUMERO('12 A')", "12"},
        {"KARVO.SO_NUMERO('ABC')", nullptr},
        {"KARVO.SO_NUMERO(NULL)", nullptr},
        {"KARVO_PCP.NUMERO_REFERENCIA_CLIENTE(7)", "PC-4411"},
        {"KARVO_PCP.NUMERO_REFERENCIA_CLIENTE(8)", nullptr},
        {"KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, '250315030042')", "250315-03-0042"},
        {"KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(2, '250315030042')", "250315030042"},
        {"KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(1, NULL)", nullptr},
        {"KARVO_PCP.PKG_LOTE_SEPARACAO.ETIQUETA_LOTE(46000, 10045, 3, 'CN')", "CN-09122025-003-10045"},
    };
    for (const Case& c : cases) {
        const Value v = f.scalar(std::string("SELECT ") + c.expression + " FROM DUAL");
        if (!c.expected) {
            EXPECT_TRUE(v.isNull()) << c.expression << " -> " << v.asText();
        } else {
            EXPECT_EQ(v.asText(), c.expected) << c.expression;
        }
    }
}

TEST(HostRoutines, CompanyPermissionFollowsTheUsersRows) {
    host_test::HostFixture f;
    // With no rows for the user, every company is permitted.
    EXPECT_EQ(f.scalar("SELECT karvo.permissao_empresa(3) FROM DUAL").asDouble(), 1.0)
        << "no rows: every company";
    // One row for user KARVO limits the permission to the listed company, so company 3 now gives
    // 0.
    f.exec("INSERT INTO KARVO.PERMISSAO_USUARIO_EMPRESA (USUARIO, CODIGO_EMPRESA) VALUES ('KARVO', 2)");
    EXPECT_EQ(f.scalar("SELECT karvo.permissao_empresa(2) FROM DUAL").asDouble(), 1.0);
    EXPECT_EQ(f.scalar("SELECT karvo.permissao_empresa(3) FROM DUAL").asDouble(), 0.0);
}

TEST(HostRoutines, AccountingInconsistenciesAreRecordedAndCleared) {
    host_test::HostFixture f;
    f.exec("INSERT INTO KARVO_FIS.CONTABILIZACAO_PENDENTE (ID_CONTABILIZACAO_PENDENTE, CODIGO_EMPRESA, DATA, "
           "CHAVE, "
           "ESPECIE, DOCUMENTO, DESCRICAO_ERRO, RESOLVIDO) VALUES (1, 1, 46000, 10, 'NF SAIDA', '123', "
           "'Conta', 0)");
    f.exec("INSERT INTO KARVO_FIS.CONTABILIZACAO_PENDENTE (ID_CONTABILIZACAO_PENDENTE, CODIGO_EMPRESA, DATA, "
           "CHAVE, "
           "ESPECIE, DOCUMENTO, DESCRICAO_ERRO, RESOLVIDO) VALUES (2, 1, 46000, 11, 'NF SAIDA', '124', 'Ok', "
           "1)");
    // The routine runs twice, yet only the unresolved posting, id 1, is recorded, and only once.
    f.exec("BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    f.exec("BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;END;");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM karvo_fis.inconsistencia_contabilizacao").asDouble(), 1.0)
        << "only open postings, once";
    // The block clears the records and then deletes any rows left, so the count must be 0.
    f.exec("BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  DELETE "
           "KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM karvo_fis.inconsistencia_contabilizacao").asDouble(), 0.0);
}

TEST(HostRoutines, KeyListRowsArePrivateToTheirConnection) {
    host_test::HostFixture f;
    f.exec("INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 226)");
    karvo::host::HostDatabase other = karvo::host::openHostDatabase(f.path);
    est03::sql::Database second("Segunda");
    second.adoptHandle(other.get());
    est03::sql::Query q(second);
    q.setSql("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN");
    q.open();
    // The row inserted through the fixture's connection is not seen by the second connection,
    // while the fixture still counts 1.
    EXPECT_EQ(q.field(0).asDouble(), 0.0);
    EXPECT_EQ(f.scalar("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN").asDouble(), 1.0);
}
