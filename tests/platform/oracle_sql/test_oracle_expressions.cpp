// What Oracle answers for single expressions, and what the embedded engine must answer the same.
#include "tests/platform/oracle_sqlite/oracle_fixture.h"

#include <clocale>
#include <string>

namespace est03::oracle_sqlite::testing {
namespace {

struct Case {
    const char* sql;
    const char* oracle; // NULL, digits, 'text', no row, or ERROR: <start of the message>
};

class OracleExpressions : public OracleDatabase {
protected:
    // 15/03/2024 14:30:00
    OracleExpressions() { pinClock(dayCountFromDate(2024, 3, 15, 14, 30, 0)); }
    ~OracleExpressions() override { pinClock(std::nullopt); }

    void check(std::initializer_list<Case> cases) {
        for (const Case& c : cases) {
            const std::string actual = ask(db(), c.sql);
            const std::string expected = c.oracle;
            if (expected.rfind("ERROR: ", 0) == 0)
                EXPECT_EQ(actual.substr(0, expected.size()), expected) << c.sql;
            else
                EXPECT_EQ(actual, expected) << c.sql;
        }
    }
};

TEST_F(OracleExpressions, EmptyStringIsNullAndNullFunctions) {
    check({
        {"SELECT '' FROM DUAL", "NULL"},
        {"SELECT NVL('', 'x') FROM DUAL", "'x'"},
        {"SELECT NVL('a', 'x') FROM DUAL", "'a'"},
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
    });
}

TEST_F(OracleExpressions, Numbers) {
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
        {"SELECT 7/7 FROM DUAL", "1"},
        {"SELECT 10 / 4 * 2 FROM DUAL", "5"},
        {"SELECT 6 /* a/b */ / 3 -- c/d\n FROM DUAL", "2"},
        {"SELECT MOD(11, 4) FROM DUAL", "3"},
        {"SELECT MOD(-11, 4) FROM DUAL", "-3"},
        {"SELECT MOD(5, 0) FROM DUAL", "5"},
        {"SELECT MOD(5.5, 2) FROM DUAL", "1.5"},
        {"SELECT GREATEST(1, 5, 3) FROM DUAL", "5"},
        {"SELECT LEAST('b', 'a', 'c') FROM DUAL", "'a'"},
        {"SELECT GREATEST(1, NULL) FROM DUAL", "NULL"},
        {"SELECT ABS(-2) FROM DUAL", "2"},
        {"SELECT FLOOR(-1.5) FROM DUAL", "-2"},
        {"SELECT CEIL(1.2) FROM DUAL", "2"},
        {"SELECT SIGN(-7) FROM DUAL", "-1"},
        {"SELECT TO_NUMBER('12.5') FROM DUAL", "12.5"},
        {"SELECT TO_NUMBER(' 42 ') FROM DUAL", "42"},
        {"SELECT TO_NUMBER('') FROM DUAL", "NULL"},
        {"SELECT TO_NUMBER('12a') FROM DUAL", "ERROR: ORA-01722: invalid number"},
        {"SELECT TO_NUMBER('1,234.5', '9G999D9') FROM DUAL", "1234.5"},
    });
}

TEST_F(OracleExpressions, NumberToText) {
    check({
        {"SELECT TO_CHAR(5, '09') FROM DUAL", "' 05'"},
        {"SELECT TO_CHAR(5, 'FM09') FROM DUAL", "'05'"},
        {"SELECT TO_CHAR(-5, '09') FROM DUAL", "'-05'"},
        {"SELECT TO_CHAR(12, '9999') FROM DUAL", "'   12'"},
        {"SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", "' 1,234.50'"},
        {"SELECT TO_CHAR(1234.5, 'FM999,990.00') FROM DUAL", "'1,234.50'"},
        {"SELECT TO_CHAR(12, '999,999') FROM DUAL", "'      12'"},
        {"SELECT TO_CHAR(0.5, '90.99') FROM DUAL", "'  0.50'"},
        {"SELECT TO_CHAR(0.5, '9.99') FROM DUAL", "'  .50'"},
        {"SELECT TO_CHAR(1.5, 'FM9.99') FROM DUAL", "'1.5'"},
        {"SELECT TO_CHAR(7, 'S99') FROM DUAL", "' +7'"},
        {"SELECT TO_CHAR(123, '99') FROM DUAL", "'###'"},
        {"SELECT TO_CHAR(10) FROM DUAL", "'10'"},
        {"SELECT TO_CHAR(1.5) FROM DUAL", "'1.5'"},
        {"SELECT TO_CHAR(0.5) FROM DUAL", "'.5'"},
        {"SELECT TO_CHAR(-0.5) FROM DUAL", "'-.5'"},
        {"SELECT TO_CHAR(1, '9X9') FROM DUAL", "ERROR: ORA-01821"},
    });
}

TEST_F(OracleExpressions, DatesAreDayCounts) {
    check({
        {"SELECT TRUNC(SYSDATE) FROM DUAL", "45366"},
        {"SELECT TO_CHAR(SYSDATE, 'dd/mm/yyyy hh24:mi:ss') FROM DUAL", "'15/03/2024 14:30:00'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE), 'dd/mm/yyyy hh24:mi') FROM DUAL", "'15/03/2024 00:00'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE, 'MM'), 'dd/mm/yyyy') FROM DUAL", "'01/03/2024'"},
        {"SELECT TO_CHAR(TRUNC(SYSDATE, 'YYYY'), 'dd/mm/yyyy') FROM DUAL", "'01/01/2024'"},
        {"SELECT TO_CHAR(SYSDATE, 'DD/MM/YY HH:MI') FROM DUAL", "'15/03/24 02:30'"},
        {"SELECT ROUND((SYSDATE - TRUNC(SYSDATE)) * 24, 2) FROM DUAL", "14.5"},
        {"SELECT TRUNC(SYSDATE) - TO_DATE('10/03/2024', 'dd/mm/yyyy') FROM DUAL", "5"},
        {"SELECT TO_DATE('25/12/2023', 'dd/mm/yyyy') FROM DUAL", "45285"},
        {"SELECT TO_CHAR(TO_DATE('25/12/2023 08:05', 'dd/mm/yyyy hh24:mi'), 'dd/mm/yyyy hh24:mi') FROM DUAL",
         "'25/12/2023 08:05'"},
        {"SELECT TO_DATE('31/02/2023', 'dd/mm/yyyy') FROM DUAL", "ERROR: ORA-01847"},
        {"SELECT TO_DATE('25/13/2023', 'dd/mm/yyyy') FROM DUAL", "ERROR: ORA-01843"},
        // before day zero the time still runs forward in the day, as the data layer reads it
        {"SELECT TO_DATE('29/12/1899 06:00', 'dd/mm/yyyy hh24:mi') FROM DUAL", "-1.25"},
        {"SELECT TO_CHAR(-1.25, 'dd/mm/yyyy hh24:mi') FROM DUAL", "'29/12/1899 06:00'"},
        {"SELECT TRUNC(-1.25) FROM DUAL", "-1"},
        {"SELECT ADD_MONTHS(-1.25, 1) FROM DUAL", "30.25"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('31/01/2024', 'dd/mm/yyyy'), 1), 'dd/mm/yyyy') FROM DUAL",
         "'29/02/2024'"},
        {"SELECT TO_CHAR(ADD_MONTHS(TO_DATE('15/01/2024', 'dd/mm/yyyy'), -2), 'dd/mm/yyyy') FROM DUAL",
         "'15/11/2023'"},
        {"SELECT TO_CHAR(LAST_DAY(TO_DATE('10/02/2023', 'dd/mm/yyyy')), 'dd/mm/yyyy') FROM DUAL",
         "'28/02/2023'"},
    });
}

TEST_F(OracleExpressions, Text) {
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
        // the whole of Unicode, one code point for one as Oracle maps them ('ß' has no single capital)
        {"SELECT UPPER('œuvre ÿ ł ǆ') FROM DUAL", "'ŒUVRE Ÿ Ł Ǆ'"},
        {"SELECT LOWER('ŁÓDŹ ΑΒΓ ДОМ') FROM DUAL", "'łódź αβγ дом'"},
        {"SELECT UPPER('straße') FROM DUAL", "'STRAßE'"},
        {"SELECT TRIM('  x  ') FROM DUAL", "'x'"},
        {"SELECT TRIM('   ') FROM DUAL", "NULL"},
        {"SELECT LTRIM('xxaxx', 'x') FROM DUAL", "'axx'"},
        {"SELECT RTRIM('xxaxx', 'x') FROM DUAL", "'xxa'"},
        {"SELECT TRIM(LEADING '0' FROM '0012') FROM DUAL", "'12'"},
        {"SELECT REPLACE('abc', NULL) FROM DUAL", "'abc'"},
        {"SELECT REPLACE('abcb', 'b') FROM DUAL", "'ac'"},
        {"SELECT REPLACE('abc', 'b', 'XY') FROM DUAL", "'aXYc'"},
        {"SELECT REPLACE('b', 'b') FROM DUAL", "NULL"},
        {"SELECT REGEXP_REPLACE('a1b22c', '[0-9]+', '#') FROM DUAL", "'a#b#c'"},
        {"SELECT REGEXP_REPLACE('ABC-123', '([A-Z]+)-([0-9]+)', '\\2-\\1') FROM DUAL", "'123-ABC'"},
        {"SELECT REGEXP_REPLACE('a1b2c3', '[0-9]', '', 1, 2) FROM DUAL", "'a1bc3'"},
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

TEST_F(OracleExpressions, ConcatenationIgnoresNull) {
    check({
        {"SELECT 'A' || NULL || 'B' FROM DUAL", "'AB'"},
        {"SELECT NULL || '' FROM DUAL", "NULL"},
        {"SELECT 'x' || 1.5 FROM DUAL", "'x1.5'"},
        {"SELECT 'x' || 2.0 FROM DUAL", "'x2'"},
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
}

TEST_F(OracleExpressions, DualUserAndSetOperators) {
    check({
        {"SELECT DUMMY FROM DUAL", "'X'"},
        {"select count(*) from dual", "1"},
        {"SELECT USER FROM DUAL", "'KARVO'"},
        {"select user \"USER\" from dual", "'KARVO'"},
        {"SELECT 1 FROM DUAL MINUS SELECT 1 FROM DUAL", "no row"},
        {"SELECT 2 FROM DUAL UNION ALL SELECT 1 FROM DUAL ORDER BY 1", "1"},
        {"SELECT 1 \"A/B\" FROM DUAL", "1"},
    });
}

TEST_F(OracleExpressions, SessionNumericCharacters) {
    ask(db(), "SELECT ORA_SESSION_SET('NLS_NUMERIC_CHARACTERS', ',.') FROM DUAL");
    check({
        {"SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", "' 1.234,50'"},
        {"SELECT TO_CHAR(1234.5, '9,999.99') FROM DUAL", "' 1,234.50'"},
        {"SELECT TO_CHAR(1.5) FROM DUAL", "'1,5'"},
        {"SELECT 'x' || 0.25 FROM DUAL", "'x,25'"},
        {"SELECT TO_NUMBER('1500,5') FROM DUAL", "1500.5"},
        {"SELECT TO_NUMBER('1.500,5', '9G999D9') FROM DUAL", "1500.5"},
    });
    Connection other(path());
    EXPECT_EQ(ask(other, "SELECT TO_CHAR(1.5) FROM DUAL"), "'1.5'");
    ask(db(), "SELECT ORA_SESSION_SET('NLS_DATE_FORMAT', 'yyyy-mm-dd') FROM DUAL");
    EXPECT_EQ(ask(db(), "SELECT TO_CHAR(TO_DATE('2024-02-29'), 'dd/mm/yyyy') FROM DUAL"), "'29/02/2024'");
}

// A host application sets the process locale from its user's environment (Qt does on start-up); the
// text of numbers in SQL follows the session's numeric characters only, never that locale.
TEST_F(OracleExpressions, NumbersAsTextIgnoreTheProcessLocale) {
    struct ProcessLocale {
        std::string saved = std::setlocale(LC_ALL, nullptr);
        ~ProcessLocale() { std::setlocale(LC_ALL, saved.c_str()); }
    } restore;
    for (const char* name : {"pt_BR.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(std::setlocale(LC_ALL, name), nullptr)
            << name << " is missing: scripts/install-deps.sh makes it";
        check({
            {"SELECT TO_CHAR(1.5) FROM DUAL", "'1.5'"},
            {"SELECT TO_CHAR(-0.25) FROM DUAL", "'-.25'"},
            {"SELECT 'x' || 18.066 FROM DUAL", "'x18.066'"},
            {"SELECT TO_CHAR(1234.5, '9G999D99') FROM DUAL", "' 1,234.50'"},
            {"SELECT TO_CHAR(0.5, 'FM90.000') FROM DUAL", "'0.500'"},
            {"SELECT TO_NUMBER('12.5') * 2 FROM DUAL", "25"},
            {"SELECT TO_NUMBER('1,234.5', '9G999D9') FROM DUAL", "1234.5"},
            {"SELECT '2.25' + 1 FROM DUAL", "3.25"},
            {"SELECT TO_NUMBER('1e-400') FROM DUAL", "0"},
        });
    }
}

TEST_F(OracleExpressions, UserIsPerConnection) {
    setSessionUser(db(), "OPERADOR");
    EXPECT_EQ(ask(db(), "SELECT USER FROM DUAL"), "'OPERADOR'");
    Connection other(path());
    EXPECT_EQ(ask(other, "SELECT USER FROM DUAL"), "'KARVO'");
}

} // namespace
} // namespace est03::oracle_sqlite::testing
