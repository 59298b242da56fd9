// Every query template of the stock report, unchanged, translates and compiles on a server that holds the
// host schema made from the same Oracle DDL the embedded engine reads: a statement the server cannot
// plan fails here by name rather than in the middle of a report.
#include "tests/platform/oracle_sql/oracle_engines.h"

#include "data/block_switch.h"
#include "reports/stock/lookup_statements.h"

#include <gmock/gmock.h>

#include <fstream>
#include <set>
#include <sstream>

namespace est03::oracle_engines {
namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const std::filesystem::path kSource = EST03_SOURCE_DIR;

class ReportStatements : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (test::pgTestUri().empty())
            return;
        database_ = std::make_shared<PgDatabase>();
        conn_ = database_->connect();
        run("CREATE SCHEMA karvo_fin; CREATE SCHEMA karvo_pec");
        oracle_postgres::install(
            conn_, {"KARVO", "KARVO_VEN", "KARVO_MAT", "KARVO_PCP", "KARVO_PEC", "KARVO_FIS", "KARVO_FIN"});
        for (const char* file : {"tables.sql", "views.sql", "indexes.sql"})
            oracle_postgres::executeScript(conn_, readFile(kSource / "host/schema" / file));
        oracle_postgres::declarePrivateTable(
            conn_, "KARVO", "CLAUSULA_IN",
            "CHAVE INTEGER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000)");
        // The stock at a base date: the label view's columns and the moment.
        oracle_postgres::declarePrivateTable(
            conn_, "KARVO", "V_POSICAO_ETIQUETA_DBASE",
            "ID NUMBER NOT NULL, TIPO VARCHAR2(1) NOT NULL, TIPO_CLASSIFICACAO VARCHAR2(3) NOT NULL, "
            "CODIGO_EMPRESA NUMBER(4) NOT NULL, SEQUENCIAL_LINHA NUMBER(6) NOT NULL, "
            "SEQUENCIAL_PRODUTO NUMBER(8) NOT NULL, CODIGO_PRODUTO NUMBER(10) NOT NULL, "
            "DESCRICAO_PRODUTO VARCHAR2(100) NOT NULL, CODIGO_MATERIAL NUMBER(10), ID_TIPO_CONSERVACAO "
            "NUMBER(4), "
            "PESO NUMBER(12,3), QUANTIDADE NUMBER, NUMERO_CAIXA NUMBER, DATA_PRODUCAO DATE NOT NULL, "
            "DATA_ETIQUETA DATE NOT NULL, DATA_VALIDADE DATE, CODIGO_ALMOXARIFADO NUMBER(6) NOT NULL, "
            "ID_CAMARA NUMBER(6), ID_ENDERECO_ALMOXARIFADO NUMBER, ID_PALLET NUMBER, ID_ORDEM_VENDA NUMBER, "
            "CODIGO_SIF NUMBER(6), BLOQUEADO NUMBER(1) NOT NULL, CANCELADO NUMBER(1) NOT NULL, "
            "EXPEDIDO NUMBER(1) NOT NULL, LIBERADO_ENTRADA NUMBER(1) NOT NULL, LIBERADO_SAIDA NUMBER(1) NOT "
            "NULL, "
            "DATA_MOVIMENTACAO_SAIDA DATE, ESPECIE_MOVIMENTO VARCHAR2(3), ID_TABELA_PCP NUMBER, "
            "ID_ITEM_TABELA_PCP NUMBER, ID_LOTE_ABATE NUMBER, ID_NOMENCLATURA_ABATE NUMBER(6), "
            "ID_QUALIDADE_CARCACA NUMBER(4), ID_ITEM_RECEPCAO_PRODUTO NUMBER, ID_ITEM_LOTE_DEVOLUCAO NUMBER, "
            "DATA_BASE DATE NOT NULL, PRIMARY KEY (SEQUENCIAL_PRODUTO, ID)");
        // The host's routines as the report calls them (their bodies are the host's; here only their
        // names, arguments and result types matter).
        run(R"SQL(
            CREATE FUNCTION karvo.permissao_empresa(p_codigo_empresa numeric) RETURNS numeric LANGUAGE sql AS
              $$ SELECT 1 $$;
            CREATE FUNCTION karvo.so_numero(p_texto text) RETURNS text LANGUAGE sql AS $$ SELECT p_texto $$;
            CREATE FUNCTION karvo.so_numero(p_texto numeric) RETURNS text LANGUAGE sql AS
              $$ SELECT CAST(p_texto AS text) $$;
            CREATE FUNCTION karvo_pcp.numero_referencia_cliente(p_id_ordem_venda numeric) RETURNS text
              LANGUAGE sql AS $$ SELECT CAST(NULL AS text) $$;
            CREATE FUNCTION karvo_pcp.pkg_lote_separacao__etiqueta_lote(p_data_lote timestamp, p_codigo_produto numeric,
              p_sequencia_lote numeric, p_formatacao_lote text) RETURNS text LANGUAGE sql AS $$ SELECT 'LT' $$;
            CREATE FUNCTION karvo_pcp.pkg_parametros__reformata_cod_rastreabilidade(p_codigo_empresa numeric,
              p_rastreabilidade text) RETURNS text LANGUAGE sql AS $$ SELECT p_rastreabilidade $$;
            CREATE PROCEDURE karvo.pkg_karvo__set_empresa(p_empresa numeric) LANGUAGE sql AS
              $$ SELECT est03_oracle.ora_session_set('KARVO.EMPRESA', p_empresa) $$;
        )SQL");
    }
    static void TearDownTestSuite() {
        if (conn_) {
            oracle_postgres::uninstall(conn_);
            PQfinish(conn_);
        }
        conn_ = nullptr;
        database_.reset();
    }
    void SetUp() override { EST03_REQUIRE_POSTGRES(); }

    static void run(const std::string& sql) {
        PGresult* r = PQexec(conn_, sql.c_str());
        EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(conn_);
        PQclear(r);
    }

    // The type the report binds a parameter with: its dates as timestamps, its codes and switches as
    // integers, the texts it searches for as text, its key lists as arrays (the movement kinds of text).
    static Oid parameterType(const std::string& name) {
        if (name == "LISTA_ESPECIE_MOVIMENTO")
            return 1009; // text[]
        if (name.rfind("LISTA_", 0) == 0)
            return 1231; // numeric[]
        static const std::set<std::string> dates = {
            "DATA_BASE",      "P_DATA",      "P_DATA_EMBALAGEM_INI", "P_DATA_EMBALAGEM_FIM",
            "P_DATA_INICIAL", "P_DATA_FINAL"};
        if (dates.count(name))
            return 1114; // timestamp
        if (name == "P_RASTREABILIDADE" || name == "P_FORNECEDOR" || name.rfind("P_PESQUISA_CAMARA_", 0) == 0)
            return 25; // text
        return 20;     // bigint
    }

    // Translates the text and asks the server to plan each statement with the parameters typed as the
    // report binds them. "" when all compile, else the server's message and the statement.
    static std::string compile(const std::string& oracleSql) {
        try {
            for (std::string sql : oracle_postgres::translate(conn_, oracleSql)) {
                int n = 0;
                std::map<std::string, int> numbers;
                std::string text;
                for (size_t i = 0; i < sql.size(); ++i) {
                    if (sql[i] == '\'') {
                        const size_t close = sql.find('\'', i + 1);
                        text += sql.substr(i, close - i + 1);
                        i = close;
                    } else if (sql[i] == ':' && i + 1 < sql.size() &&
                               (std::isalnum(static_cast<unsigned char>(sql[i + 1])) || sql[i + 1] == '_')) {
                        size_t j = i + 1;
                        while (j < sql.size() &&
                               (std::isalnum(static_cast<unsigned char>(sql[j])) || sql[j] == '_'))
                            ++j;
                        const std::string name = upper(sql.substr(i + 1, j - i - 1));
                        if (!numbers.count(name))
                            numbers[name] = ++n;
                        text += "$" + std::to_string(numbers[name]);
                        i = j - 1;
                    } else {
                        text += sql[i];
                    }
                }
                std::vector<Oid> types(numbers.size(), 0);
                for (const auto& [name, number] : numbers)
                    types[static_cast<size_t>(number - 1)] = parameterType(name);
                PGresult* r = PQprepare(conn_, "", text.c_str(), n, types.data());
                const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
                std::string message = ok ? "" : PQresultErrorMessage(r);
                PQclear(r);
                if (!ok)
                    return message + "\n" + text;
            }
            return "";
        } catch (const oracle_postgres::EngineError& e) {
            return e.what();
        }
    }

    static std::shared_ptr<PgDatabase> database_;
    static PGconn* conn_;
};

std::shared_ptr<PgDatabase> ReportStatements::database_;
PGconn* ReportStatements::conn_ = nullptr;

TEST_F(ReportStatements, EveryQueryTemplateCompiles) {
    int templates = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kSource / "src/reports/stock/queries")) {
        if (entry.path().extension() != ".sql")
            continue;
        ++templates;
        // The two ways a run switches a template's blocks: the stock now, and the stock at a base date;
        // each with one of the alternative orderings.
        const std::string text = readFile(entry.path());
        EXPECT_EQ(
            compile(data::alternaBlocosTexto(
                text, {"P_DATA_BASE", "P_ORDER_DESCRICAO", "P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"},
                false)),
            "")
            << entry.path().filename() << ", the stock now";
        EXPECT_EQ(compile(data::alternaBlocosTexto(
                      text, {"P_EXPEDIDO", "P_ORDER_CODIGO", "P_ORDER_VALIDADECOD", "P_ORDER_VALIDADEDESC"},
                      false)),
                  "")
            << entry.path().filename() << ", the stock at a base date";
        EXPECT_NE(text.find("/*P_LOTE_ABATE(I)*/"), std::string::npos)
            << entry.path().filename() << " filters by slaughter lot";
    }
    EXPECT_GT(templates, 40);
}

// The statements of the filter screen's lookups, with the codes the screen puts into them (0 is "all").
TEST_F(ReportStatements, LookupStatementsCompile) {
    for (const std::string& sql :
         {stock::instrucaoEmpresa(), stock::instrucaoLinha(), stock::instrucaoCamara(),
          stock::instrucaoConservacao(), stock::instrucaoMixProduto(), stock::instrucaoEspecieMovimento(),
          stock::instrucaoContrato(0), stock::instrucaoContrato(2), stock::instrucaoProduto(0, 0),
          stock::instrucaoProduto(3, 1), stock::instrucaoAlmoxarifado(1), stock::instrucaoEndereco(1, 2),
          stock::instrucaoLoteAbate(1)})
        EXPECT_EQ(compile(sql), "") << sql;
}

// What the data layer sends besides the templates.
TEST_F(ReportStatements, DataLayerStatementsCompile) {
    for (const char* sql : {
             "DELETE KARVO.CLAUSULA_IN WHERE CHAVE = :Chave",
             "INSERT INTO KARVO.CLAUSULA_IN ( CHAVE , NUMERO ) VALUES ( :CHAVE , :DADOS )",
             "SELECT SYSDATE \"Data\" FROM DUAL",
             "BEGIN KARVO.PKG_KARVO.SET_EMPRESA(:EMPRESA); END;",
             "SELECT LOGOTIPO FROM KARVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :1",
             "BEGIN KARVO_PCP.PKG_LOTE_ENTRADA_NAO_EXISTE.GERAR(1, SYSDATE); END;",
         }) {
        const std::string result = compile(sql);
        if (std::string_view(sql).find("NAO_EXISTE") != std::string_view::npos)
            EXPECT_THAT(result, ::testing::StartsWith("PLS-00201")) << sql;
        else
            EXPECT_EQ(result, "") << sql;
    }
}

} // namespace
} // namespace est03::oracle_engines
