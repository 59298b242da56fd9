#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "data/block_switch.h"
#include "platform/sql/query.h"

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using est03::data::AlternaBlocos;
using est03::data::SubstituiTexto;
using est03::sql::Query;
using est03::sql::Value;

namespace {

// Names come back in the order the Query lists them, so the comparisons also check order.
std::vector<std::string> paramNames(const Query& q) {
    std::vector<std::string> names;
    for (const auto& p : q.params())
        names.push_back(p.name);
    return names;
}

TEST(SubstituiTexto, ReplacesLeftToRightWithoutRescanning) {
    struct Case {
        const char* text;
        const char* searched;
        const char* replacement;
        const char* expected;
    };
    // Each row is text, searched, replacement, expected.
    const Case cases[] = {
        {"a:b:c", ":", "::", "a::b::c"},
        {"a::::b", "::", ":", "a::b"},
        {"aaa", "aa", "a", "aa"},         // the second "a" of the first match is not reused
        {"a", "a", "aa", "aa"},           // the replacement is not scanned again
        {"ABC abc", "b", "x", "ABC axc"}, // case-sensitive
        {"abc", "", "x", "abc"},          // nothing to search for
        {"", "a", "b", ""},
        {"/*P(I)*/ x /*P(I)*/", "/*P(I)*/", "/*P(R)", "/*P(R) x /*P(R)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SubstituiTexto(c.text, c.searched, c.replacement), c.expected)
            << c.text << " / " << c.searched;
}

// One switchable block with its parameter, plus P_CODIGO_PRODUTO outside any block, which must
// never be touched.
const std::string kStoredOn =
    "SELECT V.CODIGO_PRODUTO FROM KARVO.V_POSICAO_ETIQUETA V\n"
    "WHERE V.TIPO = 'E'\n"
    "/*P_ALMOXARIFADO(I)*/ AND V.CODIGO_ALMOXARIFADO = :P_ALMOXARIFADO "
    "/*P_ALMOXARIFADO(F)*/\n"
    "AND V.CODIGO_PRODUTO = DECODE(:P_CODIGO_PRODUTO,0,V.CODIGO_PRODUTO,:P_CODIGO_PRODUTO)";

TEST(AlternaBlocos, SwitchingOffAndOnRestoresTheTextExactly) {
    Query q;
    q.setSql(kStoredOn);
    ASSERT_EQ(paramNames(q), (std::vector<std::string>{"P_ALMOXARIFADO", "P_CODIGO_PRODUTO"}));

    // Off form: the markers become one comment around the block and ":P_ALMOXARIFADO" becomes
    // "::P_ALMOXARIFADO", so the parameter drops from the list.
    AlternaBlocos(q, {"P_ALMOXARIFADO"}, false);
    EXPECT_EQ(q.sql(),
              "SELECT V.CODIGO_PRODUTO FROM KARVO.V_POSICAO_ETIQUETA V\n"
              "WHERE V.TIPO = 'E'\n"
              "/*P_ALMOXARIFADO(R) AND V.CODIGO_ALMOXARIFADO = ::P_ALMOXARIFADO P_ALMOXARIFADO(R)*/\n"
              "AND V.CODIGO_PRODUTO = DECODE(:P_CODIGO_PRODUTO,0,V.CODIGO_PRODUTO,:P_CODIGO_PRODUTO)");
    EXPECT_EQ(paramNames(q), (std::vector<std::string>{"P_CODIGO_PRODUTO"}));

    AlternaBlocos(q, {"P_ALMOXARIFADO"}, true);
    EXPECT_EQ(q.sql(), kStoredOn);
    EXPECT_EQ(paramNames(q), (std::vector<std::string>{"P_ALMOXARIFADO", "P_CODIGO_PRODUTO"}));
}

TEST(AlternaBlocos, LiteralColonsAndQuotedColonsSurviveARoundTrip) {
    const std::string on = "SELECT 1 FROM DUAL WHERE 1 = 1\n"
                           "/*P_DATA(I)*/ AND TO_CHAR(D, 'hh24:mi') = :HORA AND X = 'a::b' /*P_DATA(F)*/";
    Query q;
    q.setSql(on);
    AlternaBlocos(q, {"P_DATA"}, false);
    // With the block off, :HORA is no longer a parameter either.
    EXPECT_TRUE(q.params().empty());
    AlternaBlocos(q, {"P_DATA"}, true);
    EXPECT_EQ(q.sql(), on);
}

TEST(AlternaBlocos, EveryBlockOfANameIsSwitchedInOneCall) {
    const std::string on = "SELECT A FROM T1 WHERE 1=1 /*P_LINHA(I)*/ AND T1.L = :P_LINHA /*P_LINHA(F)*/\n"
                           "UNION ALL\n"
                           "SELECT A FROM T2 WHERE 1=1 /*P_LINHA(I)*/ AND T2.L = :P_LINHA /*P_LINHA(F)*/";
    Query q;
    q.setSql(on);
    // One call switches both blocks of P_LINHA, on both sides of the UNION.
    AlternaBlocos(q, {"P_LINHA"}, false);
    EXPECT_EQ(q.sql(), "SELECT A FROM T1 WHERE 1=1 /*P_LINHA(R) AND T1.L = ::P_LINHA P_LINHA(R)*/\n"
                       "UNION ALL\n"
                       "SELECT A FROM T2 WHERE 1=1 /*P_LINHA(R) AND T2.L = ::P_LINHA P_LINHA(R)*/");
    EXPECT_FALSE(q.hasParam("P_LINHA"));
    AlternaBlocos(q, {"P_LINHA"}, true);
    EXPECT_EQ(q.sql(), on);
}

TEST(AlternaBlocos, APrefixNameLeavesTheLongerNameAlone) {
    const std::string on =
        "WHERE 1=1\n"
        "/*P_DATA(I)*/ AND D BETWEEN :P_DATA_INICIAL AND :P_DATA_FINAL /*P_DATA(F)*/\n"
        "/*P_DATA_EMBALAGEM(I)*/ AND E BETWEEN :P_DATA_EMBALAGEM_INI AND :P_DATA_EMBALAGEM_FIM "
        "/*P_DATA_EMBALAGEM(F)*/";
    Query q;
    q.setSql(on);
    // Switching P_DATA must not match the P_DATA_EMBALAGEM markers; only P_DATA's two parameters
    // disappear.
    AlternaBlocos(q, {"P_DATA"}, false);
    EXPECT_EQ(paramNames(q), (std::vector<std::string>{"P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM"}));
    EXPECT_NE(q.sql().find("/*P_DATA_EMBALAGEM(I)*/ AND E BETWEEN :P_DATA_EMBALAGEM_INI"), std::string::npos);

    AlternaBlocos(q, {"P_DATA_EMBALAGEM"}, false);
    EXPECT_TRUE(q.params().empty());
    AlternaBlocos(q, {"P_DATA"}, true);
    EXPECT_EQ(paramNames(q), (std::vector<std::string>{"P_DATA_INICIAL", "P_DATA_FINAL"}));
    EXPECT_NE(q.sql().find("/*P_DATA_EMBALAGEM(R) AND E BETWEEN ::P_DATA_EMBALAGEM_INI"), std::string::npos);
    AlternaBlocos(q, {"P_DATA_EMBALAGEM"}, true);
    EXPECT_EQ(q.sql(), on);
}

TEST(AlternaBlocos, AbsentNamesAndBlocksAlreadyInFormChangeNothing) {
    Query q;
    q.setSql(kStoredOn);
    q.bindDouble("P_ALMOXARIFADO", 4);
    // Neither name occurs in the statement, so nothing changes and no error is raised.
    AlternaBlocos(q, {"P_LOTE_ABATE", "P_QUEBRA_ENDERECAMENTO"}, false);
    EXPECT_EQ(q.sql(), kStoredOn);
    AlternaBlocos(q, {"P_ALMOXARIFADO"}, true); // already on
    EXPECT_EQ(q.sql(), kStoredOn);
    // Switching an already-on block keeps the value bound before it.
    EXPECT_EQ(q.param("P_ALMOXARIFADO").value, Value::number(4));

    AlternaBlocos(q, {"P_ALMOXARIFADO"}, false);
    const std::string off = q.sql();
    AlternaBlocos(q, {"P_ALMOXARIFADO"}, false); // already off: colons are not doubled again
    EXPECT_EQ(q.sql(), off);
}

// A parameter switched off and on again keeps its bound value; P_LINHA, absent from the text, is
// listed without effect.
TEST(AlternaBlocos, BoundValuesSurviveTheBuilderSequence) {
    Query q;
    q.setSql(kStoredOn);
    q.bindDouble("P_ALMOXARIFADO", 4);
    q.bindDouble("P_CODIGO_PRODUTO", 1234);

    // what every builder does: all its blocks off, then the ones whose condition holds on
    AlternaBlocos(q, {"P_ALMOXARIFADO", "P_LINHA"}, false);
    EXPECT_FALSE(q.hasParam("P_ALMOXARIFADO"));
    EXPECT_EQ(q.param("P_CODIGO_PRODUTO").value, Value::number(1234));
    AlternaBlocos(q, {"P_ALMOXARIFADO"}, true);
    ASSERT_TRUE(q.hasParam("P_ALMOXARIFADO"));
    EXPECT_TRUE(q.param("P_ALMOXARIFADO").bound);
    EXPECT_EQ(q.param("P_ALMOXARIFADO").value, Value::number(4));
    EXPECT_EQ(q.param("P_CODIGO_PRODUTO").value, Value::number(1234));
}

TEST(AlternaBlocos, MixedFormsOfOneNameAllEndInTheRequestedForm) {
    Query q;
    // One block of X is off and one on; the call must end with both in the requested form.
    q.setSql("A /*X(R) ::p X(R)*/ B /*X(I)*/ :q /*X(F)*/ C");
    AlternaBlocos(q, {"X"}, true);
    EXPECT_EQ(q.sql(), "A /*X(I)*/ :p /*X(F)*/ B /*X(I)*/ :q /*X(F)*/ C");
    AlternaBlocos(q, {"X"}, false);
    EXPECT_EQ(q.sql(), "A /*X(R) ::p X(R)*/ B /*X(R) ::q X(R)*/ C");
}

TEST(AlternaBlocos, AnEndMarkerBeforeItsStartIsRefused) {
    const std::string text = "SELECT 1 FROM DUAL /*P_CAMARA(F)*/ WHERE /*P_CAMARA(I)*/ X = :P_CAMARA";
    Query q;
    q.setSql(text);
    // The end marker comes before the start, so the call throws naming P_CAMARA, even though
    // P_LINHA, listed first, has no blocks.
    EXPECT_THAT(
        [&] {
            AlternaBlocos(q, {"P_LINHA", "P_CAMARA"}, false);
        },
        ThrowsMessage<std::invalid_argument>(HasSubstr("P_CAMARA")))
        << "switched a block whose end comes first";
    // A refused switch leaves the text untouched rather than half switched.
    EXPECT_EQ(q.sql(), text); // the statement is left as it was

    Query off;
    // Off markers in reverse order are refused when switching on as well.
    off.setSql("P_DATA(R)*/ x /*P_DATA(R) ::y");
    EXPECT_THROW(AlternaBlocos(off, {"P_DATA"}, true), std::invalid_argument);
}

} // namespace
