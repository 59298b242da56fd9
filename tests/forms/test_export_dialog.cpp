// The export dialog's rules and the consultation base's sorting by column title.
#include "detail/export_path.h"
#include "detail/tf_relatorio_exportar.h"
#include "form_test_support.h"
#include "forms/ordem_por_coluna.h"
#include "forms/spreadsheet/spreadsheet_opener.h"
#include "gui_test_support.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/report/layout_reader.h"
#include "platform/report/report_engine.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "tests/platform/spreadsheet/xlsx_reader.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace est03::forms;
using est03::forms::testing::guiApp;
using est03::forms::testing::Recorders;
using est03::forms::testing::showActive;
using est03::forms::testing::whenReady;
using est03::spreadsheet::testing::readXlsxSheet;
namespace sql = est03::sql;
namespace report = est03::report;

namespace {

// An in-memory host database with a table of three products.
class Products {
public:
    // The rows are inserted out of code order (2, 1, 3), so a query's ORDER BY is visible in the
    // results read back.
    Products() : db_(est03::oracle_sqlite::openDatabase(":memory:", {}, true)), database("Exportar") {
        database.adoptHandle(db_);
        run("CREATE TABLE PRODUTOS (CODIGO INTEGER, NOME TEXT)");
        run("INSERT INTO PRODUTOS VALUES (2, 'Acém')");
        run("INSERT INTO PRODUTOS VALUES (1, 'Picanha')");
        run("INSERT INTO PRODUTOS VALUES (3, 'Cupim')");
    }
    // Closes in reverse order of setup: the Database wrapper first, then the oracle_sqlite
    // installation on the raw handle, then the handle itself.
    ~Products() {
        database.close();
        est03::oracle_sqlite::uninstall(db_);
        sqlite3_close_v2(db_);
    }
    void run(const std::string& text) {
        sql::Query q(database);
        q.setSql(text);
        q.execSQL();
    }

private:
    // Declared before database, so it is initialised first; the destructor body closes database
    // explicitly before closing this handle.
    sqlite3* db_;

public:
    sql::Database database;
};

class ExportDialog : public ::testing::Test {
protected:
    // The dialog is shown and made active before its children are looked up by object name; the
    // spreadsheet opener is replaced by one whose callable returns true for any URL, and TearDown
    // puts back the default.
    void SetUp() override {
        guiApp();
        ASSERT_TRUE(dir.isValid());
        query = std::make_unique<sql::Query>(products.database);
        query->setSql("SELECT CODIGO, NOME FROM PRODUTOS ORDER BY CODIGO");
        // The dialog gets raw pointers to the fixture's query and engine, which live until the
        // fixture ends.
        dialog.Q_Registro = query.get();
        dialog.ppRelatorio = &engine;
        ASSERT_TRUE(showActive(dialog));
        formato = dialog.findChild<QComboBox*>("cxComboFormaExportar");
        caminho = dialog.findChild<QLineEdit*>("caminho");
        salvar = dialog.findChild<QToolButton*>("B_Localiza");
        ASSERT_TRUE(formato && caminho && salvar);
        setSpreadsheetOpener({[](const QUrl&) { return true; }, {}});
    }
    void TearDown() override { setSpreadsheetOpener({}); }

    // Selects by item data, the enum value as int; a value not offered makes findData return -1,
    // which clears the selection.
    void choose(TF_RelatorioExportar::Formato f) { formato->setCurrentIndex(formato->findData(int(f))); }
    // Hidden files are listed too, so any stray file left by a save breaks the exact lists the
    // tests compare.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Members are built in declaration order, so the application exists before the dialog and the
    // database before the query; the dialog, declared after them, is destroyed first.
    est03::forms::testing::WithGuiApp app;
    QTemporaryDir dir;
    Products products;
    std::unique_ptr<sql::Query> query;
    report::ReportEngine engine{est03::forms::testing::onePageLayout()};
    TF_RelatorioExportar dialog;
    QComboBox* formato = nullptr;
    QLineEdit* caminho = nullptr;
    QToolButton* salvar = nullptr;
};

TEST_F(ExportDialog, OffersExcelThenPdfWithExcelChosenAndSaveAsTheSearchButton) {
    ASSERT_EQ(formato->count(), 2);
    EXPECT_EQ(formato->itemText(0), "Excel");
    EXPECT_EQ(formato->itemText(1), "PDF");
    EXPECT_EQ(formato->currentData().toInt(), TF_RelatorioExportar::Excel);
    // Sal&var puts the mnemonic on Alt+V.
    EXPECT_EQ(salvar->text(), "Sal&var"); // Alt+S is "&Sair"
    EXPECT_FALSE(dialog.findChild<QToolButton*>("b_detalhe")->isVisible());
    EXPECT_FALSE(dialog.findChild<QToolButton*>("b_imprime")->isVisible());
    EXPECT_TRUE(dialog.findChild<QToolButton*>("B_Sair")->isVisible());
}

TEST_F(ExportDialog, AnEmptyPathIsRefusedWithTheFocusOnThePathAndNothingWritten) {
    Recorders r;
    // Focus is first moved to the format combo so that its return to the path field after the
    // refusal can be seen.
    for (const auto f : {TF_RelatorioExportar::Excel, TF_RelatorioExportar::Pdf}) {
        choose(f);
        formato->setFocus();
        salvar->click();
    }
    // One message per click, one for each format, and the first is checked for text, icon and
    // focus.
    ASSERT_EQ(r.messages.size(), 2u);
    EXPECT_EQ(r.messages[0].text,
              QString::fromUtf8("Não foi informado o caminho para salvar o arquivo. Por favor, verifique!"));
    EXPECT_EQ(r.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(QApplication::focusWidget(), caminho);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(files().isEmpty());
}

// The file takes the chosen format's extension once: added when missing, kept when there, put in place
// of the other format's (a plain table: the rule has no widget).
TEST(ExportPath, TheExtensionFollowsTheChosenFormat) {
    struct Case {
        const char* typed;
        FormatoExportacao format;
        const char* written;
    };
    // The rules shown by the cases: a present extension of either format is matched without case
    // and replaced or kept, an unknown suffix such as ".2026" stays and gets the extension
    // appended, a dot in a folder name is not taken as an extension, surrounding spaces are
    // trimmed and a trailing dot is dropped.
    const Case cases[] = {
        {"estoque_linha", FormatoExportacao::Excel, "estoque_linha.xlsx"},
        {"estoque_linha", FormatoExportacao::Pdf, "estoque_linha.pdf"},
        {"x.pdf", FormatoExportacao::Pdf, "x.pdf"},
        {"X.PDF", FormatoExportacao::Pdf, "X.PDF"},
        {"x.xlsx", FormatoExportacao::Pdf, "x.pdf"},
        {"x.pdf", FormatoExportacao::Excel, "x.xlsx"},
        {"x.xlsx", FormatoExportacao::Excel, "x.xlsx"},
        {"contas.2026", FormatoExportacao::Excel, "contas.2026.xlsx"},
        {"/tmp/pasta.v2/estoque", FormatoExportacao::Pdf, "/tmp/pasta.v2/estoque.pdf"},
        {"  x  ", FormatoExportacao::Pdf, "x.pdf"},
        {"x.", FormatoExportacao::Pdf, "x.pdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caminhoComExtensao(QString::fromUtf8(c.typed), c.format), QString::fromUtf8(c.written))
            << c.typed;
}

// The save dialog lists only files of the chosen format and proposes the path with its extension; what
// is saved has the chosen format's extension, also after browsing with the other format chosen.
TEST_F(ExportDialog, SaveDialogFiltersByTheChosenFormatAndTheFileGetsItsExtensionOnce) {
    // Any message box that offers No is answered No; others get their first button.
    Recorders r(QMessageBox::No);
    QString offeredSuffix;
    QStringList offeredFilters;
    QString proposed;
    // Schedules, before the click that opens it, a poll for a QFileDialog as the active modal
    // widget; once seen, its suffix, filters and proposed path are captured, `chosen` is selected
    // and the dialog accepted, ending the modal loop the click is blocked in.
    auto answer = [&](const QString& chosen) {
        whenReady([] { return qobject_cast<QFileDialog*>(QApplication::activeModalWidget()) != nullptr; },
                  [&, chosen] {
                      if (auto* save = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                          offeredSuffix = save->defaultSuffix();
                          offeredFilters = save->nameFilters();
                          // value(0) gives an empty path when the dialog has no selection.
                          proposed = save->selectedFiles().value(0);
                          save->selectFile(chosen);
                          QMetaObject::invokeMethod(save, "accept");
                      }
                  });
    };
    choose(TF_RelatorioExportar::Pdf);
    // Chosen without extension; with PDF selected the path field receives "relatorio.pdf".
    answer(dir.filePath("relatorio"));
    dialog.findChild<QToolButton*>("b_arquivo")->click();
    EXPECT_EQ(offeredSuffix, "pdf");
    ASSERT_EQ(offeredFilters.size(), 1);
    EXPECT_TRUE(offeredFilters[0].contains("*.pdf")) << offeredFilters[0].toStdString();
    EXPECT_EQ(caminho->text(), dir.filePath("relatorio.pdf"));
    // Writes relatorio.pdf, the first of the three files listed at the end.
    salvar->click();

    // Browsing with Excel chosen proposes the typed name with the workbook's extension.
    choose(TF_RelatorioExportar::Excel);
    // Typed with the PDF extension while Excel is chosen, so the proposal should swap it to .xlsx.
    caminho->setText(dir.filePath("x.pdf"));
    answer(dir.filePath("x.xlsx"));
    dialog.findChild<QToolButton*>("b_arquivo")->click();
    EXPECT_EQ(offeredSuffix, "xlsx");
    EXPECT_TRUE(offeredFilters.value(0).contains("*.xlsx"));
    EXPECT_EQ(QFileInfo(proposed).fileName(), "x.xlsx");
    // Then PDF is chosen after all: the path follows, and the PDF is saved once as x.pdf.
    choose(TF_RelatorioExportar::Pdf);
    // Changing the format rewrites the path's extension in place, here x.xlsx back to x.pdf;
    // browsing with Excel wrote no file.
    EXPECT_EQ(caminho->text(), dir.filePath("x.pdf"));
    salvar->click();
    // Typed without extension, so this save writes digitado.pdf.
    caminho->setText(dir.filePath("digitado"));
    salvar->click();
    // entryList sorts by name, so the three PDFs come in this order and no workbook was written.
    EXPECT_EQ(files(), (QStringList{"digitado.pdf", "relatorio.pdf", "x.pdf"}));
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(dialog.isVisible()); // the dialog stays open after an export
}

TEST_F(ExportDialog, ExcelWithoutAnExtensionIsSavedAsAWorkbookAndEnterInThePathSaves) {
    Recorders r(QMessageBox::No);
    caminho->setFocus();
    caminho->setText(dir.filePath("estoque_linha"));
    // Return in the path field saves, with Excel as the default format.
    QTest::keyClick(caminho, Qt::Key_Return);
    EXPECT_EQ(files(), QStringList{"estoque_linha.xlsx"});
    // Four rows: a header row and the three products.
    EXPECT_EQ(readXlsxSheet(dir.filePath("estoque_linha.xlsx")).rows, 4);
    EXPECT_EQ(caminho->text(), dir.filePath("estoque_linha.xlsx"));
    EXPECT_TRUE(r.errors.empty());
}

TEST_F(ExportDialog, TwoExcelSavesWriteTheFileTwiceWithoutAskingToOverwrite) {
    Recorders r(QMessageBox::No);
    caminho->setText(dir.filePath("produtos.xlsx"));
    salvar->click();
    EXPECT_EQ(readXlsxSheet(dir.filePath("produtos.xlsx")).rows, 4);
    // Added after the first save; the second save runs the query again, so the workbook grows to
    // five rows with the new product last, in code order.
    products.run("INSERT INTO PRODUTOS VALUES (4, 'Fraldinha')");
    salvar->click();
    const auto sheet = readXlsxSheet(dir.filePath("produtos.xlsx"));
    EXPECT_EQ(sheet.rows, 5);
    EXPECT_EQ(sheet.at("B5").text, "Fraldinha");
    // Both messages carry the completion title, so no box asked about overwriting the existing
    // file.
    ASSERT_EQ(r.messages.size(), 2u); // only "Exportação concluída!" each time
    for (const auto& m : r.messages)
        EXPECT_EQ(m.title, QString::fromUtf8(".:: Processo Concluído ::."));
    EXPECT_EQ(files(), QStringList{"produtos.xlsx"});
}

TEST_F(ExportDialog, EscClosesTheDialog) {
    caminho->setFocus();
    // Esc in the path field hides the dialog.
    QTest::keyClick(caminho, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
}

// ---- sorting by column title ----

TEST(OrdemPorColuna, ReplacesTheOrderBySectionAfterTheLastMarkerFromTheSecondLineOn) {
    struct Case {
        const char* what;
        std::vector<std::string> lines;
        const char* field;
        std::vector<std::string> expected;
    };
    // Each case feeds ordenarPorCampo a copy of the lines: with no marker after the first line the
    // WHERE and ORDER BY markers are appended; otherwise everything after the last ORDER BY marker
    // is replaced; the field is double-quoted with inner quotes doubled.
    const Case cases[] = {
        {"no marker: the WHERE marker comes first",
         {"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")"},
         "A",
         {"SELECT * FROM (", "SELECT 1 A FROM DUAL", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"A\""}},
        {"a marker: it and what follows are replaced",
         {"SELECT * FROM (", "x", ")", "/* Clausula WHERE */", "WHERE 1=1", "/* Clausula ORDER BY */",
          "ORDER BY \"A\""},
         "Descrição",
         {"SELECT * FROM (", "x", ")", "/* Clausula WHERE */", "WHERE 1=1", "/* Clausula ORDER BY */",
          "ORDER BY \"Descrição\""}},
        {"the last marker counts",
         {"SELECT", "/* Clausula ORDER BY */ inner", "FROM T", "/* Clausula ORDER BY */", "ORDER BY 1"},
         "B",
         {"SELECT", "/* Clausula ORDER BY */ inner", "FROM T", "/* Clausula ORDER BY */", "ORDER BY \"B\""}},
        {"a marker on the first line does not count",
         {"/* Clausula ORDER BY */ SELECT 1 A FROM DUAL"},
         "A",
         {"/* Clausula ORDER BY */ SELECT 1 A FROM DUAL", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"A\""}},
        {"a quote in the name is doubled",
         {"SELECT", "x"},
         "A\"B",
         {"SELECT", "x", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"A\"\"B\""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> lines = c.lines;
        ordenarPorCampo(lines, c.field);
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

// CliqueTitulo re-sorts an open query by a column and reopens it; the column helper walks the
// query from first to eof to read one field's values.
TEST(CliqueTitulo, SortingTwiceReplacesTheFirstOrderAndReopensTheQuery) {
    guiApp();
    Products products;
    sql::Query q(products.database);
    q.setLines({"SELECT * FROM (", "SELECT CODIGO, NOME FROM PRODUTOS", ") T"});
    TF_Consult_Form5 window;
    auto column = [&](const char* field) {
        std::vector<std::string> values;
        for (q.first(); !q.eof(); q.next())
            values.push_back(q.fieldByName(field).asText());
        return values;
    };
    // By NOME the order is Acém, Cupim, Picanha, unlike the insertion order.
    window.CliqueTitulo(q, "NOME");
    EXPECT_TRUE(q.active());
    EXPECT_EQ(column("NOME"), (std::vector<std::string>{"Acém", "Cupim", "Picanha"}));
    window.CliqueTitulo(q, "CODIGO");
    EXPECT_EQ(column("CODIGO"), (std::vector<std::string>{"1", "2", "3"}));
    // After two sorts the lines hold a single ORDER BY section, the CODIGO one, so the second call
    // replaced the first.
    const std::vector<std::string> expected{
        "SELECT * FROM (",      "SELECT CODIGO, NOME FROM PRODUTOS", ") T",
        "/* Clausula WHERE */", "/* Clausula ORDER BY */",           "ORDER BY \"CODIGO\""};
    EXPECT_EQ(q.lines(), expected);
    // No override cursor is left once the sort returns.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr); // the hourglass is gone
}

} // namespace
