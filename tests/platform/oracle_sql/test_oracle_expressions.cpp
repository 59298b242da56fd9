// What Oracle answers for single expressions where only the embedded engine is asked: its own errors,
// dates before day zero, the whole of Unicode, the process locale. The cases both engines answer are in
// test_oracle_cases.cpp.
#include "platform/base/day_count.h"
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
    OracleExpressions() { pinClock(base::dayCount(2024, 3, 15, 14, 30, 0)); }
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

TEST_F(OracleExpressions, Numbers) {
    check({
        {"SELECT GREATEST(1, NULL) FROM DUAL", "NULL"},
        {"SELECT TO_NUMBER('12a') FROM DUAL", "ERROR: ORA-01722: invalid number"},
    });
}

TEST_F(OracleExpressions, NumberToText) {
    check({
        {"SELECT TO_CHAR(12, '999,999') FROM DUAL", "'      12'"},
        {"SELECT TO_CHAR(0.5, '9.99') FROM DUAL", "'  .50'"},
        {"SELECT TO_CHAR(1.5, 'FM9.99') FROM DUAL", "'1.5'"},
        {"SELECT TO_CHAR(7, 'S99') FROM DUAL", "' +7'"},
        {"SELECT TO_CHAR(123, '99') FROM DUAL", "'###'"},
        {"SELECT TO_CHAR(1, '9X9') FROM DUAL", "ERROR: ORA-01821"},
    });
}

TEST_F(OracleExpressions, DatesAreDayCounts) {
    check({
        {"SELECT TO_DATE('31/02/2023', 'dd/mm/yyyy') FROM DUAL", "ERROR: ORA-01847"},
        {"SELECT TO_DATE('25/13/2023', 'dd/mm/yyyy') FROM DUAL", "ERROR: ORA-01843"},
        // before day zero the time still runs forward in the day, as the data layer reads it
        {"SELECT TO_DATE('29/12/1899 06:00', 'dd/mm/yyyy hh24:mi') FROM DUAL", "-1.25"},
        {"SELECT TO_CHAR(-1.25, 'dd/mm/yyyy hh24:mi') FROM DUAL", "'29/12/1899 06:00'"},
        {"SELECT TRUNC(-1.25) FROM DUAL", "-1"},
        {"SELECT ADD_MONTHS(-1.25, 1) FROM DUAL", "30.25"},
    });
}

TEST_F(OracleExpressions, Text) {
    check({
        // the whole of Unicode, one code point for one as Oracle maps them ('ß' has no single capital)
        {"SELECT UPPER('œuvre ÿ ł ǆ') FROM DUAL", "'ŒUVRE Ÿ Ł Ǆ'"},
        {"SELECT LOWER('ŁÓDŹ ΑΒΓ ДОМ') FROM DUAL", "'łódź αβγ дом'"},
        {"SELECT UPPER('straße') FROM DUAL", "'STRAßE'"},
    });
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
            {"SELECT TO_CHAR(-0.25) FROM DUAL", "'-.25'"},
            {"SELECT 'x' || 18.066 FROM DUAL", "'x18.066'"},
            {"SELECT TO_CHAR(0.5, 'FM90.000') FROM DUAL", "'0.500'"},
            {"SELECT TO_NUMBER('12.5') * 2 FROM DUAL", "25"},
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
