// What each summary query returns beyond the filters: its labels, measures, orderings and the company
// label; and how a builder leaves its statement between runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "detail/modelo_parametros.h"
#include "detail/queries/construtor_consulta_estoque.h"
#include "platform/sql/value.h"
#include "stock_fixture.h"
#include "summary_runner.h"

namespace est03::stock::testing {
namespace {

// Finds a summary query by name. An unknown name throws, so a typo fails the test instead of
// testing nothing.
const ConsultaResumo& consulta(const std::string& nome) {
    for (const ConsultaResumo& q : consultasResumo())
        if (nome == q.nome)
            return q;
    throw std::logic_error("no summary query " + nome);
}

// Keeps the rows' order, so comparing its result checks the query's ordering as well as its
// values.
std::vector<std::string> coluna(const std::vector<Linha>& linhas, const std::string& nome) {
    std::vector<std::string> valores;
    for (const Linha& l : linhas)
        valores.push_back(l.at(nome).asText());
    return valores;
}

// Sorts a copy, for checks where the order of the rows is not the point.
std::vector<std::string> ordenada(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The search restarts one character after each hit, so overlapping matches count: "aa" occurs
// three times in "aaaa".
std::size_t ocorrencias(const std::string& texto, const std::string& trecho) {
    std::size_t n = 0;
    for (std::size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + 1))
        ++n;
    return n;
}

// --- orderings -------------------------------------------------------------------------------------

class SummaryOrdering : public ::testing::Test {
protected:
    // Two boxes whose code order, description order and text order of codes all disagree, so each
    // ordering produces a different row order.
    void SetUp() override {
        // Line 1 has the lower code but the later description; product code 9 sorts after 10 as text.
        Caixa a;
        a.id = 1;
        a.produto = 3;
        a.codigoProduto = 9;
        a.descricao = "COSTELA";
        db.inserir(a);
        Caixa b;
        b.id = 2;
        b.linha = 2;
        b.produto = 4;
        b.codigoProduto = 10;
        b.descricao = "ACEM";
        db.inserir(b);
    }
    StockFixture db;
};

// A query, the Quebra and Ordenacao values to set, and the product descriptions expected in row
// order.
struct CasoOrdem {
    const char* consulta;
    int quebra;
    int ordenacao;
    std::vector<std::string> produtos;
};

TEST_F(SummaryOrdering, CodeAndAlphabeticalOrderingsPerQuery) {
    const std::vector<CasoOrdem> casos = {
        {"Q_Linha", 0, 0, {"COSTELA", "ACEM"}},
        // By the plain line description (BOVINOS before SUINOS), not by "10 SUINOS" / "20 BOVINOS".
        {"Q_Linha", 0, 1, {"ACEM", "COSTELA"}},
        {"Q_Data", 2, 0, {"COSTELA", "ACEM"}},
        // Q_Data has only the composed line label, which begins with the line code.
        {"Q_Data", 2, 1, {"COSTELA", "ACEM"}},
        {"Q_Produto", 4, 0, {"COSTELA", "ACEM"}},
        {"Q_Produto", 8, 0, {"COSTELA", "ACEM"}},
        // Break 7 orders by the digits of the code as text: "10" before "9".
        {"Q_Produto", 7, 0, {"ACEM", "COSTELA"}},
        {"Q_Produto", 4, 1, {"ACEM", "COSTELA"}},
        {"Q_Produto", 7, 1, {"ACEM", "COSTELA"}},
        {"Q_Almoxarifado", 15, 0, {"COSTELA", "ACEM"}},
        {"Q_Almoxarifado", 15, 1, {"ACEM", "COSTELA"}},
        {"Q_Grupo", 9, 0, {"COSTELA", "ACEM"}},
        {"Q_Grupo", 9, 1, {"ACEM", "COSTELA"}},
    };
    // Every case runs on the same two boxes with a fresh filter.
    for (const CasoOrdem& c : casos) {
        SCOPED_TRACE(std::string(c.consulta) + " break " + std::to_string(c.quebra) + " ordering " +
                     std::to_string(c.ordenacao));
        TFiltroEstoque filtro;
        filtro.Quebra = c.quebra;
        filtro.Ordenacao = c.ordenacao;
        // Compares the whole column in order, so a query that returns the right rows in the wrong
        // order fails.
        EXPECT_EQ(coluna(executarResumo(consulta(c.consulta), filtro), "DESCRICAO_PRODUTO"), c.produtos);
    }
}

// --- company label ---------------------------------------------------------------------------------

TEST(SummaryCompanyLabel, AllCompaniesOrTheFormattedCodeInEveryQuery) {
    // A single box with defaults is enough, since only the label is checked.
    StockFixture db;
    Caixa c;
    c.id = 1;
    db.inserir(c);
    for (const ConsultaResumo& q : consultasResumo()) {
        SCOPED_TRACE(q.nome);
        TFiltroEstoque filtro;
        // With the default company field, every query labels the result as all companies.
        EXPECT_EQ(coluna(executarResumo(q, filtro), "P_EMPRESA"), std::vector<std::string>{"(0) - Todas "});
        filtro.CodigoEmpresa = "1";
        // With company 1, the label is the zero-padded code in parentheses, then the company's
        // name.
        EXPECT_EQ(coluna(executarResumo(q, filtro), "P_EMPRESA"),
                  std::vector<std::string>{"( 01) - FRIGORIFICO SUL LTDA"});
    }
}

// --- measures --------------------------------------------------------------------------------------

class SummaryMeasures : public ::testing::Test {
protected:
    // The three boxes sum to CAIXAS 3, PESO 10 + 4 = 14 and pieces 2 + 3 = 5. In a chamber are
    // boxes 1 and 3, giving 2 boxes and 10 kg. Box 2 alone has no chamber, giving 1 box and 4 kg.
    void SetUp() override {
        Caixa naCamara;
        naCamara.id = 1;
        naCamara.peso = 10;
        naCamara.quantidade = 2;
        // The copies share this PCP item, so the traceability summary also puts all three in one
        // line.
        naCamara.itemTabelaPcp = 900;
        db.inserir(naCamara);
        // Copies the first box, so only the fields changed below differ.
        Caixa semCamara = naCamara;
        semCamara.id = 2;
        semCamara.camara.reset();
        semCamara.peso = 4;
        semCamara.quantidade = 3;
        db.inserir(semCamara);
        Caixa semPeso = naCamara;
        semPeso.id = 3;
        // With no weight and no quantity, this box still counts as a box, adds nothing to the
        // sums, and is one of the two addressed boxes.
        semPeso.peso.reset();
        semPeso.quantidade.reset();
        db.inserir(semPeso);
    }
    StockFixture db;
};

TEST_F(SummaryMeasures, BoxesPiecesAndKilogramsWithAndWithoutChamber) {
    // Q_Camara splits the boxes by chamber; every other summary puts the three in one line.
    for (const char* nome : {"Q_Linha", "Q_Data", "Q_DataEmbalagem", "Q_Grupo", "Q_TipoConservacao",
                             "Q_Almoxarifado", "Q_Contrato", "Q_Rastreabilidade"}) {
        SCOPED_TRACE(nome);
        const auto linhas = executarResumo(consulta(nome), TFiltroEstoque{});
        ASSERT_EQ(linhas.size(), 1u);
        const Linha& l = linhas[0];
        EXPECT_EQ(l.at("CAIXAS").asDouble(), 3);
        EXPECT_DOUBLE_EQ(l.at("PESO").asDouble(), 14);
        EXPECT_EQ(l.at("CAIXAS_END").asDouble(), 2);
        EXPECT_DOUBLE_EQ(l.at("PESO_END").asDouble(), 10);
        EXPECT_EQ(l.at("CAIXAS_NAO_END").asDouble(), 1);
        EXPECT_DOUBLE_EQ(l.at("PESO_NAO_END").asDouble(), 4);
        // The average divides 14 kg by all three boxes, including the one without weight.
        EXPECT_DOUBLE_EQ(l.at("MEDIA").asDouble(), 14.0 / 3.0);
        // These two queries name their piece columns differently from the others, so the checks
        // pick the names per query.
        if (std::string(nome) == "Q_Rastreabilidade") {
            EXPECT_EQ(l.at("QTD_PC").asDouble(), 5);
            EXPECT_EQ(l.at("QTD_PC_END").asDouble(), 2);
            EXPECT_EQ(l.at("QTD_PC_NAO_END").asDouble(), 3);
        } else {
            EXPECT_EQ(l.at("QTDE_ENDERECADA").asDouble(), 2);
            EXPECT_EQ(l.at("QTDE_NAO_ENDERECADAS").asDouble(), 3);
            EXPECT_EQ(l.at(std::string(nome) == "Q_Contrato" ? "QUANTIDADE_PECAS" : "QUANTIDADE").asDouble(),
                      5);
        }
    }
}

TEST_F(SummaryMeasures, ProductQueryReturnsWeightBoxesPiecesAndAges) {
    const auto linhas = executarResumo(consulta("Q_Produto"), TFiltroEstoque{});
    ASSERT_EQ(linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(linhas[0].at("PESO").asDouble(), 14);
    EXPECT_EQ(linhas[0].at("CAIXAS").asDouble(), 3);
    EXPECT_EQ(linhas[0].at("QUANTIDADE").asDouble(), 5);
    // Five is the default age of the boxes, and 101 is the default product code.
    EXPECT_EQ(linhas[0].at("QTDE_DIAS").asDouble(), 5);
    EXPECT_EQ(linhas[0].at("N_CODIGO_PRODUTO").asText(), "101");
}

TEST_F(SummaryMeasures, ChamberBreakSplitsBoxesWithoutChamberIntoTheirOwnGroup) {
    TFiltroEstoque filtro;
    // Quebra 5 groups by chamber, so the box without a chamber gets its own group.
    filtro.Quebra = 5;
    const auto linhas = executarResumo(consulta("Q_Camara"), filtro);
    ASSERT_EQ(linhas.size(), 2u);
    std::map<std::string, double> caixasPorCamara;
    for (const Linha& l : linhas)
        caixasPorCamara[l.at("DESCRICAO_CAMARA").asText()] = l.at("CAIXAS").asDouble();
    // A map is used because only the label-to-count pairs matter here, not the row order.
    EXPECT_EQ(caixasPorCamara, (std::map<std::string, double>{{" Sem Câmara", 1}, {"C1 CAMARA UM", 2}}));
}

// --- labels of the keys ----------------------------------------------------------------------------

TEST(SummaryLabels, ContractBreakLabelsBoxesWithoutContract) {
    StockFixture db;
    Caixa semContrato;
    semContrato.id = 1;
    db.inserir(semContrato);
    Caixa comContrato;
    comContrato.id = 2;
    comContrato.ordemVenda = 500;
    db.inserir(comContrato);
    TFiltroEstoque filtro;
    // Quebra 1 groups by contract. The box without one comes first, with id 0, its own label and a
    // blank reference.
    filtro.Quebra = 1;
    const auto linhas = executarResumo(consulta("Q_Contrato"), filtro);
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(coluna(linhas, "ID_ORDEM_VENDA"), (std::vector<std::string>{"0", "500"}));
    EXPECT_EQ(coluna(linhas, "ORDEM_VENDA"),
              (std::vector<std::string>{" SEM CONTRATO", "PEDIDO MERCADO CENTRAL"}));
    EXPECT_EQ(linhas[0].at("ORDEM_VENDA_NUMERO").asText(), " ");
    EXPECT_EQ(linhas[1].at("ORDEM_VENDA_NUMERO").asText(), "REF-500");
}

// The customer's reference is asked once per order and joined back to the order's groups: every group of
// an order carries that order's reference (cut to 10 characters), each group comes once, and boxes
// without contract print a blank.
TEST(SummaryLabels, ContractBreakCarriesEachOrdersReferenceOnEveryGroup) {
    StockFixture db;
    // This second order has a customer reference longer than ten characters, to show the cut.
    db.exec("INSERT INTO KARVO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, DESCRICAO, "
            "NUMERO_REFERENCIA_CLIENTE) VALUES (501, 1, 'PEDIDO ATACADO', 'ATAC-2026-0001')");
    struct Grupo {
        std::optional<long> ordem;
        int produto;
        int caixas;
    };
    long id = 0;
    // Seven boxes, with ids 1 to 7: order 500 with products 1 and 2 (2 and 1 boxes), order 501
    // with product 1 (3 boxes), and one box without an order.
    for (const Grupo& g : {Grupo{500, 1, 2}, Grupo{500, 2, 1}, Grupo{501, 1, 3}, Grupo{std::nullopt, 2, 1}})
        for (int i = 0; i < g.caixas; ++i) {
            Caixa c;
            c.id = ++id;
            c.ordemVenda = g.ordem;
            c.produto = g.produto;
            c.codigoProduto = 100 + g.produto;
            db.inserir(c);
        }
    TFiltroEstoque filtro;
    filtro.Quebra = 1;
    const auto linhas = executarResumo(consulta("Q_Contrato"), filtro);
    // Rows run by order id and then product code. Order 500 has two groups, both carrying its
    // reference.
    EXPECT_EQ(coluna(linhas, "ID_ORDEM_VENDA"), (std::vector<std::string>{"0", "500", "500", "501"}));
    EXPECT_EQ(coluna(linhas, "CODIGO_PRODUTO"), (std::vector<std::string>{"102", "101", "102", "101"}));
    // The counts match the groups built above, so joining the reference neither repeats nor merges
    // groups.
    EXPECT_EQ(coluna(linhas, "CAIXAS"), (std::vector<std::string>{"1", "2", "1", "3"}));
    EXPECT_EQ(coluna(linhas, "ORDEM_VENDA_NUMERO"),
              (std::vector<std::string>{" ", "REF-500", "REF-500", "ATAC-2026-"}));
}

// The traceability break prints each stored code as the host's routine formats it for the code's company
// (the break reads the routine's rule, the company's parameter, in the statement, not once per box): a
// company whose parameter says so or that has none formats codes of twelve characters; one whose
// parameter says not prints them as stored, as do all for codes of another length.
TEST(SummaryLabels, TraceabilityCodesPrintAsTheHostsRoutineFormatsThem) {
    StockFixture db;
    // Company 1 asks for formatting, company 2 asks not to, and company 3 has no parameter row.
    db.exec("INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, FORMATA_RASTREABILIDADE) VALUES (1, 1)");
    db.exec("INSERT INTO KARVO_PCP.PARAMETROS (CODIGO_EMPRESA, FORMATA_RASTREABILIDADE) VALUES (2, 0)");
    struct Caso {
        long item;
        int empresa;
        const char* codigo;
        const char* impresso;
    };
    const Caso casos[] = {
        {901, 1, "250315030042", "250315-03-0042"}, // formats
        {902, 2, "250315030043", "250315030043"},   // its parameter says not
        {903, 3, "250315030044", "250315-03-0044"}, // no parameter: formats
        {904, 1, "25031503004", "25031503004"},     // not twelve characters
        {905, 2, "2503150300", "2503150300"},
    };
    for (const Caso& c : casos) {
        // Each case gets its own PCP item with the case's company and code, plus a box pointing to
        // it with the same id.
        db.exec("INSERT INTO KARVO_PCP.ITEM_TABELA_PCP (ID_ITEM_TABELA_PCP, ID_TABELA_PCP, CODIGO_EMPRESA,"
                " SEQUENCIAL_PRODUTO, RASTREABILIDADE) VALUES (" +
                std::to_string(c.item) + ", 90, " + std::to_string(c.empresa) + ", 1, '" + c.codigo + "')");
        Caixa caixa;
        caixa.id = c.item;
        caixa.itemTabelaPcp = c.item;
        db.inserir(caixa);
    }
    std::map<std::string, std::string> impressos;
    for (const Linha& l : executarResumo(consulta("Q_Rastreabilidade"), TFiltroEstoque{}))
        impressos[l.at("RASTREABILIDADE_ORIGINAL").asText()] = l.at("RASTREABILIDADE").asText();
    // Each stored code is distinct, so the result must have exactly one row per case.
    ASSERT_EQ(impressos.size(), std::size(casos));
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.codigo);
        EXPECT_EQ(impressos[c.codigo], c.impresso);
        // Calls the routine directly with the same company and code, so the query is checked
        // against the routine itself and not only the table.
        sql::Query rotina(db.database());
        rotina.setSql("SELECT KARVO_PCP.PKG_PARAMETROS.REFORMATA_COD_RASTREABILIDADE(" +
                      std::to_string(c.empresa) + ", '" + c.codigo + "') FROM DUAL");
        rotina.open();
        EXPECT_EQ(impressos[c.codigo], rotina.field(0).asText());
    }
}

TEST(SummaryLabels, KeyColumnsOfEachBreak) {
    // Box 1 has a PCP item and was packed two days ago. Box 2 is product 2, with no PCP item. The
    // checks read row 0 as the default product.
    StockFixture db;
    Caixa c;
    c.id = 1;
    c.itemTabelaPcp = 900;
    c.diasEtiqueta = 2;
    db.inserir(c);
    Caixa semRastro;
    semRastro.id = 2;
    semRastro.produto = 2;
    semRastro.codigoProduto = 102;
    semRastro.descricao = "ACEM";
    db.inserir(semRastro);

    const auto linha = executarResumo(consulta("Q_Linha"), TFiltroEstoque{});
    ASSERT_EQ(linha.size(), 2u);
    // The line is labelled two ways: with its code in front, and as the bare description.
    EXPECT_EQ(linha[0].at("DESCRICAO_LINHA").asText(), "10 SUINOS");
    EXPECT_EQ(linha[0].at("DESC_LINHA").asText(), "SUINOS");
    EXPECT_EQ(linha[0].at("CODIGO_PRODUTO").asText(), "101");

    const auto embalagem = executarResumo(consulta("Q_DataEmbalagem"), TFiltroEstoque{});
    ASSERT_EQ(embalagem.size(), 2u);
    EXPECT_DOUBLE_EQ(embalagem[0].at("DATA_ETIQUETA").asDouble(), diasAtras(2));
    // Five days is the default production age, the same as in the measure tests.
    EXPECT_DOUBLE_EQ(embalagem[0].at("DATA_PRODUCAO").asDouble(), diasAtras(5));

    const auto rastro = executarResumo(consulta("Q_Rastreabilidade"), TFiltroEstoque{});
    ASSERT_EQ(rastro.size(), 2u);
    // Box 1's stored code is not twelve characters long, yet the printed column still gets a value
    // other than "-"; only the box without a PCP item prints "-".
    EXPECT_EQ(rastro[0].at("RASTREABILIDADE_ORIGINAL").asText(), "AB1234");
    EXPECT_FALSE(rastro[0].at("RASTREABILIDADE").isNull());
    EXPECT_NE(rastro[0].at("RASTREABILIDADE").asText(), "-");
    EXPECT_EQ(rastro[1].at("RASTREABILIDADE").asText(), "-");
    // Both queries must report the same USUARIO value.
    EXPECT_EQ(rastro[1].at("USUARIO").asText(), linha[0].at("USUARIO").asText());

    const auto grupo = executarResumo(consulta("Q_Grupo"), TFiltroEstoque{});
    ASSERT_EQ(grupo.size(), 2u);
    EXPECT_EQ(grupo[0].at("NOME_FAMILIA").asText(), "CARNES");
    EXPECT_EQ(grupo[0].at("NOME_GRUPO").asText(), "CORTES");

    const auto conservacao = executarResumo(consulta("Q_TipoConservacao"), TFiltroEstoque{});
    ASSERT_EQ(conservacao.size(), 2u);
    EXPECT_EQ(conservacao[0].at("DESC_TIPO_CONSERVACAO").asText(), "RESFRIADO");
    EXPECT_EQ(conservacao[0].at("ID_TIPO_CONSERVACAO").asText(), "1");

    const auto almox = executarResumo(consulta("Q_Almoxarifado"), TFiltroEstoque{});
    ASSERT_EQ(almox.size(), 2u);
    EXPECT_EQ(almox[0].at("DESCRICAO_ALMOXARIFADO").asText(), "1 CENTRAL");
    EXPECT_EQ(almox[0].at("NOME_ALMOXARIFADO").asText(), "CENTRAL");
}

TEST(SummaryLabels, ProductBreaksGroupBySifOrValidityOnlyWhenAsked) {
    StockFixture db;
    Caixa a;
    a.id = 1;
    a.sif = 100;
    // A negative count gives a date ahead: box a is valid for 10 more days, and box b, set below,
    // for 20.
    a.validade = diasAtras(-10);
    db.inserir(a);
    Caixa b = a;
    b.id = 2;
    b.sif = 200;
    b.validade = diasAtras(-20);
    db.inserir(b);

    struct Caso {
        int quebra;
        std::vector<std::string> sif;
        std::vector<std::string> diasValidade;
    };
    // Days of shelf life left count the day itself; they are grouped in every product break.
    for (const Caso& c : {Caso{4, {"", ""}, {"11", "21"}}, Caso{8, {"100", "200"}, {"11", "21"}},
                          Caso{7, {"", ""}, {"11", "21"}}}) {
        SCOPED_TRACE(c.quebra);
        TFiltroEstoque filtro;
        filtro.Quebra = c.quebra;
        const auto linhas = executarResumo(consulta("Q_Produto"), filtro);
        EXPECT_EQ(ordenada(coluna(linhas, "CODIGO_SIF")), c.sif);
        EXPECT_EQ(ordenada(coluna(linhas, "DIAS_VALIDADE")), c.diasValidade);
        // Only break 7 returns the validity date itself.
        EXPECT_EQ(linhas.at(0).at("DATA_VALIDADE").isNull(), c.quebra != 7);
    }

    // In base-date mode the shelf life counts from the base date.
    db.inserirDataBase(1, diasAtras(2) + 0.5);
    db.inserirDataBase(2, diasAtras(2) + 0.5);
    TFiltroEstoque filtro;
    filtro.Quebra = 4;
    filtro.UsaDataBase = true;
    filtro.DataBase = diasAtras(2) + 0.5;
    EXPECT_EQ(ordenada(coluna(executarResumo(consulta("Q_Produto"), filtro), "DIAS_VALIDADE")),
              (std::vector<std::string>{"13", "23"}));
}

// --- the statement between runs --------------------------------------------------------------------

TEST(SummaryStatement, ASecondRunWithAFilterSwitchedOffNoLongerCarriesItsClause) {
    StockFixture db;
    Caixa um;
    um.id = 1;
    db.inserir(um);
    Caixa dois;
    dois.id = 2;
    // Chamber 20 is the one that the chamber code 2 filter selects in the condition cases.
    dois.camara = 20;
    db.inserir(dois);

    TFiltroEstoque filtro;
    TEstadoExecucao estado;
    RecordingInteraction ui;
    sql::Query query;
    // The statement is prepared once and then reopened with different filters, as a run may do.
    prepararConsultaResumo(query, consulta("Q_Linha"), filtro, estado);

    filtro.CodigoCamara = "2";
    // prepararEstado runs again before each open, so the state follows the changed filter.
    prepararEstado(filtro, estado, ui);
    EXPECT_EQ(soma(abrir(query, filtro, estado), "CAIXAS"), 1);
    const std::string comCamara = query.sql();
    // While the filter is on, its clause is active at both of its places in the statement.
    EXPECT_EQ(ocorrencias(comCamara, "/*P_CAMARA(I)*/ AND CA.CODIGO_CAMARA = :P_CAMARA"), 2u);

    filtro.CodigoCamara = "0";
    prepararEstado(filtro, estado, ui);
    EXPECT_EQ(soma(abrir(query, filtro, estado), "CAIXAS"), 2);
    const std::string semCamara = query.sql();
    EXPECT_EQ(ocorrencias(semCamara, "/*P_CAMARA(I)*/"), 0u);
    // Switched off, both places revert to the inert form with (R) markers and ::P_CAMARA, so the
    // earlier clause does not survive into this run.
    EXPECT_EQ(ocorrencias(semCamara, "/*P_CAMARA(R) AND CA.CODIGO_CAMARA = ::P_CAMARA P_CAMARA(R)*/"), 2u);

    // The same filters twice give the same statement.
    abrir(query, filtro, estado);
    EXPECT_EQ(query.sql(), semCamara);
}

TEST(SummaryStatement, BaseDateModeReadsTheBaseDateViewWithoutCancelledAndShippedConditions) {
    StockFixture db;
    TFiltroEstoque filtro;
    filtro.UsaDataBase = true;
    filtro.DataBase = diasAtras(1);
    TEstadoExecucao estado;
    RecordingInteraction ui;
    // The state is prepared once and shared by every query's statement.
    prepararEstado(filtro, estado, ui);
    for (const ConsultaResumo& q : consultasResumo()) {
        SCOPED_TRACE(q.nome);
        sql::Query query;
        prepararConsultaResumo(query, q, filtro, estado);
        abrir(query, filtro, estado);
        const std::string texto = query.sql();
        EXPECT_EQ(ocorrencias(texto, "/*P_DATA_BASE(I)*/"), 2u); // the E view and the G base-date condition
        // In base-date mode, each statement reads the base-date view exactly once.
        EXPECT_EQ(ocorrencias(texto, "KARVO.V_POSICAO_ETIQUETA_DBASE V /*P_DATA_BASE(F)*/"), 1u);
        EXPECT_EQ(ocorrencias(texto, "/*P_EXPEDIDO(I)*/"), 0u);
        EXPECT_EQ(ocorrencias(texto, "/*P_CANCELADO(I)*/"), 0u);
    }
}

TEST(SummaryStatement, ACodeFieldThatIsNotANumberAbandonsTheOpen) {
    StockFixture db;
    TFiltroEstoque filtro;
    TEstadoExecucao estado;
    sql::Query query;
    prepararConsultaResumo(query, consulta("Q_Linha"), filtro, estado);
    // Contrato is set only after the parameters are assigned, and the open still fails on it, so
    // the test expects the value to be read when the query opens.
    AtribuirParametrosMestre(query, 0, filtro, estado);
    filtro.Contrato = "12a";
    try {
        query.open();
        FAIL() << "the open went on";
    } catch (const sql::ConversionError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid integer value");
    }
    // The failed open leaves the query closed.
    EXPECT_FALSE(query.active());
}

TEST(SummaryStatement, EveryTemplateIsStoredWithEveryBlockOnAndCarriesTheCompanyLabel) {
    for (const ConsultaResumo& q : consultasResumo()) {
        SCOPED_TRACE(q.nome);
        std::string texto;
        for (const std::string& l : carregarModelo(q.arquivo))
            texto += l + "\n";
        // No block is stored switched off: there is no (R) marker in any template.
        EXPECT_EQ(ocorrencias(texto, "(R)"), 0u);
        // Each template holds the company label exactly once.
        EXPECT_EQ(ocorrencias(texto, kRotuloEmpresa), 1u);
        EXPECT_EQ(ocorrencias(texto, "/*PRG#8303*/"), 3u);
        for (const char* bloco :
             {"P_CANCELADO", "P_EXPEDIDO", "P_DATA_BASE", "P_CODIGO_EMPRESA", "P_LINHA", "P_CONTRATO",
              "SEM_CONTRATO", "P_CAMARA", "P_SEM_CAMARA", "P_DATA", "P_DATA_EMBALAGEM", "P_ALMOXARIFADO",
              "P_ESPECIE_MOVIMENTO", "P_MIX_PRODUTO", "P_ID_TIPO_CONSERVACAO", "P_DISPONIVEL_VENDA",
              "P_ORDER_CODIGO", "P_ORDER_DESCRICAO"}) {
            const std::size_t abre = ocorrencias(texto, std::string("/*") + bloco + "(I)*/");
            // Each block opens and closes the same number of times, and appears at least once in
            // every template.
            EXPECT_EQ(abre, ocorrencias(texto, std::string("/*") + bloco + "(F)*/")) << bloco;
            EXPECT_GE(abre, 1u) << bloco;
        }
    }
}

} // namespace
} // namespace est03::stock::testing
