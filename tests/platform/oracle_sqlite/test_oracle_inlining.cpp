// Stored functions whose body is one expression are written into the calling statement; the result
// must be exactly what the nested call gives.
#include "oracle_fixture.h"

#include "platform/sql/database.h"
#include "platform/sql/query.h"

#include <algorithm>

namespace est03::oracle_sqlite::testing {
namespace {

std::string render(sqlite3_stmt* stmt) {
    switch (sqlite3_column_type(stmt, 0)) {
    case SQLITE_NULL:
        return "NULL";
    case SQLITE_INTEGER:
        return std::to_string(sqlite3_column_int64(stmt, 0));
    case SQLITE_FLOAT: {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.15g", sqlite3_column_double(stmt, 0));
        return buffer;
    }
    default:
        return "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "'";
    }
}

// Every row of the first column, typed as ask() renders them, joined with '|'; :codigo is bound to
// `codigo` when the statement has it.
std::string rows(sqlite3* db, const std::string& oracleSql, const std::string& codigo = {}) {
    std::vector<std::string> statements;
    try {
        statements = translate(db, oracleSql);
    } catch (const EngineError& e) {
        return std::string("ERROR: ") + e.what();
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statements.back().c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return std::string("ERROR: ") + sqlite3_errmsg(db);
    if (const int index = sqlite3_bind_parameter_index(stmt, ":codigo"); index > 0)
        sqlite3_bind_text(stmt, index, codigo.c_str(), -1, SQLITE_TRANSIENT);
    std::string result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
        result += (result.empty() ? "" : "|") + render(stmt);
    if (rc != SQLITE_DONE)
        result = std::string("ERROR: ") + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return result;
}

std::string translated(sqlite3* db, const std::string& oracleSql) {
    std::string text;
    for (const std::string& s : translate(db, oracleSql))
        text += s + "\n";
    return text;
}

bool calls(const std::string& sql, const std::string& functionName) {
    return sql.find(functionName + "(") != std::string::npos ||
           sql.find(functionName + " (") != std::string::npos;
}

struct Function {
    const char* name;
    std::vector<std::string> parameters;
    const char* body; // SELECT <expr> FROM DUAL
};

// The stock report's two functions, and small ones that exercise what the expansion must keep.
const std::vector<Function> functions = {
    {"KARVO.SO_NUMERO",
     {"P_TEXTO"},
     "SELECT CASE WHEN LTRIM(:P_TEXTO, '0123456789') IS NULL THEN TO_CHAR(:P_TEXTO)\n"
     "            ELSE REGEXP_REPLACE(:P_TEXTO, '[^0-9]', '') END\n"
     "  FROM DUAL"},
    {"KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
     {"P_CODIGO_EMPRESA", "P_RASTREABILIDADE"},
     "SELECT CASE\n"
     "         WHEN :P_RASTREABILIDADE IS NULL THEN NULL\n"
     "         WHEN NVL((SELECT MAX(P.FORMATA_RASTREABILIDADE) FROM KARVO_PCP.PARAMETROS P\n"
     "                    WHERE P.CODIGO_EMPRESA = :P_CODIGO_EMPRESA), 1) = 1\n"
     "              AND LENGTH(:P_RASTREABILIDADE) = 12\n"
     "         THEN SUBSTR(:P_RASTREABILIDADE, 1, 6) || '-' || SUBSTR(:P_RASTREABILIDADE, 7, 2) || '-'\n"
     "              || SUBSTR(:P_RASTREABILIDADE, 9, 4)\n"
     "         ELSE :P_RASTREABILIDADE\n"
     "       END\n"
     "  FROM DUAL"},
    // A bound value has no column affinity: 7 is not '007' here, whatever the argument's column type.
    {"KARVO.IGUAL_007",
     {"p_valor"},
     "SELECT CASE WHEN :P_VALOR = '007' THEN 'igual' ELSE 'diferente' END FROM DUAL"},
    {"KARVO.DUPLO", {"P_X"}, "SELECT KARVO.SO_NUMERO(:p_x) || '/' || KARVO.SO_NUMERO(LOWER(:P_X)) FROM DUAL"},
    {"KARVO.RAZAO", {"P_A", "P_B"}, "SELECT :P_A / :P_B FROM DUAL"},
    // A function result has no column affinity either, even when it is a column read by a subquery.
    {"KARVO.FORMATA",
     {"P_EMPRESA"},
     "SELECT (SELECT P.FORMATA_RASTREABILIDADE FROM KARVO_PCP.PARAMETROS P WHERE P.CODIGO_EMPRESA = "
     ":P_EMPRESA) "
     "FROM DUAL"},
    {"KARVO.VALIDA",
     {"P_N"},
     "SELECT CASE WHEN :P_N > 0 THEN :P_N ELSE RAISE_APPLICATION_ERROR(-20001, 'Quantidade inválida') END "
     "FROM DUAL"},
};

// The same body behind a WHERE is not a bare expression: it keeps running as a nested statement, which
// is the behaviour the expansion must reproduce.
std::string calledTwin(const std::string& name) {
    return name + "_CHAMADA";
}

class InlinedFunctions : public OracleDatabase {
protected:
    InlinedFunctions() {
        executeScript(
            db(), "CREATE TABLE KARVO_PCP.PARAMETROS (CODIGO_EMPRESA NUMBER, FORMATA_RASTREABILIDADE NUMBER);"
                  "INSERT INTO KARVO_PCP.PARAMETROS VALUES (1, 1);"
                  "INSERT INTO KARVO_PCP.PARAMETROS VALUES (2, 0);"
                  "CREATE TABLE KARVO.CAIXA (ID INTEGER, CODIGO VARCHAR2(20), EMPRESA NUMBER, "
                  "RASTRO VARCHAR2(20), QTD NUMBER);"
                  "INSERT INTO KARVO.CAIXA VALUES (1, 'AB-12', 1, '260101010001', 7);"
                  "INSERT INTO KARVO.CAIXA VALUES (2, NULL, 2, '260101010002', 2);"
                  "INSERT INTO KARVO.CAIXA VALUES (3, '', 7, NULL, 0);"
                  "INSERT INTO KARVO.CAIXA VALUES (4, '007', 3, '2601', 4);"
                  "INSERT INTO KARVO.CAIXA VALUES (5, '4,5', 1, '123456789012', NULL)");
        for (const Function& f : functions) {
            createRoutine(db(), f.name, RoutineKind::Function, f.parameters, f.body);
            createRoutine(db(), calledTwin(f.name), RoutineKind::Function, f.parameters,
                          std::string(f.body) + " WHERE 1 = 1");
        }
    }
};

struct CallCase {
    const char* label;
    const char* function; // as written in the call
    const char* arguments;
    const char* expected; // one value per box, in ID order
    const char* codigo = "";
    const char* after = ""; // what the calling statement does with the result
};

const CallCase callCases[] = {
    {"column", "KARVO.SO_NUMERO", "(T.CODIGO)", "'12'|NULL|NULL|'007'|'45'"},
    {"null", "KARVO.SO_NUMERO", "(NULL)", "NULL|NULL|NULL|NULL|NULL"},
    {"empty_text", "KARVO.SO_NUMERO", "('')", "NULL|NULL|NULL|NULL|NULL"},
    {"bind", "KARVO.SO_NUMERO", "(:codigo)", "'91'|'91'|'91'|'91'|'91'", "X-9,1"},
    {"call_with_commas", "karvo.so_numero", "(SUBSTR(T.CODIGO || ',9', 1, 4))", "'1'|'9'|'9'|'007'|'45'"},
    {"literal_with_comma", "KARVO.SO_NUMERO", "(NVL(T.CODIGO, '5,5'))", "'12'|'55'|'55'|'007'|'45'"},
    {"nested_argument", "KARVO.SO_NUMERO", "(KARVO.SO_NUMERO(T.RASTRO))",
     "'260101010001'|'260101010002'|NULL|'2601'|'123456789012'"},
    {"scalar_subquery", "KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE", "(T.EMPRESA, T.RASTRO)",
     "'260101-01-0001'|'260101010002'|NULL|'2601'|'123456-78-9012'"},
    {"package_without_schema", "pkg_parametros.reformata_cod_rastreabilidade", "(2 - 1, T.RASTRO)",
     "'260101-01-0001'|'260101-01-0002'|NULL|'2601'|'123456-78-9012'"},
    {"bind_in_subquery", "KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE",
     "(:codigo, '260101010009')",
     "'260101010009'|'260101010009'|'260101010009'|'260101010009'|'260101010009'", "2"},
    {"affinity_number_column", "KARVO.IGUAL_007", "(T.EMPRESA)",
     "'diferente'|'diferente'|'diferente'|'diferente'|'diferente'"},
    {"affinity_text_column", "KARVO.IGUAL_007", "(T.CODIGO)",
     "'diferente'|'diferente'|'diferente'|'igual'|'diferente'"},
    {"nested_functions", "KARVO.DUPLO", "(T.CODIGO)", "'12/12'|'/'|'/'|'007/007'|'45/45'"},
    {"result_affinity", "KARVO.FORMATA", "(T.EMPRESA)", "0|0|NULL|NULL|0", "", " = '1'"},
    {"decimal_division", "KARVO.RAZAO", "(T.QTD, T.EMPRESA)", "7|1|0|1.33333333333333|NULL"},
    {"error_inside", "KARVO.VALIDA", "(T.QTD)", "ERROR: ORA-20001: Quantidade inválida"},
};

class InlinedCall : public InlinedFunctions, public ::testing::WithParamInterface<CallCase> {};

TEST_P(InlinedCall, GivesWhatTheCallGives) {
    const CallCase& c = GetParam();
    const std::string inlined =
        std::string("SELECT ") + c.function + c.arguments + c.after + " FROM KARVO.CAIXA T ORDER BY T.ID";
    const std::string called = std::string("SELECT ") + calledTwin(c.function) + c.arguments + c.after +
                               " FROM KARVO.CAIXA T ORDER BY T.ID";
    const std::string inlinedSql = translated(db(), inlined);
    // Stored routines run as engine functions named SCHEMA__[PACKAGE__]ROUTINE.
    EXPECT_EQ(inlinedSql.find("__"), std::string::npos) << inlinedSql;
    EXPECT_TRUE(calls(translated(db(), called), "_CHAMADA"));
    const std::string expected = rows(db(), called, c.codigo);
    EXPECT_EQ(expected, c.expected);
    EXPECT_EQ(rows(db(), inlined, c.codigo), expected) << inlinedSql;
}

INSTANTIATE_TEST_SUITE_P(Functions, InlinedCall, ::testing::ValuesIn(callCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Bodies and calls the expansion must leave to the nested statement.
TEST_F(InlinedFunctions, CallsThatStayCalls) {
    createRoutine(db(), "KARVO.SEM_FIM", RoutineKind::Function, {"N"},
                  "SELECT KARVO.SEM_FIM(:N + 1) FROM DUAL");
    createRoutine(db(), "KARVO.PAR", RoutineKind::Function, {"N"},
                  "SELECT CASE WHEN :N <= 0 THEN 'par' ELSE KARVO.IMPAR(:N - 1) END FROM DUAL");
    createRoutine(db(), "KARVO.IMPAR", RoutineKind::Function, {"N"},
                  "SELECT CASE WHEN :N <= 0 THEN 'impar' ELSE KARVO.PAR(:N - 1) END FROM DUAL");
    createRoutine(db(), "KARVO.MAIOR", RoutineKind::Function, {"P"}, "SELECT MAX(:P) FROM DUAL");
    createRoutine(db(), "KARVO.OUTRO_PARAMETRO", RoutineKind::Function, {"P"}, "SELECT :OUTRO FROM DUAL");
    createRoutine(db(), "KARVO.COLUNA_DE_DUAL", RoutineKind::Function, {"P"}, "SELECT DUMMY FROM DUAL");
    createRoutine(db(), "KARVO.SUBCONSULTA_SEM_COLUNA", RoutineKind::Function, {"P"},
                  "SELECT (SELECT MAX(CODIGO) FROM KARVO_PCP.PARAMETROS) FROM DUAL");

    struct Case {
        const char* sql;
        const char* function; // the engine function that must still be called
        const char* expected;
    };
    const Case cases[] = {
        {"SELECT KARVO.SEM_FIM(1) FROM DUAL", "KARVO__SEM_FIM",
         "ERROR: ORA-00036: maximum number of recursive SQL levels (50) exceeded"},
        {"SELECT KARVO.PAR(5) FROM DUAL", "KARVO__PAR", "'impar'"},
        {"SELECT KARVO.SO_NUMERO('a', 'b') FROM DUAL", "KARVO__SO_NUMERO",
         "ERROR: PLS-00306: wrong number or types of arguments in call to 'KARVO.SO_NUMERO'"},
        {"SELECT KARVO.SO_NUMERO() FROM DUAL", "KARVO__SO_NUMERO",
         "ERROR: PLS-00306: wrong number or types of arguments in call to 'KARVO.SO_NUMERO'"},
        // One value per box, not the largest of all of them.
        {"SELECT KARVO.MAIOR(T.ID) FROM KARVO.CAIXA T ORDER BY T.ID", "KARVO__MAIOR", "1|2|3|4|5"},
        {"SELECT KARVO.OUTRO_PARAMETRO(T.ID) FROM KARVO.CAIXA T WHERE T.ID = 1", "KARVO__OUTRO_PARAMETRO",
         "NULL"},
        {"SELECT KARVO.COLUNA_DE_DUAL(T.CODIGO) FROM KARVO.CAIXA T WHERE T.ID = 1", "KARVO__COLUNA_DE_DUAL",
         "'X'"},
        // CODIGO is no column of PARAMETROS: the body fails, it must not read the box's CODIGO instead.
        {"SELECT KARVO.SUBCONSULTA_SEM_COLUNA(1) FROM KARVO.CAIXA T WHERE T.ID = 1",
         "KARVO__SUBCONSULTA_SEM_COLUNA", "ERROR: no such column: CODIGO"},
        // The body uses its parameter three times; the clock must be read once, as the call reads it.
        {"SELECT LENGTH(KARVO.SO_NUMERO(TO_CHAR(SYSDATE, 'YYYYMMDD'))) FROM DUAL", "KARVO__SO_NUMERO", "8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_TRUE(calls(translated(db(), c.sql), c.function)) << translated(db(), c.sql);
        EXPECT_EQ(rows(db(), c.sql), c.expected);
    }
}

TEST_F(InlinedFunctions, RedefinedFunctionReachesEarlierTranslations) {
    // Through the data layer, which keeps translations by statement text.
    sql::Database database("Inlined_Functions");
    database.adoptHandle(db());
    {
        sql::Query query(database);
        query.setSql("SELECT KARVO.SO_NUMERO(T.CODIGO) AS NUMERO FROM KARVO.CAIXA T WHERE T.ID = 1");
        query.open();
        EXPECT_EQ(query.field(0).asText(), "12");
        query.close();
        createRoutine(db(), "KARVO.SO_NUMERO", RoutineKind::Function, {"P_TEXTO"},
                      "SELECT 'novo ' || :P_TEXTO FROM DUAL");
        query.open();
        EXPECT_EQ(query.field(0).asText(), "novo AB-12");
    }
    database.close();

    // Inside another routine's body, translated at its first call.
    createRoutine(db(), "KARVO.EMBRULHA", RoutineKind::Function, {"P_X"},
                  "SELECT '[' || KARVO.SO_NUMERO(:P_X) || ']' FROM DUAL WHERE 1 = 1");
    EXPECT_EQ(ask(db(), "SELECT KARVO.EMBRULHA('a1') FROM DUAL"), "'[novo a1]'");
    createRoutine(db(), "KARVO.SO_NUMERO", RoutineKind::Function, {"P_TEXTO"},
                  "SELECT REGEXP_REPLACE(:P_TEXTO, '[^0-9]', '') FROM DUAL");
    EXPECT_EQ(ask(db(), "SELECT KARVO.EMBRULHA('a1') FROM DUAL"), "'[1]'");

    // A view kept in the file calls the function, whatever its definition at the time.
    executeScript(db(),
                  "CREATE VIEW KARVO.V_NUMERO AS SELECT KARVO.SO_NUMERO(T.CODIGO) NUMERO FROM KARVO.CAIXA T "
                  "WHERE T.ID = 1");
    createRoutine(db(), "KARVO.SO_NUMERO", RoutineKind::Function, {"P_TEXTO"}, "SELECT 'vista' FROM DUAL");
    EXPECT_EQ(ask(db(), "SELECT NUMERO FROM KARVO.V_NUMERO"), "'vista'");
}

} // namespace
} // namespace est03::oracle_sqlite::testing
