// The lookup statements of the filter screen, run on a sample plant: each runs, its code column holds
// numbers of one type (the "all" rows included), and its rows come in the order the dialog shows.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "reports/stock/lookup_statements.h"

namespace est03::stock {
namespace {

using Row = std::vector<sql::Value>;

// One sample database is built per suite and shared by every test here; the tests only read from
// it.
class LookupStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir;
        const std::string path = dir_->filePath("sample.db").toStdString();
        karvo::host::SampleOptions o;
        o.boxes = 500;
        // A fixed day makes the sample's generated rows the same on every run.
        o.today = base::dayCount(2026, 12, 16);
        karvo::host::makeSampleDatabaseFile(path, o, false);
        host_ = new karvo::host::HostDatabase(karvo::host::openHostDatabase(path));
        db_ = new sql::Database("Data_Base");
        // db_ uses the host's open handle, so teardown deletes db_ before host_ and host_ before
        // the directory holding the file.
        db_->adoptHandle(host_->get());
    }
    static void TearDownTestSuite() {
        delete db_;
        delete host_;
        delete dir_;
    }

    // Reads every row of the statement, with each field kept as a raw sql::Value, so tests can
    // check value types as well as text.
    static std::vector<Row> rows(const std::string& statement) {
        sql::Query q(*db_);
        q.setSql(statement);
        q.open();
        std::vector<Row> result;
        for (; !q.eof(); q.next()) {
            Row r;
            for (int i = 0; i < q.fieldCount(); ++i)
                r.push_back(q.field(i));
            result.push_back(std::move(r));
        }
        return result;
    }
    static double number(const std::string& statement) {
        const std::vector<Row> r = rows(statement);
        // Gives -1 when the statement returns no rows, so an empty count query fails the ASSERT_GT
        // checks below.
        return r.empty() ? -1 : r[0][0].asDouble();
    }
    // Only integer and double values count as numbers; a numeric code stored as text fails the
    // check.
    static bool isNumber(const sql::Value& v) {
        return v.type() == sql::Value::Type::Integer || v.type() == sql::Value::Type::Double;
    }

    static QTemporaryDir* dir_;
    static karvo::host::HostDatabase* host_;
    static sql::Database* db_;
};

QTemporaryDir* LookupStatements::dir_ = nullptr;
karvo::host::HostDatabase* LookupStatements::host_ = nullptr;
sql::Database* LookupStatements::db_ = nullptr;

// The text of the first rows' second column, joined with '|'.
std::string firstTexts(const std::vector<Row>& r, std::size_t n) {
    // Stops at the shorter of n and the row count, and puts a '|' only between items. For example,
    // the chamber case with n = 2 gives "  <Todas>| <Sem Câmara>", and n = 0 gives "".
    std::string s;
    for (std::size_t i = 0; i < n && i < r.size(); ++i)
        s += (i ? "|" : "") + r[i][1].asText();
    return s;
}

// Each lookup must return the table's own rows plus its extra "all"/"none" rows, and those extra
// rows must come first.
TEST_F(LookupStatements, EachRunsWithNumericCodesAndItsExtraRowsFirst) {
    struct Case {
        const char* nome;
        std::string statement;
        std::size_t extraRows;   // rows the statement adds to the table's
        const char* firstTexts;  // second column of those rows, in order
        const char* tableRows;   // the rows of the table it lists
        bool numericCode = true; // the movement kind's code is a text
    };
    const Case cases[] = {
        {"empresa", instrucaoEmpresa(), 0, "", "select count(*) from karvo_fis.empresa"},
        {"linha", instrucaoLinha(), 1, " <Todas>", "select count(*) from karvo_ven.linha"},
        {"camara", instrucaoCamara(), 2, "  <Todas>| <Sem Câmara>", "select count(*) from karvo_mat.camara"},
        {"conservacao", instrucaoConservacao(), 0, "", "select count(*) from karvo_ven.tipo_conservacao"},
        {"mix", instrucaoMixProduto(), 0, "", "select count(*) from karvo_ven.produto_mix"},
        {"especie", instrucaoEspecieMovimento(), 0, "", "select count(*) from karvo_mat.especie", false},
        {"contrato", instrucaoContrato(0), 2, "  <Todos>| <Sem Contrato>",
         "select count(*) from karvo_ven.ordem_venda"},
        {"produto", instrucaoProduto(0, 0), 1, "<Todos>", "select count(*) from karvo_ven.produto"},
        {"almoxarifado", instrucaoAlmoxarifado(0), 0, "", "select count(*) from karvo_mat.almoxarifado"},
        {"endereco", instrucaoEndereco(0, 0), 0, "", "select count(*) from karvo_mat.endereco_almoxarifado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nome);
        std::vector<Row> r;
        // The assignment sits inside ASSERT_NO_THROW, so a statement that fails to run ends this
        // test and prints its SQL.
        ASSERT_NO_THROW(r = rows(c.statement)) << c.statement;
        const double tabela = number(c.tableRows);
        ASSERT_GT(tabela, 0) << "the sample has no rows for " << c.nome;
        // Example: if the chamber table holds 3 rows, the chamber lookup must return 5, counting
        // its two extra rows.
        EXPECT_EQ(double(r.size()), tabela + double(c.extraRows));
        EXPECT_EQ(firstTexts(r, c.extraRows), c.firstTexts);
        // The extra rows are checked too, so their code 0 must be numeric, just like the table's
        // codes.
        for (const Row& row : r)
            EXPECT_EQ(isNumber(row[0]), c.numericCode) << row[0].asText() << " " << row[1].asText();
    }
}

// The "all" row of code 0 sorts before every product by number, and the restrictions hold.
TEST_F(LookupStatements, ProductsOfALineAndConservationTypeByCode) {
    // The strict less-than means two products with the same code fail the test, just as a wrong
    // order does.
    const std::vector<Row> todos = rows(instrucaoProduto(0, 0));
    ASSERT_GT(todos.size(), 2u);
    EXPECT_EQ(todos[0][0].asDouble(), 0);
    for (std::size_t i = 1; i < todos.size(); ++i)
        EXPECT_LT(todos[i - 1][0].asDouble(), todos[i][0].asDouble()) << i;

    // The smallest line code and the smallest conservation type id are used as the filter; the
    // count query below recomputes which products match both.
    const double linha = number("select min(codigo_linha) from karvo_ven.linha");
    const double conservacao = number("select min(id_tipo_conservacao) from karvo_ven.tipo_conservacao");
    const std::vector<Row> filtrados = rows(instrucaoProduto(std::int64_t(linha), std::int64_t(conservacao)));
    const double esperados =
        number("select count(*) from karvo_ven.produto p, karvo_ven.linha l where l.sequencial_linha = "
               "p.sequencial_linha and l.codigo_linha = " +
               std::to_string(std::int64_t(linha)) +
               " and p.id_tipo_conservacao = " + std::to_string(std::int64_t(conservacao)));
    // The +1 is the "all" row, which stays under any filter; the second check requires the filter
    // to drop at least one product.
    EXPECT_EQ(double(filtrados.size()), esperados + 1);
    EXPECT_LT(filtrados.size(), todos.size());
}

// A company restricts the contracts, warehouses and slaughter lots to its own.
TEST_F(LookupStatements, CompanyStatementsListTheCompanysRowsOnly) {
    const struct {
        const char* nome;
        std::string statement;
        std::size_t extraRows;
        const char* contagem;
    } cases[] = {
        {"contrato", instrucaoContrato(1), 2,
         "select count(*) from karvo_ven.ordem_venda where codigo_empresa = 1"},
        {"almoxarifado", instrucaoAlmoxarifado(1), 0,
         "select count(*) from karvo_mat.almoxarifado where codigo_empresa = 1"},
        {"lote", instrucaoLoteAbate(1), 0,
         "select count(*) from karvo_pec.lote_abate lo, karvo_pec.ordem_compra_gado oc where "
         "oc.id_ordem_compra_gado = lo.id_ordem_compra_gado and oc.codigo_empresa = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nome);
        const double esperados = number(c.contagem);
        EXPECT_GT(esperados, 0);
        // Each statement lists the company's own rows plus its extra rows; only contracts add any
        // (two).
        EXPECT_EQ(double(rows(c.statement).size()), esperados + double(c.extraRows));
    }
    const std::vector<Row> lotes = rows(instrucaoLoteAbate(1));
    // Lots must be sorted by their second column in descending order, with equal values allowed.
    for (std::size_t i = 1; i < lotes.size(); ++i)
        EXPECT_GE(lotes[i - 1][1].asDouble(), lotes[i][1].asDouble()) << "newest first, row " << i;
}

TEST_F(LookupStatements, AddressesOfAWarehouseAndChamber) {
    // Pairs each address with its chamber, so the first row gives a warehouse and chamber pair
    // that is sure to have at least one address.
    const std::vector<Row> um =
        rows("select e.codigo_almoxarifado, c.codigo_camara from karvo_mat.endereco_almoxarifado e, "
             "karvo_mat.camara c where c.id_camara = e.id_camara");
    ASSERT_FALSE(um.empty());
    const auto almoxarifado = std::int64_t(um[0][0].asDouble());
    const auto camara = std::int64_t(um[0][1].asDouble());
    const std::vector<Row> r = rows(instrucaoEndereco(almoxarifado, camara));
    const double esperados = number(
        "select count(*) from karvo_mat.endereco_almoxarifado e, karvo_mat.camara c where c.id_camara = "
        "e.id_camara and e.codigo_almoxarifado = " +
        std::to_string(almoxarifado) + " and c.codigo_camara = " + std::to_string(camara));
    // The address lookup adds no extra rows, so its size must equal the count exactly.
    EXPECT_EQ(double(r.size()), esperados);
    for (std::size_t i = 1; i < r.size(); ++i)
        EXPECT_LE(r[i - 1][1].asText(), r[i][1].asText()) << "by description, row " << i;
}

} // namespace
} // namespace est03::stock
