// The older members of the lookup family: what TF_PesquisaGlobal2 does differently from
// TF_PesquisaGlobal5, and TF_PesquisaGlobal with its WordSearch parameter and alternating title sort.
#include "detail/query_grid_model.h"
#include "lookup/tf_pesquisa_global2.h"
#include "lookup_driver.h"
#include "lookup_fixture.h"

#include <gtest/gtest.h>

using namespace est03::lookup;
using namespace lookup_test;
using est03::forms::testing::Recorders;
using est03::sql::Value;

namespace {

// Members are built in declaration order, the database and its module first, then the recorders,
// then the window, which is destroyed first.
class PesquisaGlobal2 : public ::testing::Test {
protected:
    HostFixture db;
    Recorders recorders;
    TF_PesquisaGlobal2 janela;
    // Three products with codes 1 to 3, in this order.
    void SetUp() override { db.produtos({{1, "Alcatra"}, {2, "Picanha"}, {3, "Cupim"}}); }
};

TEST_F(PesquisaGlobal2, OneHitStaysOpenRowidIsShownAndOfferedAndEnterInTheListsSearches) {
    QStringList operators, fields;
    bool rowidHidden = true, stillOpen = false, searchEnabledWhenEmpty = false;
    QString caption;
    int rowsAfterEnterInList = -1;
    const Value v = whileShown(
        janela,
        [&] {
            // The first column is named ROWID and holds CODIGO * 7; ResultField 2 is Código and
            // DefaultField 3 Descrição, so the value returned is a code, not a multiple of 7.
            return janela.Open(
                "select CODIGO * 7 \"ROWID\", CODIGO \"Código\", DESCRICAO \"Descrição\" from PROD", 2, 3, 1,
                pgWordSearch);
        },
        [&] {
            for (const auto& op : janela.operadores())
                operators << QString::fromStdString(op);
            auto* combo = child<QComboBox>(janela, "ComboBox1");
            for (int i = 0; i < combo->count(); ++i)
                fields << combo->itemText(i);
            // Unlike TF_PesquisaGlobal5, this window shows the ROWID column and offers it in the
            // field list.
            rowidHidden = janela.grid()->isColumnHidden(0);
            caption = child<QToolButton>(janela, "B_Localiza")->text();
            typeWord(janela, "");
            // With an empty word the search button stays enabled here, where TF_PesquisaGlobal5
            // disables it.
            searchEnabledWhenEmpty = child<QToolButton>(janela, "B_Localiza")->isEnabled();
            pick(janela, "ComboBox2", "Contendo");
            typeWord(janela, "cupim");
            key(janela, Qt::Key_Return);
            // A single hit (Cupim) leaves this window open, where TF_PesquisaGlobal5 would close
            // and return.
            stillOpen = janela.isVisible();
            typeWord(janela, "");
            child<QComboBox>(janela, "ComboBox2")->setFocus();
            key(janela, Qt::Key_Return); // Enter on the operator list searches (empty word: every row)
            rowsAfterEnterInList = janela.model().rowCount();
            janela.grid()->setFocus();
            // Row 1 of the three listed rows holds code 2, which Enter in the grid then returns.
            janela.grid()->setCurrentIndex(janela.model().index(1, 1));
            key(janela, Qt::Key_Return);
        });
    EXPECT_EQ(operators,
              (QStringList{"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"}));
    EXPECT_EQ(fields, (QStringList{"ROWID", "Código", "Descrição"}));
    EXPECT_FALSE(rowidHidden);
    EXPECT_EQ(caption, "&Pesquisar");
    EXPECT_TRUE(searchEnabledWhenEmpty);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rowsAfterEnterInList, 3);
    EXPECT_EQ(v.asInteger(), 2);
}

TEST(TitleSortRoutine, SuccessiveClicksAlternateAndTheFilterStays) {
    const std::string base = "select * from PROD";
    // The first click appends an ascending order by, with a marker comment, after the existing
    // filter.
    const std::string once = textoOrdenadoPorTitulo(base + " where CODIGO > 1", "DESCRICAO");
    EXPECT_EQ(once, "select * from PROD where CODIGO > 1 order by \"DESCRICAO\" ASC /* ORDER ASC */");
    // The marker records which way the last click went, so the same column flips to DESC.
    const std::string twice = textoOrdenadoPorTitulo(once, "DESCRICAO");
    EXPECT_EQ(twice, "select * from PROD where CODIGO > 1 order by \"DESCRICAO\" DESC /* ORDER DESC */");
    // A third click on the same column gives back the first text exactly.
    EXPECT_EQ(textoOrdenadoPorTitulo(twice, "DESCRICAO"), once);
    // Another column starts ascending; a bare ordering on the column is dropped.
    EXPECT_EQ(textoOrdenadoPorTitulo(twice, "CODIGO"),
              "select * from PROD where CODIGO > 1 order by \"CODIGO\" ASC /* ORDER ASC */");
    // An ORDER BY on the clicked column without a marker is removed, leaving the statement
    // unordered rather than ascending.
    EXPECT_EQ(textoOrdenadoPorTitulo(base + " ORDER BY \"X\"", "X"), "select * from PROD");
    // A quote inside the column name is doubled, so the name stays one quoted identifier.
    EXPECT_EQ(textoOrdenadoPorTitulo(base, "a\"b"), base + " order by \"a\"\"b\" ASC /* ORDER ASC */");
}

class PesquisaGlobal : public ::testing::Test {
protected:
    HostFixture db;
    Recorders recorders;
    TF_PesquisaGlobal janela;
    void SetUp() override {
        db.produtos({{1, "Alcatra"}, {2, "Picanha"}, {3, "Maminha"}, {4, "Cupim"}});
        // The statement holds the :WordSearch parameter itself; the window fills it from the typed
        // word and the chosen mode.
        janela.Query().setSql("select CODIGO, DESCRICAO from PROD where upper(DESCRICAO) like :WordSearch");
        janela.WordSearch = true;
        // ResultField 2 is DESCRICAO, so Open returns the description text.
        janela.ResultField = 2;
    }
    // Each call opens the same window again with the statement and settings from SetUp.
    Value open(std::function<void()> steps) {
        return whileShown(
            janela, [&] { return janela.Open(); }, std::move(steps));
    }
};

TEST_F(PesquisaGlobal, TheWordGoesIntoTheParameterByModeAndResultsHoldTheRow) {
    // Each word becomes the pattern for its mode with spaces trimmed and letters raised to match
    // upper(DESCRICAO): " nha " contained matches Picanha and Maminha, pi starts Picanha, IM ends
    // Cupim. The quoted word is a parameter value, so it matches nothing and changes no condition.
    struct Case {
        const char* mode;
        const char* word;
        QStringList expected;
    } cases[] = {{"Conteúdo", " nha ", {"Picanha", "Maminha"}},
                 {"Iniciado por", "pi", {"Picanha"}},
                 {"Finalizado por", "IM", {"Cupim"}},
                 {"Conteúdo", "x' or '1'='1", {}}};
    QString boxAtShow = "unset";
    std::vector<QStringList> found;
    const Value v = open([&] {
        boxAtShow = child<QLineEdit>(janela, "Word_Search")->text();
        for (const auto& c : cases) {
            pick(janela, "ComboModo", QString::fromUtf8(c.mode));
            typeWord(janela, QString::fromUtf8(c.word));
            key(janela, Qt::Key_Return);
            // Column 1 is DESCRICAO; every row is fetched before reading.
            found.push_back(columnTexts(janela.model(), 1));
        }
        typeWord(janela, "cupim");
        // F3 searches, as Enter does in the box.
        key(janela, Qt::Key_F3);
        janela.grid()->setFocus();
        key(janela, Qt::Key_Return);
    });
    EXPECT_EQ(boxAtShow, ""); // "%" in the form, cleared at every show
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(found[i], cases[i].expected) << cases[i].mode << " " << cases[i].word;
    EXPECT_EQ(v.asText(), "Cupim");
    // GetResults numbers columns from 1: code 4, the description, then NULL for a third column the
    // statement does not have.
    EXPECT_EQ(janela.GetResults(1).asInteger(), 4);
    EXPECT_EQ(janela.GetResults(2).asText(), "Cupim");
    EXPECT_TRUE(janela.GetResults(3).isNull());
}

TEST_F(PesquisaGlobal, TitleClicksAlternateAndARejectedTextIsPutBackWithTheMessage) {
    QStringList up, down;
    std::string textAfterFailure;
    QStringList rowsAfterFailure;
    open([&] {
        clickTitle(janela.grid(), 1);
        up = columnTexts(janela.model(), 1);
        // Unlike TF_PesquisaGlobal5, a second click on the same title sorts descending.
        clickTitle(janela.grid(), 1);
        down = columnTexts(janela.model(), 1);
        // A text the routine makes unusable: the first "order by" stands inside a subquery.
        janela.Query().setSql("select * from (select CODIGO, DESCRICAO from PROD order by CODIGO) "
                              "where upper(DESCRICAO) like :WordSearch");
        janela.Query().bindText("WordSearch", "%");
        janela.Query().open();
        // The statement is bound and reopened directly, then the after-open handler is called so
        // that the window takes up the reopened query.
        janela.QueryAfterOpen();
        // The routine meets the inner order by first, so the text it makes cannot run; the window
        // shows Erro no filtro!, puts the statement back and keeps the four rows.
        clickTitle(janela.grid(), 1);
        textAfterFailure = janela.Query().sql();
        rowsAfterFailure = columnTexts(janela.model(), 1);
    });
    EXPECT_EQ(up, (QStringList{"Alcatra", "Cupim", "Maminha", "Picanha"}));
    EXPECT_EQ(down, (QStringList{"Picanha", "Maminha", "Cupim", "Alcatra"}));
    ASSERT_EQ(recorders.messages.size(), 1u);
    EXPECT_EQ(recorders.messages[0].text, "Erro no filtro!");
    EXPECT_EQ(recorders.messages[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(recorders.errors.empty()); // the click ends silently
    EXPECT_EQ(textAfterFailure, "select * from (select CODIGO, DESCRICAO from PROD order by CODIGO) "
                                "where upper(DESCRICAO) like :WordSearch");
    EXPECT_EQ(rowsAfterFailure.size(), 4);
}

} // namespace
