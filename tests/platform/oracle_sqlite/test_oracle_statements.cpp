// Statements over schema tables: names, ordering, windows, DML, scripts and the errors they give.
#include "oracle_fixture.h"
#include "platform/base/day_count.h"

#include <gmock/gmock.h>

namespace est03::oracle_sqlite::testing {
namespace {

// gtest builds a new fixture object for each TEST_F, so this constructor's script runs before
// every test below. The counts and sums the tests expect all start from these three LINHA rows and
// three CAIXA rows.
class OracleStatements : public OracleDatabase {
protected:
    OracleStatements() {
        // The script spells one table three ways (KARVO_VEN.LINHA, karvo_ven.linha,
        // KARVO_VEN.Linha), so all three inserts must land in the same table. It also puts a ';'
        // inside a literal, after a '--' comment and inside a block comment, and none of these may
        // end a statement. Row 2's NULL DESCRICAO is what the ordering tests and the view rely on:
        // CODIGO_LINHA || ' ' || NULL reads '20 ' below, because the NULL adds nothing to the
        // concatenation.
        executeScript(db(), R"(
            CREATE TABLE KARVO_VEN.LINHA (SEQUENCIAL_LINHA NUMBER(10), CODIGO_LINHA NUMBER(5), DESCRICAO VARCHAR2(40));
            INSERT INTO KARVO_VEN.LINHA VALUES (1, 10, 'Bovinos');
            INSERT INTO karvo_ven.linha VALUES (2, 20, NULL);
            INSERT INTO KARVO_VEN.Linha VALUES (3, 30, 'Aves; resfriadas'); -- a ';' inside a literal
            /* a comment; with a semicolon */
            CREATE TABLE KARVO_MAT.CAIXA (ID NUMBER, GRUPO VARCHAR2(1), PESO NUMBER(12,3));
            INSERT INTO KARVO_MAT.CAIXA VALUES (1, 'A', 10);
            INSERT INTO KARVO_MAT.CAIXA VALUES (2, 'A', 5.5);
            INSERT INTO KARVO_MAT.CAIXA VALUES (3, 'B', 7);
            CREATE VIEW KARVO.V_LINHA AS
              SELECT L.SEQUENCIAL_LINHA, L.CODIGO_LINHA || ' ' || L.DESCRICAO DESCRICAO_LINHA FROM KARVO_VEN.LINHA L;
        )");
    }
};

TEST_F(OracleStatements, SchemaNamesResolveInAnyCase) {
    // storageName upper-cases both parts and joins them with a dot. A lower-case schema and table
    // therefore give the same stored name as the upper-case script.
    EXPECT_EQ(storageName("karvo_ven", "linha"), "KARVO_VEN.LINHA");
    EXPECT_EQ(ask(db(), "select descricao from karvo_ven.linha l where l.codigo_linha = 10"), "'Bovinos'");
    // A column qualified by schema and table together, returning a literal whose ';' came through
    // the script intact.
    EXPECT_EQ(ask(db(), "SELECT KARVO_VEN.LINHA.DESCRICAO FROM KARVO_VEN.LINHA WHERE CODIGO_LINHA = 30"),
              "'Aves; resfriadas'");
    EXPECT_EQ(ask(db(), "SELECT DESCRICAO_LINHA FROM KARVO.V_LINHA WHERE SEQUENCIAL_LINHA = 2"), "'20 '");
    // Double-quoted identifiers resolve to the same upper-case names as unquoted ones.
    EXPECT_EQ(ask(db(), "SELECT \"DESCRICAO\" FROM \"KARVO_VEN\".\"LINHA\" WHERE CODIGO_LINHA = 10"),
              "'Bovinos'");
    // A count of one in sqlite_schema shows the three spellings made a single stored table, with
    // the dot inside its name.
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'KARVO_VEN.LINHA'"), "1");
}

// Oracle resolves a qualifier by the bare table name when the FROM names the table with its schema and
// no alias; an alias of that name in the statement is what the qualifier means instead.
TEST_F(OracleStatements, ColumnQualifiedByTheBareTableName) {
    // Each case pairs a statement with the start of the text ask returns for it; an error case
    // needs only its message prefix.
    const struct {
        const char* sql;
        const char* oracle;
    } cases[] = {
        {"select linha.descricao from karvo_ven.linha where linha.codigo_linha = 10", "'Bovinos'"},
        {"SELECT Linha.DESCRICAO FROM \"KARVO_VEN\".\"LINHA\" WHERE LINHA.CODIGO_LINHA = 30",
         "'Aves; resfriadas'"},
        {"SELECT caixa.peso FROM karvo_ven.linha, karvo_mat.caixa WHERE linha.codigo_linha = 10 AND caixa.id "
         "= 2",
         "5.5"},
        {"SELECT COUNT(*) FROM karvo_ven.linha JOIN karvo_mat.caixa ON caixa.id = linha.sequencial_linha",
         "3"},
        {"SELECT (SELECT linha.descricao FROM karvo_ven.linha WHERE linha.sequencial_linha = c.id) "
         "FROM karvo_mat.caixa c WHERE c.id = 1",
         "'Bovinos'"},
        {"SELECT linha.descricao FROM karvo_ven.linha l, (SELECT 'outra' descricao FROM dual) linha "
         "WHERE l.codigo_linha = 10",
         "'outra'"},
        {"SELECT KARVO_VEN.LINHA.DESCRICAO FROM KARVO_VEN.LINHA WHERE LINHA.CODIGO_LINHA = 10", "'Bovinos'"},
        {"SELECT linha.descricao FROM karvo_ven.linha l WHERE l.codigo_linha = 10", "ERROR: no such column"},
    };
    for (const auto& c : cases) {
        const std::string actual = ask(db(), c.sql);
        // Comparing only a prefix lets the last case pass on 'ERROR: no such column', whatever
        // detail follows; there the alias l hides the bare name linha. In the sixth case the
        // derived table aliased linha wins over the real table and gives 'outra'.
        EXPECT_EQ(actual.substr(0, std::string(c.oracle).size()), c.oracle) << c.sql;
    }
}

// NULL orders after every value in an ascending sort and before every value in a descending one;
// NULLS FIRST moves it to the front of an ascending sort.
TEST_F(OracleStatements, NullsSortAsTheLargestValue) {
    EXPECT_EQ(column(db(), "SELECT DESCRICAO FROM KARVO_VEN.LINHA ORDER BY DESCRICAO"),
              "Aves; resfriadas|Bovinos|NULL");
    EXPECT_EQ(column(db(), "SELECT DESCRICAO FROM KARVO_VEN.LINHA ORDER BY DESCRICAO DESC"),
              "NULL|Bovinos|Aves; resfriadas");
    EXPECT_EQ(column(db(), "SELECT DESCRICAO FROM KARVO_VEN.LINHA ORDER BY DESCRICAO ASC NULLS FIRST"),
              "NULL|Aves; resfriadas|Bovinos");
    // ROW_NUMBER numbers rows by DESCRICAO (Aves 1, Bovinos 2, NULL 3) while the outer ORDER BY
    // sorts by code, so code 10 shows 2, code 20 shows 3 and code 30 shows 1.
    EXPECT_EQ(column(db(), "SELECT ROW_NUMBER() OVER (ORDER BY DESCRICAO) || ':' || CODIGO_LINHA "
                           "FROM KARVO_VEN.LINHA ORDER BY CODIGO_LINHA"),
              "2:10|3:20|1:30");
}

TEST_F(OracleStatements, WindowSumOverPartition) {
    // Group A sums 10 + 5.5 = 15.5 on both of its rows; group B holds only 7.
    EXPECT_EQ(
        column(db(),
               "SELECT ID || '=' || SUM(PESO) OVER (PARTITION BY GRUPO) FROM KARVO_MAT.CAIXA ORDER BY ID"),
        "1=15.5|2=15.5|3=7");
    // With the running frame the sum goes 10, then 10 + 5.5 = 15.5, then restarts at 7 in group B.
    EXPECT_EQ(column(db(),
                     "SELECT SUM(PESO) OVER (PARTITION BY GRUPO ORDER BY ID ROWS BETWEEN UNBOUNDED PRECEDING "
                     "AND CURRENT ROW) FROM KARVO_MAT.CAIXA ORDER BY ID"),
              "10|15.5|7");
}

TEST_F(OracleStatements, AggregatesWithDecodeAsTheReportUsesThem) {
    // DECODE yields NULL for group B's row and COUNT skips NULLs, so only the two A rows count.
    EXPECT_EQ(ask(db(), "SELECT COUNT(DECODE(GRUPO, 'A', NVL(PESO, 0))) FROM KARVO_MAT.CAIXA"), "2");
    // (10 + 5.5 + 7) / 3 = 22.5 / 3 = 7.5.
    EXPECT_EQ(ask(db(), "SELECT SUM(NVL(PESO, 0)) / COUNT(NVL(PESO, 0)) FROM KARVO_MAT.CAIXA"), "7.5");
    // TO_NUMBER drops the leading zeros of the text '0042'.
    EXPECT_EQ(ask(db(), "SELECT TO_NUMBER(CODIGO) FROM (SELECT '0042' CODIGO FROM DUAL) T"), "42");
}

TEST_F(OracleStatements, DeleteWithoutFromAndDdl) {
    // Oracle's DELETE without FROM runs, and because it returns no rows ask reports 'no row'. Only
    // code 30 goes, leaving 3 - 1 = 2.
    EXPECT_EQ(ask(db(), "DELETE KARVO_VEN.LINHA WHERE CODIGO_LINHA = 30"), "no row");
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO_VEN.LINHA"), "2");
    // One script holds three statements, the last without a closing ';'. CREATE OR REPLACE swaps
    // the fixture's view for one over the codes alone.
    executeScript(db(), "CREATE INDEX KARVO_VEN.IX_LINHA_CODIGO ON KARVO_VEN.LINHA (CODIGO_LINHA);"
                        "CREATE OR REPLACE VIEW KARVO.V_LINHA AS SELECT CODIGO_LINHA FROM KARVO_VEN.LINHA;"
                        "DROP TABLE KARVO_MAT.CAIXA");
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO.V_LINHA"), "2");
    // pinClock fixes the day SYSDATE gives, so the DEFAULT SYSDATE column gets 15/03/2024. The
    // value is stored at insert, so unpinning before the SELECT leaves it as it is.
    pinClock(base::dayCount(2024, 3, 15));
    executeScript(db(), "CREATE TABLE KARVO.REGISTRO (TEXTO VARCHAR2(10), DATA DATE DEFAULT SYSDATE, "
                        "QUEM VARCHAR2(30) DEFAULT USER);"
                        "INSERT INTO KARVO.REGISTRO (TEXTO) VALUES ('a')");
    pinClock(std::nullopt);
    // The test expects the USER default to fill QUEM with KARVO.
    EXPECT_EQ(ask(db(), "SELECT TO_CHAR(DATA, 'dd/mm/yyyy') || ' ' || QUEM FROM KARVO.REGISTRO"),
              "'15/03/2024 KARVO'");
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM sqlite_schema WHERE name = 'KARVO_VEN.IX_LINHA_CODIGO'"), "1");
    // The error for the dropped table names it as the statement wrote it.
    EXPECT_EQ(ask(db(), "SELECT * FROM KARVO_MAT.CAIXA"), "ERROR: no such table: KARVO_MAT.CAIXA");
}

TEST_F(OracleStatements, NamedParametersSurviveTranslation) {
    // translate gives one statement in which :P_LINHA and :1 stay bindable by name. The
    // ':NOT_A_PARAMETER' inside the block comment is not a parameter, so exactly two are counted.
    const auto statements =
        translate(db(), "SELECT DESCRICAO FROM KARVO_VEN.LINHA WHERE CODIGO_LINHA = :P_LINHA "
                        "OR SEQUENCIAL_LINHA = :1 /* :NOT_A_PARAMETER */");
    ASSERT_EQ(statements.size(), 1u);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db(), statements[0].c_str(), -1, &stmt, nullptr), SQLITE_OK)
        << statements[0];
    EXPECT_EQ(sqlite3_bind_parameter_count(stmt), 2);
    const int linha = sqlite3_bind_parameter_index(stmt, ":P_LINHA");
    const int first = sqlite3_bind_parameter_index(stmt, ":1");
    ASSERT_GT(linha, 0);
    ASSERT_GT(first, 0);
    // No row has code 99, so the OR matches only SEQUENCIAL_LINHA = 3, the 'Aves; resfriadas' row.
    sqlite3_bind_int(stmt, linha, 99);
    sqlite3_bind_int(stmt, first, 3);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "Aves; resfriadas");
    sqlite3_finalize(stmt);
}

TEST_F(OracleStatements, FailingScriptRollsBackAndNamesTheStatement) {
    // The message must carry both the engine's text and the failing statement.
    EXPECT_THAT(
        [this] {
            executeScript(db(), "INSERT INTO KARVO_VEN.LINHA VALUES (4, 40, 'Suínos');\n"
                                "INSERT INTO KARVO.XYZ VALUES (1);");
        },
        ::testing::ThrowsMessage<EngineError>(
            ::testing::AllOf(::testing::HasSubstr("no such table: KARVO.XYZ"),
                             ::testing::HasSubstr("INSERT INTO KARVO.XYZ"))));
    // The earlier insert of code 40 must have been undone, so the count reads 0.
    EXPECT_EQ(ask(db(), "SELECT COUNT(*) FROM KARVO_VEN.LINHA WHERE CODIGO_LINHA = 40"), "0");
}

TEST_F(OracleStatements, MalformedSqlComesBackAsErrors) {
    // The list covers unclosed quotes and comments, dangling || operands, PL/SQL blocks, empty
    // input and an outer-join (+) marker. Each must come back as an error or as 'no statement',
    // never as a result.
    const char* malformed[] = {
        "SELECT FROM WHERE",
        "SELECT 'abc FROM DUAL",
        "SELECT \"abc FROM DUAL",
        "SELECT 1 /* open comment FROM DUAL",
        "SELECT (1 || 2 FROM DUAL",
        "SELECT 1 || FROM DUAL",
        "SELECT || 1 FROM DUAL",
        "SELECT CASE WHEN 1 = 1 THEN 'a' || FROM DUAL",
        "BEGIN KARVO_VEN.LINHA(1);",
        "BEGIN x := 1; END;",
        "BEGIN NULL; END; garbage",
        "DECLARE v NUMBER; BEGIN NULL; END;",
        "",
        ";;",
        ")))",
        "ORDER BY",
        "SELECT L.DESCRICAO FROM KARVO_VEN.LINHA L, DUAL D WHERE L.DESCRICAO = D.DUMMY (+)",
    };
    for (const char* sql : malformed) {
        const std::string result = ask(db(), sql);
        // rfind(…, 0) == 0 checks that the result starts with 'ERROR'; 'no statement' is the only
        // other result accepted.
        EXPECT_TRUE(result.rfind("ERROR", 0) == 0 || result == "no statement") << sql << " -> " << result;
    }
    // executeScript reports the same kind of fault by throwing EngineError instead of returning
    // text.
    EXPECT_THROW(executeScript(db(), "SELECT 'abc FROM DUAL"), EngineError);
}

TEST_F(OracleStatements, EngineErrorsCarryTheEngineMessage) {
    // ask returns the engine's message after 'ERROR: '; executeScript carries the same message
    // inside the EngineError it throws.
    EXPECT_EQ(ask(db(), "SELECT * FROM KARVO.XYZ"), "ERROR: no such table: KARVO.XYZ");
    EXPECT_THAT([this] { executeScript(db(), "UPDATE KARVO_VEN.LINHA SET NAO_EXISTE = 1"); },
                ::testing::ThrowsMessage<EngineError>(::testing::HasSubstr("no such column: NAO_EXISTE")));
}

} // namespace
} // namespace est03::oracle_sqlite::testing
