// The two list-returning lookups driven through their windows: the parameter record, the active filter
// and its message, the check-box column with its bulk buttons, the colours, and multi-row selection.
#include "detail/query_grid_model.h"
#include "lookup/tf_pesquisa_global5_report.h"
#include "lookup/tf_pesquisa_multipla_selecao5.h"
#include "lookup_driver.h"
#include "lookup_fixture.h"

#include <QCheckBox>
#include <QLayout>
#include <QTableView>
#include <gtest/gtest.h>

using namespace est03::lookup;
using namespace lookup_test;
using est03::forms::testing::Recorders;
using Lista = std::optional<std::vector<std::string>>;

namespace {

// The third column is the last one and holds the active flag, so the window takes it as the active
// column (campoAtivo() reports "ATIVO"), hides it and leaves it out of the search fields.
const std::string kAlmoxarifados =
    "select CODIGO \"Código\", DESCRICAO \"Descrição\", ativo from PROD order by CODIGO";
// The leading constant column SEL becomes the check-box column; the tests below expect it to have
// an empty title.
const std::string kSelecao =
    "select 0 SEL, CODIGO \"Código\", DESCRICAO \"Descrição\" from PROD order by CODIGO";

class PesquisaReport : public ::testing::Test {
protected:
    HostFixture db;
    Recorders recorders;
    TF_PesquisaGlobal5Report janela;

    // Rows 20 and 40 get a third value of 0 and so count as inactive. The others read back as "1"
    // in the active column, as the single-row test shows.
    void SetUp() override {
        db.produtos(
            {{10, "Central"}, {20, "Câmara fria", 0}, {30, "Expedição"}, {40, "Antigo", 0}, {50, "Cais"}});
    }
    // Sql and the multi-selection flag are written just before each Open because Open puts the
    // record back to its defaults when it returns. Each test's steps run while the window is
    // shown, and the result is Open's return value.
    Lista open(const std::string& sql, std::function<void()> steps, bool multi = false) {
        janela.parametrosPesquisa.Sql = sql;
        janela.parametrosPesquisa.utilizaMultiplasSelecao = multi;
        return whileShown(
            janela, [&] { return janela.Open(); }, std::move(steps));
    }
    QStringList codigos(int column = 0) { return columnTexts(janela.model(), column); }
    QCheckBox* ativos() { return child<QCheckBox>(janela, "chkAtivos"); }
    QCheckBox* inativos() { return child<QCheckBox>(janela, "chkInativos"); }
};

// Only "Ativos" is ticked at first, so the listing is 10, 30, 50. Ticking "Inativos" gives all
// five rows, and unticking "Ativos" leaves 20 and 40. Unticking both shows the message and runs no
// search. Nothing confirms a row, so the call ends cancelled.
TEST_F(PesquisaReport, AnAtivoColumnShowsTheFilterListingActiveRowsFirstAndAllWithBothTicked) {
    QStringList first, both, onlyInactive;
    bool shown = false, stillOpen = false;
    QStringList fields;
    std::vector<std::string> messagesAfterNone;
    int rowsBeforeMessage = -1, rowsAfterMessage = -1;
    const Lista result = open(kAlmoxarifados, [&] {
        shown = child<QWidget>(janela, "pnlSituacao")->isVisible();
        auto* combo = child<QComboBox>(janela, "ComboBox1");
        for (int i = 0; i < combo->count(); ++i)
            fields << combo->itemText(i);
        first = codigos();
        // An empty word searches without a text condition, so the row changes below come only from
        // the two boxes.
        typeWord(janela, "");
        QTest::mouseClick(inativos(), Qt::LeftButton);
        both = codigos();
        QTest::mouseClick(ativos(), Qt::LeftButton);
        onlyInactive = codigos();
        rowsBeforeMessage = janela.model().rowCount();
        // At this point "Ativos" is already off, so this click leaves neither box ticked.
        QTest::mouseClick(inativos(), Qt::LeftButton); // neither ticked: the message, no search
        rowsAfterMessage = janela.model().rowCount();
        stillOpen = janela.isVisible();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(janela.campoAtivo(), "ATIVO");
    EXPECT_EQ(fields, (QStringList{"Código", "Descrição"})); // the active column is no search field
    EXPECT_EQ(first, (QStringList{"10", "30", "50"}));
    EXPECT_EQ(both, (QStringList{"10", "20", "30", "40", "50"}));
    EXPECT_EQ(onlyInactive, (QStringList{"20", "40"}));
    ASSERT_EQ(recorders.messages.size(), 1u);
    EXPECT_EQ(recorders.messages[0].text, "Informe uma das situações, \"Ativo\" ou \"Inativo\" !");
    EXPECT_EQ(recorders.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(recorders.messages[0].buttons, QMessageBox::Ok);
    EXPECT_EQ(rowsAfterMessage, rowsBeforeMessage);
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(result.has_value()); // cancelled
    EXPECT_TRUE(recorders.errors.empty());
}

// Keeping rows 10 and 20 leaves only 10 under the default active filter, since 20 is inactive. The
// window must stay open with that single row.
TEST_F(PesquisaReport, TheFirstSearchNeverClosesTheWindowAndTheFilterSurvivesATitleClick) {
    db.exec("DELETE FROM PROD WHERE CODIGO <> 10 AND CODIGO <> 20"); // one active row left
    bool openWithOneRow = false;
    QStringList sorted;
    open(kAlmoxarifados, [&] {
        openWithOneRow = janela.isVisible() && janela.model().rowCount() == 1;
        // Sorting by clicking a title re-runs the listing, and it must still apply the active
        // filter, so inactive 20 stays out.
        clickTitle(janela.grid(), 1);
        sorted = codigos();
    });
    EXPECT_TRUE(openWithOneRow);
    EXPECT_EQ(sorted, QStringList{"10"}); // sorting kept "Ativos" only
}

// Once both boxes are ticked, row 0 is 10 (active) and row 1 is 20 (inactive). So index(1, 1) must
// come back red.
TEST_F(PesquisaReport, InactiveRowsAreRedWhileTheFilterIsOnAndTheSelectedRowWhiteOnDarkBlue) {
    QColor activeColour, inactiveColour, highlight, highlightedText, hiddenBoxesColour;
    bool ativoColumnHidden = false, boxesHidden = false;
    open(kAlmoxarifados, [&] {
        QTest::mouseClick(inativos(), Qt::LeftButton);
        janela.grid()->setCurrentIndex(janela.model().index(2, 0));
        screenshot(janela, "lookup_active_filter.png");
        auto& m = janela.model();
        activeColour = m.data(m.index(0, 1), Qt::ForegroundRole).value<QColor>();
        inactiveColour = m.data(m.index(1, 1), Qt::ForegroundRole).value<QColor>();
        ativoColumnHidden = janela.grid()->isColumnHidden(2);
        // The highlight is read from the Inactive colour group and the text from the Active group.
        // Both must hold, so the selected row keeps its colours whether or not the grid has focus.
        highlight = janela.grid()->palette().color(QPalette::Inactive, QPalette::Highlight);
        highlightedText = janela.grid()->palette().color(QPalette::Active, QPalette::HighlightedText);
    });
    EXPECT_EQ(activeColour, QColor(Qt::black));
    EXPECT_EQ(inactiveColour, QColor(Qt::red));
    EXPECT_TRUE(ativoColumnHidden); // the active column, being the last, is hidden
    EXPECT_EQ(highlight, QColor(10, 36, 106));
    EXPECT_EQ(highlightedText, QColor(Qt::white));

    // Hidden boxes keep the filter: only active rows, still painted by their state.
    janela.parametrosPesquisa.EscondeCheckAtivoInativo = true;
    QStringList rows;
    open(kAlmoxarifados, [&] {
        boxesHidden = !child<QWidget>(janela, "pnlSituacao")->isVisible();
        rows = codigos();
    });
    EXPECT_TRUE(boxesHidden);
    EXPECT_EQ(rows, (QStringList{"10", "30", "50"}));

    // Without an active column: no boxes, no red.
    QVariant noColour;
    bool noBoxes = false;
    // With no active column the model gives no ForegroundRole value at all, not black.
    open("select CODIGO, DESCRICAO from PROD", [&] {
        noBoxes = !child<QWidget>(janela, "pnlSituacao")->isVisible();
        noColour = janela.model().data(janela.model().index(1, 1), Qt::ForegroundRole);
    });
    EXPECT_TRUE(noBoxes);
    EXPECT_FALSE(noColour.isValid());
}

// With the default filter the rows are 10, 30, 50, so row 1 is 30. Return gives its code, its
// description and the hidden active value "1", in column order.
TEST_F(PesquisaReport, SingleRowModeReturnsEveryColumnOfTheChosenRowCodeFirst) {
    const Lista result = open(kAlmoxarifados, [&] {
        janela.grid()->setFocus();
        janela.grid()->setCurrentIndex(janela.model().index(1, 0));
        QTest::keyClick(janela.grid(), Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, (std::vector<std::string>{"30", "Expedição", "1"}));
    // The record is back at its defaults after the call.
    EXPECT_EQ(janela.parametrosPesquisa.Sql, "");
    EXPECT_EQ(janela.parametrosPesquisa.nomeCampoAtivo, "");
    EXPECT_EQ(janela.parametrosPesquisa.DefaultOperator, 3);
    // A search with one hit after the first one acts as OK.
    const Lista hit = open(kAlmoxarifados, [&] {
        typeWord(janela, "cais");
        key(janela, Qt::Key_Return);
    });
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->front(), "50");
}

// Open is called directly, with no steps: the failing statement ends the call before the window is
// shown. The record is still reset, so ResultField goes back to 1 and multi-selection goes off.
TEST_F(PesquisaReport, AFailingStatementEndsTheCallWithoutResultOrMessageAndResetsTheRecord) {
    janela.parametrosPesquisa.Sql = "select * from NAO_EXISTE";
    janela.parametrosPesquisa.utilizaMultiplasSelecao = true;
    janela.parametrosPesquisa.ResultField = 2;
    EXPECT_FALSE(janela.Open().has_value());
    EXPECT_FALSE(janela.isVisible());
    EXPECT_TRUE(recorders.messages.empty());
    EXPECT_TRUE(recorders.errors.empty());
    EXPECT_FALSE(janela.parametrosPesquisa.utilizaMultiplasSelecao);
    EXPECT_EQ(janela.parametrosPesquisa.ResultField, 1);
}

// Each case opens a fresh window with the cursor on row 2. B_OK then returns the ticked codes in
// row order, whatever order they were ticked in.
TEST_F(PesquisaReport, CheckBoxModeBulkButtonsAndTheTickedRowsInRowOrder) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        std::vector<std::string> expected;
    };
    auto click = [&](const char* name) { child<QToolButton>(janela, name)->click(); };
    // A click at the centre of a cell in column 0 toggles that row's box.
    auto tick = [&](int row) {
        const QModelIndex cell = janela.model().index(row, 0);
        QTest::mouseClick(janela.grid()->viewport(), Qt::LeftButton, {},
                          janela.grid()->visualRect(cell).center());
    };
    const Case cases[] = {
        {"ticked by clicks",
         [&] {
             // Row 1 is ticked twice, so it ends up unticked. Only rows 0 and 3 remain, which are
             // codes 10 and 40.
             tick(3);
             tick(0);
             tick(1);
             tick(1);
         },
         {"10", "40"}},
        {"Selecionar Todos", [&] { click("b_SelecionarTodos"); }, {"10", "20", "30", "40", "50"}},
        {"Desmarcar Todos",
         [&] {
             click("b_SelecionarTodos");
             click("b_DesmarcarTodos");
         },
         {}},
        {"Inverter Seleção",
         [&] {
             // Ticking row 2 (code 30) and then inverting leaves every row ticked except 30.
             tick(2);
             click("b_InverterSelecao");
         },
         {"10", "20", "40", "50"}},
        {"double-click ticks the current row",
         [&] {
             tick(4);
             // Waiting past the double-click interval keeps the tick's click from pairing with the
             // double-click that follows.
             QTest::qWait(QApplication::doubleClickInterval() + 50);
             // The double-click on row 1 ticks code 20. Together with row 4 (code 50), that gives
             // the two expected codes.
             doubleClick(janela.grid(), 1, 2);
         },
         {"20", "50"}},
    };
    for (const auto& c : cases) {
        int currentAfter = -1;
        bool bar = false, checkTitleEmpty = false;
        const Lista result = open(
            kSelecao,
            [&] {
                bar = child<QWidget>(janela, "pnlBotoes")->isVisible();
                checkTitleEmpty = janela.model().headerData(0, Qt::Horizontal).toString().isEmpty();
                janela.grid()->setCurrentIndex(janela.model().index(2, 1));
                c.steps();
                currentAfter = janela.grid()->currentIndex().row();
                // OK is pressed only if the steps left the window open.
                if (janela.isVisible())
                    child<QToolButton>(janela, "B_OK")->click();
            },
            true);
        janela.parametrosPesquisa.ResultField = 1;
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_EQ(*result, c.expected) << c.what;
        EXPECT_TRUE(bar) << c.what;
        EXPECT_TRUE(checkTitleEmpty) << c.what;
        // gtest builds the failure message only when the check fails. So front() is reached only
        // when errors is non-empty.
        EXPECT_TRUE(recorders.errors.empty()) << c.what << ": " << recorders.errors.front();
        // rfind with position 0 is a starts-with test. It skips the cursor check for the
        // double-click case, which moves the cursor itself.
        if (std::string(c.what).rfind("double", 0) != 0) {
            // Ticking by clicks leaves the cursor on the last row ticked, row 1. The bulk buttons
            // must return it to the row it was on before, row 2.
            EXPECT_EQ(currentAfter, c.what[0] == 't' ? 1 : 2) << c.what; // bulk buttons go back to the row
        }
    }
}

// ---- TF_PesquisaMultiplaSelecao5 ----

class PesquisaMultipla : public ::testing::Test {
protected:
    HostFixture db;
    Recorders recorders;
    TF_PesquisaMultiplaSelecao5 janela;

    // Six products with consecutive codes starting at 1, so row n holds code n + 1.
    void SetUp() override { db.produtosNumerados(6); }
    Lista open(std::function<void()> steps) {
        return whileShown(
            janela,
            [&] {
                return janela.Open(
                    "select CODIGO \"Código\", DESCRICAO \"Descrição\" from PROD order by CODIGO", 1, 2, 3,
                    pgWordSearchMultiplaSelecao, "");
            },
            std::move(steps));
    }
    // The click lands on column 1, so it selects rows and does not hit a check box.
    void clickRow(int row, Qt::KeyboardModifiers mods = {}) {
        QTest::mouseClick(janela.grid()->viewport(), Qt::LeftButton, mods,
                          janela.grid()->visualRect(janela.model().index(row, 1)).center());
    }
    void ok() { child<QToolButton>(janela, "B_OK")->click(); }
};

TEST_F(PesquisaMultipla, SelectedRowsComeBackInRowOrder) {
    struct Case {
        const char* what;
        std::function<void()> steps;
        std::vector<std::string> expected;
    } cases[] = {
        {"Ctrl+click",
         [&] {
             // Rows 4, 1 and 2 hold codes 5, 2 and 3. The result comes back sorted by row as 2, 3,
             // 5, not in click order.
             clickRow(4);
             clickRow(1, Qt::ControlModifier);
             clickRow(2, Qt::ControlModifier);
         },
         {"2", "3", "5"}},
        {"Shift+click",
         [&] {
             // Shift+click from row 3 back to row 1 selects rows 1 to 3, which are codes 2 to 4.
             clickRow(3);
             clickRow(1, Qt::ShiftModifier);
         },
         {"2", "3", "4"}},
        {"Ctrl+click twice leaves one",
         [&] {
             clickRow(2);
             clickRow(4, Qt::ControlModifier);
             clickRow(4, Qt::ControlModifier);
         },
         {"3"}},
        {"Selecionar Tudo",
         [&] { child<QToolButton>(janela, "B_SelecionarTudo")->click(); },
         {"1", "2", "3", "4", "5", "6"}},
        {"no selection", [] {}, {}},
    };
    for (const auto& c : cases) {
        const Lista result = open([&] {
            c.steps();
            ok();
        });
        ASSERT_TRUE(result.has_value()) << c.what;
        EXPECT_EQ(*result, c.expected) << c.what;
    }
}

TEST_F(PesquisaMultipla, OneHitClosesWithItsValueAndCancelReturnsNothing) {
    const Lista hit = open([&] {
        // Only one row matches the typed words, so Return closes the window with that row's code.
        typeWord(janela, "produto 4");
        key(janela, Qt::Key_Return);
    });
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(*hit, std::vector<std::string>{"4"});
    // Escape cancels even while a row is selected, so the call returns no value.
    EXPECT_FALSE(open([&] {
                     clickRow(1);
                     QTest::keyClick(janela.grid(), Qt::Key_Escape);
                 }).has_value());
    // The tool bar: OK, Cancela, Selecionar Tudo, then the divider and Localizar.
    auto* bar = janela.toolBar()->layout();
    EXPECT_LT(bar->indexOf(child<QWidget>(janela, "B_SelecionarTudo")),
              bar->indexOf(child<QWidget>(janela, "Divisor1")));
    EXPECT_GT(bar->indexOf(child<QWidget>(janela, "B_SelecionarTudo")),
              bar->indexOf(child<QWidget>(janela, "B_Cancela")));
}

} // namespace
