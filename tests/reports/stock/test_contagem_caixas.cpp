// The charts' box counts (kind by age band) taken from one grouped statement per box list: equal to
// reading every master row's lists, in every break and listing; equal to the labels counted by hand,
// edges included; and the summary workbook's statements do not grow with its master rows.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>

#include "reports/stock/caixas_estoque.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/graficos_estoque.h"
#include "reports/stock/planilha_relatorio.h"
#include "reports/stock/quebras_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "reports/stock/relatorio_impresso.h"
#include "reports/stock/resumo_grafico.h"
#include "stock_fixture.h"
#include "test_layouts_support.h"
#include "test_run_support.h"

namespace est03::stock {
namespace {

using testing::Caixa;
using testing::fontesDeTeste;
using testing::StockFixture;

// Boxes that tell the lists' keys apart: two lines, four products (of one and two digits), chambers 10,
// 20 and none, an order and none, two production moments on one day, a second SIF, the traced item, a
// hanging item, every kind and age band.
void inserirVariado(StockFixture& fx) {
    long id = 1;
    auto caixa = [&](Caixa c) {
        c.id = id++;
        fx.inserir(c);
    };
    caixa({.diasProducao = 0});
    caixa({.diasProducao = 7, .camara = std::nullopt});
    caixa({.diasProducao = 8, .ordemVenda = 500});
    caixa({.diasProducao = 8, .horaProducao = 0.25, .ordemVenda = 500, .sif = 200});
    caixa({.classe = "CCO", .produto = 2, .codigoProduto = 102, .descricao = "LOMBO", .diasProducao = 30});
    caixa({.classe = "CCO",
           .produto = 2,
           .codigoProduto = 102,
           .descricao = "LOMBO",
           .diasProducao = 400,
           .camara = 20});
    caixa({.classe = "MIU",
           .linha = 2,
           .produto = 3,
           .codigoProduto = 201,
           .descricao = "FIGADO",
           .material = 2,
           .tipoConservacao = 2,
           .diasProducao = 100,
           .camara = std::nullopt});
    caixa({.classe = "SUB",
           .linha = 2,
           .produto = 3,
           .codigoProduto = 201,
           .descricao = "FIGADO",
           .material = 2,
           .diasProducao = 200});
    caixa({.linha = 2, .produto = 12, .codigoProduto = 112, .descricao = "COSTELA", .diasProducao = 50});
    caixa({.diasProducao = 365, .itemTabelaPcp = 900});
    caixa({.diasProducao = 366, .ordemVenda = 500, .itemTabelaPcp = 900});
    caixa({.tipo = "G",
           .classe = "CCO",
           .produto = 2,
           .codigoProduto = 102,
           .descricao = "LOMBO",
           .diasProducao = 31});
    // Product 1's boxes come from production table 91, whose item of that product carries the traced
    // code the boxes of item 900 are grouped by.
    fx.exec(
        "INSERT INTO KARVO_PCP.TABELA_PCP (ID_TABELA_PCP, CODIGO_EMPRESA, DATA_PRODUCAO) VALUES (91, 1, 0)");
    fx.exec("INSERT INTO KARVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, CODIGO_EMPRESA,"
            " SEQUENCIAL_PRODUTO, RASTREABILIDADE) VALUES (910, 91, 1, 1, 'AB1234')");
    fx.exec("UPDATE KARVO_PCP.LOTE_ENTRADA SET ID_TABELA_PCP = 91 WHERE SEQUENCIAL_PRODUTO = 1");
}

// What the charts showed before the counts were grouped: each master row's lists read and counted.
DadosGraficos lendoAsListas(const RelatorioPronto& pronto, const RelatorioImpresso& impresso) {
    sql::Query& mestre = pronto.mestre;
    mestre.first();
    const LayoutEstoque& le = impresso.layoutEstoque();
    CaixasEstoque caixas(pronto.consultas, pronto.filtro.Quebra,
                         le.temSegundaLista && pronto.filtro.AgruparEnderecadas);
    ColetorGraficos coletor;
    for (; !mestre.eof(); mestre.next()) {
        caixas.abrir();
        CaixaEstoque cx;
        while (caixas.proxima(cx))
            coletor.contarCaixa(cx.tipo, cx.idadeDias);
    }
    mestre.first();
    return coletor.resultado(QString());
}

double soma(const DadosGraficos& d) {
    double n = 0;
    for (const auto& porFaixa : d.caixas)
        for (double v : porFaixa)
            n += v;
    return n;
}

TEST(ContagemCaixas, EveryBreakCountsTheBoxesItsListsHold) {
    // Filters beside the break's own keys: a warehouse, the boxes in no chamber or bound to no order,
    // only those for sale, no hanging items, a band of days in stock.
    const std::vector<std::pair<const char*, std::function<void(TFiltroEstoque&)>>> filtros = {
        {"", [](TFiltroEstoque&) {}},
        {"warehouse 1", [](TFiltroEstoque& f) { f.CodigoAlmoxarifado = "1"; }},
        {"no chamber", [](TFiltroEstoque& f) { f.CodigoCamara = "-1"; }},
        {"no order", [](TFiltroEstoque& f) { f.Contrato = "-1"; }},
        {"for sale", [](TFiltroEstoque& f) { f.SomenteDisponivelVenda = true; }},
        {"no hanging", [](TFiltroEstoque& f) { f.Tendal = false; }},
        {"8 to 365 days",
         [](TFiltroEstoque& f) {
             f.DiasEstoqueIni = "8";
             f.DiasEstoqueFim = "365";
         }},
    };
    struct Caso {
        int quebra;
        int tipo;
        bool enderecadas;
        std::size_t filtro;
    };
    std::vector<Caso> casos;
    for (const QuebraEstoque& q : quebrasEstoque()) {
        if (consultasDaQuebra(q.quebra).analitica.empty())
            continue;
        for (int tipo : {0, 1})
            for (bool enderecadas : {false, true})
                casos.push_back({q.quebra, tipo, enderecadas, 0});
        for (std::size_t f = 1; f < filtros.size(); ++f)
            casos.push_back({q.quebra, 1, false, f});
    }
    StockFixture fx; // the runs only read it
    inserirVariado(fx);
    fx.inserirLoteSeparacao();
    // An item without code on the same table: the boxes of product 1 are listed under both codes.
    fx.exec("INSERT INTO KARVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, CODIGO_EMPRESA,"
            " SEQUENCIAL_PRODUTO) VALUES (911, 91, 1, 1)");
    double contadas = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE("break " + std::to_string(c.quebra) + " listing " + std::to_string(c.tipo) +
                     (c.enderecadas ? " addressed apart " : " ") + filtros[c.filtro].first);
        TFiltroEstoque filtro;
        filtro.Quebra = c.quebra;
        filtro.TipoRelatorio = c.tipo;
        filtro.CodigoAlmoxarifado = "0";
        filtro.AgruparEnderecadas = c.enderecadas;
        filtros[c.filtro].second(filtro);
        TEstadoExecucao estado;
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        testing::InteracaoGravada ui;
        struct Comparacao : SaidaRelatorio {
            void emitir(const RelatorioPronto& pronto) override {
                const RelatorioImpresso impresso(pronto, fontesDeTeste());
                if (!impresso.layoutEstoque().temListas)
                    return;
                pronto.mestre.first();
                agrupadas = ContagemCaixas(pronto, impresso.layoutEstoque().temSegundaLista &&
                                                       pronto.filtro.AgruparEnderecadas)
                                .disponivel();
                pelaContagem = coletarGraficos(pronto, impresso);
                pelasListas = lendoAsListas(pronto, impresso);
            }
            bool agrupadas = false;
            DadosGraficos pelaContagem, pelasListas;
        } saida;
        executarRelatorioEstoque(filtro, estado, consultas, ui, saida);
        // Only the slaughter line's lists, which carry no box IDs, are still read row by row.
        EXPECT_EQ(saida.agrupadas, consultasDaQuebra(c.quebra).analitica != "qryLinhaAbateAnalitico");
        EXPECT_EQ(saida.pelaContagem.tipos, saida.pelasListas.tipos);
        EXPECT_EQ(saida.pelaContagem.caixas, saida.pelasListas.caixas);
        contadas += soma(saida.pelasListas);
    }
    EXPECT_GT(contadas, 100); // the cases hold boxes, not just agreeing empty charts
}

QJsonObject lerPlanilha(const QString& arquivo) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(EST03_LER_PLANILHA), arquivo});
    p.waitForFinished(120000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Counts by kind (columns) and age band (rows) read back from the workbook's chart sheet.
std::map<QString, std::vector<double>> caixasDoLivro(const QJsonObject& livro) {
    std::map<QString, std::vector<double>> r;
    for (const QJsonValue& f : livro[QStringLiteral("folhas")].toArray()) {
        if (f[QStringLiteral("nome")].toString() != QStringLiteral("Gráficos"))
            continue;
        const QJsonArray linhas = f[QStringLiteral("linhas")].toArray();
        const QJsonArray cab = linhas[0][QStringLiteral("celulas")].toArray();
        for (int c = 4; c < cab.size(); ++c)
            for (int l = 1; l <= kFaixasIdade; ++l)
                r[cab[c].toString()].push_back(linhas[l][QStringLiteral("celulas")].toArray()[c].toDouble());
    }
    return r;
}

// The summary workbook's chart sheet against the labels counted by hand: a box produced today, one at
// each band's edge, a hanging item; not counted: a box dated tomorrow, a shipped one, a cancelled one, a
// by-product while by-products are left out. Break 0 (by line) and break 6 (by traceability code, whose lists
// reach the production table's items).
TEST(ContagemCaixas, TheChartSheetCountsTheLabelsInStockByKindAndAge) {
    struct Caso {
        int quebra;
        std::map<QString, std::vector<double>> esperado;
    };
    const std::vector<Caso> casos = {
        {0,
         {{QStringLiteral("Tendal"), {0, 1, 1, 0, 0, 1}},
          {QStringLiteral("Desossa"), {2, 2, 1, 0, 1, 1}},
          {QStringLiteral("Miúdos"), {0, 0, 0, 1, 0, 0}}}},
        // Only the boxes whose production table has an item of their product with a traced code.
        {6, {{QStringLiteral("Desossa"), {2, 2, 0, 0, 1, 1}}}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE("break " + std::to_string(c.quebra));
        StockFixture fx;
        inserirVariado(fx);
        fx.inserir(Caixa{.id = 50, .diasProducao = -1}); // produced tomorrow: not in stock yet
        fx.inserir(Caixa{.id = 51, .diasProducao = 3, .expedido = 1});
        fx.inserir(Caixa{.id = 52, .diasProducao = 3, .cancelado = 1});
        TFiltroEstoque filtro;
        filtro.Quebra = c.quebra;
        filtro.TipoRelatorio = 1;
        filtro.CodigoAlmoxarifado = "0";
        filtro.SubProduto = false;
        TEstadoExecucao estado;
        ConsultasEstoque consultas(filtro, estado, &fx.database());
        testing::InteracaoGravada ui;
        QTemporaryDir dir;
        const QString arquivo = dir.filePath(QStringLiteral("estoque.xlsx"));
        SaidaPlanilhaRelatorio saida(arquivo, fontesDeTeste());
        ASSERT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Emitido);
        EXPECT_EQ(caixasDoLivro(lerPlanilha(arquivo)), c.esperado);
    }
}

int aoExecutar(unsigned, void* contador, void*, void*) {
    ++*static_cast<int*>(contador);
    return 0;
}

// The statements the summary workbook of break 0 runs with `produtos` products of one box each.
int comandosDaPlanilha(int produtos) {
    StockFixture fx;
    for (int p = 0; p < produtos; ++p)
        fx.inserir(Caixa{.id = 100 + p,
                         .produto = 10 + p,
                         .codigoProduto = 1000 + p,
                         .descricao = "PRODUTO " + std::to_string(p),
                         .diasProducao = p});
    TFiltroEstoque filtro;
    filtro.Quebra = 0;
    filtro.TipoRelatorio = 1;
    filtro.CodigoAlmoxarifado = "0";
    TEstadoExecucao estado;
    ConsultasEstoque consultas(filtro, estado, &fx.database());
    testing::InteracaoGravada ui;
    QTemporaryDir dir;
    SaidaPlanilhaRelatorio saida(dir.filePath(QStringLiteral("estoque.xlsx")), fontesDeTeste());
    int comandos = 0;
    sqlite3_trace_v2(fx.database().handle(), SQLITE_TRACE_STMT, aoExecutar, &comandos);
    EXPECT_EQ(executarRelatorioEstoque(filtro, estado, consultas, ui, saida), FimExecucao::Emitido);
    sqlite3_trace_v2(fx.database().handle(), 0, nullptr, nullptr);
    return comandos;
}

// Reading each product row's box lists for the charts made a plant-sized summary workbook run one
// statement per row.
TEST(ContagemCaixas, TheSummaryWorkbookDoesNotReadBoxListsPerRow) {
    EXPECT_EQ(comandosDaPlanilha(3), comandosDaPlanilha(12));
}

} // namespace
} // namespace est03::stock
