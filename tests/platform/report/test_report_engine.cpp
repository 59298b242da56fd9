/*
 * Tests of the report engine that turn in-memory rows and JSON layouts into pages of positioned
 * primitives, then check the texts and their millimetre positions. The shared grouped layout
 * exercises group breaks, totals, page numbering, outline entries and keep-together. The box-list
 * fixture registers a before-print handler that swaps the rows of two detail sources for each
 * product, and checks how the lists flow into four columns and across pages. Other tests cover
 * streaming and early-page passes, progress and cancel, handler errors, memo growth, per-run
 * handler switches, system values and bitmap rendering.
 */
#include "platform/base/run_progress.h"
#include "platform/report/layout_reader.h"
#include "platform/report/report_engine.h"
#include "report_test_support.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <algorithm>
#include <tuple>

using namespace est03::report;
using est03::report::test_support::countText;
using est03::report::test_support::findText;
using est03::report::test_support::texts;

namespace {

// A4, 10 mm margins: body from 20 (after a 10 mm header) to 282 (before a 5 mm footer).
const char* kGroupedLayout = R"({
  "name": "grouped",
  "page": {"paper": "A4", "margin": 10},
  "pageOutline": "Página %1",
  "pageHeader": {"name": "cabecalho", "height": 10, "elements": [
    {"kind": "text", "name": "lblTitulo", "width": 100, "height": 5, "text": "Estoque"},
    {"kind": "system", "name": "sysPagina", "left": 150, "width": 40, "height": 5, "value": "pageNofM",
     "text": "Página %1 de %2"}]},
  "groups": [
    {"name": "grpLinha", "breakColumn": "LINHA",
     "header": {"name": "cabLinha", "height": 6, "elements": [
        {"kind": "text", "name": "lblLinha", "width": 20, "height": 6, "text": "Linha"},
        {"kind": "field", "name": "fldLinha", "left": 20, "width": 60, "height": 6, "column": "LINHA"}]},
     "footer": {"name": "rodLinha", "height": 5, "elements": [
        {"kind": "total", "name": "totLinha", "left": 100, "width": 30, "height": 5, "column": "PESO",
         "mask": "#,0.000;-#,0.000", "reset": "grpLinha"},
        {"kind": "field", "name": "fldUltimo", "left": 20, "width": 40, "height": 5, "column": "PRODUTO"}]}}],
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldProduto", "width": 40, "height": 5, "column": "PRODUTO"},
    {"kind": "field", "name": "fldPeso", "left": 100, "width": 30, "height": 5, "column": "PESO",
     "mask": "#,0.000;-#,0.000", "align": "right"}]},
  "summary": {"name": "resumo", "height": 5, "elements": [
    {"kind": "total", "name": "totGeral", "left": 100, "width": 30, "height": 5, "column": "PESO",
     "mask": "#,0.000;-#,0.000"},
    {"kind": "total", "name": "cntGeral", "left": 140, "width": 20, "height": 5, "column": "PRODUTO",
     "function": "count"}]},
  "pageFooter": {"name": "rodape", "height": 5, "elements": [
    {"kind": "system", "name": "sysRodape", "left": 150, "width": 40, "height": 5, "value": "pageNofM",
     "text": "Página %1 de %2"}]}
})";

// Every test installs the application and a Brazilian locale through its members, so masks print
// with a decimal comma, as in "3,500".
class ReportEngineTest : public ::testing::Test {
protected:
    void SetUp() override { test_support::ensureApplication(); }

    // The file name passed here is only a label for the parser.
    static Layout layoutFrom(const char* json) {
        return parseLayout(QByteArray(json), QStringLiteral("test.json"));
    }

    // Each pair becomes one row whose product is numbered from P1 in order, so three pairs give
    // P1, P2 and P3.
    static MemoryDataSource rows(std::initializer_list<std::pair<const char*, double>> linhaPeso) {
        MemoryDataSource source({QStringLiteral("LINHA"), QStringLiteral("PRODUTO"), QStringLiteral("PESO")},
                                {});
        // Counts up across the whole list, so product names stay unique even when lines repeat.
        int n = 0;
        for (const auto& [linha, peso] : linhaPeso)
            source.addRow({QString::fromLatin1(linha), QStringLiteral("P%1").arg(++n), peso});
        return source;
    }

    // Held as a member so the locale lasts for the whole test.
    test_support::BrazilianLocale locale_;
};

// The y of each text in drawing order, so a test can say what printed after what.
double yOf(const Page& page, const QString& text) {
    // Returns -1 when the text is absent, so a comparison with a missing text fails instead of
    // crashing.
    const Primitive* p = findText(page, text);
    return p ? p->rect.top() : -1;
}

TEST_F(ReportEngineTest, GroupFootersShowTheirOwnTotalsAndTheLastRowOfTheBlock) {
    // Group A sums 1.5 + 2.0 = 3.5 and group B holds 3.0 alone; the report total is 6.5 over 3
    // rows.
    MemoryDataSource data = rows({{"A", 1.5}, {"A", 2.0}, {"B", 3.0}});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 1u);
    const Page& page = report.pages[0];
    // Only group A's footer prints 3,500, since no row holds that value.
    EXPECT_EQ(texts(page).filter(QStringLiteral("3,500")).size(), 1); // group A
    EXPECT_EQ(texts(page).filter(QStringLiteral("3,000")).size(), 2); // row P3 and group B's total
    // A's footer lies below its last row (P2, 2,000) and above B's group header.
    EXPECT_GT(yOf(page, QStringLiteral("3,500")), yOf(page, QStringLiteral("2,000")));
    EXPECT_LT(yOf(page, QStringLiteral("3,500")), yOf(page, QStringLiteral("B")));
    EXPECT_NE(findText(page, QStringLiteral("6,500")), nullptr); // report total, never reset
    EXPECT_NE(findText(page, QStringLiteral("3")), nullptr);     // count of rows
    // The footer of A printed while the master already stood on B's first row: it must still show A's
    // last product.
    EXPECT_EQ(countText(page, QStringLiteral("P2")), 2);
    // P3 appears once as a detail row and once in B's footer.
    EXPECT_EQ(countText(page, QStringLiteral("P3")), 2);
    // A group with a single row still prints its footer.
    EXPECT_GT(yOf(page, QStringLiteral("6,500")), yOf(page, QStringLiteral("B")));
}

TEST_F(ReportEngineTest, PageNofMIsRightOnEveryPageAndHeadersRepeatOnContinuedPages) {
    // 262 mm of body: 60 rows of 5 mm need two pages.
    MemoryDataSource data = rows({});
    // 60 rows of one line A: 20 + 6 + 60 * 5 = 326 mm, past the body's end at 282, so the rows
    // span two pages.
    for (int i = 0; i < 60; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    for (std::size_t i = 0; i < report.pages.size(); ++i) {
        // The page count is known only after every page is laid out, yet each page must already
        // show it.
        const QString n = QStringLiteral("Página %1 de %2").arg(i + 1).arg(report.pages.size());
        // Two copies per page: one in the page header, one in the page footer.
        EXPECT_EQ(countText(report.pages[i], n), 2) << "header and footer of page " << i + 1;
        EXPECT_NE(findText(report.pages[i], QStringLiteral("Linha")), nullptr) << "page " << i + 1;
        for (const Primitive& p : report.pages[i].items)
            EXPECT_LE(p.rect.bottom(), 287.0 + 1e-6) << p.text.toStdString();
    }
    // On the continued page the group header comes right under the page header, before the rows.
    const Page& second = report.pages[1];
    // 10 mm margin plus the 10 mm page header.
    EXPECT_DOUBLE_EQ(yOf(second, QStringLiteral("Linha")), 20.0);
    // Page 1 holds 51 rows under the group header (20 + 6 + 51 * 5 = 281).
    EXPECT_DOUBLE_EQ(yOf(second, QStringLiteral("P51")), 26.0);
    // Group A's footer on page 2 sums all 60 rows of 1.0.
    EXPECT_NE(findText(second, QStringLiteral("60,000")), nullptr);
}

// The words around the page numbers are the layout's (so a translated layout translates them); the
// engine only counts, and without words prints the numbers alone.
TEST_F(ReportEngineTest, PageWordsComeFromTheLayout) {
    Layout layout = layoutFrom(kGroupedLayout);
    // Replaces the outline text, the footer's words, and empties the header's words.
    layout.pageOutline = QStringLiteral("Page %1");
    layout.findElement(QStringLiteral("sysRodape"))->setText(QStringLiteral("Page %1 of %2"));
    layout.findElement(QStringLiteral("sysPagina"))->setText(QString());
    MemoryDataSource data = rows({});
    for (int i = 0; i < 60; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(std::move(layout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_NE(findText(report.pages[1], QStringLiteral("Page 2 of 2")), nullptr);
    // With empty words the header's page element falls back to the bare "N / M" form.
    EXPECT_NE(findText(report.pages[1], QStringLiteral("2 / 2")), nullptr);
    EXPECT_EQ(report.outline.front().text, QStringLiteral("Page 1"));
}

TEST_F(ReportEngineTest, AGroupCanDeclineToRepeatItsHeader) {
    Layout layout = layoutFrom(kGroupedLayout);
    // With the header not repeated, page 2 starts its rows right at the body's top, 20 mm.
    layout.groups[0].reprintHeader = false;
    MemoryDataSource data = rows({});
    for (int i = 0; i < 60; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(std::move(layout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_EQ(findText(report.pages[1], QStringLiteral("Linha")), nullptr);
    EXPECT_DOUBLE_EQ(yOf(report.pages[1], QStringLiteral("P51")), 20.0);
}

TEST_F(ReportEngineTest, OutlineHasOneEntryPerPageAndPerGroupValue) {
    MemoryDataSource data = rows({});
    // Rows 0..49 are line A and rows 50..54 line B, so B begins on page 2.
    for (int i = 0; i < 55; ++i)
        data.addRow(
            {QString(i < 50 ? QStringLiteral("A") : QStringLiteral("B")), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    // Outline alternates: page 1, group A at level 1 under it, page 2, group B on page index 1.
    ASSERT_EQ(report.outline.size(), 4u);
    EXPECT_EQ(report.outline[0].text, QStringLiteral("Página 1"));
    EXPECT_EQ(report.outline[1].text, QStringLiteral("A"));
    EXPECT_EQ(report.outline[1].level, 1);
    EXPECT_EQ(report.outline[2].text, QStringLiteral("Página 2"));
    EXPECT_EQ(report.outline[3].text, QStringLiteral("B"));
    EXPECT_EQ(report.outline[3].pageIndex, 1);
}

// The break compares the mask's output of fldDia, not the raw column value.
TEST_F(ReportEngineTest, GroupBreaksOnThePrintedTextOfAnElement) {
    // Same day at different hours prints the same date, so it is one group.
    const char* json = R"({
      "page": {"margin": 10},
      "groups": [{"name": "grpDia", "breakElement": "fldDia",
                  "header": {"height": 5, "elements": [
                    {"kind": "field", "name": "fldDia", "width": 30, "height": 5, "column": "DIA", "mask": "dd/mm/yyyy"}]},
                  "footer": {"height": 5, "elements": [
                    {"kind": "total", "name": "cnt", "width": 20, "height": 5, "column": "DIA", "function": "count",
                     "reset": "grpDia"}]}}],
      "detail": {"height": 5}
    })";
    // The first two values share an integer part and differ only in the fraction; the third has
    // the next integer.
    MemoryDataSource data({QStringLiteral("DIA")}, {{45000.25}, {45000.75}, {45001.1}});
    ReportEngine engine(layoutFrom(json));
    engine.setMasterSource(&data);
    const Page page = engine.renderAll().pages.at(0);
    // Reading order per group: the header's date, then the footer's count; so 2 rows in the first
    // group and 1 in the second.
    EXPECT_EQ(texts(page), (QStringList{QStringLiteral("15/03/2023"), QStringLiteral("2"),
                                        QStringLiteral("16/03/2023"), QStringLiteral("1")}));
}

// Detail with a product line and two box lists of date-and-box entries, four to a row.
const char* kBoxListLayout = R"({
  "page": {"margin": 6.35},
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldProduto", "width": 40, "height": 4, "column": "PRODUTO"},
    {"kind": "boxList", "name": "lstAna", "top": 5, "source": "Q_Ana", "text": "Etiquetas",
     "title": {"height": 4}, "heading": {"height": 3, "cells": [
        {"text": "Produção", "width": 15}, {"text": "Etiqueta", "left": 20, "width": 20}]},
     "row": {"height": 3, "cells": [
        {"column": "DATA_PRODUCAO", "mask": "dd/mm/yyyy", "width": 15},
        {"text": "-", "left": 16, "width": 3},
        {"column": "NUMERO_CAIXA", "left": 20, "width": 20}]}},
    {"kind": "boxList", "name": "lstEnd", "top": 6, "below": "lstAna", "source": "Q_End", "text": "Endereçadas",
     "title": {"height": 4}, "heading": {"height": 3, "cells": [{"text": "Etiqueta", "width": 20}]},
     "row": {"height": 3, "cells": [{"column": "NUMERO_CAIXA", "width": 20}]}}]}
})";

// Master rows X and Y; ana_ and end_ start empty until a handler fills them before each detail
// band.
class BoxListTest : public ReportEngineTest {
protected:
    BoxListTest()
        : master_({QStringLiteral("PRODUTO")}, {{QStringLiteral("X")}, {QStringLiteral("Y")}}),
          ana_({QStringLiteral("DATA_PRODUCAO"), QStringLiteral("NUMERO_CAIXA")}, {}),
          end_({QStringLiteral("NUMERO_CAIXA")}, {}), engine_(layoutFrom(kBoxListLayout)) {
        engine_.setMasterSource(&master_);
        // Registered as q_ana while the layout names Q_Ana; the box-list tests render without
        // error, so the engine matches these names whatever their case.
        engine_.setDataSource(QStringLiteral("q_ana"), &ana_);
        engine_.setDataSource(QStringLiteral("Q_End"), &end_);
    }
    // What the caller's handler does: re-open the lists for the product now printing.
    void reopenPerProduct(int anaCountForX, int endCountForX) {
        // Runs before each detail band, so each product's lists read the rows set here for that
        // product; Y always gets 2 and 1 rows.
        engine_.setBeforePrint(QStringLiteral("detalhe"), [=, this](PrintContext& ctx) {
            const QString produto = ctx.value(QStringLiteral("PRODUTO")).toString();
            const int ana = produto == QLatin1String("X") ? anaCountForX : 2;
            const int end = produto == QLatin1String("X") ? endCountForX : 1;
            std::vector<QVariantList> anaRows, endRows;
            for (int i = 0; i < ana; ++i)
                anaRows.push_back({45000.0 + i, QStringLiteral("%1-%2").arg(produto).arg(i)});
            for (int i = 0; i < end; ++i)
                endRows.push_back({QStringLiteral("%1-E%2").arg(produto).arg(i)});
            ana_.setRows(std::move(anaRows));
            end_.setRows(std::move(endRows));
        });
    }

    MemoryDataSource master_, ana_, end_;
    ReportEngine engine_;
};

TEST_F(BoxListTest, EntriesFillFourColumnsAndTheBandGrowsWithTheLists) {
    // X gets 6 first-list entries (two rows of four) and 3 second-list entries (one row).
    reopenPerProduct(6, 3);
    const Page page = engine_.renderAll().pages.at(0);
    // Entries read after the handler ran: X's boxes under X, Y's under Y.
    const double left = 6.35;
    // List top: 6.35 mm margin plus the list's top of 5 mm inside the band.
    const double listTop = 6.35 + 5;
    // Below the 4 mm title and the 3 mm heading.
    const double firstRow = listTop + 4 + 3;
    for (int i = 0; i < 6; ++i) {
        const Primitive* entry = findText(page, QStringLiteral("X-%1").arg(i));
        ASSERT_NE(entry, nullptr) << i;
        // Entry i goes to column i % 4 and row i / 4; the box number cell starts 20 mm into its
        // column.
        EXPECT_NEAR(entry->rect.left(), left + (i % 4) * 49.32 + 20, 1e-9) << i;
        EXPECT_NEAR(entry->rect.top(), firstRow + (i / 4) * 3, 1e-9) << i;
    }
    // One dash per first-list entry: 6 for X and 2 for Y.
    EXPECT_EQ(countText(page, QStringLiteral("-")), 6 + 2);
    EXPECT_EQ(countText(page, QStringLiteral("Produção")), 4 * 2); // heading over every column
    EXPECT_NEAR(findText(page, QStringLiteral("15/03/2023"))->rect.left(), left, 1e-9);
    // The second list keeps its 1 mm gap below the first, which took two rows.
    const double firstBottom = firstRow + 2 * 3;
    const Primitive* endTitle = findText(page, QStringLiteral("Endereçadas"));
    ASSERT_NE(endTitle, nullptr);
    EXPECT_NEAR(endTitle->rect.top(), firstBottom + 1, 1e-9);
    // The band grew to the bottom of the second list: Y starts right under X's last entry.
    const double xBottom = firstBottom + 1 + 4 + 3 + 3;
    EXPECT_NEAR(findText(page, QStringLiteral("Y"))->rect.top(), xBottom, 1e-9);
    EXPECT_NE(findText(page, QStringLiteral("Y-1")), nullptr);
    // Y gets only two first-list entries, Y-0 and Y-1.
    EXPECT_EQ(findText(page, QStringLiteral("Y-2")), nullptr);
}

TEST_F(BoxListTest, AnEmptyListPrintsTitleAndHeadingOnly) {
    reopenPerProduct(0, 0);
    const Page page = engine_.renderAll().pages.at(0);
    const Primitive* endTitleX = findText(page, QStringLiteral("Endereçadas"));
    ASSERT_NE(endTitleX, nullptr);
    // An empty first list still takes title and heading (4 + 3) before the 1 mm gap to the second
    // list.
    EXPECT_NEAR(endTitleX->rect.top(), 6.35 + 5 + 4 + 3 + 1, 1e-9);
    // X's band: list top 11.35, first list 7, gap 1, empty second list 7.
    EXPECT_NEAR(findText(page, QStringLiteral("Y"))->rect.top(), 6.35 + 5 + 7 + 1 + 7, 1e-9);
}

TEST_F(BoxListTest, HandlerChangesCaptionsHidesListsAndTheChangesPersist) {
    int calls = 0;
    // The handler never resets what it changed, so the hidden list and new caption carry over to
    // Y.
    engine_.setBeforePrint(QStringLiteral("detalhe"), [&](PrintContext& ctx) {
        ++calls;
        // Only the first product sets anything: the second prints with what the first left.
        if (ctx.value(QStringLiteral("PRODUTO")).toString() == QLatin1String("X")) {
            ctx.element(QStringLiteral("lstEnd")).setVisible(false);
            ctx.element(QStringLiteral("lstAna")).setText(QStringLiteral("Não Endereçadas"));
        }
        // One entry per product, so each first list has a single row.
        ana_.setRows({{45000.0, QStringLiteral("n")}});
    });
    const Page page = engine_.renderAll().pages.at(0);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(countText(page, QStringLiteral("Não Endereçadas")), 2);
    EXPECT_EQ(findText(page, QStringLiteral("Etiquetas")), nullptr);
    EXPECT_EQ(findText(page, QStringLiteral("Endereçadas")), nullptr);
    EXPECT_EQ(end_.firstCount(), 0) << "a hidden list reads no rows";
    // Without the second list the band ends under the first list's single row.
    EXPECT_NEAR(findText(page, QStringLiteral("Y"))->rect.top(), 6.35 + 5 + 4 + 3 + 3, 1e-9);
}

TEST_F(BoxListTest, ABandTallerThanAPageSplitsBetweenRowsAndLosesNoEntry) {
    // 400 entries over four columns are 100 rows of 3 mm, far taller than one page.
    reopenPerProduct(400, 0); // 100 rows of 3 mm
    const RenderedReport report = engine_.renderAll();
    ASSERT_GE(report.pages.size(), 2u);
    int entries = 0;
    for (const Page& page : report.pages) {
        for (const Primitive& p : page.items) {
            if (p.kind == Primitive::Kind::Text && p.text.startsWith(QLatin1String("X-")))
                ++entries;
            // 297 mm page minus the 6.35 mm bottom margin.
            EXPECT_LE(p.rect.bottom(), 297 - 6.35 + 1e-6) << p.text.toStdString();
        }
    }
    EXPECT_EQ(entries, 400);
    // Rows continue at the top of the next page under the list's column heading.
    const Page& second = report.pages[1];
    double top = 1e9;
    for (const Primitive& p : second.items)
        top = std::min(top, p.rect.top());
    // Page 2 begins at the top margin, with the continued list's heading.
    EXPECT_NEAR(top, 6.35, 1e-9);
    // (Product Y follows on the same page with its own title and heading.)
    const double yTop = yOf(second, QStringLiteral("Y"));
    ASSERT_GT(yTop, 0);
    int headings = 0, titles = 0;
    for (const Primitive& p : second.items) {
        // Counts only what lies above Y's band, which brings its own title and heading.
        if (p.rect.top() >= yTop)
            continue;
        headings += p.text == QStringLiteral("Produção");
        titles += p.text == QStringLiteral("Etiquetas");
        if (p.text == QStringLiteral("Produção")) {
            EXPECT_NEAR(p.rect.top(), 6.35, 1e-9);
        }
    }
    // One heading per column of the continued list.
    EXPECT_EQ(headings, 4);
    EXPECT_EQ(titles, 0) << "the title prints once";
    double firstEntry = 1e9;
    for (const Primitive& p : second.items)
        if (p.text.startsWith(QLatin1String("X-")))
            firstEntry = std::min(firstEntry, p.rect.top());
    // The first continued entry sits right under the 3 mm heading.
    EXPECT_NEAR(firstEntry, 6.35 + 3, 1e-9);
}

TEST_F(ReportEngineTest, KeepTogetherMovesAGroupThatDoesNotFitToTheNextPage) {
    Layout layout = layoutFrom(kGroupedLayout);
    // Group A ends at 20 + 6 + 40 * 5 + 5 = 231 mm; B's 61 mm would end at 292, past 282.
    layout.groups[0].keepTogether = true;
    // Group A fills most of page 1; group B (header + 10 rows + footer = 61 mm) would not fit after it.
    MemoryDataSource data = rows({});
    for (int i = 0; i < 40; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("A%1").arg(i), 1.0});
    for (int i = 0; i < 10; ++i)
        data.addRow({QStringLiteral("B"), QStringLiteral("B%1").arg(i), 1.0});
    ReportEngine engine(std::move(layout));
    engine.setMasterSource(&data);
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    EXPECT_EQ(findText(report.pages[0], QStringLiteral("B")), nullptr);
    // B's header starts page 2 at the body's top.
    EXPECT_DOUBLE_EQ(yOf(report.pages[1], QStringLiteral("B")), 20.0);
    EXPECT_NE(findText(report.pages[1], QStringLiteral("Página 2 de 2")), nullptr);
}

TEST_F(ReportEngineTest, StreamingHandsOverEveryPageInOrderWithTheCount) {
    MemoryDataSource data = rows({});
    for (int i = 0; i < 200; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    std::vector<int> seen;
    // The callback gets each page once it is final, with its zero-based index and the total.
    const RenderSummary summary = engine.render([&](Page&& page, int index, int count) {
        seen.push_back(index);
        // 200 rows take four pages with this layout.
        EXPECT_EQ(count, 4);
        EXPECT_NE(findText(page, QStringLiteral("Página %1 de 4").arg(index + 1)), nullptr);
    });
    EXPECT_EQ(summary.pageCount, 4);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
}

// The preview's way: the counting pass hands its pages over at once (the count not known yet), then the
// final pass hands every page again; the final pages are those of a plain render.
TEST_F(ReportEngineTest, EarlyPagesComeFirstAndTheFinalPassReplacesThem) {
    for (const bool keepTogether : {false, true}) {
        SCOPED_TRACE(keepTogether ? "group kept together" : "plain");
        Layout layout = layoutFrom(kGroupedLayout);
        // The two passes can lay out differently when a group is kept together, so both cases are
        // checked.
        layout.groups[0].keepTogether = keepTogether;
        MemoryDataSource data = rows({});
        for (int i = 0; i < 200; ++i)
            data.addRow({QString(QChar(u'A' + i / 45)), QStringLiteral("P%1").arg(i), 1.0});
        ReportEngine engine(std::move(layout));
        engine.setMasterSource(&data);
        // A fixed print moment so the early pages, final pages and plain render print the same
        // date.
        engine.setPrintDateTime(QDateTime(QDate(2026, 3, 2), QTime(10, 0)));
        const RenderedReport plain = engine.renderAll();

        struct Handed {
            int index, count;
            QStringList texts;
        };
        std::vector<Handed> handed;
        // Hands pages twice: early pages from the counting pass, then the final pages.
        const RenderSummary summary = engine.renderEarlyPages([&](Page&& page, int index, int count) {
            handed.push_back({index, count, texts(page)});
        });
        const int pages = int(plain.pages.size());
        ASSERT_EQ(summary.pageCount, pages);
        ASSERT_GE(pages, 5);
        // Early pages, in order, with the count shown as unknown.
        const auto firstFinal =
            std::find_if(handed.begin(), handed.end(), [](const Handed& h) { return h.count >= 0; });
        const int early = int(firstFinal - handed.begin());
        ASSERT_GE(early, 1);
        // Early pages show the unknown count as "...".
        EXPECT_TRUE(handed[0].texts.contains(QStringLiteral("Página 1 de ...")));
        for (int i = 0; i < early; ++i)
            EXPECT_EQ(handed[std::size_t(i)].index, i);
        // Then every final page, from the first, as a plain render makes it.
        ASSERT_EQ(int(handed.size()) - early, pages);
        for (int i = 0; i < pages; ++i) {
            const Handed& h = handed[std::size_t(early + i)];
            EXPECT_EQ(h.index, i);
            EXPECT_EQ(h.count, pages);
            EXPECT_EQ(h.texts, texts(plain.pages[std::size_t(i)])) << "page " << i + 1;
        }
        if (!keepTogether) {
            // Laid out as the final pages: only the count differs.
            ASSERT_EQ(early, pages);
            QStringList first = handed[0].texts;
            // Writing the real count into the early page's texts must give the final page's texts.
            first.replaceInStrings(QStringLiteral(" de ..."), QStringLiteral(" de %1").arg(pages));
            EXPECT_EQ(first, handed[std::size_t(early)].texts);
        }
    }
}

// A watcher hears the counting pass, then the pages with their total, and can stop the render.
TEST_F(ReportEngineTest, ProgressIsToldAndCancelStopsTheRender) {
    MemoryDataSource data = rows({});
    for (int i = 0; i < 200; ++i)
        data.addRow({QStringLiteral("A"), QStringLiteral("P%1").arg(i), 1.0});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);

    struct Watcher : est03::base::RunProgress {
        std::vector<std::tuple<est03::base::ProgressStage, int, int>> heard;
        int cancelAtPage = 0;
        void progress(est03::base::ProgressStage stage, int done, int total) override {
            heard.emplace_back(stage, done, total);
            // Throws from inside the render once page-stage progress reaches the chosen page.
            if (cancelAtPage && stage == est03::base::ProgressStage::Pages && done >= cancelAtPage)
                throw est03::base::RunCancelled();
        }
    } watcher;
    {
        // The scope installs the watcher only until it ends.
        const est03::base::ProgressScope scope(&watcher);
        engine.render([](Page&&, int, int) {});
    }
    using est03::base::ProgressStage;
    ASSERT_FALSE(watcher.heard.empty());
    // The counting pass reports first, the page pass last, ending at 4 of 4.
    EXPECT_EQ(std::get<0>(watcher.heard.front()), ProgressStage::CountPages);
    EXPECT_EQ(watcher.heard.back(), std::make_tuple(ProgressStage::Pages, 4, 4));
    // 200 rows heard in each of the two passes make more than 400 calls.
    EXPECT_GT(watcher.heard.size(), 400u) << "told after every row of both passes";

    watcher.heard.clear();
    // Cancelling at page 2 stops the page pass before all four pages are handed over.
    watcher.cancelAtPage = 2;
    int pagesMade = 0;
    {
        const est03::base::ProgressScope scope(&watcher);
        EXPECT_THROW(engine.render([&](Page&&, int, int) { ++pagesMade; }), est03::base::RunCancelled);
    }
    EXPECT_LT(pagesMade, 4);
    // Without a watcher nothing is told (and nothing can cancel).
    watcher.heard.clear();
    // Rendered after both scopes have ended, so no watcher is installed.
    engine.render([](Page&&, int, int) {});
    EXPECT_TRUE(watcher.heard.empty());
}

TEST_F(ReportEngineTest, UnknownNamesInHandlersAndSourcesAreErrors) {
    MemoryDataSource data = rows({{"A", 1}});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    // A band name is checked when the handler is set.
    EXPECT_THROW(engine.setBeforePrint(QStringLiteral("semBanda"), {}), RenderError);
    engine.setBeforePrint(QStringLiteral("detalhe"),
                          [](PrintContext& ctx) { ctx.element(QStringLiteral("lblNada")).setText({}); });
    EXPECT_THROW(engine.renderAll(), RenderError);

    ReportEngine lists(layoutFrom(kBoxListLayout));
    MemoryDataSource master({QStringLiteral("PRODUTO")}, {{QStringLiteral("X")}});
    lists.setMasterSource(&master);
    // The box lists need sources Q_Ana and Q_End; none is registered here.
    EXPECT_THROW(lists.renderAll(), RenderError); // no source named Q_Ana
}

// A text that fits its box on paper is drawn whole at every zoom (a screen's whole-pixel glyphs make it a
// little wider there); a text really wider than its box is cut at the box.
TEST_F(ReportEngineTest, ATextThatFitsOnPaperIsDrawnWholeAtEveryZoom) {
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(8);
    const QString text = QString::fromUtf8("Listar Somente Caixas em Câmaras Disponíveis para Venda");
    QImage printed(10, 10, QImage::Format_ARGB32);
    printed.setDotsPerMeterX(int(1200 / 0.0254));
    printed.setDotsPerMeterY(int(1200 / 0.0254));
    // Width of the text at 1200 dpi, turned from pixels into millimetres (pixels / 1200 inches *
    // 25.4).
    const double printedMm = QFontMetricsF(font, &printed).horizontalAdvance(text) / 1200.0 * 25.4;
    auto page = [&](double widthMm) {
        Page p;
        p.sizeMm = QSizeF(200, 20);
        Primitive t;
        t.kind = Primitive::Kind::Text;
        // A 4 mm tall box starting 5 mm in; only its width changes between the images.
        t.rect = QRectF(5, 5, widthMm, 4);
        t.text = text;
        t.font = font;
        t.alignment = int(Qt::AlignLeft | Qt::AlignVCenter);
        p.items.push_back(t);
        return p;
    };
    for (double zoom : {2.0, 3.78, 4.6, 6.0}) {
        // A 150 mm box never cuts the text, so its image is the reference.
        const QImage roomy = pageImage(page(150), zoom);
        // A box 0.05 mm wider than the printed width must draw the same pixels as the roomy box.
        EXPECT_EQ(pageImage(page(printedMm + 0.05), zoom), roomy) << "cut at zoom " << zoom;
        // At 80 percent of the printed width the text is cut, so the image differs.
        EXPECT_NE(pageImage(page(printedMm * 0.8), zoom), roomy) << "not cut at zoom " << zoom;
    }
}

TEST_F(ReportEngineTest, PrintedPageImageShowsInk) {
    MemoryDataSource data = rows({{"A", 1.5}});
    ReportEngine engine(layoutFrom(kGroupedLayout));
    engine.setMasterSource(&data);
    const Page page = engine.renderAll().pages.at(0);
    for (double zoom : {3.0, 6.0}) {
        const QImage image = pageImage(page, zoom);
        // The zoom is pixels per millimetre: an A4 width of 210 mm gives 210 * zoom pixels.
        EXPECT_EQ(image.width(), qRound(210 * zoom));
        // The title's area (10..110 x 10..15 mm) has dark pixels; the blank middle of the page has none.
        auto dark = [&](QRectF mm) {
            int n = 0;
            // Counts pixels with a gray below 160 inside the rectangle, turned into pixels by the
            // zoom.
            for (int y = int(mm.top() * zoom); y < int(mm.bottom() * zoom); ++y)
                for (int x = int(mm.left() * zoom); x < int(mm.right() * zoom); ++x)
                    n += qGray(image.pixel(x, y)) < 160;
            return n;
        };
        EXPECT_GT(dark(QRectF(10, 10, 100, 5)), 0) << zoom;
        EXPECT_EQ(dark(QRectF(20, 150, 150, 50)), 0) << zoom;
    }
}

} // namespace

namespace {

TEST_F(ReportEngineTest, AGrowingMemoPushesWhatIsBelowItAndTheBandGrows) {
    const char* json = R"({
      "page": {"margin": 10},
      "pageHeader": {"name": "cabecalho", "height": 12, "elements": [
        {"kind": "memo", "name": "memSif", "width": 30, "height": 4, "text": "1"},
        {"kind": "text", "name": "lblRegua", "top": 6, "width": 30, "height": 4, "text": "Produto", "below": "memSif"}]},
      "detail": {"height": 5, "elements": [{"kind": "field", "name": "f", "width": 30, "height": 5, "column": "C"}]}
    })";
    // One row, so only the first page matters.
    MemoryDataSource data({QStringLiteral("C")}, {{QStringLiteral("linha")}});
    ReportEngine engine(layoutFrom(json));
    engine.setMasterSource(&data);
    const Page shortMemo = engine.renderAll().pages.at(0);
    // Page margin 10 plus the label's top of 6.
    EXPECT_DOUBLE_EQ(yOf(shortMemo, QStringLiteral("Produto")), 16.0);
    // 10 mm margin plus the page header's 12 mm design height.
    EXPECT_DOUBLE_EQ(yOf(shortMemo, QStringLiteral("linha")), 22.0); // design height 12

    // The long memo text is set for every run that follows on this engine.
    engine.setBeforePrint(QStringLiteral("cabecalho"), [](PrintContext& ctx) {
        ctx.element(QStringLiteral("memSif"))
            .setText(
                QStringLiteral("1234, 5678, 9012, 3456, 7890, 1234, 5678, 9012, 3456, 7890, 1234, 5678"));
    });
    const Page longMemo = engine.renderAll().pages.at(0);
    const Primitive* memo =
        findText(longMemo, QStringLiteral("1234, 5678, 9012, 3456, 7890, 1234, 5678, 9012, "
                                          "3456, 7890, 1234, 5678"));
    ASSERT_NE(memo, nullptr);
    EXPECT_TRUE(memo->wordWrap);
    // Growth is the memo's drawn height above its 4 mm design height.
    const double growth = memo->rect.height() - 4;
    EXPECT_GT(growth, 4.0) << "three or more lines of 8 pt in 30 mm";
    // The label is tied below the memo and the band grows, so both move down by the same growth.
    EXPECT_DOUBLE_EQ(yOf(longMemo, QStringLiteral("Produto")), 16.0 + growth);
    EXPECT_DOUBLE_EQ(yOf(longMemo, QStringLiteral("linha")), 22.0 + growth);
}

TEST_F(ReportEngineTest, AMemoBoundToAColumnWrapsItsValue) {
    const char* json = R"({
      "page": {"margin": 10},
      "detail": {"height": 4, "elements": [
        {"kind": "memo", "name": "memRef", "width": 20, "height": 4, "column": "REF"}]}
    })";
    MemoryDataSource data(
        {QStringLiteral("REF")},
        {{QStringLiteral("PEDIDO 1234 LOTE 5678 CLIENTE 9012 CONTRATO")}, {QStringLiteral("curto")}});
    ReportEngine engine(layoutFrom(json));
    engine.setMasterSource(&data);
    const Page page = engine.renderAll().pages.at(0);
    const Primitive* first = findText(page, QStringLiteral("PEDIDO 1234 LOTE 5678 CLIENTE 9012 CONTRATO"));
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->rect.height(), 4.0);
    // The detail band grows with the memo, so the second row starts at the margin plus the first
    // memo's height.
    EXPECT_DOUBLE_EQ(yOf(page, QStringLiteral("curto")), 10 + first->rect.height());
}

TEST_F(ReportEngineTest, HandlersSwitchRepeatedValuesAndSubtotalLinesPerRun) {
    // As the supplier listing does: the summary run prints the product once per block and the group
    // subtotal, the analytic run every line and no subtotal.
    const char* json = R"({
      "page": {"margin": 10},
      "pageHeader": {"name": "cabecalho", "height": 5},
      "groups": [{"name": "grpProduto", "breakColumn": "PRODUTO", "reprintHeader": false,
                  "footer": {"name": "rodProduto", "height": 5, "elements": [
                    {"kind": "total", "name": "tot", "width": 20, "height": 5, "column": "PESO", "reset": "grpProduto",
                     "mask": "#,0.000;-#,0.000"}]}}],
      "detail": {"height": 5, "elements": [
        {"kind": "field", "name": "fldProduto", "width": 20, "height": 5, "column": "PRODUTO"},
        {"kind": "field", "name": "fldPeso", "left": 30, "width": 20, "height": 5, "column": "PESO",
         "mask": "#,0.000;-#,0.000"},
        {"kind": "check", "name": "chkBloq", "left": 60, "width": 3, "height": 3, "column": "BLOQ"}]}
    })";
    MemoryDataSource data({QStringLiteral("PRODUTO"), QStringLiteral("PESO"), QStringLiteral("BLOQ")},
                          {{QStringLiteral("A"), 1.0, QStringLiteral("S")},
                           {QStringLiteral("A"), 2.0, QStringLiteral("N")},
                           {QStringLiteral("B"), 4.0, 0}});
    ReportEngine engine(layoutFrom(json));
    engine.setMasterSource(&data);
    // Read by the handler on each page header, so flipping it between renders switches the run's
    // mode.
    bool sintetico = true;
    engine.setBeforePrint(QStringLiteral("cabecalho"), [&](PrintContext& ctx) {
        // Set from the page header, before any detail prints on that page.
        ctx.element(QStringLiteral("fldProduto")).suppressRepeated = sintetico;
        ctx.band(QStringLiteral("rodProduto")).visible = sintetico;
    });
    auto ticks = [](const Page& page) {
        int lines = 0;
        for (const Primitive& p : page.items)
            lines += p.kind == Primitive::Kind::Line;
        // Counts line primitives, taking two per tick mark.
        return lines / 2;
    };
    const Page summary = engine.renderAll().pages.at(0);
    EXPECT_EQ(countText(summary, QStringLiteral("A")), 1);
    // A's subtotal 1 + 2 = 3 in the visible group footer.
    EXPECT_NE(findText(summary, QStringLiteral("3,000")), nullptr);
    EXPECT_EQ(ticks(summary), 1); // only "S" is ticked

    sintetico = false;
    const Page analytic = engine.renderAll().pages.at(0);
    EXPECT_EQ(countText(analytic, QStringLiteral("A")), 2);
    // With the footer hidden nothing prints 3,000; no row holds that value.
    EXPECT_EQ(findText(analytic, QStringLiteral("3,000")), nullptr);
}

} // namespace

namespace {

TEST_F(ReportEngineTest, SystemValuesShowThePrintMomentAndPages) {
    const char* json = R"({
      "pageFooter": {"height": 5, "elements": [
        {"kind": "system", "name": "a", "width": 30, "height": 5, "value": "printDateTime"},
        {"kind": "system", "name": "b", "left": 30, "width": 30, "height": 5, "value": "printDateTime", "mask": "dd/mm/yyyy"},
        {"kind": "system", "name": "c", "left": 60, "width": 10, "height": 5, "value": "pageNumber"},
        {"kind": "system", "name": "d", "left": 70, "width": 10, "height": 5, "value": "pageCount"}]},
      "detail": {"height": 200}
    })";
    MemoryDataSource data({QStringLiteral("C")}, {{1}, {2}});
    ReportEngine engine(layoutFrom(json));
    engine.setMasterSource(&data);
    engine.setPrintDateTime(QDateTime(QDate(2026, 12, 16), QTime(7, 5)));
    const RenderedReport report = engine.renderAll();
    ASSERT_EQ(report.pages.size(), 2u);
    // Page 2's footer: the date and time in the default form, the masked date, page 2 and count 2.
    EXPECT_EQ(texts(report.pages[1]),
              (QStringList{QStringLiteral("16/12/2026 07:05"), QStringLiteral("16/12/2026"),
                           QStringLiteral("2"), QStringLiteral("2")}));
}

} // namespace

namespace {

TEST_F(BoxListTest, ASplittingBandMayStartTheSecondListOnTheNextPage) {
    // Lets the detail band break inside itself across pages.
    engine_.layout().detail.split = true;
    // X's first list (80 boxes, 20 rows) runs from 6.35 + 212 to 285.35; the second list's title,
    // heading and first row (10 mm after a 1 mm gap) would end at 296, past the page's 290.65.
    reopenPerProduct(80, 30);
    // Element 1 is lstAna, moved down so X's first list ends near the page bottom.
    engine_.layout().detail.elements[1].rect.moveTop(212);
    const RenderedReport report = engine_.renderAll();
    ASSERT_GE(report.pages.size(), 2u);
    // Page 1 ends with X's first list, complete; page 2 starts with the second list's title.
    EXPECT_NE(findText(report.pages[0], QStringLiteral("X-79")), nullptr);
    EXPECT_EQ(findText(report.pages[0], QStringLiteral("Endereçadas")), nullptr);
    // The second list's title opens page 2 at the top margin.
    EXPECT_NEAR(yOf(report.pages[1], QStringLiteral("Endereçadas")), 6.35, 1e-9);
    EXPECT_NE(findText(report.pages[1], QStringLiteral("X-E29")), nullptr);
}

} // namespace
