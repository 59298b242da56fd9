// The chunked grid model over a forward-only statement, and the search line of the lookup statements.
#include "detail/query_grid_model.h"
#include "lookup/pesquisa_sql.h"
#include "lookup_fixture.h"

#include <QTableView>
#include <gtest/gtest.h>

using namespace est03::lookup;
using est03::sql::Query;
using est03::sql::Value;

namespace {

// The fixture declares the host first, so it is constructed before the query and the model and
// destroyed after them; each test reuses one query and one model across every statement it opens.
class GridModel : public ::testing::Test {
protected:
    lookup_test::HostFixture db;
    Query query;
    QueryGridModel model;

    // The query must already be open when the model reloads. The loop in the single-hit test
    // expects each reload to drop the rows cached from the statement before.
    void open(const std::string& sql) {
        query.setSql(sql);
        query.open();
        model.reload(query);
    }
};

// Columns and titles come from the statement alone, so the model knows them before any row is
// read. Qt views fetch more rows when they reach the last cached row. With chunks of 50, a
// 200-pixel view needs one chunk, and scrolling to the bottom asks for exactly one more. Row 99
// holds CODIGO 100 because numbering starts at 1 and the rows are ordered.
TEST_F(GridModel, ReadsNothingUntilAskedThenInChunksAsTheViewScrolls) {
    db.produtosNumerados(1000);
    model.setChunkSize(50);
    open("SELECT CODIGO, DESCRICAO FROM PROD ORDER BY CODIGO");
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "DESCRICAO");
    ASSERT_TRUE(model.canFetchMore());

    QTableView view;
    view.setModel(&model);
    view.resize(300, 200);
    view.show();
    QApplication::processEvents();
    // The first screen needs one chunk: the rest of the table stays unread.
    EXPECT_EQ(model.rowCount(), 50);
    view.scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(model.rowCount(), 100);
    EXPECT_EQ(model.data(model.index(99, 1)).toString(), "Produto 100");

    model.fetchAll();
    EXPECT_EQ(model.rowCount(), 1000);
    EXPECT_FALSE(model.canFetchMore());
    EXPECT_EQ(model.value(999, 0).asInteger(), 1000);
}

// fetchUpTo reads until n rows are cached or the statement ends, and returns how many rows are
// cached. Two rows are enough to tell no hit, one hit and more than one apart.
TEST_F(GridModel, TheSingleHitAnswerReadsAtMostTwoRows) {
    // The third row fails when the engine produces it: asking for two rows never gets there.
    db.produtosNumerados(10);
    open("SELECT CASE WHEN CODIGO = 3 THEN RAISE_APPLICATION_ERROR(-20001, 'terceira linha lida') "
         "ELSE CODIGO END C FROM PROD");
    EXPECT_EQ(model.fetchUpTo(2), 2);
    EXPECT_EQ(model.fetchUpTo(2), 2); // asking again reads nothing more
    // This call reaches the third row, so the failure surfaces as an exception. The two rows read
    // before the failure stay cached.
    EXPECT_THROW(model.fetchUpTo(3), std::exception);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_FALSE(model.canFetchMore()); // a failed statement is asked no more

    // Each case gives a filter and the count fetchUpTo(2) must return. In the two-hit case the cap
    // equals the number of hits, and the model must still report that nothing is left.
    struct Case {
        const char* where;
        int answer;
    } cases[] = {{"CODIGO = 3", 1}, {"CODIGO > 100", 0}, {"CODIGO IN (4, 7)", 2}};
    for (const auto& c : cases) {
        open(std::string("SELECT CODIGO FROM PROD WHERE ") + c.where);
        EXPECT_EQ(model.fetchUpTo(2), c.answer) << c.where;
        EXPECT_FALSE(model.canFetchMore()) << c.where;
    }
}

// The check column is drawn from the cached check state, not from the SEL value in the row.
// setData accepts a check state only in the column named by setCheckColumn.
TEST_F(GridModel, CheckBoxesChangeOnlyTheCachedRows) {
    db.produtosNumerados(3);
    open("SELECT 0 SEL, CODIGO, DESCRICAO FROM PROD ORDER BY CODIGO");
    model.setCheckColumn(0);
    model.fetchAll();
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), ""); // the check column has no title
    EXPECT_EQ(model.data(model.index(1, 0), Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(model.setData(model.index(1, 0), Qt::Checked, Qt::CheckStateRole));
    EXPECT_TRUE(model.isChecked(1));
    EXPECT_FALSE(model.isChecked(0));
    EXPECT_FALSE(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));

    // The database is untouched: the same statement gives the rows unticked.
    Query again;
    again.setSql("SELECT 0 SEL, CODIGO FROM PROD WHERE CODIGO = 2");
    again.open();
    EXPECT_EQ(again.field(0).asText(), "0");
}

// Whole numbers, decimals, NULL and dates each get their own text. A date whose time is midnight
// shows only the day. Rows get no foreground colour until an inactive-mark column is set. After
// that, a row whose ATIVO is 0 turns red and the others black. columnOf finds "ATIVO" from the
// lower-case "ativo".
TEST_F(GridModel, CellTextsAndInactiveRows) {
    db.produtos({{1, "Ativo"}, {2, "Inativo", 0}});
    db.exec("CREATE TABLE DIAS (CODIGO NUMBER, DIA DATE)");
    db.exec("INSERT INTO DIAS SELECT CODIGO, TO_DATE('05/03/2024', 'dd/mm/yyyy') FROM PROD");
    open("SELECT * FROM (SELECT P.CODIGO, P.DESCRICAO, 2.5 PESO, NULL NADA, D.DIA, P.ATIVO "
         "FROM PROD P JOIN DIAS D ON D.CODIGO = P.CODIGO) ORDER BY CODIGO");
    model.fetchAll();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "1");
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), "2,5"); // pt_BR, as a person reads it
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), "");
    EXPECT_EQ(model.data(model.index(0, 4)).toString(), "05/03/2024");
    EXPECT_FALSE(model.data(model.index(1, 1), Qt::ForegroundRole).isValid());
    model.setInactiveMarkColumn(model.columnOf("ativo"));
    EXPECT_EQ(model.data(model.index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    EXPECT_EQ(model.data(model.index(1, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

// clear empties both rows and columns and stops further fetching. Reloading from a closed query
// leaves nothing to fetch either.
TEST_F(GridModel, AClosedOrClearedQueryGivesAnEmptyGrid) {
    db.produtosNumerados(5);
    open("SELECT * FROM PROD");
    model.fetchUpTo(3);
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.canFetchMore());
    query.close();
    model.reload(query);
    EXPECT_FALSE(model.canFetchMore());
}

// ---- the statement text ----

TEST(LookupSql, PredicateByOperator) {
    // Each case is an operator name, the typed value and the expected predicate text, which always
    // ends in a space. "Contendo" trims the value, quotes are doubled inside the literal, and an
    // unknown operator falls back to "=".
    struct Case {
        const char* operador;
        const char* valor;
        const char* predicado;
    } cases[] = {
        {"Contendo", " boi ", "LIKE '%boi%' "},
        {"Iniciado", "boi", "LIKE 'boi%' "},
        {"Finalizado", "boi", "LIKE '%boi' "},
        {"Iniciado", "", "LIKE '%' "},
        {"=", "12", "= '12' "},
        {"<", "12", "< '12' "},
        {"<=", "12", "<= '12' "},
        {">", "12", "> '12' "},
        {">=", "12", ">= '12' "},
        {"<>", "12", "<> '12' "},
        {"=", "d'água", "= 'd''água' "},
        {"Contendo", "'; DROP TABLE x; --", "LIKE '%''; DROP TABLE x; --%' "},
        {"Contendo", "''", "LIKE '%''''%' "},
        // A text that is no operator of the list cannot reach the statement.
        {"; DELETE", "1", "= '1' "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Predicado(c.operador, c.valor), c.predicado) << c.operador << " " << c.valor;
}

// The column name is double-quoted, with an inner double quote doubled. Maiusculas wraps the
// column in Upper and upper-cases the value, including accented letters. Minusculas does the same
// with Lower. Identico leaves both as typed.
TEST(LookupSql, SearchLineByCaseModeWithPortugueseLetters) {
    EXPECT_EQ(linhaWhere("Descrição", "Contendo", QString::fromUtf8("açúcar ã é ô"), ModoCaixa::Maiusculas),
              "WHERE Upper(\"Descrição\") LIKE '%AÇÚCAR Ã É Ô%' ");
    EXPECT_EQ(linhaWhere("Descrição", "Iniciado", QString::fromUtf8("AÇÚCAR Ô"), ModoCaixa::Minusculas),
              "WHERE Lower(\"Descrição\") LIKE 'açúcar ô%' ");
    EXPECT_EQ(linhaWhere("a\"b", "=", QString::fromUtf8("Çé"), ModoCaixa::Identico),
              "WHERE \"a\"\"b\" = 'Çé' ");
}

// linhasConsulta wraps the statement in an outer SELECT and adds the two marker lines. It trims
// and quotes the ordering column. No search line sits between the markers until substituirWhere
// puts one right after the where marker.
TEST(LookupSql, LinesAndTheReplacedSearchLine) {
    auto linhas = linhasConsulta("select 1 a from dual", " A ");
    EXPECT_EQ(linhas, (std::vector<std::string>{"SELECT * FROM (", "select 1 a from dual", ")", kMarcaWhere,
                                                kMarcaOrderBy, "ORDER BY \"A\""}));
    ASSERT_TRUE(substituirWhere(linhas, {"WHERE x = '1' "}));
    ASSERT_TRUE(substituirWhere(linhas, {"WHERE x = '2' "})); // the previous search line goes
    EXPECT_EQ(linhas, (std::vector<std::string>{"SELECT * FROM (", "select 1 a from dual", ")", kMarcaWhere,
                                                "WHERE x = '2' ", kMarcaOrderBy, "ORDER BY \"A\""}));
    // A caller's statement that itself holds a marker: the last occurrence counts.
    auto proprio = linhasConsulta(std::string("select 1 a from dual ") + kMarcaWhere);
    ASSERT_TRUE(substituirWhere(proprio, {"WHERE 1 = 1"}));
    EXPECT_EQ(proprio[1], std::string("select 1 a from dual ") + kMarcaWhere);
    EXPECT_EQ(proprio[4], "WHERE 1 = 1");
    std::vector<std::string> semMarcas{"select 1 from dual"};
    // substituirWhere returns false when the lines hold no marker.
    EXPECT_FALSE(substituirWhere(semMarcas, {"WHERE 1 = 1"}));
}

} // namespace

namespace {

// A row that fails while the user scrolls to it: the error goes to the application's handler (never
// through the event loop), the rows read so far stay, and the statement is asked no more.
TEST(GridModelScrolling, AFailureWhileScrollingReachesTheErrorHandler) {
    // The rows carry no ORDER BY. The test expects them to arrive in code order, so the failure
    // comes after 249 good rows. Five scrolls with the default chunk size are expected to get that
    // far.
    lookup_test::HostFixture db;
    est03::forms::testing::Recorders recorders;
    db.produtosNumerados(300);
    Query query;
    query.setSql("SELECT CASE WHEN CODIGO = 250 THEN RAISE_APPLICATION_ERROR(-20001, 'Etiqueta corrompida') "
                 "ELSE CODIGO END C FROM PROD");
    query.open();
    QueryGridModel model;
    model.reload(query);
    QTableView view;
    view.setModel(&model);
    view.resize(200, 200);
    view.show();
    QApplication::processEvents();
    for (int i = 0; i < 5; ++i) {
        view.scrollToBottom();
        QApplication::processEvents();
    }
    // Exactly one error is recorded: once the statement fails, canFetchMore turns false, so later
    // scrolls do not run it again.
    ASSERT_EQ(recorders.errors.size(), 1u);
    EXPECT_NE(recorders.errors[0].find("Etiqueta corrompida"), std::string::npos);
    EXPECT_EQ(model.rowCount(), 249);
    EXPECT_FALSE(model.canFetchMore());
}

} // namespace
