// The single-selection lookup driven through its real window: keys, clicks, the search line on the
// engine, and what Open returns.
#include "detail/query_grid_model.h"
#include "lookup/tf_pesquisa_global2.h"
#include "lookup/tf_pesquisa_global5.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "lookup/tf_pesquisa_multipla_selecao5.h"
#include "lookup_driver.h"
#include "lookup_fixture.h"
#include "platform/base/day_count.h"

#include <QFontMetrics>
#include <QTableView>
#include <gtest/gtest.h>

using namespace est03::lookup;
using namespace lookup_test;
using est03::forms::testing::Recorders;
using est03::sql::Value;

namespace {

// Columns are named by aliases with accents, Código as column 0 and Descrição as column 1; the
// search and the title sort use these names in the statement.
const std::string kProdutos = "select CODIGO \"Código\", DESCRICAO \"Descrição\" from PROD order by CODIGO";

class PesquisaGlobal5 : public ::testing::Test {
protected:
    HostFixture db;
    Recorders recorders;
    TF_PesquisaGlobal5 janela;

    void SetUp() override {
        // Six rows; row 6 has no description, so Descrição holds a NULL there, which the search
        // and the sort treat apart from the other rows.
        db.produtos({{1, "Alcatra"},
                     {2, "Picanha bovina"},
                     {3, "Picanha suína"},
                     {4, "Costela d'água"},
                     {5, "Fraldinha"},
                     {6, "", 1}}); // no description: NULL
    }

    // Defaults for most cases: ResultField 1 returns Código, DefaultField 2 preselects Descrição,
    // operator 3 and the word-search style; a case changes only the argument it needs.
    Value open(std::function<void()> steps, int defaultOperator = 3, pgStyle style = pgWordSearch,
               const std::string& sql = kProdutos, int resultField = 1, int defaultField = 2,
               const std::string& orderField = {}) {
        return whileShown(
            janela,
            [&] { return janela.Open(sql, resultField, defaultField, defaultOperator, style, orderField); },
            std::move(steps));
    }
    // The descriptions of every row, fetched in full.
    QStringList descricoes() { return columnTexts(janela.model(), 1); }
};

TEST_F(PesquisaGlobal5, ASingleHitClosesAtOnceAndReturnsTheRowsValueTypedAsTheColumn) {
    const Value v = open([&] {
        typeWord(janela, "fraldi");
        key(janela, Qt::Key_Return);
    });
    // Código comes from a NUMBER column, so the value arrives as a Double even though it holds 5.
    EXPECT_EQ(v.type(), Value::Type::Double);
    EXPECT_EQ(v.asInteger(), 5);
    EXPECT_FALSE(janela.isVisible());
    // Open closes its query before returning, so nothing is left open on the database.
    EXPECT_FALSE(janela.Query().active()); // closed after the call
    EXPECT_TRUE(recorders.errors.empty());
}

TEST_F(PesquisaGlobal5, TwoHitsLeaveTheFirstRowCurrentAndTheWindowOpenUntilEnterInTheGrid) {
    bool stillOpen = false;
    int currentRow = -1;
    QWidget* focusAfterSearch = nullptr;
    const Value v = open([&] {
        typeWord(janela, "picanha");
        key(janela, Qt::Key_Return);
        stillOpen = janela.isVisible();
        // After a search with several hits, the first row is current and the focus moves to the
        // grid, so Enter there picks a row.
        currentRow = janela.grid()->currentIndex().row();
        focusAfterSearch = QApplication::focusWidget();
        EXPECT_EQ(descricoes(), (QStringList{"Picanha bovina", "Picanha suína"}));
        // Moving to row 1 makes Enter return the code of Picanha suína, 3.
        janela.grid()->setCurrentIndex(janela.model().index(1, 1));
        key(janela, Qt::Key_Return); // Enter in the grid is OK
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(currentRow, 0);
    EXPECT_EQ(focusAfterSearch, janela.grid());
    EXPECT_EQ(v.asInteger(), 3);
}

TEST_F(PesquisaGlobal5, NoHitLeavesAnEmptyGridAndNoMessage) {
    bool stillOpen = false;
    int rows = -1;
    const Value v = open([&] {
        typeWord(janela, "cupim");
        // F3 goes to whichever control has the focus, here the search box.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
        stillOpen = janela.isVisible();
        // A search without hits empties the grid and leaves the window open, with no message box.
        rows = janela.model().rowCount();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(rows, 0);
    EXPECT_TRUE(v.isNull());
    EXPECT_TRUE(recorders.messages.empty());
}

TEST_F(PesquisaGlobal5, AnEmptyWordWithIniciadoListsEveryRowWhoseFieldIsNotNull) {
    bool localizarEnabled = true;
    QStringList rows;
    // Operator 1 here; the empty word becomes LIKE '%', which a NULL never matches, so of the 6
    // rows only the 5 with a description remain.
    open(
        [&] {
            typeWord(janela, "");
            // Checked before F3, which still searches with the box empty; one typed letter enables
            // the button again.
            localizarEnabled = child<QToolButton>(janela, "B_Localiza")->isEnabled();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
            rows = descricoes();
            typeWord(janela, "x");
            EXPECT_TRUE(child<QToolButton>(janela, "B_Localiza")->isEnabled());
        },
        1);
    EXPECT_FALSE(localizarEnabled);
    EXPECT_EQ(rows.size(), 5); // the row without a description is left out
    EXPECT_FALSE(rows.contains(""));
    // The word is written into the statement as a literal, so the pattern is visible in its text.
    EXPECT_NE(janela.Query().sql().find("LIKE '%' "), std::string::npos);
}

TEST_F(PesquisaGlobal5, AQuoteInTheWordFindsTheRowAndTheStatementHolds) {
    const Value v = open([&] {
        // The quote stays inside the literal instead of ending it: the statement runs and finds
        // code 4 with no error.
        typeWord(janela, "d'água");
        key(janela, Qt::Key_Return);
    });
    EXPECT_EQ(v.asInteger(), 4);
    EXPECT_TRUE(recorders.errors.empty());
}

TEST_F(PesquisaGlobal5, EscCancelAndClosingReturnNull) {
    // Four ways to leave without a choice; each one runs on a new Open of the same window.
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"Esc in the search box",
         [&] { QTest::keyClick(child<QLineEdit>(janela, "Word_Search"), Qt::Key_Escape); }},
        {"Esc in the grid", [&] { QTest::keyClick(janela.grid(), Qt::Key_Escape); }},
        {"Cancela", [&] { child<QToolButton>(janela, "B_Cancela")->click(); }},
        {"closing the window", [&] { janela.close(); }},
    };
    for (const auto& [what, step] : ways) {
        const Value v = open([&] {
            janela.grid()->setFocus();
            step();
        });
        EXPECT_TRUE(v.isNull()) << what;
        EXPECT_FALSE(janela.isVisible()) << what;
    }
    // OK on the same unfiltered grid returns the first row.
    EXPECT_EQ(open([&] { child<QToolButton>(janela, "B_OK")->click(); }).asInteger(), 1);
}

TEST_F(PesquisaGlobal5, TitleClicksSortAscendingAndKeepTheSearchAndTheSearchKeepsTheOrder) {
    QStringList afterOne, afterTwo, searched, resorted;
    std::string finalSql;
    open([&] {
        // Title clicks on Descrição sort by it; a second click on the same title does not change
        // the direction.
        clickTitle(janela.grid(), 1);
        afterOne = descricoes();
        clickTitle(janela.grid(), 1);
        afterTwo = descricoes();
        typeWord(janela, "a");
        // Finalizado with "a" becomes LIKE '%A' on the upper-cased column; all five descriptions
        // end in a, the NULL row drops out, and the order from the title click stays.
        pick(janela, "ComboBox2", "Finalizado");
        key(janela, Qt::Key_Return);
        searched = descricoes();
        // A click on the Código title sorts by it and keeps the WHERE that the search added.
        clickTitle(janela.grid(), 0);
        resorted = columnTexts(janela.model(), 0);
        finalSql = janela.Query().sql();
    });
    // NULL last in ascending order, as Oracle sorts.
    const QStringList sorted{"Alcatra", "Costela d'água", "Fraldinha", "Picanha bovina", "Picanha suína", ""};
    EXPECT_EQ(afterOne, sorted);
    EXPECT_EQ(afterTwo, sorted); // never descending
    EXPECT_EQ(searched,
              (QStringList{"Alcatra", "Costela d'água", "Fraldinha", "Picanha bovina", "Picanha suína"}));
    EXPECT_EQ(resorted, (QStringList{"1", "2", "3", "4", "5"}));
    EXPECT_NE(finalSql.find("WHERE Upper(\"Descrição\") LIKE '%A' "), std::string::npos) << finalSql;
    EXPECT_NE(finalSql.find("ORDER BY \"Código\""), std::string::npos) << finalSql;
}

TEST_F(PesquisaGlobal5, ARowidColumnIsHiddenAndNotOfferedYetCounted) {
    // Column 0 is named ROWID and holds CODIGO * 100.
    const std::string sql =
        "select CODIGO * 100 \"ROWID\", CODIGO \"Código\", DESCRICAO \"Descrição\" from PROD";
    QStringList fields;
    QString preselected;
    bool hidden = false;
    const Value v = open(
        [&] {
            auto* combo = child<QComboBox>(janela, "ComboBox1");
            for (int i = 0; i < combo->count(); ++i)
                fields << combo->itemText(i);
            preselected = combo->currentText();
            // Hidden and left out of the field list, the ROWID column still counts in ResultField
            // and DefaultField.
            hidden = janela.grid()->isColumnHidden(0);
            // Double click on row 2, code 3: ResultField 1 reads the hidden column, 3 * 100 = 300.
            doubleClick(janela.grid(), 2, 1);
        },
        3, pgWordSearch, sql, 1, 3);
    EXPECT_EQ(fields, (QStringList{"Código", "Descrição"}));
    EXPECT_EQ(preselected, "Descrição"); // DefaultField 3 counts the ROWID column
    EXPECT_TRUE(hidden);
    EXPECT_EQ(v.asInteger(), 300); // ResultField 1 is the hidden ROWID

    // A DefaultField that points at ROWID or past the last column preselects nothing.
    for (int defaultField : {1, 9}) {
        open([&] { preselected = child<QComboBox>(janela, "ComboBox1")->currentText(); }, 3, pgWordSearch,
             sql, 1, defaultField);
        EXPECT_EQ(preselected, "") << defaultField;
    }
}

TEST_F(PesquisaGlobal5, PgSingleHidesTheSearchAndF3DoesNothing) {
    bool panelVisible = true, buttonVisible = true;
    QWidget* focus = nullptr;
    std::string sqlAfterF3;
    const Value v = open(
        [&] {
            // pgSingle shows only the grid: no search panel, no find button, and the focus starts
            // in the grid.
            panelVisible = child<QWidget>(janela, "Panel_Pesquisa")->isVisible();
            buttonVisible = child<QToolButton>(janela, "B_Localiza")->isVisible();
            focus = QApplication::focusWidget();
            // F3 adds no WHERE to the statement in this style.
            QTest::keyClick(janela.grid(), Qt::Key_F3);
            sqlAfterF3 = janela.Query().sql();
            // Down moves from row 0 to row 1, code 2, which Enter then picks.
            QTest::keyClick(janela.grid(), Qt::Key_Down);
            QTest::keyClick(janela.grid(), Qt::Key_Return);
        },
        3, pgSingle);
    EXPECT_FALSE(panelVisible);
    EXPECT_FALSE(buttonVisible);
    EXPECT_EQ(focus, janela.grid());
    EXPECT_EQ(sqlAfterF3.find("WHERE Upper"), std::string::npos) << sqlAfterF3;
    EXPECT_EQ(v.asInteger(), 2);
}

TEST_F(PesquisaGlobal5, TheWordTheCaseModeAndTheSizeStayForTheNextCallOverAnUnfilteredGrid) {
    open([&] {
        // The first call searches picanha in identical mode and resizes the window.
        typeWord(janela, "picanha");
        child<QRadioButton>(janela, "RadioIdentico")->setChecked(true);
        key(janela, Qt::Key_Return);
        janela.resize(700, 500);
    });
    QString word, selected;
    bool identico = false;
    int rows = 0;
    QSize size;
    QWidget* focus = nullptr;
    // A second call with the same statement: the word is back and fully selected, so typing
    // replaces it; mode and size are kept, yet all 6 rows show and the focus starts in the search
    // box.
    open([&] {
        auto* box = child<QLineEdit>(janela, "Word_Search");
        word = box->text();
        selected = box->selectedText();
        identico = child<QRadioButton>(janela, "RadioIdentico")->isChecked();
        rows = columnTexts(janela.model(), 0).size();
        size = janela.size();
        focus = QApplication::focusWidget();
    });
    EXPECT_EQ(word, "picanha");
    EXPECT_EQ(selected, "picanha");
    EXPECT_TRUE(identico);
    EXPECT_EQ(rows, 6);
    EXPECT_EQ(size, QSize(700, 500));
    EXPECT_EQ(focus, child<QLineEdit>(janela, "Word_Search"));
}

// A lookup keeps its search word and case option for itself: another lookup (another statement) opens
// with an empty box, and the first finds its own again.
TEST_F(PesquisaGlobal5, EachLookupKeepsItsOwnSearchWord) {
    // Another statement, which makes it another lookup with its own remembered word.
    const std::string linhas = "select CODIGO \"Código\", DESCRICAO \"Linha\" from PROD order by DESCRICAO";
    open([&] {
        typeWord(janela, "picanha");
        child<QRadioButton>(janela, "RadioIdentico")->setChecked(true);
        key(janela, Qt::Key_Return);
    });
    QString word = QStringLiteral("?");
    bool maiusculas = false;
    open(
        [&] {
            word = child<QLineEdit>(janela, "Word_Search")->text();
            maiusculas = child<QRadioButton>(janela, "RadioMaiuscula")->isChecked();
            // Typed but never searched: the next call with this statement still finds it in the
            // box.
            typeWord(janela, "alc");
        },
        3, pgWordSearch, linhas);
    // The other statement starts with an empty box and with Maiúsculas, the mode a lookup starts
    // in.
    EXPECT_EQ(word, QString());
    EXPECT_TRUE(maiusculas);
    bool identico = false;
    open([&] {
        word = child<QLineEdit>(janela, "Word_Search")->text();
        identico = child<QRadioButton>(janela, "RadioIdentico")->isChecked();
    });
    EXPECT_EQ(word, "picanha");
    EXPECT_TRUE(identico);
    open([&] { word = child<QLineEdit>(janela, "Word_Search")->text(); }, 3, pgWordSearch, linhas);
    EXPECT_EQ(word, "alc");
}

// A search without hits leaves the focus in the search box; Enter with nothing to pick searches again
// (it never closes the window empty-handed).
TEST_F(PesquisaGlobal5, WithoutHitsTheFocusStaysInTheBoxAndEnterSearchesAgain) {
    QWidget* focusAfterNoHit = nullptr;
    bool openAfterEnterInEmptyGrid = false;
    const Value v = open([&] {
        typeWord(janela, "cupim");
        // No hit: the grid is empty and the focus goes back to the search box.
        key(janela, Qt::Key_Return);
        focusAfterNoHit = QApplication::focusWidget();
        janela.grid()->setFocus();
        // Enter on an empty grid searches again instead of closing with nothing.
        key(janela, Qt::Key_Return);
        openAfterEnterInEmptyGrid = janela.isVisible();
        // A single hit afterwards closes the window and returns code 5.
        typeWord(janela, "fraldi");
        key(janela, Qt::Key_Return);
    });
    EXPECT_EQ(focusAfterNoHit, child<QLineEdit>(janela, "Word_Search"));
    EXPECT_TRUE(openAfterEnterInEmptyGrid);
    EXPECT_EQ(v.asInteger(), 5);
}

// A date column is searched as the grid shows it: "16/12" finds the day of 16/12/2026.
TEST_F(PesquisaGlobal5, ADateColumnIsSearchedAsItIsShown) {
    // A DATE column; days are built with dayCount and bound as date-times.
    db.exec("CREATE TABLE LOTES (NUMERO NUMBER, DATA_ABATE DATE)");
    // Three lots chosen so that only lot 7 shows 16/12 in its text: 15/12/2026 differs in the day
    // and 16/11/2025 in the month.
    const std::pair<int, double> lotes[] = {{7, est03::base::dayCount(2026, 12, 16, 0, 0)},
                                            {8, est03::base::dayCount(2026, 12, 15, 0, 0)},
                                            {9, est03::base::dayCount(2025, 11, 16, 0, 0)}};
    for (const auto& [numero, dia] : lotes) {
        est03::sql::Query q;
        q.setSql("INSERT INTO LOTES VALUES (:n, :d)");
        q.bindInteger("n", numero);
        q.bindDateTime("d", dia);
        q.execSQL();
    }
    QString shown;
    const Value v = open(
        [&] {
            // Row 0 is lot 7, shown as day/month/year.
            shown = janela.model().data(janela.model().index(0, 1)).toString();
            typeWord(janela, "16/12");
            key(janela, Qt::Key_Return);
        },
        3, pgWordSearch, "select NUMERO \"Número Lote\", DATA_ABATE \"Data Abate\" from LOTES order by 1");
    EXPECT_EQ(shown, "16/12/2026");
    EXPECT_EQ(v.asInteger(), 7);
    EXPECT_TRUE(recorders.errors.empty()) << (recorders.errors.empty() ? "" : recorders.errors[0]);
}

// Each column is as wide as its title and contents (up to a limit); the description takes the rest of
// the grid, so that no text is cut.
TEST_F(PesquisaGlobal5, ColumnsTakeTheirContentsAndTheDescriptionTheRest) {
    db.exec("CREATE TABLE CAM (CODIGO NUMBER, DESCRICAO VARCHAR2(80), NUMERO NUMBER)");
    db.exec("INSERT INTO CAM VALUES (1, 'Câmara 01 - Resfriados de carcaças bovinas - 1', 1)");
    db.exec("INSERT INTO CAM VALUES (2, 'Câmara 02 - Congelados - 2', 2)");
    // The second column joins the description and the code, so its widest cell is the first row
    // ending in " - 1 - 1".
    const std::string sql = "select CODIGO \"Código Empresa\", DESCRICAO||' - '||CODIGO \"Câmara\", "
                            "NUMERO \"Número Câmara\" from CAM";
    std::vector<int> widths;
    int viewport = 0;
    QFont bold;
    QFont plain;
    open(
        [&] {
            // Pending layout work runs before the widths are read.
            QApplication::processEvents();
            for (int c = 0; c < 3; ++c)
                widths.push_back(janela.grid()->columnWidth(c));
            viewport = janela.grid()->viewport()->width();
            // Titles are measured in the header's font and cells in the grid's, as each is drawn.
            bold = janela.grid()->horizontalHeader()->font();
            plain = janela.grid()->font();
        },
        3, pgWordSearch, sql);
    ASSERT_EQ(widths.size(), 3u);
    const QFontMetrics titles(bold);
    const QFontMetrics cells(plain);
    // Columns 0 and 2 must fit their titles, which are longer than the numbers under them.
    EXPECT_GE(widths[0], titles.horizontalAdvance("Código Empresa"));
    EXPECT_GE(widths[2], titles.horizontalAdvance(QString::fromUtf8("Número Câmara")));
    EXPECT_GE(widths[1], cells.horizontalAdvance(
                             QString::fromUtf8("Câmara 01 - Resfriados de carcaças bovinas - 1 - 1")));
    EXPECT_LT(widths[0], widths[1]);
    // Within two pixels, the three widths fill the viewport, which needs the description column to
    // take what the others leave.
    EXPECT_GE(widths[0] + widths[1] + widths[2], viewport - 2) << "the description takes the rest";
}

TEST_F(PesquisaGlobal5, AFailingStatementReachesTheCallerFromOpenAndTheErrorHandlerFromTheWindow) {
    // A statement that fails to prepare throws from Open before the window shows, and no override
    // cursor is left behind.
    EXPECT_THROW(janela.Open("select nada from tabela_que_nao_existe", 1, 1, 1, pgWordSearch, ""),
                 est03::sql::DatabaseError);
    EXPECT_FALSE(janela.isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A row that fails while the first rows are read fails Open too.
    EXPECT_THROW(janela.Open("select CODIGO, CASE WHEN CODIGO = 3 THEN RAISE_APPLICATION_ERROR(-20001, "
                             "'Linha com defeito') END X from PROD",
                             1, 1, 1, pgWordSearch, ""),
                 std::exception);
    EXPECT_FALSE(janela.Query().active());

    // A search word longer than the engine takes as a LIKE pattern: the engine rejects the comparison.
    int rowsAfterFailure = -1;
    // Starting values the steps must overwrite, so steps that never ran show up as failures.
    const char* cursorAfterFailure = "unset";
    bool usable = false;
    const Value v = open([&] {
        child<QLineEdit>(janela, "Word_Search")->setText(QString(30000, QChar(0xE7))); // ç: 60,000 bytes
        // This failure comes from the window's own search, so it goes to the error handler instead
        // of escaping Open; the grid is left empty, the cursor normal and the window open for
        // another search.
        key(janela, Qt::Key_Return);
        rowsAfterFailure = janela.model().rowCount();
        cursorAfterFailure = QApplication::overrideCursor() ? "busy" : "normal";
        usable = janela.isVisible();
        typeWord(janela, "fraldinha");
        key(janela, Qt::Key_Return);
    });
    ASSERT_EQ(recorders.errors.size(), 1u);
    EXPECT_NE(recorders.errors[0].find("LIKE"), std::string::npos) << recorders.errors[0];
    EXPECT_EQ(rowsAfterFailure, 0);
    EXPECT_STREQ(cursorAfterFailure, "normal");
    EXPECT_TRUE(usable);
    EXPECT_EQ(v.asInteger(), 5);
}

// ---- the search line on the engine: hostile words and the case modes ----

class SearchWords : public ::testing::Test {
protected:
    HostFixture db;

    // The descriptions that the search line selects, in code order.
    QStringList found(const std::string& operador, const QString& palavra, ModoCaixa modo) {
        // The statement is split into lines, its WHERE replaced by the single line that linhaWhere
        // builds from column, operator, word and case mode, and those lines are run as they stand.
        auto linhas = linhasConsulta("select CODIGO, DESCRICAO from PROD", "CODIGO");
        substituirWhere(linhas, {linhaWhere("DESCRICAO", operador, palavra, modo)});
        est03::sql::Query q;
        q.setLines(linhas);
        q.open();
        QStringList out;
        // Column 1 is DESCRICAO.
        for (; !q.eof(); q.next())
            out << QString::fromStdString(q.field(1).asText());
        return out;
    }
};

TEST_F(SearchWords, HostileWordsAreTextLiteralsThatNeverChangeTheStatement) {
    // Ten thousand characters, searched both as a hit and, with one letter added, as a miss.
    const std::string longWord(10000, 'x');
    db.produtos({{1, "Costela d'água"},
                 {2, "100% carne"},
                 {3, "carne_moída"},
                 {4, "carneXmoída"},
                 {5, "C:\\tmp\\boi"},
                 {6, "'; DROP TABLE PROD; --"},
                 {7, longWord}});
    // Every case runs in identical mode; two quotes and the injection with = match nothing, while
    // the _ after carne matches any one character, so carneXmoída is found too.
    struct Case {
        const char* what;
        std::string operador;
        QString word;
        QStringList expected;
    } cases[] = {
        {"quote", "Contendo", "d'água", {"Costela d'água"}},
        {"two quotes", "=", "''", {}},
        // % and _ keep their LIKE meaning, inside the literal: they widen the match, never the statement.
        {"percent", "Contendo", "100%", {"100% carne"}},
        {"underscore", "Iniciado", "carne_", {"carne_moída", "carneXmoída"}},
        {"backslash", "Contendo", "\\tmp\\", {"C:\\tmp\\boi"}},
        {"injection", "Contendo", "'; DROP TABLE PROD; --", {"'; DROP TABLE PROD; --"}},
        {"injection with equals", "=", "x' OR '1'='1", {}},
        {"10,000 characters", "=", QString::fromStdString(longWord), {QString::fromStdString(longWord)}},
        {"10,000 characters not found", "=", QString::fromStdString(longWord + "y"), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(c.operador, c.word, ModoCaixa::Identico), c.expected) << c.what;
    EXPECT_EQ(found("Contendo", "", ModoCaixa::Identico).size(), 7); // the table is still there
}

TEST_F(SearchWords, CaseModesFollowPortugueseLetters) {
    // Upper and lower spellings of the same accented words; the expected matches need the case
    // mapping to cover Ç, Ú, É, Ô and Ã.
    db.produtos(
        {{1, "AÇÚCAR"}, {2, "açúcar"}, {3, "Pão de Açúcar"}, {4, "CAFÉ"}, {5, "café"}, {6, "PÔR DO SOL"}});
    struct Case {
        const char* what;
        QString word;
        ModoCaixa modo;
        QStringList expected;
    } cases[] = {
        {"upper finds every spelling",
         "açúcar",
         ModoCaixa::Maiusculas,
         {"AÇÚCAR", "açúcar", "Pão de Açúcar"}},
        {"lower finds every spelling",
         "AÇÚCAR",
         ModoCaixa::Minusculas,
         {"AÇÚCAR", "açúcar", "Pão de Açúcar"}},
        {"identical finds only the spelling", "açúcar", ModoCaixa::Identico, {"açúcar"}},
        {"é", "Café", ModoCaixa::Maiusculas, {"CAFÉ", "café"}},
        {"ô", "pôr", ModoCaixa::Minusculas, {"PÔR DO SOL"}},
        {"ã", "PÃO", ModoCaixa::Minusculas, {"Pão de Açúcar"}},
        {"identical is case-sensitive", "CAFÉ", ModoCaixa::Identico, {"CAFÉ"}},
    };
    // Contendo throughout, so Pão de Açúcar matches açúcar inside it.
    for (const auto& c : cases)
        EXPECT_EQ(found("Contendo", c.word, c.modo), c.expected) << c.what;
}

} // namespace

namespace {

// Captions follow the session's language live; the operators keep their meaning whatever they show.
TEST(LookupLanguages, CaptionsFollowTheLanguageAndTheSearchStillWorks) {
    // Each window is built once; setLanguage changes the captions of all of them while they exist.
    HostFixture db;
    db.produtos({{1, "Alcatra"}, {2, "Picanha"}, {3, "Cupim"}});
    Recorders recorders;
    TF_PesquisaGlobal5 janela;
    TF_PesquisaGlobal5Report report;
    TF_PesquisaMultiplaSelecao5 multipla;
    TF_PesquisaGlobal2 global2;
    struct Text {
        QWidget* window;
        const char* control;
        const char* pt;
        const char* es;
        const char* en;
    } texts[] = {
        {&janela, "B_OK", "&OK", "&OK", "&OK"},
        {&janela, "B_Cancela", "&Cancela", "&Cancelar", "&Cancel"},
        {&janela, "B_Localiza", "&Localizar", "&Localizar", "&Find"},
        {&janela, "RadioMaiuscula", "&Maiúsculas", "&Mayúsculas", "&Upper case"},
        {&janela, "RadioIdentico", "&Idêntico", "&Idéntico", "&Exact"},
        {&report, "chkInativos", "Inativos", "Inactivos", "Inactive"},
        {&multipla, "B_SelecionarTudo", "Selecionar &Tudo", "Seleccionar &Todo", "Select &All"},
        {&global2, "B_Localiza", "&Pesquisar", "&Buscar", "&Search"},
    };
    // 3 is English, 2 Spanish and 1 Portuguese, per the expected texts; 1 comes last, so the loop
    // ends in Portuguese.
    for (int language : {3, 2, 1}) {
        db.module.setLanguage(language);
        for (const auto& t : texts) {
            auto* w = t.window->findChild<QWidget*>(t.control);
            ASSERT_NE(w, nullptr) << t.control;
            // Read through the text property, which tool buttons, radio buttons and check boxes
            // all have.
            const QString shown = w->property("text").toString();
            EXPECT_EQ(shown, QString::fromUtf8(language == 2   ? t.es
                                               : language == 3 ? t.en
                                                               : t.pt))
                << t.control << " in language " << language;
        }
        // The title keeps a trailing space in each language.
        EXPECT_EQ(janela.windowTitle(), language == 3   ? "Search "
                                        : language == 2 ? "Búsqueda "
                                                        : "Pesquisa ");
    }
    db.module.setLanguage(3);
    // In English the operator list shows Contains; the search below still finds cupi in Cupim,
    // code 3.
    auto* operadores = janela.findChild<QComboBox*>("ComboBox2");
    EXPECT_EQ(operadores->itemText(2), "Contains");
    const Value v = whileShown(
        janela, [&] { return janela.Open(kProdutos, 1, 2, 3, pgWordSearch, ""); },
        [&] {
            typeWord(janela, "cupi");
            key(janela, Qt::Key_Return);
        });
    EXPECT_EQ(v.asInteger(), 3);
    db.module.setLanguage(1);
}

} // namespace
