#include <gtest/gtest.h>

#include <ostream>

#include "platform/sql/driver.h"
#include "platform/sql/query.h"

using est03::sql::engineText;
using est03::sql::parameterNames;

namespace {

struct DerivationCase {
    const char* text;
    std::vector<std::string> names;
    const char* sentToEngine;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const DerivationCase& c, std::ostream* os) {
    *os << c.text;
}

class ParameterDerivation : public ::testing::TestWithParam<DerivationCase> {};

TEST_P(ParameterDerivation, NamesAndEngineText) {
    const auto& c = GetParam();
    EXPECT_EQ(parameterNames(c.text), c.names) << c.text;
    EXPECT_EQ(engineText(c.text), c.sentToEngine) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Convention, ParameterDerivation,
    ::testing::Values(
        DerivationCase{
            "SELECT * FROM T WHERE A = :empresa", {"empresa"}, "SELECT * FROM T WHERE A = :empresa"},
        DerivationCase{"WHERE A=:P_LINHA AND B=:P_DATA_INICIAL",
                       {"P_LINHA", "P_DATA_INICIAL"},
                       "WHERE A=:P_LINHA AND B=:P_DATA_INICIAL"},
        // positional-looking names are names
        DerivationCase{"WHERE CODIGO = :1", {"1"}, "WHERE CODIGO = :1"},
        // next to punctuation
        DerivationCase{"VALUES ( :CHAVE,:DADOS)", {"CHAVE", "DADOS"}, "VALUES ( :CHAVE,:DADOS)"},
        DerivationCase{"F(:a)||:b;", {"a", "b"}, "F(:a)||:b;"},
        DerivationCase{"X IN (:A,:B)AND", {"A", "B"}, "X IN (:A,:B)AND"},
        // name characters include $ and #
        DerivationCase{"= :A$B + :C#1", {"A$B", "C#1"}, "= :A$B + :C#1"},
        // repeated names (also differing in case) are one parameter, in order of first appearance
        DerivationCase{":x + :Y + :X", {"x", "Y"}, ":x + :Y + :X"},
        // quotes hide colons
        DerivationCase{"TO_CHAR(D, 'hh24:mi') = :h", {"h"}, "TO_CHAR(D, 'hh24:mi') = :h"},
        DerivationCase{"SELECT ':a', 'it''s :b', :c", {"c"}, "SELECT ':a', 'it''s :b', :c"},
        DerivationCase{"SELECT 1 \":odd\" FROM DUAL WHERE :p", {"p"}, "SELECT 1 \":odd\" FROM DUAL WHERE :p"},
        DerivationCase{"'::' || :v", {"v"}, "'::' || :v"},
        // a doubled colon is one literal colon and no parameter
        DerivationCase{"/*B(R) AND X = ::P_ALMOXARIFADO B(R)*/", {}, "/*B(R) AND X = :P_ALMOXARIFADO B(R)*/"},
        DerivationCase{"A ::::B", {}, "A ::B"}, DerivationCase{"A :::B", {"B"}, "A ::B"},
        // comments are not special: an on block's parameter is live
        DerivationCase{"/*P(I)*/ AND X = :P /*P(F)*/", {"P"}, "/*P(I)*/ AND X = :P /*P(F)*/"},
        // a colon not followed by a name is text
        DerivationCase{"BEGIN X := 1; END;", {}, "BEGIN X := 1; END;"},
        DerivationCase{"ends with :", {}, "ends with :"},
        DerivationCase{"ends with :last", {"last"}, "ends with :last"}, DerivationCase{"", {}, ""}));

} // namespace

namespace {

struct NumberingCase {
    const char* engineText;
    std::vector<bool> asNull;
    const char* sentToServer;
    std::vector<std::string> names;
};
void PrintTo(const NumberingCase& c, std::ostream* os) {
    *os << c.engineText;
}

class ServerParameterNumbering : public ::testing::TestWithParam<NumberingCase> {};

TEST_P(ServerParameterNumbering, NamesBecomeNumbersOutsideQuotesAndComments) {
    const auto& c = GetParam();
    std::vector<std::string> names;
    EXPECT_EQ(est03::sql::driver::numberParameters(c.engineText, names, c.asNull), c.sentToServer);
    EXPECT_EQ(names, c.names);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ServerParameterNumbering,
    ::testing::Values(
        // one number per name, whatever its case
        NumberingCase{
            "SELECT :a, :B, :A FROM t WHERE x = :b", {}, "SELECT $1, $2, $1 FROM t WHERE x = $2", {"a", "B"}},
        // the server's cast stays; quotes, identifiers, comments and dollar quotes hold no parameters
        NumberingCase{
            "SELECT x::numeric, ':a', \":b\", E'\\':c', :d -- :e\n/* :f /* :g */ :h */ $$ :i $$, $q$:j$q$",
            {},
            "SELECT x::numeric, ':a', \":b\", E'\\':c', $1 -- :e\n/* :f /* :g */ :h */ $$ :i $$, $q$:j$q$",
            {"d"}},
        // a NULL is written into the text and the others are numbered without it
        NumberingCase{"WHERE (:a IS NULL OR c = :a) AND d = :b AND e = :c",
                      {true, false, false},
                      "WHERE (NULL IS NULL OR c = NULL) AND d = $1 AND e = $2",
                      {"a", "b", "c"}},
        NumberingCase{"VALUES (:x, :y, :z)", {false, true, false}, "VALUES ($1, NULL, $2)", {"x", "y", "z"}},
        // Oracle's positional parameters are names too
        NumberingCase{"SELECT :2, :1", {}, "SELECT $1, $2", {"2", "1"}}));

} // namespace
