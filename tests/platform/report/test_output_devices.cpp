#include "platform/files/file_error.h"
#include "platform/report/layout_reader.h"
#include "platform/report/output_devices.h"
#include "report_test_support.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace est03::report;

namespace {

const char* kLayout = R"({
  "name": "pdf",
  "page": {"paper": "Letter", "orientation": "landscape", "margin": 6.35},
  "pageHeader": {"height": 8, "elements": [
    {"kind": "text", "name": "lblTitulo", "width": 150, "height": 8, "text": "Estoque Físico por Câmara",
     "font": {"family": "Arial", "size": 14, "bold": true}}]},
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldDescricao", "width": 80, "height": 5, "column": "DESCRICAO"},
    {"kind": "field", "name": "fldPeso", "left": 90, "width": 30, "height": 5, "column": "PESO",
     "mask": "#,0.000;-#,0.000", "align": "right"}]},
  "pageFooter": {"height": 5, "elements": [
    {"kind": "system", "name": "sysPagina", "left": 200, "width": 60, "height": 5, "value": "pageNofM",
     "text": "Página %1 de %2", "align": "right"}]}
})";

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

class OutputDevicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::ensureApplication();
        for (int i = 0; i < 70; ++i)
            data_.addRow({QStringLiteral("Produto %1").arg(i), 1234.5 + i});
    }
    test_support::BrazilianLocale locale_;
    QTemporaryDir dir_;
    MemoryDataSource data_{{QStringLiteral("DESCRICAO"), QStringLiteral("PESO")}, {}};
};

TEST_F(OutputDevicesTest, PdfHoldsTheTextsWithEmbeddedFontsOnTheLayoutsPaper) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    const QString file = dir_.filePath(QStringLiteral("report.pdf"));
    const RenderSummary summary = writePdf(engine, file);
    ASSERT_EQ(summary.pageCount, 2); // landscape Letter: 190.2 mm of body holds 38 rows

    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Estoque Físico por Câmara"))) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("1.234,500")));
    EXPECT_TRUE(text.contains(QStringLiteral("Produto 69")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 1 de 2")));
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 2")));

    const QString fonts = run(QStringLiteral("pdffonts"), {file});
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    for (const QString& line : fonts.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("LiberationSans"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    }

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
}

TEST_F(OutputDevicesTest, PagesKeptByThePreviewWriteTheSamePdf) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    const RenderedReport report = engine.renderAll();
    const QString file = dir_.filePath(QStringLiteral("kept.pdf"));
    writePdf(report, file);
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")).match(info).hasMatch())
        << info.toStdString();
    EXPECT_TRUE(
        run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Produto 69")));
}

TEST_F(OutputDevicesTest, PdfThatCannotBeWrittenIsAnError) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    EXPECT_THROW(writePdf(engine, dir_.filePath(QStringLiteral("no/such/folder/report.pdf"))),
                 est03::files::FileError);
}

TEST_F(OutputDevicesTest, PrinterOutputToAFileGetsEveryPage) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(file);
    EXPECT_EQ(printReport(engine, printer).pageCount, 2);
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 2")));
    EXPECT_TRUE(proposedPrintFileName().endsWith(QStringLiteral("/Report.pdf")));
}

} // namespace
