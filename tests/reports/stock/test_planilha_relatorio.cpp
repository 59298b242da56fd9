// "Planilha do relatório" read back by an independent reader (openpyxl, tests/support/ler_planilha.py):
// the groups and totals equal the printed report's, boxes carry their age and days to expiry, the
// looks, the filter sheet and the charts' data ranges; continuation sheets; the chart page.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "language/translators.h"
#include "platform/report/report_engine.h"
#include "reports/stock/estoque_saidas.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/graficos_estoque.h"
#include "reports/stock/planilha_relatorio.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/resumo_grafico.h"
#include "stock_fixture.h"
#include "test_layouts_support.h"
#include "test_run_support.h"

namespace est03::stock {
namespace {

using testing::Caixa;
using testing::fontesDeTeste;
using testing::StockFixture;

// Two lines: SUINOS (two products, three boxes) and BOVINOS (one box).
void inserirEstoque(StockFixture& fx) {
    // Boxes 1 and 2 share the fixture's default product, the one the analytic test reads as
    // PICANHA. Their validity 3 days ahead and 2 days ago gives the "Dias para vencer" of 3 and -2
    // checked below. Their ages of 5 and 40 days put them in age bands 0 and 2.
    fx.inserir(Caixa{.id = 1, .peso = 10, .diasProducao = 5, .validade = testing::diasAtras(-3)});
    fx.inserir(Caixa{.id = 2, .peso = 12.5, .diasProducao = 40, .validade = testing::diasAtras(2)});
    // At 400 days this is the only box over 365 days, so it alone fills age band 5, the chart
    // data's row 6, where the chart test expects 1 under Tendal. With boxes 1 and 2 its line
    // totals 10 + 12.5 + 20 = 42.5 kg.
    fx.inserir(Caixa{.id = 3,
                     .classe = "CCO",
                     .produto = 2,
                     .codigoProduto = 102,
                     .descricao = "LOMBO",
                     .peso = 20,
                     .diasProducao = 400});
    fx.inserir(Caixa{.id = 4,
                     .classe = "MIU",
                     .linha = 2,
                     .produto = 3,
                     .codigoProduto = 201,
                     .descricao = "FIGADO",
                     .peso = 7.25,
                     .diasProducao = 100});
}

// Runs the Python reader on the workbook and parses what it prints as one JSON object, waiting at
// most 120 s. A nonzero exit is reported with the reader's stderr, but parsing still goes on, so a
// failed read yields an empty object and the lookups below find nothing.
QJsonObject lerPlanilha(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(EST03_LER_PLANILHA), arquivo});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Finds a sheet by exact name in the "folhas" array. When none matches, it records a non-fatal
// failure and returns an empty object, so the test carries on and its own checks fail too.
QJsonObject folha(const QJsonObject& livro, const QString& nome) {
    for (const QJsonValue& f : livro[QStringLiteral("folhas")].toArray())
        if (f[QStringLiteral("nome")].toString() == nome)
            return f.toObject();
    ADD_FAILURE() << "no sheet " << nome.toStdString();
    return {};
}

// Returns the index of a header title, matched exactly against row 0's cells. An unknown title
// records a failure and yields column 0, so checks that use it then read the first column.
int colunaDe(const QJsonObject& f, const QString& titulo) {
    const QJsonArray cab = f[QStringLiteral("linhas")].toArray()[0][QStringLiteral("celulas")].toArray();
    for (int i = 0; i < cab.size(); ++i)
        if (cab[i].toString() == titulo)
            return i;
    ADD_FAILURE() << "no column " << titulo.toStdString();
    return 0;
}

// Runs the report of `filtro` into the workbook.
struct Execucao {
    // Order matters here. The boxes are inserted before the queries are built, and the warehouse
    // filter is set to "0" before the run. The workbook is read back only after the run has
    // reported Emitido and the output has counted its stock sheets. linhasPorFolha goes to the
    // output as a sheet's row limit, and the continuation test lowers it to 6.
    explicit Execucao(TFiltroEstoque f, std::uint32_t linhasPorFolha = kLinhasPorFolha)
        : filtro(std::move(f)) {
        inserirEstoque(fx);
        filtro.CodigoAlmoxarifado = "0";
        arquivo = dir.filePath(QStringLiteral("estoque.xlsx"));
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        testing::InteracaoGravada ui;
        SaidaPlanilhaRelatorio saida(arquivo, fontesDeTeste(), linhasPorFolha);
        EXPECT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Emitido);
        folhas = saida.folhasEstoque();
        livro = lerPlanilha(arquivo);
    }
    StockFixture fx;
    TFiltroEstoque filtro;
    TEstadoExecucao estado;
    QTemporaryDir dir;
    QString arquivo;
    QJsonObject livro;
    int folhas = 0;
};

// Builds a filter with only a break and a report type; the tests pass type 0 for the analytic
// listing and 1 for the summary.
TFiltroEstoque filtroDe(int quebra, int tipo) {
    TFiltroEstoque f;
    f.Quebra = quebra;
    f.TipoRelatorio = tipo;
    return f;
}

TEST(PlanilhaRelatorio, AnalyticByLineHasGroupsSubtotalsAndOneRowPerBox) {
    Execucao e(filtroDe(0, 0));
    const QJsonObject estoque = folha(e.livro, QStringLiteral("Estoque"));
    const QJsonArray linhas = estoque[QStringLiteral("linhas")].toArray();
    const int kg = colunaDe(estoque, QStringLiteral("TOTAL Kg"));
    const int cx = colunaDe(estoque, QStringLiteral("TOTAL Cx"));
    const int pesoCaixa = colunaDe(estoque, QStringLiteral("Peso da caixa (kg)"));
    const int idade = colunaDe(estoque, QStringLiteral("Idade (dias)"));
    const int vencer = colunaDe(estoque, QStringLiteral("Dias para vencer"));
    const int producao = colunaDe(estoque, QStringLiteral("Produção"));

    // Header, then per line: its row (level 0), products (1) each followed by its boxes (2), the line's
    // total (0); the grand total last.
    std::vector<int> niveis;
    std::vector<QString> primeiras;
    for (const QJsonValue& l : linhas) {
        niveis.push_back(l[QStringLiteral("nivel")].toInt());
        primeiras.push_back(l[QStringLiteral("celulas")].toArray()[0].toVariant().toString());
    }
    // The 13 rows, in order, are: header, line SUINOS, PICANHA with its two boxes, LOMBO with its
    // box, the SUINOS total, line BOVINOS, FIGADO with its box, the BOVINOS total and the grand
    // total. Rows 7, 11 and 12 are the totals read below.
    EXPECT_EQ(niveis, (std::vector<int>{0, 0, 1, 2, 2, 1, 2, 0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(primeiras[1], QStringLiteral("Linha 10 SUINOS"));
    EXPECT_EQ(primeiras[7], QStringLiteral("Total Linha 10 SUINOS"));
    EXPECT_EQ(primeiras[12], QStringLiteral("Total geral"));

    auto celula = [&](int linha, int coluna) -> QJsonValue {
        return linhas[linha][QStringLiteral("celulas")].toArray()[coluna];
    };
    auto formula = [&](int linha, int coluna) {
        return linhas[linha][QStringLiteral("formulas")].toArray()[coluna].toString();
    };
    // The subtotals are formulas over their block, kept with the printed totals.
    EXPECT_DOUBLE_EQ(celula(7, kg).toDouble(), 42.5);
    // Row 7, the SUINOS total, holds 10 + 12.5 + 20 = 42.5 kg over 3 boxes, and a SUBTOTAL(9, …)
    // formula is stored beside that value. Row 11 is BOVINOS' 7.25, and row 12 is the grand 49.75,
    // which also fills the box-weight column.
    EXPECT_EQ(formula(7, kg).left(12), QStringLiteral("=SUBTOTAL(9,"));
    EXPECT_DOUBLE_EQ(celula(7, cx).toDouble(), 3);
    EXPECT_DOUBLE_EQ(celula(11, kg).toDouble(), 7.25);
    EXPECT_DOUBLE_EQ(celula(12, kg).toDouble(), 49.75);
    EXPECT_DOUBLE_EQ(celula(12, pesoCaixa).toDouble(), 49.75);
    EXPECT_EQ(linhas[12][QStringLiteral("formatos")].toArray()[kg].toString(),
              QStringLiteral("#,##0.000;-#,##0.000"));
    EXPECT_TRUE(linhas[12][QStringLiteral("negrito")].toArray()[kg].toBool());

    // Box rows: weights, dates as dates, age and days to expiry; quantities of the product not repeated.
    EXPECT_DOUBLE_EQ(celula(3, pesoCaixa).toDouble(), 12.5);
    // Row 3 is the 12.5 kg box, 40 days old with validity 2 days ago, hence -2. Row 4 is the 10 kg
    // box due in 3 days. A production date comes back from the reader as a JSON object, not a
    // number or string. The box row's kg cell is empty because quantities sit only on the product
    // row.
    EXPECT_TRUE(celula(3, producao).isObject());
    EXPECT_DOUBLE_EQ(celula(3, idade).toDouble(), 40);
    EXPECT_DOUBLE_EQ(celula(3, vencer).toDouble(), -2);
    EXPECT_DOUBLE_EQ(celula(4, vencer).toDouble(), 3);
    EXPECT_TRUE(celula(3, kg).isNull());
    EXPECT_EQ(celula(3, 1).toString(), QStringLiteral("PICANHA"));

    // Looks of the sheet.
    EXPECT_EQ(estoque[QStringLiteral("congelada")].toString(), QStringLiteral("A2"));
    // The header row stays frozen above A2, carries the autofilter and repeats on every printed
    // page. The two conditional rules are checked in their order: the first formula tests "<0",
    // the second "<=7".
    EXPECT_TRUE(estoque[QStringLiteral("filtro")].toString().startsWith(QStringLiteral("A1:")));
    EXPECT_EQ(estoque[QStringLiteral("papel")].toInt(), 9); // A4
    EXPECT_EQ(estoque[QStringLiteral("repete")].toString(), QStringLiteral("$1:$1"));
    EXPECT_TRUE(linhas[0][QStringLiteral("negrito")].toArray()[0].toBool());
    const QJsonArray regras = estoque[QStringLiteral("regras")].toArray();
    ASSERT_EQ(regras.size(), 2);
    EXPECT_TRUE(regras[0][QStringLiteral("formula")].toArray()[0].toString().contains(QStringLiteral("<0")));
    EXPECT_TRUE(regras[1][QStringLiteral("formula")].toArray()[0].toString().contains(QStringLiteral("<=7")));
}

// Break 5 as a summary has no row deeper than level 1. Its header and grand-total row have the
// same cell count, so no box columns follow the summary's own.
TEST(PlanilhaRelatorio, SummaryByChamberTotalsEqualTheMasterRows) {
    Execucao e(filtroDe(5, 1));
    const QJsonObject estoque = folha(e.livro, QStringLiteral("Estoque"));
    const QJsonArray linhas = estoque[QStringLiteral("linhas")].toArray();
    const int kg = colunaDe(estoque, QStringLiteral("TOTAL Kg"));
    const QJsonArray ultima = linhas.last()[QStringLiteral("celulas")].toArray();
    EXPECT_EQ(ultima[0].toString(), QStringLiteral("Total geral"));
    EXPECT_DOUBLE_EQ(ultima[kg].toDouble(), 49.75);
    // No box columns in the summary.
    EXPECT_EQ(linhas[0][QStringLiteral("celulas")].toArray().size(), ultima.size());
    for (const QJsonValue& l : linhas)
        EXPECT_LE(l[QStringLiteral("nivel")].toInt(), 1);
}

// The run is break 0 as a summary, read here for its filter sheet and chart data. The Filtros
// sheet holds one caption per row in its first column, starting with "Relatório".
TEST(PlanilhaRelatorio, FilterSheetAndChartsWithTheirData) {
    Execucao e(filtroDe(0, 1));
    const QJsonArray filtros = folha(e.livro, QStringLiteral("Filtros"))[QStringLiteral("linhas")].toArray();
    QStringList legendas;
    for (const QJsonValue& l : filtros)
        legendas << l[QStringLiteral("celulas")].toArray()[0].toString();
    EXPECT_EQ(legendas.first(), QStringLiteral("Relatório"));
    EXPECT_TRUE(legendas.contains(QStringLiteral("Empresa")));
    EXPECT_TRUE(legendas.contains(QStringLiteral("Usuário")));

    const QJsonArray graficos =
        folha(e.livro, QStringLiteral("Gráficos"))[QStringLiteral("linhas")].toArray();
    // Kilograms by line, largest first; boxes by age band and kind.
    EXPECT_EQ(graficos[1][QStringLiteral("celulas")].toArray()[0].toString(), QStringLiteral("10 SUINOS"));
    // SUINOS comes first because its 42.5 kg exceeds BOVINOS' 7.25; column 1 holds the kilograms.
    EXPECT_DOUBLE_EQ(graficos[1][QStringLiteral("celulas")].toArray()[1].toDouble(), 42.5);
    // Columns 4 to 6 hold box counts per kind, and rows 1 to 6 hold age bands 0 to 5. Box 3, 400
    // days old, lands in row 6 under Tendal. Row 1 under Desossa holds 1, which can only be box 1,
    // the one box of band 0.
    const QJsonArray cab = graficos[0][QStringLiteral("celulas")].toArray();
    EXPECT_EQ(cab[4].toString(), QStringLiteral("Tendal"));
    EXPECT_EQ(cab[5].toString(), QStringLiteral("Desossa"));
    EXPECT_EQ(cab[6].toString(), QStringLiteral("Miúdos"));
    EXPECT_DOUBLE_EQ(graficos[6][QStringLiteral("celulas")].toArray()[4].toDouble(),
                     1); // Tendal over 365 days
    EXPECT_DOUBLE_EQ(graficos[1][QStringLiteral("celulas")].toArray()[5].toDouble(), 1); // Desossa 0-7 days

    // There are two charts, the first plain and the second stacked. The first reads its categories
    // from A2:A3, one row per line. The second's series in column E (index 4, Tendal) spans rows 2
    // to 7, the six age bands. The sheet name may come back quoted or not, so both spellings are
    // accepted.
    const QJsonArray charts = e.livro[QStringLiteral("graficos")].toArray();
    ASSERT_EQ(charts.size(), 2);
    EXPECT_FALSE(charts[0][QStringLiteral("empilhado")].toBool());
    EXPECT_TRUE(charts[1][QStringLiteral("empilhado")].toBool());
    const QJsonArray refs = charts[0][QStringLiteral("referencias")].toArray();
    EXPECT_TRUE(refs.contains(QStringLiteral("'Gráficos'!$A$2:$A$3")) ||
                refs.contains(QStringLiteral("Gráficos!$A$2:$A$3")))
        << QJsonDocument(refs).toJson().toStdString();
    const QJsonArray refsIdade = charts[1][QStringLiteral("referencias")].toArray();
    EXPECT_TRUE(refsIdade.contains(QStringLiteral("'Gráficos'!$E$2:$E$7")) ||
                refsIdade.contains(QStringLiteral("Gráficos!$E$2:$E$7")));
}

// With 6 rows per sheet, the 12 rows after the header split 5, 5 and 2, each under a copy of the
// header, giving 3 sheets. The first sheet's column index serves the third because all sheets
// share the header.
TEST(PlanilhaRelatorio, RowsBeyondASheetContinueUnderTheSameHeader) {
    Execucao e(filtroDe(0, 0), 6);
    EXPECT_EQ(e.folhas, 3);
    const QJsonObject primeira = folha(e.livro, QStringLiteral("Estoque"));
    const QJsonObject segunda = folha(e.livro, QStringLiteral("Estoque (2)"));
    EXPECT_EQ(primeira[QStringLiteral("linhas")].toArray().size(), 6);
    EXPECT_EQ(segunda[QStringLiteral("linhas")].toArray()[0],
              primeira[QStringLiteral("linhas")].toArray()[0]);
    // A total whose block began on an earlier sheet is its value, and still right.
    const QJsonObject terceira = folha(e.livro, QStringLiteral("Estoque (3)"));
    const QJsonArray ultima =
        terceira[QStringLiteral("linhas")].toArray().last()[QStringLiteral("celulas")].toArray();
    EXPECT_DOUBLE_EQ(ultima[colunaDe(primeira, QStringLiteral("TOTAL Kg"))].toDouble(), 49.75);
}

TEST(ResumoGrafico, TheChartPageComesFirstWithBothCharts) {
    testing::garantirAplicacao();
    StockFixture fx;
    inserirEstoque(fx);
    TFiltroEstoque filtro = filtroDe(0, 1);
    filtro.CodigoAlmoxarifado = "0";
    filtro.ResumoGrafico = true;
    TEstadoExecucao estado;
    ConsultasEstoque consultas(filtro, estado, &fx.database());
    testing::InteracaoGravada ui;
    // This output renders every page into memory instead of writing a file, so the test can read
    // the first page's text primitives.
    struct Paginas : SaidaRelatorio {
        void emitir(const RelatorioPronto& pronto) override {
            RelatorioEstoque r = relatorioDaExecucao(pronto, fontesDeTeste());
            relatorio = r.engine().renderAll();
        }
        report::RenderedReport relatorio;
    } saida;
    ASSERT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Emitido);
    ASSERT_GE(saida.relatorio.pages.size(), 2u);
    QStringList textos;
    for (const report::Primitive& p : saida.relatorio.pages[0].items)
        if (p.kind == report::Primitive::Kind::Text)
            textos << p.text;
    // Page 0 must carry the page title, the chart title for kilograms by line, the largest line
    // and the last age band's caption.
    EXPECT_TRUE(textos.contains(QStringLiteral("Resumo gráfico")));
    EXPECT_TRUE(textos.contains(QStringLiteral("Kg em estoque por Linha")));
    EXPECT_TRUE(textos.contains(QStringLiteral("10 SUINOS")));
    EXPECT_TRUE(textos.contains(QStringLiteral("mais de 365 dias")));
    // The report's own pages follow, whole.
    QStringList segunda;
    for (const report::Primitive& p : saida.relatorio.pages[1].items)
        segunda << p.text;
    EXPECT_TRUE(segunda.join(' ').contains(QStringLiteral("SUINOS")));
    // The outline's first entry points at page 0, so the bookmarks begin at the chart page.
    EXPECT_EQ(saida.relatorio.outline.front().pageIndex, 0);
}

// The page in the PDF, in Portuguese and in English (its texts follow the session's language).
TEST(ResumoGrafico, TheChartPageIsInThePdfInTheSessionsLanguage) {
    // Each language gets its own fixture and run; idioma 1 gives the Portuguese texts, 3 the
    // English.
    testing::garantirAplicacao();
    struct Caso {
        int idioma;
        const char* titulo;
        const char* faixa;
    };
    for (const Caso& c :
         {Caso{1, "Resumo gráfico", "mais de 365 dias"}, Caso{3, "Chart summary", "over 365 days"}}) {
        language::instalarTradutores(c.idioma);
        StockFixture fx;
        inserirEstoque(fx);
        TFiltroEstoque filtro = filtroDe(5, 1);
        filtro.CodigoAlmoxarifado = "0";
        filtro.ResumoGrafico = true;
        TEstadoExecucao estado;
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        testing::InteracaoGravada ui;
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("estoque.pdf"));
        SaidaPdf saida(pdf, {}, fontesDeTeste());
        ASSERT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Emitido);
        // NFKC: the PDF draws "fi" as one glyph.
        const QString texto = testing::textoDoPdf(pdf).normalized(QString::NormalizationForm_KC);
        // The extracted text is split on form feeds, one section per page. Section 0 is the chart
        // page, and section 1 is the report's first page, which lists the PICANHA box.
        const QString primeira = texto.section(QLatin1Char('\f'), 0, 0);
        EXPECT_TRUE(primeira.contains(QString::fromUtf8(c.titulo))) << primeira.toStdString();
        EXPECT_TRUE(primeira.contains(QString::fromUtf8(c.faixa))) << primeira.toStdString();
        EXPECT_TRUE(texto.section(QLatin1Char('\f'), 1, 1).contains(QStringLiteral("PICANHA")));
    }
    // This leaves the session in Portuguese, the language the other tests' expected texts are
    // written in.
    language::instalarTradutores(1);
}

TEST(ResumoGrafico, AgeBandsAndTheTwentyLargestGroups) {
    // Each pair tests an end of a band. Negative ages and 0 to 7 days give band 0, 8–30 band 1,
    // 31–90 band 2, 91–180 band 3, 181–365 band 4, and 366 and over band 5.
    const std::vector<std::pair<double, int>> faixas = {{-1, 0},  {0, 0},   {7, 0},   {8, 1},
                                                        {30, 1},  {31, 2},  {90, 2},  {91, 3},
                                                        {180, 3}, {181, 4}, {365, 4}, {366, 5}};
    for (const auto& [dias, faixa] : faixas)
        EXPECT_EQ(faixaDeIdade(dias), faixa) << dias;
    // The collector gets groups G1 to G23 with i kg each. The 20 largest, G23 down to G4, are kept
    // largest first. G1 to G3 fold into "outros" with 1 + 2 + 3 = 6 kg, for 21 entries in all.
    ColetorGraficos c;
    for (int i = 1; i <= 23; ++i)
        c.somarGrupo(QStringLiteral("G%1").arg(i), i);
    const DadosGraficos d = c.resultado(QStringLiteral("Linha"));
    ASSERT_EQ(d.kgPorGrupo.size(), 21u);
    EXPECT_EQ(d.kgPorGrupo.front().first, QStringLiteral("G23"));
    EXPECT_EQ(d.kgPorGrupo.back().first, QStringLiteral("outros"));
    EXPECT_DOUBLE_EQ(d.kgPorGrupo.back().second, 1 + 2 + 3);
}

} // namespace
} // namespace est03::stock
