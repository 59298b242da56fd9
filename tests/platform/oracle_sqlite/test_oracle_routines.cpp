// Stored routines, anonymous blocks, and what one connection keeps from another.
#include "oracle_fixture.h"
#include "platform/base/day_count.h"

namespace est03::oracle_sqlite::testing {
namespace {

// Runs every statement of an Oracle text (a block becomes several).
void run(sqlite3* db, const std::string& oracleSql) {
    // Translates the Oracle text into engine statements and steps each to completion in order. A
    // failed prepare is a fatal assertion, which returns from this helper only: the remaining
    // statements are skipped, but the test goes on.
    for (const std::string& sql : translate(db, oracleSql)) {
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << sql << ": " << sqlite3_errmsg(db);
        int rc;
        // Rows are read and dropped. A procedure call can become a SELECT that yields a row, so
        // each statement is drained until SQLITE_DONE rather than stepped once.
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        EXPECT_EQ(rc, SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db);
        sqlite3_finalize(stmt);
    }
}

// Each test gets a fresh database file from OracleDatabase. The constructor adds one table holding
// the row 'antiga' and the routines these tests call.
class OracleRoutines : public OracleDatabase {
protected:
    OracleRoutines() {
        executeScript(db(), "CREATE TABLE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO (TEXTO VARCHAR2(100));"
                            "INSERT INTO KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES ('antiga')");
        // SET_EMPRESA stores its argument under 'EMPRESA' in the connection's session state.
        // GET_EMPRESA reads it back, and its NVL gives 1 while nothing, or NULL, is stored. Later
        // tests use this pair to see whose session a value lands in.
        createRoutine(db(), "KARVO.PKG_KARVO.SET_EMPRESA", RoutineKind::Procedure, {"P_EMPRESA"},
                      "SELECT ORA_SESSION_SET('EMPRESA', :P_EMPRESA) FROM DUAL");
        createRoutine(db(), "KARVO.PKG_KARVO.GET_EMPRESA", RoutineKind::Function, {},
                      "SELECT NVL(ORA_SESSION_GET('EMPRESA'), 1) FROM DUAL");
        createRoutine(db(), "KARVO.SET_NLS_PARAMETERS", RoutineKind::Procedure, {},
                      "SELECT ORA_SESSION_SET('NLS_DATE_FORMAT', 'DD/MM/YYYY') FROM DUAL");
        // The name and parameter are in lower case, while the body names the parameter in upper
        // case. The calls below use upper and mixed case, so routine and parameter names must
        // match without regard to case.
        createRoutine(db(), "karvo.so_numero", RoutineKind::Function, {"p_texto"},
                      "SELECT REGEXP_REPLACE(:P_TEXTO, '[^0-9]', '') FROM DUAL");
        createRoutine(db(), "KARVO.PKG_ERRO.MENSAGEM_ERRO", RoutineKind::Function, {"P_MENSAGEM"},
                      "SELECT 'Erro: ' || :p_mensagem FROM DUAL");
        // The body has two statements separated by ';'. With 'nova' it deletes any row equal to
        // 'nova', none here, and then inserts 'nova!'.
        createRoutine(db(), "KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                      RoutineKind::Procedure, {"P_TEXTO"},
                      "DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE TEXTO = :P_TEXTO;\n"
                      "INSERT INTO KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO (TEXTO) VALUES (:P_TEXTO || '!')");
        // RAISE_APPLICATION_ERROR sits in the ELSE branch, so only arguments of 0 or less reach
        // it.
        createRoutine(db(), "KARVO.VALIDA_EMPRESA", RoutineKind::Function, {"P_EMPRESA"},
                      "SELECT CASE WHEN :P_EMPRESA > 0 THEN :P_EMPRESA "
                      "ELSE RAISE_APPLICATION_ERROR(-20001, 'Empresa inválida') END FROM DUAL");
        // WHERE 1 = 0 makes the body return no row. The test below expects NULL from such a call,
        // not an error.
        createRoutine(db(), "KARVO.NOME_INEXISTENTE", RoutineKind::Function, {"P_CODIGO"},
                      "SELECT 'nome' FROM DUAL WHERE 1 = 0 AND :P_CODIGO = 1");
    }
};

TEST_F(OracleRoutines, FunctionsCalledWithAndWithoutParentheses) {
    // No parentheses and a column alias: the bare name must still be read as a call.
    EXPECT_EQ(ask(db(), "select KARVO.PKG_KARVO.Get_Empresa EMPRESA from dual"), "1");
    EXPECT_EQ(ask(db(), "SELECT karvo.pkg_karvo.get_empresa() FROM DUAL"), "1");
    EXPECT_EQ(ask(db(), "SELECT KARVO.SO_NUMERO('AB-12.3') FROM DUAL"), "'123'");
    EXPECT_EQ(ask(db(), "SELECT Karvo.So_Numero(CODIGO) FROM (SELECT 'X7' CODIGO FROM DUAL) T"), "'7'");
    // The call omits the schema; the package PKG_ERRO is found under KARVO.
    EXPECT_EQ(ask(db(), "SELECT pkg_erro.mensagem_erro('falha') FROM DUAL"), "'Erro: falha'");
    EXPECT_EQ(ask(db(), "SELECT KARVO.NOME_INEXISTENTE(5) FROM DUAL"), "NULL");
    // SO_NUMERO('a1') gives '1' and GET_EMPRESA gives 1, so the concatenation is 'x' || '1' || 1 =
    // 'x11'.
    EXPECT_EQ(ask(db(), "SELECT 'x' || KARVO.SO_NUMERO('a1') || KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"),
              "'x11'");
}

TEST_F(OracleRoutines, BlocksCallProceduresAndRunDml) {
    // Nothing binds :EMPRESA, so NULL is stored and the NVL in GET_EMPRESA gives 1.
    run(db(),
        "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:EMPRESA); KARVO.SET_NLS_PARAMETERS; END;"); // :EMPRESA unbound
    EXPECT_EQ(ask(db(), "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "1");
    // Lower case, line breaks and a closing '/' line must all be accepted.
    run(db(), "begin\n  karvo.pkg_karvo.set_empresa(7);\n  KARVO.SET_NLS_PARAMETERS;\nend;\n/");
    EXPECT_EQ(ask(db(), "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "7");
    EXPECT_EQ(ask(db(), "SELECT ORA_SESSION_GET('nls_date_format') FROM DUAL"), "'DD/MM/YYYY'");

    const auto statements =
        translate(db(), "BEGIN\n"
                        "  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA('nova');\n"
                        "  DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE TEXTO = 'antiga';\n"
                        "  NULL;\n"
                        "END");
    // The NULL; statement adds nothing. The procedure call counts as one statement even though its
    // body holds two, so DELETE brings the total to 2.
    EXPECT_EQ(statements.size(), 2u);
    run(db(), "BEGIN KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA('nova'); "
              "DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO WHERE TEXTO = 'antiga'; END;");
    // The order of steps decides the result. The procedure deletes no row and inserts 'nova!',
    // then DELETE removes 'antiga', leaving 'nova!' alone.
    EXPECT_EQ(column(db(), "SELECT TEXTO FROM KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), "nova!");
}

TEST_F(OracleRoutines, ScriptRunsBlocksAsOneStatement) {
    // The block, ended by its '/' line, must run whole before the INSERT. The INSERT then reads
    // the company 3 that the block set.
    executeScript(
        db(), "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(3); END;\n/\n"
              "INSERT INTO KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO VALUES (KARVO.PKG_KARVO.GET_EMPRESA);");
    // Whether 3 is kept as a number or as text, it sorts before 'antiga'.
    EXPECT_EQ(column(db(), "SELECT TEXTO FROM KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY TEXTO"),
              "3|antiga");
}

TEST_F(OracleRoutines, RoutineErrors) {
    EXPECT_EQ(ask(db(), "SELECT KARVO.VALIDA_EMPRESA(0) FROM DUAL"), "ERROR: ORA-20001: Empresa inválida");
    EXPECT_EQ(ask(db(), "SELECT KARVO.VALIDA_EMPRESA(4) FROM DUAL"), "4");
    EXPECT_EQ(ask(db(), "BEGIN RAISE_APPLICATION_ERROR(-20002, 'Parou'); END;"), "ERROR: ORA-20002: Parou");
    EXPECT_EQ(ask(db(), "SELECT KARVO.SO_NUMERO() FROM DUAL"),
              "ERROR: PLS-00306: wrong number or types of arguments in call to 'KARVO.SO_NUMERO'");
    EXPECT_EQ(ask(db(), "SELECT KARVO.NAO_EXISTE(1) FROM DUAL"),
              "ERROR: PLS-00201: identifier 'KARVO.NAO_EXISTE' must be declared");
    EXPECT_EQ(ask(db(), "BEGIN KARVO.NAO_EXISTE; END;"),
              "ERROR: PLS-00201: identifier 'KARVO.NAO_EXISTE' must be declared");
    EXPECT_EQ(ask(db(), "BEGIN KARVO.PKG_KARVO.NAO_EXISTE(1); END;"),
              "ERROR: PLS-00201: identifier 'KARVO.PKG_KARVO.NAO_EXISTE' must be declared");
    EXPECT_EQ(ask(db(), "SELECT PKG_ERRO.NAO_EXISTE('x') FROM DUAL"),
              "ERROR: PLS-00201: identifier 'PKG_ERRO.NAO_EXISTE' must be declared");
    // OUTRO is not among kSchemas, so the name is refused.
    EXPECT_THROW(createRoutine(db(), "OUTRO.ROTINA", RoutineKind::Function, {}, "SELECT 1 FROM DUAL"),
                 EngineError);
    // A parameter name holding '; DROP' is refused rather than written into the routine.
    EXPECT_THROW(createRoutine(db(), "KARVO.X", RoutineKind::Function, {"A; DROP"}, "SELECT 1 FROM DUAL"),
                 EngineError);

    // A body that fails in the engine reports the engine's message to the caller.
    createRoutine(db(), "KARVO.LE_TABELA_AUSENTE", RoutineKind::Function, {}, "SELECT X FROM KARVO.AUSENTE");
    // The engine's own message reaches the caller without an ORA code.
    EXPECT_EQ(ask(db(), "SELECT KARVO.LE_TABELA_AUSENTE FROM DUAL"), "ERROR: no such table: KARVO.AUSENTE");
}

TEST_F(OracleRoutines, RedefinedRoutineTakesEffect) {
    // This redefines the fixture's SO_NUMERO, and the very next call must use the new body.
    createRoutine(db(), "KARVO.SO_NUMERO", RoutineKind::Function, {"P_TEXTO"}, "SELECT 'novo' FROM DUAL");
    EXPECT_EQ(ask(db(), "SELECT KARVO.SO_NUMERO('a1') FROM DUAL"), "'novo'");
}

TEST_F(OracleRoutines, RoutineCallsItself) {
    createRoutine(db(), "KARVO.FATORIAL", RoutineKind::Function, {"N"},
                  "SELECT CASE WHEN :N <= 1 THEN 1 ELSE :N * KARVO.FATORIAL(:N - 1) END FROM DUAL");
    EXPECT_EQ(ask(db(), "SELECT KARVO.FATORIAL(5) FROM DUAL"), "120");
    createRoutine(db(), "KARVO.SEM_FIM", RoutineKind::Function, {"N"},
                  "SELECT KARVO.SEM_FIM(:N + 1) FROM DUAL");
    // Each call nests one level; the limit of 50 levels ends the chain with ORA-00036.
    EXPECT_EQ(ask(db(), "SELECT KARVO.SEM_FIM(1) FROM DUAL"),
              "ERROR: ORA-00036: maximum number of recursive SQL levels (50) exceeded");
    // After the recursion error, the same connection must still run a fresh recursive call: 3! =
    // 6.
    EXPECT_EQ(ask(db(), "SELECT KARVO.FATORIAL(3) FROM DUAL"), "6");
}

// Two connections to one file: routines are shared, session state and private rows are not.
class TwoConnections : public OracleRoutines {
protected:
    TwoConnections() {
        // Rows of a private table belong to the connection that wrote them, as the next test
        // shows.
        declarePrivateTable(db(), "karvo", "clausula_in",
                            "CHAVE INTEGER, NUMERO REAL, DATA REAL, CARACTER TEXT");
    }
};

TEST_F(TwoConnections, PrivateRowsStayWithTheirConnection) {
    Connection other(path());
    run(db(), "INSERT INTO KARVO.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 10)");
    // The other connection sees none of db()'s rows.
    EXPECT_EQ(ask(other, "SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "0");
    run(other, "INSERT INTO KARVO.CLAUSULA_IN (CHAVE, CARACTER) VALUES (2, 'B')");
    run(other, "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = 2");
    // The other connection's DELETE of CHAVE 2 touched only its own row, so db() still reads 10.
    EXPECT_EQ(ask(db(), "SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2"), "10");
    EXPECT_EQ(
        ask(db(), "SELECT 1 FROM DUAL WHERE 10 IN (SELECT NUMERO FROM KARVO.CLAUSULA_IN WHERE CHAVE = 2)"),
        "1");
}

TEST_F(TwoConnections, RefusedDeclarationsLeaveTheCatalogueUsable) {
    EXPECT_THROW(declarePrivateTable(db(), "KARVO", "RUIM", "A INTEGER); DROP TABLE KARVO.CLAUSULA_IN; --"),
                 EngineError);
    EXPECT_THROW(declarePrivateTable(db(), "KARVO", "RUIM", "A INTEGER,"), EngineError);
    EXPECT_THROW(createRoutine(db(), "KARVO.RUIM", RoutineKind::Function, {}, "SELECT 'aberto FROM DUAL"),
                 EngineError);
    // This connection is opened after the three refusals. It still finds CLAUSULA_IN, empty, and
    // no RUIM, so the refused calls left nothing behind.
    Connection other(path());
    EXPECT_EQ(ask(other, "SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "0");
    EXPECT_EQ(ask(other, "SELECT * FROM KARVO.RUIM"), "ERROR: no such table: KARVO.RUIM");
}

TEST_F(TwoConnections, SessionCompanyIsPerConnection) {
    Connection other(path());
    run(db(), "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(1); END;");
    run(other, "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(2); END;");
    EXPECT_EQ(ask(db(), "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "1");
    EXPECT_EQ(ask(other, "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "2");
}

TEST_F(TwoConnections, ObjectsCreatedOnOneConnectionReachAnOlderOne) {
    // The other connection is opened before the objects exist and must still see both.
    Connection other(path());
    createRoutine(db(), "KARVO_PCP.NUMERO_REFERENCIA_CLIENTE", RoutineKind::Function, {"P_ID"},
                  "SELECT 'REF-' || :P_ID FROM DUAL");
    declarePrivateTable(db(), "KARVO", "LISTA_TEMP", "CHAVE INTEGER");
    EXPECT_EQ(ask(other, "SELECT KARVO_PCP.NUMERO_REFERENCIA_CLIENTE(5) FROM DUAL"), "'REF-5'");
    EXPECT_EQ(ask(other, "SELECT COUNT(*) FROM KARVO.LISTA_TEMP"), "0");
}

TEST_F(TwoConnections, UninstallForgetsTheSession) {
    run(db(), "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(9); END;");
    // Uninstall followed by install clears the session, so GET_EMPRESA falls back to 1.
    uninstall(db());
    install(db(), kSchemas);
    EXPECT_EQ(ask(db(), "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "1");
    install(db(), kSchemas); // idempotent: the state stays
    run(db(), "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(9); END;");
    install(db(), kSchemas);
    // Installing on an already installed connection keeps the stored 9. The fixture's Connection
    // uninstalls once more when it is destroyed.
    EXPECT_EQ(ask(db(), "SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "9");
}

// The personality knows only the schemas its host names: another host's schema qualifies its objects
// and routines, and the names of this host's schemas mean nothing until a later install adds them.
TEST(HostSchemas, OnlyTheSchemasTheHostNamesQualifyObjects) {
    // An in-memory database whose only schema is the lower-case "loja"; the queries reach it in
    // any case.
    Connection db(":memory:", true, {"loja"});
    executeScript(db, "CREATE TABLE LOJA.PRODUTO (ID NUMBER); INSERT INTO loja.produto (ID) VALUES (7)");
    EXPECT_EQ(ask(db, "SELECT ID FROM Loja.Produto"), "7");
    createRoutine(db, "LOJA.PKG.PRECO", RoutineKind::Function, {"P_ID"}, "SELECT :P_ID * 2 FROM DUAL");
    EXPECT_EQ(ask(db, "SELECT LOJA.PKG.PRECO(ID) FROM LOJA.PRODUTO"), "14");
    // KARVO is not yet a schema here, so routines and private tables under it are refused until
    // the install below adds it.
    EXPECT_THROW(createRoutine(db, "KARVO.PRECO", RoutineKind::Function, {}, "SELECT 1 FROM DUAL"),
                 EngineError);
    EXPECT_THROW(declarePrivateTable(db, "KARVO", "LISTA", "CHAVE INTEGER"), EngineError);
    install(db, {"KARVO"});
    declarePrivateTable(db, "KARVO", "LISTA", "CHAVE INTEGER");
    EXPECT_EQ(ask(db, "SELECT COUNT(*) FROM karvo.lista"), "0");
    EXPECT_EQ(ask(db, "SELECT COUNT(*) FROM LOJA.PRODUTO"), "1"); // the earlier schemas stay
}

// The statements the plug-in sends to the host database, exactly as it writes them.
TEST_F(OracleRoutines, StatementsOfTheHostSession) {
    executeScript(
        db(),
        "CREATE TABLE karvo.karvo_session (name VARCHAR2(64), c_value VARCHAR2(255), n_value NUMBER);"
        "INSERT INTO karvo.karvo_session VALUES ('*BDE*LANGUAGE', NULL, 2);"
        "INSERT INTO karvo.karvo_session VALUES ('*bde*IGNORED', NULL, 1);"
        "CREATE TABLE KARVO_FIS.EMPRESA (CODIGO_EMPRESA NUMBER, RAZAO_SOCIAL VARCHAR2(60), LOGOTIPO BLOB);"
        "INSERT INTO KARVO_FIS.EMPRESA VALUES (7, 'Frigorífico Sete', NULL);");
    createRoutine(db(), "KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", RoutineKind::Procedure,
                  {}, "UPDATE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO SET TEXTO = 'zerada'");
    // Pins the clock to 15/03/2024 08:00, so SYSDATE below is a fixed day count.
    pinClock(base::dayCount(2024, 3, 15, 8, 0, 0));

    // Only '*BDE*LANGUAGE' matches, so LIKE must respect case as Oracle does; '*bde*IGNORED'
    // survives the DELETE and leaves a count of 1.
    EXPECT_EQ(column(db(), "select * from karvo.karvo_session where name like '*BDE*%' order by n_value"),
              "*BDE*LANGUAGE");
    run(db(), "delete karvo.karvo_session where name like '*BDE*%'");
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO.KARVO_SESSION"), "1");

    run(db(), "BEGIN KARVO.SET_NLS_PARAMETERS; END;");
    const std::string setEmpresa = "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:empresa); END;";
    const auto statements = translate(db(), setEmpresa);
    // The block holding a single procedure call must become exactly one statement, so it can be
    // prepared and bound directly.
    ASSERT_EQ(statements.size(), 1u);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), statements[0].c_str(), -1, &stmt, nullptr), SQLITE_OK);
    // Binds the value as a real 7.0, the way a host sends it. ask renders both 7 and 7.0 as "7".
    sqlite3_bind_double(stmt, sqlite3_bind_parameter_index(stmt, ":empresa"), 7.0);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    sqlite3_finalize(stmt);

    EXPECT_EQ(ask(db(), "select KARVO.PKG_KARVO.Get_Empresa EMPRESA from dual"), "7");
    EXPECT_EQ(ask(db(), "select RAZAO_SOCIAL NOME from KARVO_FIS.EMPRESA WHERE Codigo_Empresa=7"),
              "'Frigorífico Sete'");
    EXPECT_EQ(
        ask(db(),
            "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA\n WHERE CODIGO_EMPRESA = KARVO.PKG_KARVO.GET_EMPRESA"),
        "NULL");
    EXPECT_EQ(ask(db(), "select user \"USER\" from dual"), "'KARVO'");
    // Day count of 15/03/2024 plus 8/24 of a day: 45366 + 0.3333… gives 45366.3333333333 at 15
    // significant digits.
    EXPECT_EQ(ask(db(), "SELECT SYSDATE \"Data\" FROM DUAL"), "45366.3333333333");
    // The text '7' must match the number column CODIGO_EMPRESA.
    EXPECT_EQ(ask(db(), "SELECT RAZAO_SOCIAL FROM KARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = '7'\nAND "
                        "(RAZAO_SOCIAL IS NOT NULL)"),
              "'Frigorífico Sete'");
    // Format '09' gives ' 07', with a leading space kept for the sign. The UNION ALL branch gives
    // no row, since 7 = 0 is false, so the scalar subquery has exactly one value.
    EXPECT_EQ(ask(db(), "SELECT (SELECT '(' || TO_CHAR(CODIGO_EMPRESA,'09') || ') - ' || RAZAO_SOCIAL FROM "
                        "KARVO_FIS.EMPRESA "
                        "WHERE CODIGO_EMPRESA = 7 UNION ALL SELECT '(0) - Todas ' FROM DUAL WHERE 7 = 0) "
                        "P_EMPRESA FROM DUAL"),
              "'( 07) - Frigorífico Sete'");
    EXPECT_EQ(ask(db(), "select karvo.pkg_erro.mensagem_erro('ORA-00942') mensagem from dual"),
              "'Erro: ORA-00942'");

    run(db(), "BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia('x');END;");
    // The procedure deletes no row equal to 'x' and inserts 'x!' next to 'antiga', giving 2 rows.
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), "2");
    run(db(), "BEGIN  KARVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;  "
              "DELETE KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO;END;");
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO_FIS.INCONSISTENCIA_CONTABILIZACAO"), "0");
    // Unpins the clock, since this fixture does not unpin it on its own.
    pinClock(std::nullopt);
}

} // namespace
} // namespace est03::oracle_sqlite::testing
