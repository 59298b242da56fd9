// What Oracle answers, and what both engines must answer the same: one table of Oracle cases, run on the
// embedded engine and on the server. Where the engines' own messages differ, a case expects only
// "ERROR" (the error itself is what the caller sees).
#include "oracle_engines.h"

#include <gmock/gmock.h>

namespace est03::oracle_engines {
namespace {

// Runs one table of Oracle queries on each engine and compares the single text answer that ask
// returns: a quoted string, a number, NULL, "no row", "no statement", or a message starting with
// ERROR. The fixture is parameterised by engine name. SetUp may skip PostgreSQL through
// EST03_REQUIRE_POSTGRES, pins the clock through oracle_sqlite::pinClock so SYSDATE is fixed, then
// builds the engine. OracleStatementCases adds schema tables, a view and an index created by
// script, on which DML, blocks, routines and session-private tables are checked. A second session
// from otherSession shows which state stays with its own session.
struct Case {
    const char* sql;
    const char* oracle; // NULL, digits, 'text', no row, or ERROR[: <start of the message>]
};

// The parameter is the engine name. makeEngine builds the engine from it, and engineName uses it
// as the test name suffix.
class OracleCases : public ::testing::TestWithParam<std::string> {
protected:
    // The clock is pinned before any statement runs, so SYSDATE and column defaults give the fixed
    // value 45366.6041666667 that the cases expect.
    void SetUp() override {
        if (GetParam() == "PostgreSQL")
            EST03_REQUIRE_POSTGRES();
        // 15/03/2024 14:30:00
        oracle_sqlite::pinClock(base::dayCount(2024, 3, 15, 14, 30, 0));
        engine_ = makeEngine(GetParam());
    }
    // The engine is released before the clock is unpinned. Unpinning returns SYSDATE to the real
    // clock for later tests.
    void TearDown() override {
        engine_.reset();
        oracle_sqlite::pinClock(std::nullopt);
    }
    Engine& engine() { return *engine_; }

    // The cases run in order on the same session, so earlier DELETE and INSERT statements change
    // what later cases see. The same binds go to every case in one call.
    void check(std::initializer_list<Case> cases, const Binds& binds = {}) {
        for (const Case& c : cases) {
            const std::string actual = engine_->ask(c.sql, binds);
            const std::string expected = c.oracle;
            // An expected value that starts with ERROR is compared as a prefix. Plain "ERROR"
            // accepts any failure, while "ERROR: PLS-00201" demands that start. Every other answer
            // must match exactly.
            if (expected.rfind("ERROR", 0) == 0)
                EXPECT_EQ(actual.substr(0, expected.size()), expected) << c.sql;
            else
                EXPECT_EQ(actual, expected) << c.sql;
        }
    }

    // Owned by the fixture for one test. otherSession gives a separate session over the same
    // database.
    std::unique_ptr<Engine> engine_;
};

// Empty text is NULL throughout, so '' matches NULL in NVL, DECODE and IS NULL. DECODE treats NULL
// as equal to NULL. It returns NULL when no search value matches and there is no default. It
// matches '2' with 2 and 2.0 with 2.
TEST_P(OracleCases, EmptyStringIsNullAndNullFunctions) {
    check({
        {"SELECT '' FROM DUAL", "NULL"},
        {"SELECT NVL('', 'x') FROM DUAL", "'x'"},
        {"SELECT NVL('a', 'x') FROM DUAL", "'a'"},
        {"SELECT NVL(NULL, 3) FROM DUAL", "3"},
        {"SELECT NVL2(NULL, 'a', 'b') FROM DUAL", "'b'"},
        {"SELECT NVL2(0, 'a', 'b') FROM DUAL", "'a'"},
        {"SELECT 'yes' FROM DUAL WHERE '' IS NULL", "'yes'"},
        {"SELECT COALESCE(NULL, 3) FROM DUAL", "3"},
        {"SELECT DECODE(NULL, NULL, 'null matched', 'no') FROM DUAL", "'null matched'"},
        {"SELECT DECODE('', NULL, 'empty is null') FROM DUAL", "'empty is null'"},
        {"SELECT DECODE(1, NULL, 'null', 'not null') FROM DUAL", "'not null'"},
        {"SELECT DECODE(2, 1, 'one', 2, 'two') FROM DUAL", "'two'"},
        {"SELECT DECODE(3, 1, 'one', 2, 'two') FROM DUAL", "NULL"},
        {"SELECT DECODE(3, 1, 'one', 'other') FROM DUAL", "'other'"},
        {"SELECT DECODE(2.0, 2, 'same number') FROM DUAL", "'same number'"},
        {"SELECT DECODE('2', 2, 'text and number') FROM DUAL", "'text and number'"},
        {"SELECT DECODE(DECODE(1, 1, 2), 2, 'nested') FROM DUAL", "'nested'"},
    });
}

// The report's filters: a bound 0 means "all", any other value filters.
TEST_P(OracleCases, DecodeOfBoundValues) {
    // Each check takes its own binds. P_CODIGO appears twice, and both uses read the same bound
    // value.
    check({{"SELECT DECODE(:P_CODIGO, 0, 'todos', :P_CODIGO) FROM DUAL", "'todos'"}}, {{"P_CODIGO", 0LL}});
    check({{"SELECT DECODE(:P_CODIGO, 0, 7, :P_CODIGO) FROM DUAL", "12"}}, {{"P_CODIGO", 12LL}});
    // A default BindValue matches no search value here, so DECODE falls to its default, 20.
    check({{"SELECT DECODE(:P_FLAG, 1, 10, 20) FROM DUAL", "20"}}, {{"P_FLAG", BindValue{}}});
    // The date is a day count plus half a day. TRUNC drops the .5, which equals TRUNC(SYSDATE), so
    // the difference is 0. Adding 1 adds a whole day, giving 45367.5.
    check({{"SELECT TRUNC(:P_DATA) FROM DUAL", "45366"},
           {"SELECT TRUNC(SYSDATE) - TRUNC(:P_DATA) FROM DUAL", "0"},
           {"SELECT :P_DATA + 1 FROM DUAL", "45367.5"}},
          {{"P_DATA", DateValue{45366.5}}});
}

TEST_P(OracleCases, Numbers) {
    // TRUNC cuts toward zero. ROUND rounds half away from zero: 2.5 gives 3, -2.5 gives -3, and
    // 2.675 gives 2.68 as an exact decimal. / is true division even between integers, so 5/2 is
    // 2.5. MOD takes the dividend's sign and returns the dividend for a zero divisor. A slash
    // inside a comment is not an operator.
    check({
        {"SELECT TRUNC(-1.5) FROM DUAL", "-1"},
        {"SELECT TRUNC(1.99) FROM DUAL", "1"},
        {"SELECT TRUNC(15.789, 2) FROM DUAL", "15.78"},
        {"SELECT TRUNC(0.29, 2) FROM DUAL", "0.29"},
        {"SELECT TRUNC(1789, -2) FROM DUAL", "1700"},
        {"SELECT ROUND(2.5) FROM DUAL", "3"},
        {"SELECT ROUND(-2.5) FROM DUAL", "-3"},
        {"SELECT ROUND(2.675, 2) FROM DUAL", "2.68"},
        {"SELECT ROUND(1250, -2) FROM DUAL", "1300"},
        {"SELECT 5/2 FROM DUAL", "2.5"},
        {"SELECT 7/2 FROM DUAL", "3.5"},
        {"SELECT 7/7 FROM DUAL", "1"},
        {"SELECT 10 / 4 * 2 FROM DUAL", "5"},
        {"SELECT 6 /* a/b */ / 3 -- c/d\n FROM DUAL", "2"},
        {"SELECT COUNT(*) / 2 FROM DUAL", "0.5"},
        {"SELECT MOD(11, 4) FROM DUAL", "3"},
        {"SELECT MOD(-11, 4) FROM DUAL", "-3"},
        {"SELECT MOD(5, 0) FROM DUAL", "5"},
        {"SELECT MOD(5.5, 2) FROM DUAL", "1.5"},
        {"SELECT GREATEST(1, 5, 3) FROM DUAL", "5"},
        {"SELECT LEAST('b', 'a', 'c') FROM DUAL", "'a'"},
        {"SELECT ABS(-2) FROM DUAL", "2"},
        {"SELECT FLOOR(-1.5) FROM DUAL", "-2"},
        {"SELECT CEIL(1.2) FROM DUAL", "2"},
        {"SELECT SIGN(-7) FROM DUAL", "-1"},
        {"SELECT TO_NUMBER('12.5') FROM DUAL", "12.5"},
        {"SELECT TO_NUMBER(' 42 ') FROM DUAL", "42"},
        {"SELECT TO_NUMBER('') FROM DUAL", "NULL"},
        {"SELECT TO_NUMBER('12a') FROM DUAL", "ERROR"},
        {"SELECT TO_NUMBER('1,234.5', '9G999D9') FROM DUAL", "1234.5"},
    });
}

TEST_P(OracleCases, NumberToText) {
    // A mask without FM reserves a leading position for the sign, so 5 with '09' gives ' 05' and
    // -5 gives '-05'. In a mask, 9 pads with blanks and 0 forces a digit. Without a mask the
    // shortest form is printed with no leading zero, so 0.5 gives '.5'.
    check({
        {"SELECT TO_CHAR(5, '09') FROM DUAL", "' 05'"},
        {"SELECT TO_CHAR(5, 'FM09') FROM DUAL", "'05'"},
        {"SELECT TO_CHAR(-5, '09') FROM DUAL", "'-05'"},
        {"SELECT TO_CHAR(12, '9999') FROM DUAL", "'   12'"},
        {"SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", "' 1,234.50'"},
        {"SELECT TO_CHAR(1234.5, 'FM999,990.00') FROM DUAL", "'1,234.50'"},
        {"SELECT TO_CHAR(0.5, '90.99') FROM DUAL", "'  0.50'"},
        {"SELECT TO_CHAR(10) FROM DUAL", "'10'"},
        {"SELECT TO_CHAR(1.5) FROM DUAL", "'1.5'"},
        {"SELECT TO_CHAR(0.5) FROM DUAL", "'.5'"},
        {"SELECT TO_CHAR(-0.5) FROM DUAL", "'-.5'"},
    });
}

TEST_P(OracleCases, Dates) {
    // SYSDATE is a day count whose fraction is the time of day. The pinned 14:30 is 14.5/24, about
    // 0.6041666667 of a day, which ROUND((SYSDATE - TRUNC(SYSDATE)) * 24, 2) turns back into 14.5.
    // Adding or subtracting numbers moves by days. An impossible date fails, and ADD_MONTHS clamps
    // to the last day of a shorter month.
    check({
        {"SELECT TRUNC(SYSDATE) FROM DUAL", "45366"},
        {"SELECT SYSDATE FROM DUAL", "45366.6041666667"},
        {"SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi:ss') FROM DUAL", "'15/03/2024 14:30:00'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE), 'dd/mm/yyyy hh24:mi') FROM DUAL", "'15/03/2024 00:00'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE, 'MM'), 'dd/mm/yyyy') FROM DUAL", "'01/03/2024'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE, 'YYYY'), 'dd/mm/yyyy') FROM DUAL", "'01/01/2024'"},
        {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YY HH:MI') FROM DUAL", "'15/03/24 02:30'"},
        {"SELECT ROUND((SYSDATE - TRUNC(SYSDATE)) * 24, 2) FROM DUAL", "14.5"},
        {"SELECT TRUNC(SYSDATE) - TO_DATE('10/03/2024', 'dd/mm/yyyy') FROM DUAL", "5"},
        {"SELECT TO_CHAR(SYSDATE + 1, 'dd/mm/yyyy hh24:mi') FROM DUAL", "'16/03/2024 14:30'"},
        {"SELECT TO_CHAR(SYSDATE - 0.5, 'dd/mm/yyyy hh24:mi') FROM DUAL", "'15/03/2024 02:30'"},
        {"SELECT TO_CHAR(1 + TRUNC(SYSDATE), 'dd/mm/yyyy') FROM DUAL", "'16/03/2024'"},
        {"SELECT 'yes' FROM DUAL WHERE (TRUNC(SYSDATE) - TO_DATE('01/03/2024', 'dd/mm/yyyy')) BETWEEN 10 AND "
         "20",
         "'yes'"},
        {"SELECT TO_DATE('25/12/2023', 'dd/mm/yyyy') FROM DUAL", "45285"},
        {"SELECT TO_CHAR(TO_DATE('25/12/2023 08:05', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi') FROM DUAL",
         "'25/12/2023 08:05'"},
        {"SELECT TO_DATE('31/02/2023', 'dd/mm/yyyy') FROM DUAL", "ERROR"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'dd/mm/yyyy'), 1), 'dd/mm/yyyy') FROM DUAL",
         "'29/02/2024'"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('15/01/2024', 'dd/mm/yyyy'), -2), 'dd/mm/yyyy') FROM DUAL",
         "'15/11/2023'"},
        {"SELECT TO_CHAR(LAST_DAY(TO_DATE('10/02/2023', 'dd/mm/yyyy')), 'dd/mm/yyyy') FROM DUAL",
         "'28/02/2023'"},
    });
}

TEST_P(OracleCases, Text) {
    // Lengths and positions count characters, not bytes: RPAD to 8 adds two dots after the six
    // characters of the accented word. A result that would be empty is NULL, as with LPAD to 0,
    // SUBSTR past the end, TRIM of blanks, or a REPLACE that removes everything. SUBSTR treats
    // start 0 as 1, and a negative start counts from the end. LIKE and REGEXP_LIKE are
    // case-sensitive unless 'i' is given.
    check({
        {"SELECT LPAD(9, 10, 0) FROM DUAL", "'0000000009'"},
        {"SELECT LPAD('abc', 2) FROM DUAL", "'ab'"},
        {"SELECT LPAD('abc', 0) FROM DUAL", "NULL"},
        {"SELECT LPAD('ab', 5, 'xy') FROM DUAL", "'xyxab'"},
        {"SELECT RPAD('ab', 5) FROM DUAL", "'ab   '"},
        {"SELECT RPAD('Câmara', 8, '.') FROM DUAL", "'Câmara..'"},
        {"SELECT SUBSTR('ABCDEF', 0, 2) FROM DUAL", "'AB'"},
        {"SELECT SUBSTR('ABCDEF', 3, 2) FROM DUAL", "'CD'"},
        {"SELECT SUBSTR('ABCDEF', -3) FROM DUAL", "'DEF'"},
        {"SELECT SUBSTR('ABC', 5) FROM DUAL", "NULL"},
        {"SELECT SUBSTR('Câmara', 2, 3) FROM DUAL", "'âma'"},
        {"SELECT INSTR('CORPORATE FLOOR', 'OR', 3, 2) FROM DUAL", "14"},
        {"SELECT INSTR('CORPORATE FLOOR', 'OR', -3, 2) FROM DUAL", "2"},
        {"SELECT INSTR('abc', 'z') FROM DUAL", "0"},
        {"SELECT LENGTH('') FROM DUAL", "NULL"},
        {"SELECT LENGTH('Câmara') FROM DUAL", "6"},
        {"SELECT UPPER('câmara') FROM DUAL", "'CÂMARA'"},
        {"SELECT LOWER('AÇÃO') FROM DUAL", "'ação'"},
        {"SELECT TRIM('  x  ') FROM DUAL", "'x'"},
        {"SELECT TRIM('   ') FROM DUAL", "NULL"},
        {"SELECT LTRIM('xxaxx', 'x') FROM DUAL", "'axx'"},
        {"SELECT RTRIM('xxaxx', 'x') FROM DUAL", "'xxa'"},
        {"SELECT LTRIM('123', '0123456789') FROM DUAL", "NULL"},
        {"SELECT TRIM(LEADING '0' FROM '0012') FROM DUAL", "'12'"},
        {"SELECT REPLACE('abc', NULL) FROM DUAL", "'abc'"},
        {"SELECT REPLACE('abcb', 'b') FROM DUAL", "'ac'"},
        {"SELECT REPLACE('abc', 'b', 'XY') FROM DUAL", "'aXYc'"},
        {"SELECT REPLACE('b', 'b') FROM DUAL", "NULL"},
        {"SELECT REGEXP_REPLACE('a1b22c', '[0-9]+', '#') FROM DUAL", "'a#b#c'"},
        {"SELECT REGEXP_REPLACE('ABC-123', '([A-Z]+)-([0-9]+)', '\\2-\\1') FROM DUAL", "'123-ABC'"},
        {"SELECT REGEXP_REPLACE('a1b2c3', '[0-9]', '', 1, 2) FROM DUAL", "'a1bc3'"},
        {"SELECT REGEXP_REPLACE('123', '[0-9]', '') FROM DUAL", "NULL"},
        {"SELECT 'yes' FROM DUAL WHERE REGEXP_LIKE('abc123', '^[a-z]+[0-9]+$')", "'yes'"},
        {"SELECT 'yes' FROM DUAL WHERE REGEXP_LIKE('ABC', '^abc$')", "no row"},
        {"SELECT 'yes' FROM DUAL WHERE REGEXP_LIKE('ABC', '^abc$', 'i')", "'yes'"},
        {"SELECT CHR(65) FROM DUAL", "'A'"},
        {"SELECT 'match' FROM DUAL WHERE 'abc' LIKE 'A%'", "no row"},
        {"SELECT 'match' FROM DUAL WHERE 'abc' LIKE 'a%'", "'match'"},
        {"SELECT 'a||b/c--d' FROM DUAL", "'a||b/c--d'"},
        {"SELECT 'it''s' FROM DUAL", "'it's'"},
    });
}

TEST_P(OracleCases, ConcatenationIgnoresNull) {
    // || skips NULL operands and yields NULL only when every part is NULL or empty. Numbers become
    // text as TO_CHAR without a mask makes them, so 2.0 gives 2 and 0.25 gives .25. || binds like
    // + and -, below * and /, so 1 + 2 || 'x' is '3x' and 'a' || 2 * 3 is 'a6'.
    check({
        {"SELECT 'A' || NULL || 'B' FROM DUAL", "'AB'"},
        {"SELECT NULL || '' FROM DUAL", "NULL"},
        {"SELECT 'x' || 1.5 FROM DUAL", "'x1.5'"},
        {"SELECT 'x' || 2.0 FROM DUAL", "'x2'"},
        {"SELECT 'x' || 0.25 FROM DUAL", "'x.25'"},
        {"SELECT 'x' || (1 + 2) FROM DUAL", "'x3'"},
        {"SELECT 'n' || -1 FROM DUAL", "'n-1'"},
        {"SELECT 'a' || 2 * 3 FROM DUAL", "'a6'"},
        {"SELECT 1 + 2 || 'x' FROM DUAL", "'3x'"},
        {"SELECT -2 * 3 || 'x' FROM DUAL", "'-6x'"},
        {"SELECT 10 / 4 || 'x' || 3 / 2 FROM DUAL", "'2.5x1.5'"},
        {"SELECT 'x' FROM DUAL WHERE 'a' || 'b' = 'ab'", "'x'"},
        {"SELECT '(' || TO_CHAR(7, '09') || ') - ' || 'Empresa' FROM DUAL", "'( 07) - Empresa'"},
        {"SELECT 'a' || CASE WHEN 1 = 1 THEN 'b' END || 'c' FROM DUAL", "'abc'"},
        {"SELECT UPPER('a' || 'b') || LOWER('C') FROM DUAL", "'ABc'"},
        {"SELECT D.DUMMY || D.DUMMY FROM DUAL D", "'XX'"},
        {"SELECT LENGTH('a' || CHR(10) || 'b') FROM DUAL", "3"},
        {"SELECT TRIM(USER) || '@' FROM DUAL", "'KARVO@'"},
    });
    // A bound number joins as its text, 12.
    check({{"SELECT :P_NOME || ' - ' || :P_CODIGO FROM DUAL", "'Bovinos - 12'"}},
          {{"P_NOME", std::string("Bovinos")}, {"P_CODIGO", 12LL}});
}

TEST_P(OracleCases, DualUserAndSetOperators) {
    // DUAL has one row whose DUMMY is 'X'. USER is the session's login name. ask reports only the
    // first row, so the sorted UNION ALL answers 1 rather than 2, and MINUS of equal rows answers
    // "no row".
    check({
        {"SELECT DUMMY FROM DUAL", "'X'"},
        {"select count(*) from dual", "1"},
        {"SELECT USER FROM DUAL", "'KARVO'"},
        {"select user \"USER\" from dual", "'KARVO'"},
        {"SELECT 1 FROM DUAL MINUS SELECT 1 FROM DUAL", "no row"},
        {"SELECT 2 FROM DUAL UNION ALL SELECT 1 FROM DUAL ORDER BY 1", "1"},
        {"SELECT 1 \"A/B\" FROM DUAL", "1"},
        {"SELECT * FROM (SELECT 2 FROM DUAL UNION ALL SELECT 1 FROM DUAL) ORDER BY 1", "1"},
        {"SELECT COUNT(*) FROM (SELECT 1 FROM DUAL) JOIN (SELECT 1 FROM DUAL) ON 1 = 1", "1"},
        {"SELECT X FROM (SELECT 5 X FROM DUAL) T WHERE T.X = 5", "5"},
    });
}

// The host's login sets the session's numeric characters and date format; other sessions keep Oracle's.
TEST_P(OracleCases, SessionNumericCharactersAndDateFormat) {
    // ORA_SESSION_SET changes this session only. With ',.' the mask's D becomes a comma and G a
    // dot, while a literal ',' or '.' in a mask stays as written. TO_NUMBER then reads a comma as
    // the decimal point, but numeric answers still print with a dot.
    EXPECT_THAT(engine().ask("SELECT ORA_SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM DUAL"),
                ::testing::Not(::testing::StartsWith("ERROR")));
    check({
        {"SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", "' 1.234,50'"},
        {"SELECT TO_CHAR(1234.5, '9,999.99') FROM DUAL", "' 1,234.50'"},
        {"SELECT TO_CHAR(1.5) FROM DUAL", "'1,5'"},
        {"SELECT 'x' || 0.25 FROM DUAL", "'x,25'"},
        {"SELECT TO_NUMBER('1500,5') FROM DUAL", "1500.5"},
        {"SELECT TO_NUMBER('1.500,5', '9G999D9') FROM DUAL", "1500.5"},
        {"SELECT ORA_SESSION_GET('nls_numeric_characters') FROM DUAL", "',.'"},
    });
    // A different session keeps the default separators.
    EXPECT_EQ(engine().otherSession()->ask("SELECT TO_CHAR(1.5) FROM DUAL"), "'1.5'");
    // With NLS_DATE_FORMAT set, TO_DATE without a mask reads text in that format.
    engine().ask("SELECT ORA_SESSION_SET('NLS_DATE_FORMAT', 'yyyy-mm-dd') FROM DUAL");
    EXPECT_EQ(engine().ask("SELECT TO_CHAR(TO_DATE('2024-02-29'), 'dd/mm/yyyy') FROM DUAL"), "'29/02/2024'");
}

TEST_P(OracleCases, UserIsPerSession) {
    // setUser changes USER for this session only, and the other session still sees the default
    // login.
    engine().setUser("OPERADOR");
    EXPECT_EQ(engine().ask("SELECT USER FROM DUAL"), "'OPERADOR'");
    EXPECT_EQ(engine().otherSession()->ask("SELECT USER FROM DUAL"), "'KARVO'");
    // A login name is a value, whatever it holds.
    engine().setUser("D'AVILA\\', 'X");
    // The answer gives the name back exactly as set, with its quotes and backslash unchanged.
    EXPECT_EQ(engine().ask("SELECT USER FROM DUAL"), "'D'AVILA\\', 'X'");
}

// ---- statements over schema tables ----------------------------------------------------------------

class OracleStatementCases : public OracleCases {
protected:
    void SetUp() override {
        OracleCases::SetUp();
        // Returns early when the base SetUp skipped the test, so the script never runs without an
        // engine.
        if (IsSkipped())
            return;
        // The script uses different letter cases for the same table and puts semicolons inside a
        // string and a comment, so every later case depends on statement splitting and name
        // folding. CRIADA is left to its SYSDATE default. LINHA row 2 has a NULL DESCRICAO, and
        // CAIXA row 4 has NULL GRUPO and PESO.
        engine().script(R"(
            CREATE TABLE KARVO_VEN.LINHA (SEQUENCIAL_LINHA NUMBER(10), CODIGO_LINHA NUMBER(5), DESCRICAO VARCHAR2(40),
                                          CRIADA DATE DEFAULT SYSDATE);
            INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'Bovinos');
            INSERT INTO karvo_ven.linha (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (2, 20, NULL);
            INSERT INTO KARVO_VEN.Linha (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (3, 30, 'Aves; resfriadas');
            /* a comment; with a semicolon */
            CREATE TABLE KARVO_MAT.CAIXA (ID NUMBER, GRUPO VARCHAR2(1), PESO NUMBER(12,3), FOTO BLOB, NOTA CLOB);
            INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO, PESO) VALUES (1, 'A', 10);
            INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO, PESO) VALUES (2, 'A', 5.5);
            INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO, PESO) VALUES (3, 'B', 7);
            INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO, PESO) VALUES (4, NULL, NULL);
            CREATE OR REPLACE VIEW KARVO.V_LINHA AS
              SELECT L.SEQUENCIAL_LINHA, L.CODIGO_LINHA || ' ' || L.DESCRICAO DESCRICAO_LINHA FROM KARVO_VEN.LINHA L;
            CREATE INDEX IX_CAIXA_GRUPO ON KARVO_MAT.CAIXA (GRUPO, PESO);
            CREATE TABLE KARVO.LOG_TESTE (TEXTO VARCHAR2(100));
        )");
    }
};

TEST_P(OracleStatementCases, NamesTypesAndViews) {
    // A table named by its full path, by its bare name, or by quoted upper-case parts resolves the
    // same way. The view joins 20 with a NULL description, giving '20 '. The average for group A
    // is (10 + 5.5) / 2 = 7.75.
    check({
        {"select descricao from karvo_ven.linha l where l.codigo_linha = 10", "'Bovinos'"},
        {"SELECT KARVO_VEN.LINHA.DESCRICAO FROM KARVO_VEN.LINHA WHERE CODIGO_LINHA = 30",
         "'Aves; resfriadas'"},
        {"SELECT \"DESCRICAO\" FROM \"KARVO_VEN\".\"LINHA\" WHERE CODIGO_LINHA = 10", "'Bovinos'"},
        {"select linha.descricao from karvo_ven.linha where linha.codigo_linha = 10", "'Bovinos'"},
        {"SELECT DESCRICAO_LINHA FROM KARVO.V_LINHA WHERE SEQUENCIAL_LINHA = 2", "'20 '"},
        {"SELECT DESCRICAO_LINHA FROM KARVO.V_LINHA WHERE SEQUENCIAL_LINHA = 1", "'10 Bovinos'"},
        {"SELECT PESO FROM KARVO_MAT.CAIXA WHERE ID = 2", "5.5"},
        {"SELECT CRIADA FROM KARVO_VEN.LINHA WHERE SEQUENCIAL_LINHA = 1", "45366.6041666667"},
        {"SELECT SUM(PESO) / COUNT(*) FROM KARVO_MAT.CAIXA WHERE GRUPO = 'A'", "7.75"},
        {"SELECT NOTA FROM KARVO_MAT.CAIXA WHERE ID = 1", "NULL"},
        {"SELECT COUNT(*) FROM KARVO_MAT.NAO_EXISTE", "ERROR"},
    });
}

// Oracle sorts NULL as the largest value: last ascending, first descending.
TEST_P(OracleStatementCases, NullOrderingAndWindows) {
    // The weights are 10, 5.5, 7 and NULL for IDs 1 to 4. Ascending order gives 2|3|1|4, with NULL
    // last, and descending gives 4|1|3|2, with NULL first.
    EXPECT_EQ(engine().column("SELECT ID FROM KARVO_MAT.CAIXA ORDER BY PESO"), "2|3|1|4");
    EXPECT_EQ(engine().column("SELECT ID FROM KARVO_MAT.CAIXA ORDER BY PESO DESC"), "4|1|3|2");
    // Group A holds IDs 1 and 2, shown by ID descending, then B, then the NULL group last.
    EXPECT_EQ(engine().column("SELECT ID FROM KARVO_MAT.CAIXA ORDER BY GRUPO, ID DESC"), "2|1|3|4");
    // The window sums per group: A is 10 + 5.5 = 15.5, B is 7, and the NULL group's only weight is
    // NULL.
    EXPECT_EQ(engine().column("SELECT SUM(PESO) OVER (PARTITION BY GRUPO) FROM KARVO_MAT.CAIXA ORDER BY ID"),
              "15.5|15.5|7|NULL");
}

TEST_P(OracleStatementCases, DmlAndBlocks) {
    // After ID 4 is deleted, three rows remain. The block deletes 3 and doubles 1, leaving 20 +
    // 5.5 = 25.5. A block whose statements are all Nothing answers "no statement". An undeclared
    // routine gives PLS-00201, and an assignment fails.
    check({
        {"DELETE KARVO_MAT.CAIXA WHERE ID = 4", "no row"},
        {"SELECT COUNT(*) FROM KARVO_MAT.CAIXA", "3"},
        {"BEGIN DELETE KARVO_MAT.CAIXA WHERE ID = 3; NULL; UPDATE KARVO_MAT.CAIXA SET PESO = PESO * 2 WHERE "
         "ID = 1; "
         "END;",
         "no row"},
        {"SELECT SUM(PESO) FROM KARVO_MAT.CAIXA", "25.5"},
        {"BEGIN NULL; END;", "no statement"},
        {"BEGIN COMMIT; END;", "no statement"},
        {"BEGIN KARVO.NAO_EXISTE; END;", "ERROR: PLS-00201"},
        {"BEGIN x := 1; END;", "ERROR"},
        {"SELECT * FROM KARVO_MAT.CAIXA A, KARVO_VEN.LINHA L WHERE A.ID = L.SEQUENCIAL_LINHA (+)",
         "ERROR: the outer-join marker (+) is not supported"},
    });
    // Bind names carry no colon. The bound 2.25 comes back through || as its shortest text.
    check({{"INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO, PESO) VALUES (:ID, :GRUPO, :PESO)", "no row"},
           {"SELECT GRUPO || '/' || PESO FROM KARVO_MAT.CAIXA WHERE ID = :ID", "'C/2.25'"}},
          {{"ID", 9LL}, {"GRUPO", std::string("C")}, {"PESO", 2.25}});
    // An empty bound string is stored as NULL, so row 10 is the only NULL GRUPO once row 4 is
    // gone.
    check({{"INSERT INTO KARVO_MAT.CAIXA (ID, GRUPO) VALUES (10, :GRUPO)", "no row"},
           {"SELECT COUNT(*) FROM KARVO_MAT.CAIXA WHERE GRUPO IS NULL", "1"}},
          {{"GRUPO", std::string()}});
}

// Stored routines: package members and plain routines, called with and without parentheses, from
// queries and from blocks; their session state stays in the session.
TEST_P(OracleStatementCases, RoutineCalls) {
    // createRoutines runs before any call. A routine without arguments can be called with or
    // without parentheses, and also inside an expression. DOBRO of 5.5 gives 11.
    engine().createRoutines();
    const auto runs = ::testing::Not(::testing::StartsWith("ERROR"));
    EXPECT_THAT(engine().ask("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(7); END;"), runs);
    check({
        {"SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL", "7"},
        {"SELECT KARVO.PKG_KARVO.GET_EMPRESA() FROM DUAL", "7"},
        {"select karvo.pkg_karvo.get_empresa + 1 from dual", "8"},
        {"SELECT KARVO.PKG_TEXTO.ROTULO(5, 'Bovinos') FROM DUAL", "'005 - Bovinos'"},
        {"SELECT PKG_TEXTO.ROTULO(12, 'Aves') FROM DUAL", "'012 - Aves'"},
        {"SELECT KARVO.DOBRO(PESO) FROM KARVO_MAT.CAIXA WHERE ID = 2", "11"},
        {"SELECT KARVO.NAO_EXISTE(1) FROM DUAL", "ERROR"},
    });
    EXPECT_THAT(engine().ask("BEGIN KARVO.PKG_LOG.REGISTRA('um'); KARVO.PKG_LOG.REGISTRA('dois'); END;"),
                runs);
    // LOG_TESTE started empty, so the two REGISTRA calls leave two rows.
    EXPECT_EQ(engine().ask("SELECT COUNT(*) FROM KARVO.LOG_TESTE"), "2");
    // A bind inside a block call reaches the argument. The value set lives in this session, and
    // the other session reads NULL.
    EXPECT_THAT(engine().ask("BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:EMPRESA); END;", {{"EMPRESA", 3LL}}), runs);
    EXPECT_EQ(engine().ask("SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "3");
    EXPECT_EQ(engine().otherSession()->ask("SELECT KARVO.PKG_KARVO.GET_EMPRESA FROM DUAL"), "NULL");
}

// The key lists of one session are invisible to another, and each session starts with its own empty copy.
TEST_P(OracleStatementCases, PrivateTablesBelongToTheSession) {
    // The two inserted keys, 1 and 3, both match LINHA rows, hence a join count of 2. MAX(DATA) is
    // the pinned SYSDATE, and the second insert leaves DATA NULL.
    engine().declarePrivateTable("KARVO", "CLAUSULA_IN", "CHAVE NUMBER(10) NOT NULL, DATA DATE");
    auto other = engine().otherSession();
    check({
        {"INSERT INTO KARVO.CLAUSULA_IN (CHAVE, DATA) VALUES (1, SYSDATE)", "no row"},
        {"INSERT INTO KARVO.CLAUSULA_IN (CHAVE) VALUES (3)", "no row"},
        {"SELECT COUNT(*) FROM KARVO.CLAUSULA_IN", "2"},
        {"SELECT COUNT(*) FROM KARVO_VEN.LINHA L JOIN KARVO.CLAUSULA_IN C ON C.CHAVE = L.SEQUENCIAL_LINHA",
         "2"},
        {"SELECT MAX(DATA) FROM KARVO.CLAUSULA_IN", "45366.6041666667"},
    });
    // The other session, created before the inserts, sees none of them. Its own insert is private
    // in turn: after this session deletes key 1, this session holds one row and the other still
    // sums to 5.
    EXPECT_EQ(other->ask("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "0");
    EXPECT_EQ(other->ask("INSERT INTO KARVO.CLAUSULA_IN (CHAVE) VALUES (5)"), "no row");
    check({{"DELETE KARVO.CLAUSULA_IN WHERE CHAVE = 1", "no row"},
           {"SELECT COUNT(*) FROM KARVO.CLAUSULA_IN", "1"}});
    EXPECT_EQ(other->ask("SELECT SUM(CHAVE) FROM KARVO.CLAUSULA_IN"), "5");
    // A session made after all this starts with an empty table.
    EXPECT_EQ(engine().otherSession()->ask("SELECT COUNT(*) FROM KARVO.CLAUSULA_IN"), "0");
}

// SYSDATE follows the process clock, pinned and moved by tests, without a new session.
TEST_P(OracleStatementCases, TheClockFollowsThePinnedMoment) {
    // A new pin takes effect on the next statement of the same engine. After unpinning, SYSDATE
    // follows the real clock, so the year matches neither pinned value.
    EXPECT_EQ(engine().ask("SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi') FROM DUAL"), "'15/03/2024 14:30'");
    oracle_sqlite::pinClock(base::dayCount(2025, 1, 2, 8, 0, 0));
    EXPECT_EQ(engine().ask("SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi') FROM DUAL"), "'02/01/2025 08:00'");
    oracle_sqlite::pinClock(std::nullopt);
    const std::string year = engine().ask("SELECT TO_CHAR(SYSDATE, 'yyyy') FROM DUAL");
    EXPECT_NE(year, "'2025'");
    EXPECT_NE(year, "'2024'");
}

// The engine name becomes the test name suffix.
std::string engineName(const ::testing::TestParamInfo<std::string>& info) {
    return info.param;
}

// Every case in both suites runs once per engine.
INSTANTIATE_TEST_SUITE_P(BothEngines, OracleCases, ::testing::Values("SQLite", "PostgreSQL"), engineName);
INSTANTIATE_TEST_SUITE_P(BothEngines, OracleStatementCases, ::testing::Values("SQLite", "PostgreSQL"),
                         engineName);

} // namespace
} // namespace est03::oracle_engines
