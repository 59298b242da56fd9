// Every layout file loads, has the page set-up of its kind, and binds only columns that its queries
// return: a misspelt column would print blank without any error.
#include <gtest/gtest.h>

#include "detail/modelo_parametros.h"
#include "platform/report/layout_reader.h"
#include "reports/stock/layouts/layouts_estoque.h"
#include "reports/stock/layouts/relatorio_estoque.h"
#include "reports/stock/queries/registro_consultas.h"
#include "stock_fixture.h"
#include "summary_runner.h"
#include "test_layouts_support.h"

namespace est03::stock::testing {
namespace {

// Holds the layout name, paper and orientation expected for one break and report type.
struct Arranjo {
    int quebra;
    int tipo;
    const char* nome;
    const char* papel;
    bool paisagem;
};

// Breaks 4, 7 and 8 share one product layout. Break 14 has a layout for each report type, both on
// Carta paper, and break 6 is the only landscape one.
const std::vector<Arranjo> kLayouts = {
    {0, 1, "ppReport_Linha", "A4", false},
    {1, 1, "ppReport_Contrato", "A4", false},
    {2, 1, "ppReport_Data", "A4", false},
    {3, 1, "ppReport_DataEmbalagem", "A4", false},
    {4, 1, "ppReport_Produto", "A4", false},
    {5, 1, "ppReport_Camara", "A4", false},
    {6, 1, "ppReport_Rastreabilidade", "A4", true},
    {7, 1, "ppReport_Produto", "A4", false},
    {8, 1, "ppReport_Produto", "A4", false},
    {9, 1, "ppReport_Grupo", "A4", false},
    {10, 1, "ppReport_TipoConservacao", "A4", false},
    {11, 1, "ppReport_LinhaAbate", "A4", false},
    {12, 1, "ppReport_Nomenclatura", "A4", false},
    {13, 1, "ppReport_LoteSeparacao", "A4", false},
    {14, 1, "ppR_CamaraEnderecoSintetico", "Carta", false},
    {14, 0, "ppR_CamaraEnderecoAnalitico", "Carta", false},
    {15, 1, "ppReportAlmoxarifado", "A4", false},
    {16, 1, "ppReport_DataFornecedor", "A4", false},
};

// Each layout must load under its own name, with 6.35 mm left and bottom margins and every element
// inside the page width less both side margins, within 0.01 mm. Breaks outside 0 to 16 throw
// out_of_range.
TEST(LayoutsFilesTest, EachBreakLoadsItsLayoutWithItsPageSetUp) {
    garantirAplicacao();
    for (const Arranjo& a : kLayouts) {
        SCOPED_TRACE(a.nome);
        const LayoutEstoque& l = layoutDaQuebra(a.quebra, a.tipo);
        EXPECT_EQ(l.nome, QLatin1String(a.nome));
        const report::Layout layout = carregarLayout(l);
        EXPECT_EQ(layout.name, QLatin1String(a.nome));
        EXPECT_EQ(layout.page.paper, QLatin1String(a.papel));
        EXPECT_EQ(layout.page.landscape, a.paisagem);
        EXPECT_DOUBLE_EQ(layout.page.leftMm, 6.35);
        EXPECT_DOUBLE_EQ(layout.page.bottomMm, 6.35);
        // Every element stays inside the printable width.
        const double largura = layout.page.sizeMm().width() - layout.page.leftMm - layout.page.rightMm;
        for (report::Band* b : const_cast<report::Layout&>(layout).bands())
            for (const report::Element& e : b->elements)
                EXPECT_LE(e.rect.right(), largura + 0.01)
                    << b->name.toStdString() << "/" << e.name.toStdString();
    }
    EXPECT_THROW(layoutDaQuebra(17, 1), std::out_of_range);
    EXPECT_THROW(layoutDaQuebra(-1, 1), std::out_of_range);
}

// Upper-cases the field names so they compare with the layout's column names regardless of case.
std::set<std::string> colunasDe(sql::Query& q) {
    std::set<std::string> r;
    for (int i = 0; i < q.fieldCount(); ++i) {
        std::string n = q.fieldName(i);
        for (char& ch : n)
            ch = char(std::toupper(static_cast<unsigned char>(ch)));
        r.insert(n);
    }
    return r;
}

std::string upper(const QString& s) {
    return s.toUpper().toStdString();
}

// One box is inserted so every query opens on real data. Tendal is used only for break 11, and the
// boning, offal and by-product options only for the other breaks.
TEST(LayoutsFilesTest, LayoutsBindOnlyColumnsTheirQueriesReturn) {
    garantirAplicacao();
    StockFixture fx;
    Caixa c;
    c.id = 1;
    fx.inserir(c);
    for (const Arranjo& a : kLayouts) {
        SCOPED_TRACE(a.nome);
        TFiltroEstoque f;
        f.Quebra = a.quebra;
        f.TipoRelatorio = a.tipo;
        f.Tendal = a.quebra == 11;
        f.Desossa = f.Miudos = f.SubProduto = a.quebra != 11;
        TEstadoExecucao estado;
        RecordingInteraction ui;
        prepararEstado(f, estado, ui);
        ConsultasEstoque consultas(f, estado, &fx.database());
        ConsultasRelatorio q = consultasDoRelatorio(consultas, a.quebra);
        // Break 14 binds no master parameters, matching its empty set in the parameter test.
        if (a.quebra != 14)
            AtribuirParametrosMestre(*q.mestre, a.quebra, f, estado);
        q.mestre->open();
        const std::set<std::string> mestre = colunasDe(*q.mestre);
        // The spreadsheet writes as dates exactly the master's columns that the registry calls dates.
        std::set<std::string> datas;
        // Master columns starting with DATA must be exactly the registry's date columns.
        for (const std::string& c : mestre)
            if (c.rfind("DATA", 0) == 0)
                datas.insert(c);
        const std::vector<std::string>& registradas = consultasDaQuebra(a.quebra).datasMestre;
        EXPECT_EQ(datas, std::set<std::string>(registradas.begin(), registradas.end()));
        std::map<std::string, std::set<std::string>> listas;
        // Opens the analytic and addressed lists a break has, keyed by the registry's upper-cased
        // query name. A box list's source must name one of them.
        for (sql::Query* lista : {q.analitica, q.enderecada})
            if (lista) {
                lista->open();
                const ConsultasDaQuebra& nomes = consultasDaQuebra(a.quebra);
                listas[upper(QString::fromStdString(
                    lista == q.analitica ? nomes.analitica : nomes.enderecada))] = colunasDe(*lista);
            }

        report::Layout layout = carregarLayout(layoutDaQuebra(a.quebra, a.tipo));
        for (const report::GroupLevel& g : layout.groups)
            if (!g.breakColumn.isEmpty()) {
                // A group that breaks on a column must break on one that the master returns.
                EXPECT_TRUE(mestre.count(upper(g.breakColumn))) << g.breakColumn.toStdString();
            }
        for (report::Band* b : layout.bands())
            for (const report::Element& e : b->elements) {
                if (!e.column.isEmpty()) {
                    EXPECT_TRUE(mestre.count(upper(e.column)))
                        << e.name.toStdString() << " " << e.column.toStdString();
                }
                if (e.boxList) {
                    const auto it = listas.find(upper(e.boxList->source));
                    ASSERT_NE(it, listas.end()) << "box list source " << e.boxList->source.toStdString();
                    for (const report::BoxListCell& cell : e.boxList->entry)
                        if (!cell.column.isEmpty()) {
                            EXPECT_TRUE(it->second.count(upper(cell.column))) << cell.column.toStdString();
                        }
                }
            }
    }
}

} // namespace
} // namespace est03::stock::testing
