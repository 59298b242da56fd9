// The engine's view of a statement: rows in order, columns by any case, nulls as empty values, and a
// statement that is not open reads as no rows (a hidden box list is never opened).
#include <gtest/gtest.h>

#include "reports/stock/layouts/query_data_source.h"
#include "stock_fixture.h"

namespace est03::stock::testing {
namespace {

TEST(QueryDataSourceTest, ReadsRowsColumnsAndNullsOfTheStatement) {
    StockFixture fx;
    fx.exec("CREATE TABLE T_FONTE (N NUMBER, TEXTO VARCHAR2(10), DIA DATE)");
    fx.exec("INSERT INTO T_FONTE VALUES (1, 'UM', NULL)");
    fx.exec("INSERT INTO T_FONTE VALUES (2.5, NULL, " + std::to_string(diasAtras(0)) + ")");
    sql::Query q(fx.database());
    q.setSql("SELECT N, TEXTO, DIA FROM T_FONTE ORDER BY N");
    QueryDataSource fonte(q);

    fonte.first();
    EXPECT_TRUE(fonte.eof()); // not open: no rows, nothing raised
    EXPECT_FALSE(fonte.value(QStringLiteral("N")).isValid());

    q.open();
    fonte.first();
    ASSERT_FALSE(fonte.eof());
    EXPECT_TRUE(fonte.hasColumn(QStringLiteral("texto")));
    EXPECT_FALSE(fonte.hasColumn(QStringLiteral("OUTRA")));
    EXPECT_DOUBLE_EQ(fonte.value(QStringLiteral("n")).toDouble(), 1.0);
    EXPECT_EQ(fonte.value(QStringLiteral("Texto")).toString(), QStringLiteral("UM"));
    EXPECT_FALSE(fonte.value(QStringLiteral("DIA")).isValid());
    EXPECT_FALSE(fonte.value(QStringLiteral("OUTRA")).isValid());
    fonte.next();
    ASSERT_FALSE(fonte.eof());
    EXPECT_DOUBLE_EQ(fonte.value(QStringLiteral("N")).toDouble(), 2.5);
    EXPECT_FALSE(fonte.value(QStringLiteral("TEXTO")).isValid()); // the empty text is null
    EXPECT_DOUBLE_EQ(fonte.value(QStringLiteral("DIA")).toDouble(), diasAtras(0));
    fonte.next();
    EXPECT_TRUE(fonte.eof());
    EXPECT_FALSE(fonte.value(QStringLiteral("N")).isValid());

    // A second pass reads the statement from its first row again.
    fonte.first();
    ASSERT_FALSE(fonte.eof());
    EXPECT_DOUBLE_EQ(fonte.value(QStringLiteral("N")).toDouble(), 1.0);
}

} // namespace
} // namespace est03::stock::testing
