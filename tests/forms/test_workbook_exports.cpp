// The report base's exports, read back from the files they write: cell types, widths, sheet names, the
// empty query, nulls, the process locale, unwritable targets, the questions and messages around them, and
// the order in which the spreadsheet is opened.
#include "form_test_support.h"
#include "forms/spreadsheet/spreadsheet_opener.h"
#include "forms/spreadsheet/workbook_exports.h"
#include "forms/tf_print_form5.h"
#include "gui_test_support.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/report/layout_reader.h"
#include "platform/report/report_engine.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/spreadsheet/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <clocale>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

using namespace est03::forms;
using est03::forms::testing::guiApp;
using est03::forms::testing::Recorders;
using est03::spreadsheet::testing::readXlsxSheet;
using est03::spreadsheet::testing::xlsxSheetNames;
namespace sql = est03::sql;
namespace report = est03::report;

namespace {

// Serves both as the value bound into DATA_PRODUCAO and as the value expected back in the sheet,
// so the tests compare date cells without converting anything.
constexpr double k15Mar2026 = 46096; // day count of 15/03/2026

// A box table of six rows that show each typing rule, in an in-memory host database.
class Boxes {
public:
    // Opens an in-memory database through the oracle_sqlite layer and hands the raw handle to the
    // Database wrapper. Every query here runs through that wrapper.
    Boxes() : db_(est03::oracle_sqlite::openDatabase(":memory:", {}, true)), database_("Planilhas") {
        database_.adoptHandle(db_);
        sql::Query ddl(database_);
        // ORDEM only orders the rows and is left out of select(). The sheet's columns A to E are
        // therefore CODIGO, DESCRICAO_DO_PRODUTO, PESO, DATA_PRODUCAO and OBS, and ORDEM n lands
        // on sheet row n + 1 under the header.
        ddl.setSql("CREATE TABLE CAIXAS (ORDEM INTEGER, CODIGO TEXT, DESCRICAO_DO_PRODUTO TEXT, PESO REAL, "
                   "DATA_PRODUCAO DATE, OBS TEXT)");
        ddl.execSQL();
        // ORDEM, CODIGO, DESCRICAO, PESO, DATA_PRODUCAO, OBS
        add(1, "00123", "Picanha bovina resfriada a vácuo, peça inteira", "12.5", true, "");
        add(2, "ABC", "Fraldinha", "", false, "1,5");
        add(3, "X", "Cupim", "0.75", true, "1.5");
        add(4, "Y", "Acém", "3", true, "15/03/2026");
        add(5, "Z", "Músculo", "2", true, "32/13/2026");
        add(6, "W", "Costela", "1", true, "Câmara 2");
    }
    // The held query is built on database_, so it is released before the database closes. The raw
    // handle is uninstalled and closed last.
    ~Boxes() {
        query.reset();
        database_.close();
        est03::oracle_sqlite::uninstall(db_);
        sqlite3_close_v2(db_);
    }

    // The condition is spliced into the SQL text: "1 = 1" selects all six rows and "1 = 0" selects
    // none. Each call replaces the held query, so the returned reference lasts until the next
    // select() or until the fixture is destroyed.
    sql::Query& select(const std::string& where = "1 = 1") {
        query = std::make_unique<sql::Query>(database_);
        query->setSql("SELECT CODIGO, DESCRICAO_DO_PRODUTO, PESO, DATA_PRODUCAO, OBS FROM CAIXAS WHERE " +
                      where + " ORDER BY ORDEM");
        return *query;
    }
    // Runs a one-off statement, such as the UPDATE that makes row 1's date null, on a query that
    // lives only for this call.
    void exec(const std::string& text) {
        sql::Query q(database_);
        q.setSql(text);
        q.execSQL();
    }

    std::unique_ptr<sql::Query> query;

private:
    void add(int ordem, const char* codigo, const char* descricao, const char* peso, bool data,
             const char* obs) {
        sql::Query q(database_);
        q.setSql("INSERT INTO CAIXAS VALUES (:ordem, :codigo, :descricao, :peso, :data, :obs)");
        q.bindInteger("ordem", ordem);
        q.bindText("codigo", codigo);
        q.bindText("descricao", descricao);
        // An empty PESO string stands for a null, as row 2 uses. Any other string is parsed as a
        // double.
        if (*peso)
            q.bindDouble("peso", std::stod(peso));
        else
            q.bindNull("peso");
        // Only row 2 passes false, so every other row carries k15Mar2026 as a date-time.
        if (data)
            q.bindDateTime("data", k15Mar2026);
        else
            q.bindNull("data");
        q.bindText("obs", obs);
        q.execSQL();
    }

    sqlite3* db_;
    sql::Database database_;
};

// The C library's locale of the process for the scope (libxlsxwriter prints numbers with it).
class ProcessLocale {
public:
    // setlocale with nullptr only queries the current name. The name is copied into a string
    // before the second call, which may reuse the buffer it points to.
    explicit ProcessLocale(const char* name) : previous_(std::setlocale(LC_ALL, nullptr)) {
        // Records whether the named locale exists on this machine; setlocale returns null when it
        // does not.
        active_ = std::setlocale(LC_ALL, name) != nullptr;
    }
    // Restores the locale that was current at construction, so the next test runs under its usual
    // locale.
    ~ProcessLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
    bool active() const { return active_; }

private:
    std::string previous_;
    bool active_ = false;
};

// Members are built in order: the app, then the temporary folder, then the boxes. The folder and
// everything written in it are removed when the test ends.
class WorkbookExports : public ::testing::Test {
protected:
    void SetUp() override {
        guiApp();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QStringList entries() const {
        // Hidden entries are listed too, so a leftover temporary file from a failed write would
        // show up in the comparisons.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    est03::forms::testing::WithGuiApp app;
    QTemporaryDir dir;
    Boxes boxes;
};

TEST_F(WorkbookExports, ByTextTypesEachCellByWhatItReadsAsAndWidensColumns) {
    const ProcessLocale german("de_DE.UTF-8"); // a decimal comma in printf must not reach the file
    const QString xlsx = path("texto.xlsx");
    // A column count of 0 exports every selected column. The call returns the six data rows
    // written.
    ASSERT_EQ(gravarPlanilhaPorTexto(boxes.select(), xlsx, 0), 6);
    EXPECT_EQ(xlsxSheetNames(xlsx), QStringList{"Planilha1"});
    const auto sheet = readXlsxSheet(xlsx);
    // Seven rows: the header plus the six data rows.
    EXPECT_EQ(sheet.rows, 7);
    struct Case {
        const char* ref;
        bool number;
        double value;
        const char* text;
        bool date;
    };
    const Case cases[] = {
        {"A1", false, 0, "CODIGO", false},
        {"E1", false, 0, "OBS", false},
        {"A2", true, 123, nullptr, false}, // digits with leading zeros become a number
        {"A3", false, 0, "ABC", false},
        {"C2", true, 12.5, "12.5", false}, // in the file's own form, whatever the process locale
        {"C4", true, 0.75, nullptr, false},
        {"D2", true, k15Mar2026, nullptr, true},
        {"E3", true, 1.5, nullptr, false},       // "1,5" is a number in the running locale (pt_BR)
        {"E4", false, 0, "1.5", false},          // "1.5" is not
        {"E5", true, k15Mar2026, nullptr, true}, // a date typed as text
        {"E6", false, 0, "32/13/2026", false},
        {"E7", false, 0, "Câmara 2", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sheet.has(c.ref)) << c.ref;
        const auto cell = sheet.at(c.ref);
        EXPECT_EQ(cell.number, c.number) << c.ref;
        if (c.number) {
            EXPECT_DOUBLE_EQ(cell.value, c.value) << c.ref;
        }
        if (c.text) {
            EXPECT_EQ(cell.text, QString::fromUtf8(c.text)) << c.ref;
        }
        EXPECT_EQ(cell.format == "dd/mm/yyyy", c.date) << c.ref;
    }
    EXPECT_FALSE(sheet.has("C3")); // a null is an empty cell
    EXPECT_FALSE(sheet.has("D3"));
    // Widths: a title longer than 8.43 gives its length + 3, a longer value its length + 10 (libxlsxwriter
    // stores a width with its padding: 0.71 more).
    EXPECT_FALSE(sheet.widths.contains(1));                   // "CODIGO", "00123": default
    EXPECT_NEAR(sheet.widths.value(2), 46 + 10 + 0.71, 0.01); // the 46-character description
    EXPECT_NEAR(sheet.widths.value(4), 13 + 3 + 0.71, 0.01);  // "DATA_PRODUCAO"; "15/03/2026" is shorter
    EXPECT_NEAR(sheet.widths.value(5), 10 + 10 + 0.71, 0.01); // "32/13/2026"
}

// A count of 2 keeps columns A and B only, for the header row and for each data row.
TEST_F(WorkbookExports, ByTextColumnCountLimitsTheColumnsAndTooManyFailWithoutTouchingTheTarget) {
    const QString xlsx = path("colunas.xlsx");
    gravarPlanilhaPorTexto(boxes.select(), xlsx, 2);
    const auto sheet = readXlsxSheet(xlsx);
    EXPECT_TRUE(sheet.has("B2"));
    EXPECT_FALSE(sheet.has("C1"));

    // The target is filled with a known marker, so any overwrite or truncation would show.
    QFile old(xlsx);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("antigo");
    old.close();
    // The query has five columns, so asking for 9 must throw before the existing file is replaced.
    EXPECT_THROW(gravarPlanilhaPorTexto(boxes.select(), xlsx, 9), std::exception);
    QFile kept(xlsx);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "antigo");
    EXPECT_EQ(entries(), QStringList{"colunas.xlsx"}); // no temporary left behind
}

// Row 1 loses its date and OBS. Its DATA_PRODUCAO becomes the first date cell of the column and it
// is null, and E2 becomes a null text.
TEST_F(WorkbookExports, ByKindWritesTheReportSheetAndAnEmptyOneWithNullsOfNumbersAndDatesAsZero) {
    const ProcessLocale german("de_DE.UTF-8");
    boxes.exec("UPDATE CAIXAS SET DATA_PRODUCAO = NULL, OBS = NULL WHERE ORDEM = 1");
    const QString xlsx = path("tipo.xlsx");
    ASSERT_EQ(gravarPlanilhaPorTipo(boxes.select(), xlsx), 6);
    EXPECT_EQ(xlsxSheetNames(xlsx), (QStringList{QString::fromUtf8("Relatório"), "Sheet2"}));
    const auto sheet = readXlsxSheet(xlsx);
    EXPECT_EQ(sheet.rows, 7);
    EXPECT_EQ(sheet.at("B1").text, "DESCRICAO_DO_PRODUTO");
    // Exported by kind, CODIGO stays the text "00123"; the by-text export turns it into the number
    // 123.
    EXPECT_EQ(sheet.at("A2").text, "00123"); // a text field stays text
    EXPECT_FALSE(sheet.at("A2").number);
    EXPECT_EQ(sheet.at("C2").text, "12.5");
    EXPECT_TRUE(sheet.at("C3").number); // a null number gives 0
    EXPECT_EQ(sheet.at("C3").value, 0);
    // The first row's date is null before any date was seen: it still becomes the date-time 0.
    ASSERT_TRUE(sheet.has("D2"));
    EXPECT_EQ(sheet.at("D2").value, 0);
    EXPECT_EQ(sheet.at("D2").format, "dd/mm/yyyy");
    EXPECT_EQ(sheet.at("D4").value, k15Mar2026);
    EXPECT_EQ(sheet.at("D4").format, "dd/mm/yyyy");
    EXPECT_FALSE(sheet.has("E2")); // a null text is an empty cell
    EXPECT_EQ(sheet.at("E3").text, "1,5");
    // The second sheet exists but holds no cells.
    EXPECT_EQ(readXlsxSheet(xlsx, 2).cells.size(), 0);
}

// One empty query on each path. By text, not even the header row is written; by kind, the header
// row alone is.
TEST_F(WorkbookExports, AnEmptyQueryGivesNoRowByTextAndTheHeaderOnlyByKind) {
    const QString porTexto = path("vazia1.xlsx");
    const QString porTipo = path("vazia2.xlsx");
    EXPECT_EQ(gravarPlanilhaPorTexto(boxes.select("1 = 0"), porTexto, 0), 0);
    EXPECT_EQ(gravarPlanilhaPorTipo(boxes.select("1 = 0"), porTipo), 0);
    EXPECT_EQ(readXlsxSheet(porTexto).rows, 0);
    const auto header = readXlsxSheet(porTipo);
    EXPECT_EQ(header.rows, 1);
    EXPECT_EQ(header.at("E1").text, "OBS");
}

// ---- the operations of the report base: questions, messages, unwritable targets ----

class PrintFormExports : public WorkbookExports {
protected:
    // Replaces the real opener with recorders. The first callback handles the desktop URL and
    // returns desktopWorks. The second handles program launches and succeeds only for
    // "libreoffice" while libreofficeWorks holds, so "soffice" always fails.
    void SetUp() override {
        WorkbookExports::SetUp();
        setSpreadsheetOpener({[this](const QUrl& url) {
                                  opened << "desktop " + url.toLocalFile();
                                  return desktopWorks;
                              },
                              [this](const QString& program, const QStringList& arguments) {
                                  opened << program + " " + arguments.join(' ');
                                  return program == "libreoffice" && libreofficeWorks;
                              }});
    }
    // An empty opener is installed again so the recording lambdas, which capture this fixture, are
    // not left behind.
    void TearDown() override { setSpreadsheetOpener({}); }

    report::ReportEngine onePageReport() {
        return report::ReportEngine(est03::forms::testing::onePageLayout());
    }

    TF_Print_Form5 form;
    QStringList opened;
    bool desktopWorks = false;
    bool libreofficeWorks = true;
};

TEST_F(PrintFormExports, ExcelAsksBeforeOverwritingAndSaysWhenDone) {
    const QString xlsx = path("estoque.xlsx");
    {
        // Recorders answers every question with the given button and collects the messages shown.
        Recorders r(QMessageBox::Yes);
        form.exportar_excel(boxes.select(), xlsx, 0);
        ASSERT_EQ(r.messages.size(), 1u); // no question for a new file
        EXPECT_EQ(r.messages[0].text, QString::fromUtf8("Relatório exportado com sucesso"));
        EXPECT_EQ(r.messages[0].icon, QMessageBox::Information);
    }
    // Shrinking the file to 10 bytes marks it, so that a rewrite shows in its size.
    QFile::resize(xlsx, 10);
    {
        // Answering No leaves only the question: no success message and no write.
        Recorders r(QMessageBox::No);
        form.exportar_excel(boxes.select(), xlsx, 0);
        ASSERT_EQ(r.messages.size(), 1u);
        EXPECT_EQ(r.messages[0].text, QString::fromUtf8("O Arquivo informado já existe. \n"
                                                        "Deseja sobrescrever o arquivo existente?"));
        EXPECT_EQ(r.messages[0].icon, QMessageBox::Warning);
        EXPECT_EQ(r.messages[0].buttons, QMessageBox::Yes | QMessageBox::No);
        EXPECT_EQ(QFileInfo(xlsx).size(), 10); // untouched
    }
    {
        // A Yes gives two messages, the question and the success, and the file is written again in
        // full: seven rows.
        Recorders r(QMessageBox::Yes);
        form.exportar_excel(boxes.select(), xlsx, 0);
        EXPECT_EQ(r.messages.size(), 2u);
        EXPECT_EQ(readXlsxSheet(xlsx).rows, 7);
    }
}

TEST_F(PrintFormExports, Excel2OffersToOpenTheFileAndOpensItWithTheFirstOpenerThatStarts) {
    const QString xlsx = path("estoque.xlsx");
    Recorders r(QMessageBox::Yes);
    form.exportar_excel2(boxes.select("1 = 0"), xlsx);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].title, QString::fromUtf8(".:: Processo Concluído ::."));
    EXPECT_EQ(r.messages[0].text, QString::fromUtf8("Exportação concluída! \nDeseja visualizar a planilha?"));
    EXPECT_EQ(r.messages[0].icon, QMessageBox::Question);
    // desktopWorks starts false, so the desktop open fails, soffice fails, and libreoffice starts;
    // nothing after it is tried.
    EXPECT_EQ(opened,
              (QStringList{"desktop " + xlsx, "soffice --calc " + xlsx, "libreoffice --calc " + xlsx}));
    EXPECT_EQ(readXlsxSheet(xlsx).rows, 1);
}

TEST_F(PrintFormExports, TheSpreadsheetOpenerFallsBackInOrderAndWarnsOnlyWhenNothingStarts) {
    struct Case {
        bool desktop, libreoffice;
        int calls;
        bool warned;
    };
    // Each case is desktop result, libreoffice result, expected attempts, and whether a warning
    // appears. Desktop working stops after 1 attempt; otherwise all 3 are tried, and the warning
    // appears only when none starts.
    const Case cases[] = {{true, true, 1, false}, {false, true, 3, false}, {false, false, 3, true}};
    for (const Case& c : cases) {
        desktopWorks = c.desktop;
        libreofficeWorks = c.libreoffice;
        opened.clear();
        Recorders r;
        form.AbrePlanilha(path("-estoque.xlsx"));
        EXPECT_EQ(opened.size(), c.calls);
        // An absolute path: the name starting with "-" cannot pass for an option.
        EXPECT_TRUE(opened.value(c.calls - 1).endsWith(" " + path("-estoque.xlsx")));
        ASSERT_EQ(r.messages.size(), c.warned ? 1u : 0u);
        if (c.warned) {
            EXPECT_EQ(r.messages[0].title, QString::fromUtf8(".:: Advertência ::."));
            EXPECT_EQ(r.messages[0].text,
                      QString::fromUtf8("Não foi possível iniciar o Microsoft Excel ou o OpenOffice.\n"
                                        "Verifique se algum destes softwares estão instalado!"));
            EXPECT_EQ(r.messages[0].icon, QMessageBox::Warning);
        }
    }
}

TEST_F(PrintFormExports, UnwritableTargetsEndInTheMessageOrTheErrorHandlerWithTheReason) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("pasta"));
    struct Target {
        const char* what;
        QString path;
        const char* reason;
    };
    // A folder that does not exist, and a path that is an existing directory, each expected to
    // fail with the reason quoted.
    const Target targets[] = {
        {"missing folder", path("nao_existe/estoque.xlsx"), "No such file or directory"},
        {"a directory", path("pasta"), "it is a directory"},
    };
    auto engine = onePageReport();
    for (const Target& t : targets) {
        Recorders r(QMessageBox::Yes);
        // exportar_excel2 reports the failure with its own message box rather than through the
        // error handler.
        form.exportar_excel2(boxes.select(), t.path);
        ASSERT_EQ(r.messages.size(), 1u) << t.what;
        EXPECT_EQ(r.messages[0].text, QString::fromUtf8("Erro ao Gerar Arquivo! Por favor verifique se esta "
                                                        "instalado o programa: Office ou OpenOffice."));
        EXPECT_EQ(r.messages[0].icon, QMessageBox::Information);
        r.messages.clear();
        // guarded sends what these two exports throw to the error handler; each failure is
        // expected to add one entry to r.errors with the operating system's reason.
        est03::errors::guarded([&] { form.exportar_excel(boxes.select(), t.path, 0); });
        est03::errors::guarded([&] { form.exportar_pdf(engine, t.path); });
        ASSERT_EQ(r.errors.size(), 2u) << t.what;
        for (const std::string& e : r.errors)
            EXPECT_NE(e.find(t.reason), std::string::npos) << t.what << ": " << e;
        for (const auto& m : r.messages) // at most the overwrite question of the directory
            EXPECT_NE(m.text, QString::fromUtf8("Relatório exportado com sucesso"));
    }
    // No export created a file anywhere: the folder holds only the empty "pasta".
    EXPECT_EQ(entries(), QStringList{"pasta"});
    EXPECT_TRUE(QDir(path("pasta")).isEmpty());
}

TEST_F(PrintFormExports, PdfAsksBeforeOverwritingAndWritesTheReport) {
    auto engine = onePageReport();
    const QString pdf = path("estoque.pdf");
    Recorders r(QMessageBox::Yes);
    form.exportar_pdf(engine, pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these five bytes.
    EXPECT_TRUE(file.read(5) == "%PDF-");
    file.close();
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, QString::fromUtf8("Relatório exportado com sucesso"));
    // The answer switches to No, and the size shrinks to 3 bytes. The second export then asks and
    // leaves those 3 bytes, so the count is 2 messages: the earlier success plus this question.
    r.answer = QMessageBox::No;
    QFile::resize(pdf, 3);
    form.exportar_pdf(engine, pdf);
    EXPECT_EQ(QFileInfo(pdf).size(), 3);
    EXPECT_EQ(r.messages.size(), 2u);
}

} // namespace
