// `est03 report` end to end: the real executable on a small host database, its exit codes, the files it
// writes (read back), and the bad command lines and failing runs that must leave no file behind.
#include <gtest/gtest.h>

#include <ostream>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "host/host_database.h"
#include "platform/base/day_count.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/spreadsheet/xlsx_reader.h"

namespace {

// Exit code, standard output and standard error of one run of the report command.
struct Resultado {
    int codigo = -1;
    QString saida;
    QString erros;
};

// Two products of line 10 in chamber 1; the boxes are a few days old.
const char* const kLinhas[] = {
    "INSERT INTO KARVO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'FRIGORIFICO SUL LTDA')",
    "INSERT INTO KARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (1, 1, 'CENTRAL')",
    "INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, CODIGO_ALMOXARIFADO,"
    " NAO_DISPONIVEL_VENDA) VALUES (10, 1, 'C1', 'CAMARA UM', 1, 0)",
    "INSERT INTO KARVO_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) VALUES (1, 10, 'SUINOS')",
    "INSERT INTO KARVO_MAT.FAMILIA (CODIGO_FAMILIA, NOME) VALUES (1, 'CARNES')",
    "INSERT INTO KARVO_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, NOME) VALUES (1, 1, 'CORTES')",
    "INSERT INTO KARVO_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES (1,"
    " 'CORTE', 1, 1)",
    "INSERT INTO KARVO_VEN.TIPO_CONSERVACAO (ID_TIPO_CONSERVACAO, DESCRICAO) VALUES (1, 'RESFRIADO')",
};

// Builds the INSERT for one box of product produto; id also serves as its box number and 100 +
// produto as its product code. caixa(3, 2, "COSTELA, PONTA", 7.25, d) gives CODIGO_PRODUTO 102,
// PESO 7.250 and NUMERO_CAIXA 3, with both production and label day d. descricao goes between
// single quotes as it is, so it must not contain one.
std::string caixa(int id, int produto, const char* descricao, double peso, double producao) {
    // The fixed statement plus the values must fit these 1024 bytes; snprintf cuts anything
    // longer.
    char buf[1024];
    std::snprintf(
        buf, sizeof buf,
        "INSERT INTO KARVO_PCP.LOTE_ENTRADA (ID_LOTE_ENTRADA, TIPO, TIPO_CLASSIFICACAO, CODIGO_EMPRESA,"
        " SEQUENCIAL_LINHA, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO_PRODUTO, CODIGO_MATERIAL,"
        " ID_TIPO_CONSERVACAO, PESO, QUANTIDADE, NUMERO_CAIXA, DATA_PRODUCAO, DATA_ETIQUETA,"
        " CODIGO_ALMOXARIFADO, ID_CAMARA, CODIGO_SIF, BLOQUEADO, CANCELADO, EXPEDIDO,"
        " LIBERADO_ENTRADA, LIBERADO_SAIDA, ESPECIE_MOVIMENTO)"
        " VALUES (%d, 'E', 'CSO', 1, 1, %d, %d, '%s', 1, 1, %.3f, 1, %d, %.1f, %.1f, 1, 10, 100,"
        " 0, 0, 0, 1, 0, 'PRD')",
        id, produto, 100 + produto, descricao, peso, id, producao, producao);
    return buf;
}

// Each test gets a new temporary folder with host.db built from the host schema, filled with
// kLinhas and three boxes, and runs the real executable against it.
class ReportCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        banco_ = dir_.filePath("host.db");
        // The host database creates the file and its tables; the project's Database and Query then
        // run the statements on the handle it opened.
        karvo::host::HostDatabase host = karvo::host::createHostDatabase(banco_.toStdString());
        est03::sql::Database db("Fixture_Db");
        db.adoptHandle(host.get());
        est03::sql::Query q(db);
        auto exec = [&](const std::string& s) {
            q.setSql(s);
            q.execSQL();
        };
        for (const char* s : kLinhas)
            exec(s);
        // Today as a day count, so the boxes are 5 and 3 days old on whatever day the test runs;
        // the --dias-estoque cases depend on these ages.
        const double hoje = est03::base::dayCount(QDate::currentDate().year(), QDate::currentDate().month(),
                                                  QDate::currentDate().day());
        // Product 1 gets two boxes, 10 and 12.5, whose summed weight 22.5 the output checks look
        // for.
        exec(caixa(1, 1, "PICANHA", 10, hoje - 5));
        exec(caixa(2, 1, "PICANHA", 12.5, hoje - 5));
        // The comma in this description tests CSV quoting.
        exec(caixa(3, 2, "COSTELA, PONTA", 7.25, hoje - 3));
        // The query is closed before its database.
        q.close();
        db.close();
    }

    // Starts the command and waits for it in one call; plataforma and ambiente are passed straight
    // on to iniciar.
    Resultado executar(QStringList args, const QString& plataforma = QStringLiteral("offscreen"),
                       const QStringList& ambiente = {}) {
        QProcess p;
        iniciar(p, args, plataforma, ambiente);
        return terminar(p);
    }
    // Starts the command line; `ambiente` holds NAME=value pairs set on top of the test's environment.
    void iniciar(QProcess& p, QStringList args, const QString& plataforma = QStringLiteral("offscreen"),
                 const QStringList& ambiente = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), plataforma);
        for (const QString& par : ambiente)
            env.insert(par.section('=', 0, 0), par.section('=', 1));
        p.setProcessEnvironment(env);
        // "report" is put first, so callers pass only the options.
        args.prepend(QStringLiteral("report"));
        p.start(QStringLiteral(EST03_CLI_PATH), args);
    }
    // Waits up to two minutes, then collects both output streams.
    static Resultado terminar(QProcess& p) {
        EXPECT_TRUE(p.waitForFinished(120000));
        // A run that did not end normally has its exitCode moved up by 128, away from the
        // command's own codes 0, 1 and 2.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode(),
                QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    // Runs statements on the fixture's database.
    void executarSql(std::initializer_list<std::string> instrucoes) {
        // Opens the database SetUp created, so extra rows add to the fixture's data.
        karvo::host::HostDatabase host = karvo::host::openHostDatabase(banco_.toStdString());
        est03::sql::Database db("Fixture_Extra");
        db.adoptHandle(host.get());
        est03::sql::Query q(db);
        for (const std::string& s : instrucoes) {
            q.setSql(s);
            q.execSQL();
        }
        q.close();
        db.close();
    }

    QString arquivo(const char* nome) const { return dir_.filePath(nome); }
    // Everything in the folder but the database: written files and any leftover temporary file.
    QStringList escritos() const {
        QStringList l = QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        l.removeAll(QStringLiteral("host.db"));
        return l;
    }
    // A missing or unreadable file reads as an empty array.
    static QByteArray ler(const QString& caminho) {
        QFile f(caminho);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Prints one member of the archive to standard output; a missing member gives an empty array.
    static QByteArray unzip(const QString& xlsx, const char* membro) {
        QProcess p;
        p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QString::fromLatin1(membro)});
        p.waitForFinished();
        return p.readAllStandardOutput();
    }

    // Removed with its contents when the fixture is destroyed.
    QTemporaryDir dir_;
    QString banco_;
};

// With no --quebra the report uses break zero; the progress line goes to standard error and the
// folder holds only the PDF.
TEST_F(ReportCommand, WritesThePdfOfBreakZeroAndNothingElse) {
    const Resultado r = executar({"--db", banco_, "--pdf", arquivo("estoque.pdf")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(ler(arquivo("estoque.pdf")).startsWith("%PDF"));
    EXPECT_EQ(escritos(), QStringList{"estoque.pdf"});
    EXPECT_TRUE(r.erros.contains("pages written to")) << r.erros.toStdString();
}

// Type 0 is the analytic report, here with addressed boxes grouped.
TEST_F(ReportCommand, AnalyticPdfOfEveryBoxIsWritten) {
    const Resultado r = executar(
        {"--db", banco_, "--tipo-relatorio", "0", "--agrupar-enderecadas", "--pdf", arquivo("a.pdf")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(ler(arquivo("a.pdf")).startsWith("%PDF"));
}

// Rows end in CRLF; header plus one master row per product gives three lines.
TEST_F(ReportCommand, CsvHoldsTheMasterRowsWithAHeaderRow) {
    const Resultado r = executar({"--db", banco_, "--csv", arquivo("estoque.csv")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QStringList linhas =
        QString::fromUtf8(ler(arquivo("estoque.csv"))).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(linhas.size(), 3) << linhas.join('|').toStdString();
    const QStringList cabecalho = linhas[0].split(',');
    // indexOf returns -1 for a missing column, which the two checks below catch.
    const int peso = cabecalho.indexOf("PESO");
    const int produto = cabecalho.indexOf("DESCRICAO_PRODUTO");
    ASSERT_GE(peso, 0) << linhas[0].toStdString();
    ASSERT_GE(produto, 0) << linhas[0].toStdString();
    // The description with a comma is quoted, so the weight stays in its own column.
    const QString tudo = linhas.join('\n');
    EXPECT_TRUE(tudo.contains("\"COSTELA, PONTA\""));
    // 22.5 is the summed weight of product 1's two boxes, written with a point and delimited by a
    // comma on one side.
    EXPECT_TRUE(tudo.contains(",22.5") || tudo.contains("22.5,")) << tudo.toStdString();
}

// Break 2 written as a workbook with the data sheet and a second empty sheet.
TEST_F(ReportCommand, XlsxHasTheDataSheetAnEmptySheetAndTypedCells) {
    const Resultado r = executar({"--db", banco_, "--quebra", "2", "--xlsx", arquivo("estoque.xlsx")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QString xlsx = arquivo("estoque.xlsx");
    const QByteArray workbook = unzip(xlsx, "xl/workbook.xml");
    EXPECT_TRUE(workbook.contains("name=\"Relatório\"")) << workbook.toStdString();
    EXPECT_EQ(workbook.count("<sheet "), 2);
    // Texts stream with their rows: they are in the sheet itself, not in a table of shared strings.
    const QByteArray folha = unzip(xlsx, "xl/worksheets/sheet1.xml");
    EXPECT_TRUE(folha.contains("<t>PESO</t>")) << folha.toStdString();
    EXPECT_TRUE(folha.contains("<t>COSTELA, PONTA</t>"));
    // Numbers are number cells (no t="s"), the summed weight among them.
    EXPECT_TRUE(folha.contains("<v>22.5</v>")) << folha.toStdString();
    // The production date is a styled number cell (a date-time), not a text.
    const QByteArray estilos = unzip(xlsx, "xl/styles.xml");
    EXPECT_TRUE(estilos.contains("dd/mm/yyyy")) << estilos.toStdString();
    // Style index 1 is the cell style that carries the date format.
    EXPECT_TRUE(folha.contains(" s=\"1\"")) << folha.toStdString();
    const QByteArray vazia = unzip(xlsx, "xl/worksheets/sheet2.xml");
    // The second sheet holds no cell element at all.
    EXPECT_FALSE(vazia.contains("<c "));
}

// One bad command line with the exit code and part of the message it must give.
struct CasoRuim {
    const char* nome;
    QStringList args; // --db and the output are added
    int codigo;       // 2 usage error, 1 the run ended on a check or an error
    const char* mensagem;
};
// Names the case in test listings instead of a dump of its bytes.
void PrintTo(const CasoRuim& c, std::ostream* os) {
    *os << c.nome;
}

// Derives from the fixture, so every case runs against its own fresh database.
class BadInput : public ReportCommand, public ::testing::WithParamInterface<CasoRuim> {};

TEST_P(BadInput, ExitsNonZeroWithItsMessageAndWritesNothing) {
    const CasoRuim& c = GetParam();
    // An earlier good file of that name must survive a failed run untouched.
    {
        // An earlier file that a failed run must leave exactly as it was.
        QFile antigo(arquivo("estoque.pdf"));
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("old");
    }
    QStringList args = {"--db", banco_};
    args += c.args;
    // Cases without --csv get --pdf estoque.pdf added; for SaidaRepetida this makes --pdf appear
    // twice, which is the case's point.
    if (!c.args.contains("--csv"))
        args += QStringList{"--pdf", arquivo("estoque.pdf")};
    const Resultado r = executar(args);
    EXPECT_EQ(r.codigo, c.codigo) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
    EXPECT_EQ(ler(arquivo("estoque.pdf")), QByteArray("old"));
    // Only the earlier file remains: no new output and no temporary.
    EXPECT_EQ(escritos(), QStringList{"estoque.pdf"});
}

// Code 2 marks errors found while reading the command line, code 1 checks against the data; the
// generator names each test after nome, which must be unique and a valid test name.
INSTANTIATE_TEST_SUITE_P(
    Casos, BadInput,
    ::testing::Values(
        CasoRuim{"OpcaoDesconhecida", {"--quebar", "1"}, 2, "unknown option '--quebar'"},
        CasoRuim{
            "QuebraForaDoIntervalo", {"--quebra", "17"}, 2, "--quebra expects a whole number from 0 to 16"},
        CasoRuim{
            "CodigoNaoNumerico", {"--codigo-empresa", "1a"}, 2, "--codigo-empresa expects a whole number"},
        CasoRuim{"DataInvalida", {"--producao", "31/02/2026,01/03/2026"}, 2, "--producao expects dd/mm/yyyy"},
        CasoRuim{"DuasSaidas", {"--csv", "x.csv", "--xlsx", "y.xlsx"}, 2, "choose one output"},
        CasoRuim{
            "PeriodoInvertido", {"--producao", "10/12/2026,01/12/2026"}, 1, "Período de Produção inválido!"},
        CasoRuim{"DiasInvertidos",
                 {"--dias-estoque", "6,5"},
                 1,
                 "A quantidade de Dias Estoque Final não pode ser menor"},
        CasoRuim{"DiasNaoNumericos", {"--dias-estoque", "0,x"}, 1, "error:"},
        CasoRuim{
            "ProdutoInexistente", {"--codigo-produto", "999"}, 1, "Produto não encontrado para esta linha"},
        CasoRuim{
            "AlmoxarifadoInexistente", {"--codigo-almoxarifado", "7"}, 1, "Almoxarifado não localizado!"},
        CasoRuim{"ClassificacaoAbateComDesossa",
                 {"--quebra", "11"},
                 1,
                 "A quebra por Classificação Abate só é possível"},
        CasoRuim{
            "NomenclaturaSemDados", {"--quebra", "12", "--sif", "555"}, 1, "Não existe dados para Impressão"},
        CasoRuim{"ValorQueEUmaOpcao", {"--rua", "--help"}, 2, "--rua needs a value, got the option '--help'"},
        CasoRuim{
            "AjudaComoValorDeCodigo", {"--codigo-linha", "-h"}, 2, "--codigo-linha expects a whole number"},
        CasoRuim{"LinhaComAspas",
                 {"--codigo-linha", "' OR '1'='1"},
                 2,
                 "--codigo-linha expects a whole number from 0 to 9999999999, got '' OR '1'='1'"},
        CasoRuim{"LinhaDeOnzeAlgarismos",
                 {"--codigo-linha", "00000000001"},
                 2,
                 "--codigo-linha expects a whole number of at most 10 digits, got '00000000001'"},
        CasoRuim{"OpcaoRepetida", {"--quebra", "1", "--quebra", "2"}, 2, "--quebra is given more than once"},
        CasoRuim{"SaidaRepetida", {"--pdf", "outro.pdf"}, 2, "--pdf is given more than once"},
        CasoRuim{"EmpresaNegativa",
                 {"--codigo-empresa", "-1"},
                 2,
                 "--codigo-empresa expects a whole number from 0"},
        CasoRuim{"CamaraAbaixoDeMenosUm",
                 {"--codigo-camara", "-2"},
                 2,
                 "--codigo-camara expects a whole number from -1"},
        CasoRuim{
            "TiposContraditorios", {"--miudos", "--no-miudos"}, 2, "--miudos and --no-miudos contradict"},
        CasoRuim{"ArgumentoSolto", {"estoque"}, 2, "unexpected argument 'estoque'"},
        CasoRuim{"LinhaInexistente", {"--codigo-linha", "999"}, 1, "there is no product line 999"},
        CasoRuim{"TodosOsTiposDesligados",
                 {"--no-tendal", "--no-desossa", "--no-miudos", "--no-sub-produto"},
                 2,
                 "at least one of"}),
    [](const auto& info) { return std::string(info.param.nome); });

// What the user typed comes back in messages; an escape sequence in it is shown, never sent to the
// terminal (where it could recolour or clear the screen, or hide the rest of the message).
TEST_F(ReportCommand, ControlCharactersInWhatTheUserTypedAreShownEscaped) {
    // One command line, its expected exit code and part of its expected message.
    struct Caso {
        QStringList args; // the output is added unless given
        int codigo;
        const char* mensagem;
    };
    // ESC must appear as \e, a newline as \n and BEL as \a; the --sif cases still succeed with a
    // warning, and the last case puts control characters into the output file's own name.
    const Caso casos[] = {
        {{"--db", banco_, "--sif", "\x1b[31mRED"}, 0, "Campo Inválido: \\e[31mRED"},
        {{"--db", "no\x1b[2J..."}, 1, "no\\e[2J..."},
        {{"--db", banco_, "--quebra", "\x1b[2J"}, 2, "got '\\e[2J'"},
        {{"--db", banco_, "--\x1b[1mx"}, 2, "unknown option '--\\e[1mx'"},
        {{"--db", banco_, "--sif", "1\n2\x07"}, 0, "Campo Inválido: 1\\n2\\a"},
        {{"--db", banco_, "--csv", arquivo("x\x1b]0;t\x07.csv")}, 0, "rows written to"},
    };
    for (const Caso& c : casos) {
        QStringList args = c.args;
        // The output is added unless the case names one itself.
        if (!args.contains("--csv"))
            args += QStringList{"--csv", arquivo("estoque.csv")};
        const Resultado r = executar(args);
        EXPECT_EQ(r.codigo, c.codigo) << r.erros.toStdString();
        EXPECT_TRUE(r.erros.contains(QString::fromUtf8(c.mensagem))) << r.erros.toStdString();
        // Neither ESC (0x1b) nor BEL (0x07) may reach standard error raw.
        EXPECT_FALSE(r.erros.contains(QChar(0x1b)) || r.erros.contains(QChar(0x07))) << r.erros.toStdString();
    }
    // Only the message is escaped: the file is created under the exact name given.
    EXPECT_TRUE(ler(arquivo("x\x1b]0;t\x07.csv")).contains("PICANHA")) << "the file keeps its name";
}

// Text the database holds in Latin-1 (migrated data) reaches every output as UTF-8; a description that
// a spreadsheet program would run as a formula stays a text.
TEST_F(ReportCommand, DescriptionsReachEveryOutputAsTheirText) {
    // Opens the file with SQLite directly to store raw bytes the fixture's statements cannot
    // write.
    sqlite3* banco = nullptr;
    ASSERT_EQ(sqlite3_open(banco_.toUtf8().constData(), &banco), SQLITE_OK);
    // In the SQLite file the table's name includes the dot, hence the double quotes; product 1's
    // rows get a blob cast to text, product 2's a text starting with '='.
    ASSERT_EQ(sqlite3_exec(banco,
                           "UPDATE \"KARVO_PCP.LOTE_ENTRADA\" SET DESCRICAO_PRODUTO ="
                           " CAST(X'506963616E68612056E163756F' AS TEXT) WHERE SEQUENCIAL_PRODUTO = 1;"
                           "UPDATE \"KARVO_PCP.LOTE_ENTRADA\" SET DESCRICAO_PRODUTO ="
                           " '=HYPERLINK(\"http://x\",\"y\")' WHERE SEQUENCIAL_PRODUTO = 2",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(banco);
    const QString vacuo = QString::fromUtf8("Picanha Vácuo");
    const QString formula = QStringLiteral("=HYPERLINK(\"http://x\",\"y\")");

    ASSERT_EQ(executar({"--db", banco_, "--csv", arquivo("e.csv")}).codigo, 0);
    const QByteArray csv = ler(arquivo("e.csv"));
    EXPECT_TRUE(csv.contains(vacuo.toUtf8())) << csv.toStdString();
    // In the CSV the formula text gets a leading apostrophe, its quotes doubled and the whole
    // field quoted.
    EXPECT_TRUE(csv.contains("\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"")) << csv.toStdString();

    ASSERT_EQ(executar({"--db", banco_, "--xlsx", arquivo("e.xlsx")}).codigo, 0);
    const auto folha = est03::spreadsheet::testing::readXlsxSheet(arquivo("e.xlsx"));
    EXPECT_TRUE(folha.wellFormed);
    QStringList textos;
    for (const auto& celula : folha.cells) {
        // No cell may be stored as a formula.
        EXPECT_FALSE(celula.formula);
        textos << celula.text;
    }
    EXPECT_TRUE(textos.contains(vacuo)) << textos.join('|').toStdString();
    EXPECT_TRUE(textos.contains(formula)) << textos.join('|').toStdString();

    ASSERT_EQ(executar({"--db", banco_, "--pdf", arquivo("e.pdf")}).codigo, 0);
    QProcess texto;
    // With "-" as output, pdftotext writes the page text to standard output.
    texto.start(QStringLiteral("pdftotext"), {arquivo("e.pdf"), QStringLiteral("-")});
    texto.waitForFinished();
    const QString pagina = QString::fromUtf8(texto.readAllStandardOutput());
    EXPECT_TRUE(pagina.contains(vacuo)) << pagina.toStdString();
}

TEST_F(ReportCommand, MissingDatabaseAndUnwritableTargetFailWithoutAFile) {
    // nada.db would show in escritos() too, so this also checks that no database file is created.
    Resultado r = executar({"--db", arquivo("nada.db"), "--pdf", arquivo("x.pdf")});
    EXPECT_NE(r.codigo, 0);
    EXPECT_TRUE(escritos().isEmpty()) << escritos().join(',').toStdString();

    // The folder sem/pasta does not exist, so the target cannot be opened.
    r = executar({"--db", banco_, "--csv", arquivo("sem/pasta/x.csv")});
    EXPECT_EQ(r.codigo, 1) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains("cannot write")) << r.erros.toStdString();
    EXPECT_TRUE(escritos().isEmpty());

    // Without --db the command line is incomplete: usage error 2.
    r = executar({"--pdf", arquivo("x.pdf")});
    EXPECT_EQ(r.codigo, 2);
    EXPECT_TRUE(r.erros.contains("--db FILE is missing"));

    // A path longer than the system takes is named as such, not as the library's exception.
    const QString longa = arquivo("") + QString("pasta/").repeated(700) + "host.db";
    r = executar({"--db", longa, "--csv", arquivo("x.csv")});
    EXPECT_EQ(r.codigo, 1) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains("the database path is too long (")) << r.erros.toStdString();
    EXPECT_FALSE(r.erros.contains("filesystem error")) << r.erros.toStdString();
    // The message stays short instead of repeating the whole path.
    EXPECT_LT(r.erros.size(), 400) << r.erros.toStdString();
    EXPECT_TRUE(escritos().isEmpty());
}

// The filter screen starts on the company's default warehouse; so does the command line, and
// --codigo-almoxarifado 0 asks for every warehouse.
TEST_F(ReportCommand, WarehouseDefaultsToTheCompanysAsOnTheScreen) {
    // Adds warehouse 2 with chamber 20, makes it company 1's default and moves box 3 (COSTELA)
    // into it.
    executarSql({
        "INSERT INTO KARVO_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, NOME) VALUES (2, 1, "
        "'EXPEDICAO')",
        "INSERT INTO KARVO_MAT.CAMARA (ID_CAMARA, CODIGO_CAMARA, NUMERO_CAMARA, DESCRICAO, "
        "CODIGO_ALMOXARIFADO,"
        " NAO_DISPONIVEL_VENDA) VALUES (20, 2, 'C2', 'CAMARA DOIS', 2, 0)",
        "INSERT INTO KARVO_VEN.PARAMETROS (CODIGO_EMPRESA, ALMOXARIFADO_PADRAO) VALUES (1, 2)",
        "UPDATE KARVO_PCP.LOTE_ENTRADA SET CODIGO_ALMOXARIFADO = 2, ID_CAMARA = 20 WHERE ID_LOTE_ENTRADA = 3",
    });
    // With no warehouse option, or only the company, the default warehouse 2 gives COSTELA alone;
    // warehouse 1 gives PICANHA alone; 0 gives both.
    const struct {
        QStringList args;
        const char* contem;
        const char* naoContem;
    } casos[] = {
        {{}, "COSTELA", "PICANHA"},
        {{"--codigo-empresa", "1"}, "COSTELA", "PICANHA"},
        {{"--codigo-almoxarifado", "1"}, "PICANHA", "COSTELA"},
        {{"--codigo-almoxarifado", "0"}, "PICANHA", nullptr},
    };
    for (const auto& c : casos) {
        QStringList args = {"--db", banco_, "--csv", arquivo("w.csv")};
        args += c.args;
        const Resultado r = executar(args);
        ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
        const QString csv = QString::fromUtf8(ler(arquivo("w.csv")));
        EXPECT_TRUE(csv.contains(QLatin1String(c.contem))) << args.join(' ').toStdString() << "\n"
                                                           << csv.toStdString();
        // A null naoContem marks the every-warehouse case, which must hold COSTELA as well.
        if (c.naoContem)
            EXPECT_FALSE(csv.contains(QLatin1String(c.naoContem))) << args.join(' ').toStdString();
        else
            EXPECT_TRUE(csv.contains(QLatin1String("COSTELA")));
    }
    // The help text mentions the default warehouse.
    const Resultado ajuda = executar({"--help"});
    EXPECT_TRUE(ajuda.saida.contains("default warehouse")) << ajuda.saida.toStdString();
}

// Files never need a display: one that is named but cannot be reached must not stop them.
TEST_F(ReportCommand, FileOutputsIgnoreAnUnreachableDisplay) {
    // DISPLAY names display :97 and WAYLAND_DISPLAY is empty.
    const QStringList semTela = {"DISPLAY=:97", "WAYLAND_DISPLAY="};
    for (const char* saida : {"--pdf", "--csv", "--xlsx"}) {
        // An empty platform lets Qt choose its default; xcb asks for X11 outright.
        for (const QString& plataforma : {QString(), QStringLiteral("xcb")}) {
            // Drops one dash from the option, so --pdf gives the name sem_tela-pdf.
            const QString alvo = arquivo("sem_tela") + QLatin1String(saida).mid(1);
            const Resultado r = executar({"--db", banco_, saida, alvo}, plataforma, semTela);
            EXPECT_EQ(r.codigo, 0) << saida << " " << plataforma.toStdString() << ": "
                                   << r.erros.toStdString();
            EXPECT_FALSE(ler(alvo).isEmpty()) << saida;
        }
    }
    // Preview alone needs the display and is refused with usage error 2.
    const Resultado r = executar({"--db", banco_, "--preview"}, QString(), semTela);
    EXPECT_EQ(r.codigo, 2) << r.erros.toStdString();
    EXPECT_TRUE(r.erros.contains("--preview needs a display")) << r.erros.toStdString();
}

// Under the users' own locale (decimal comma) a file keeps the decimal point; the printed page keeps
// the locale's separators.
TEST_F(ReportCommand, UnderACommaLocaleFilesKeepThePointAndPagesTheComma) {
    // Both variables are set, so the process runs wholly under the pt_BR locale.
    const QStringList ptBR = {"LC_ALL=pt_BR.UTF-8", "LANG=pt_BR.UTF-8"};
    Resultado r = executar({"--db", banco_, "--csv", arquivo("br.csv")}, QStringLiteral("offscreen"), ptBR);
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    const QByteArray csv = ler(arquivo("br.csv"));
    // 22.5 keeps its point whether it is a middle field or the last one before CRLF.
    EXPECT_TRUE(csv.contains(",22.5,") || csv.contains(",22.5\r")) << csv.toStdString();

    r = executar({"--db", banco_, "--pdf", arquivo("br.pdf")}, QStringLiteral("offscreen"), ptBR);
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    QProcess texto;
    texto.start(QStringLiteral("pdftotext"), {arquivo("br.pdf"), QStringLiteral("-")});
    ASSERT_TRUE(texto.waitForFinished());
    const QByteArray pagina = texto.readAllStandardOutput();
    // On the page the same weight is shown with three decimals and a comma.
    EXPECT_TRUE(pagina.contains("22,500")) << pagina.toStdString();
}

// The session's language decides the separators on the pages, whatever the process locale: Portuguese
// and Spanish the decimal comma, English the point.
TEST_F(ReportCommand, PagesTakeTheirSeparatorsFromTheLanguageNotTheProcessLocale) {
    // Process locale, value given to --language and the weight text the page must show.
    struct Caso {
        const char* locale;
        const char* idioma;
        const char* peso;
    };
    // Languages 1 and 2 give the comma and language 3 the point, even under pt_BR.
    const Caso casos[] = {{"C.UTF-8", "1", "22,500"},
                          {"C.UTF-8", "2", "22,500"},
                          {"pt_BR.UTF-8", "3", "22.500"},
                          {"C.UTF-8", "3", "22.500"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.locale) + " language " + c.idioma);
        const QStringList ambiente = {QStringLiteral("LC_ALL=") + c.locale,
                                      QStringLiteral("LANG=") + c.locale};
        const Resultado r = executar({"--db", banco_, "--language", c.idioma, "--pdf", arquivo("idioma.pdf")},
                                     QStringLiteral("offscreen"), ambiente);
        ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
        QProcess texto;
        texto.start(QStringLiteral("pdftotext"), {arquivo("idioma.pdf"), QStringLiteral("-")});
        ASSERT_TRUE(texto.waitForFinished());
        const QByteArray pagina = texto.readAllStandardOutput();
        EXPECT_TRUE(pagina.contains(c.peso)) << pagina.toStdString();
    }
}

// A writer that holds its lock for a moment is waited for, not reported.
TEST_F(ReportCommand, WaitsForAWriterThatHoldsTheLockForAMoment) {
    // A second connection takes an exclusive transaction before the run starts.
    sqlite3* escritor = nullptr;
    ASSERT_EQ(sqlite3_open(banco_.toUtf8().constData(), &escritor), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(escritor, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QProcess p;
    iniciar(p, {"--db", banco_, "--csv", arquivo("espera.csv")});
    // The run is started and the lock held for 1.5 s before the commit.
    QThread::msleep(1500);
    // The commit releases the lock; the run must then go on and succeed.
    sqlite3_exec(escritor, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(escritor);
    const Resultado r = terminar(p);
    EXPECT_EQ(r.codigo, 0) << r.erros.toStdString();
    EXPECT_TRUE(ler(arquivo("espera.csv")).contains("PICANHA"));
}

// The offscreen platform gives no display, so preview fails with a message saying so.
TEST_F(ReportCommand, PreviewWithoutADisplaySaysSo) {
    const Resultado r = executar({"--db", banco_, "--preview"}, QStringLiteral("offscreen"));
    EXPECT_NE(r.codigo, 0);
    EXPECT_TRUE(r.erros.contains("needs a display")) << r.erros.toStdString();
}

// Each option must appear in the help printed on standard output.
TEST_F(ReportCommand, HelpListsEveryOption) {
    const Resultado r = executar({"--help"});
    EXPECT_EQ(r.codigo, 0);
    for (const char* o : {"--db",
                          "--pdf",
                          "--csv",
                          "--xlsx",
                          "--print",
                          "--preview",
                          "--quebra",
                          "--tipo-relatorio",
                          "--ordenacao",
                          "--codigo-empresa",
                          "--codigo-almoxarifado",
                          "--codigo-linha",
                          "--codigo-camara",
                          "--contrato",
                          "--id-tipo-conservacao",
                          "--codigo-produto",
                          "--mix-produto",
                          "--sif",
                          "--especie-movimento",
                          "--lote-abate",
                          "--no-tendal",
                          "--desossa",
                          "--no-miudos",
                          "--sub-produto",
                          "--data-base",
                          "--producao",
                          "--embalagem",
                          "--dias-estoque",
                          "--somente-disponivel-venda",
                          "--producao-bloqueada",
                          "--agrupar-enderecadas",
                          "--endereco",
                          "--rua",
                          "--coluna",
                          "--nivel",
                          "--apto",
                          "--language"})
        EXPECT_TRUE(r.saida.contains(QString::fromLatin1(o))) << o;
    // The help asked for goes to standard output (the manual page is made from it); the breaks by name.
    EXPECT_TRUE(r.erros.isEmpty()) << r.erros.toStdString();
    // Break numbers are right-aligned to two places before their names.
    for (const char* quebra : {" 0  por Linha de Produto", " 6  por Código de Rastreabilidade",
                               "14  por Camara e Endereço", "16  por Data de Produção e Fornecedor"})
        EXPECT_TRUE(r.saida.contains(QString::fromUtf8(quebra))) << quebra;
}

// A filter that matches nothing still gives the (empty) report for the ordinary breaks.
TEST_F(ReportCommand, FilteredRowsOnlyAndEmptyResultStillWritesTheHeaderRow) {
    // Up to 4 days of stock keeps COSTELA (3 days) and drops PICANHA (5 days): header plus one
    // row, two CRLF.
    Resultado r = executar({"--db", banco_, "--dias-estoque", "0,4", "--csv", arquivo("novo.csv")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    QString csv = QString::fromUtf8(ler(arquivo("novo.csv")));
    EXPECT_EQ(csv.count("\r\n"), 2) << csv.toStdString();
    EXPECT_TRUE(csv.contains("COSTELA"));

    // Every box has SIF 100, so SIF 555 matches none and only the header line is written.
    r = executar({"--db", banco_, "--sif", "555", "--csv", arquivo("vazio.csv")});
    ASSERT_EQ(r.codigo, 0) << r.erros.toStdString();
    csv = QString::fromUtf8(ler(arquivo("vazio.csv")));
    EXPECT_EQ(csv.count("\r\n"), 1) << csv.toStdString();
}

} // namespace
