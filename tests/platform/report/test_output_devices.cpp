/*
 * Exercises each way a rendered report leaves the engine: a PDF streamed from the engine, a PDF
 * written from pages kept by renderAll, a QPrinter writing to a file, a spooled printer target
 * that can fail or be cancelled, and PageDrawer painting onto an image. Most checks run PDF
 * command-line tools through run() and search their text output. The fixture fills a two-column
 * in-memory source with 70 rows under a Brazilian locale, which makes the sample layout print two
 * landscape Letter pages.
 */
#include "platform/base/run_progress.h"
#include "platform/files/file_error.h"
#include "platform/report/layout_reader.h"
#include "platform/report/output_devices.h"
#include "report_test_support.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

using namespace est03::report;

namespace {

// Landscape Letter with a header title, a two-field detail row (the weight masked and
// right-aligned) and a "page N of M" footer.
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

// Returns an empty string when the program cannot start, runs past 30 seconds or exits non-zero,
// so a missing tool makes the later contains() checks fail rather than the test crash.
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
        // PESO runs from 1234.5 upward; with the mask and the Brazilian locale, the first row
        // prints as 1.234,500.
        for (int i = 0; i < 70; ++i)
            data_.addRow({QStringLiteral("Produto %1").arg(i), 1234.5 + i});
    }
    // Kept alive for each test so masked numbers use Brazilian separators.
    test_support::BrazilianLocale locale_;
    QTemporaryDir dir_;
    // Starts with only the two column names; SetUp adds the rows.
    MemoryDataSource data_{{QStringLiteral("DESCRICAO"), QStringLiteral("PESO")}, {}};
};

TEST_F(OutputDevicesTest, PdfHoldsTheTextsWithEmbeddedFontsOnTheLayoutsPaper) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    const QString file = dir_.filePath(QStringLiteral("report.pdf"));
    // Landscape Letter is 215.9 mm tall: less 2 × 6.35 mm margins, an 8 mm header and a 5 mm
    // footer leaves 190.2 mm, which holds 38 rows of 5 mm, so the 70 rows need two pages.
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
    // In pdffonts output an embedded font shows "yes" in its emb column, so every line naming
    // Liberation Sans must contain it.
    for (const QString& line : fonts.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("LiberationSans"))) {
            EXPECT_TRUE(line.contains(QStringLiteral(" yes "))) << "not embedded: " << line.toStdString();
        }
    }

    const QString info = run(QStringLiteral("pdfinfo"), {file});
    // 792 × 612 points is 11 × 8.5 inches, Letter turned to landscape.
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
}

TEST_F(OutputDevicesTest, PagesKeptByThePreviewWriteTheSamePdf) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    const RenderedReport report = engine.renderAll();
    const QString file = dir_.filePath(QStringLiteral("kept.pdf"));
    // This overload writes pages already rendered, so the result must match the streamed PDF in
    // size, page count and text.
    writePdf(report, file);
    const QString info = run(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QStringLiteral("792 x 612 pts"))) << info.toStdString();
    // The \b keeps a count such as 20 from matching.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")).match(info).hasMatch())
        << info.toStdString();
    EXPECT_TRUE(
        run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).contains(QStringLiteral("Produto 69")));
}

TEST_F(OutputDevicesTest, PdfThatCannotBeWrittenIsAnError) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    // The target folder does not exist, so opening the file fails and has to surface as FileError.
    EXPECT_THROW(writePdf(engine, dir_.filePath(QStringLiteral("no/such/folder/report.pdf"))),
                 est03::files::FileError);
}

TEST_F(OutputDevicesTest, PrinterOutputToAFileGetsEveryPage) {
    ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
    engine.setMasterSource(&data_);
    // A QPrinter in PDF format writing to a file stands in for a real printer, so pdftotext can
    // read what it received.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString file = dir_.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(file);
    EXPECT_EQ(printReport(engine, printer).pageCount, 2);
    const QString text = run(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Página 2 de 2")));
    // The proposed name for printing to a file ends in Report.pdf.
    EXPECT_TRUE(proposedPrintFileName().endsWith(QStringLiteral("/Report.pdf")));
}

// A page header whose logo is read afresh for every page, as the stock report's header reads it from the
// database: a new image object (a new cache key) with the same pixels each time.
const char* kLogoLayout = R"({
  "name": "logo",
  "page": {"paper": "A4", "orientation": "portrait", "margin": 10},
  "pageHeader": {"height": 20, "elements": [
    {"kind": "image", "name": "imgLogo", "width": 46.6, "height": 14.6}]},
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldDescricao", "width": 80, "height": 5, "column": "DESCRICAO"}]}
})";

// Builds a new QImage with identical pixels on every call, so each page header gets a distinct
// image object holding the same content.
QImage companyLogo() {
    QImage logo(240, 75, QImage::Format_RGB32);
    for (int y = 0; y < logo.height(); ++y)
        for (int x = 0; x < logo.width(); ++x)
            logo.setPixel(x, y, qRgb(x, y * 3, (x * y) % 256));
    return logo;
}

TEST_F(OutputDevicesTest, AManyPagePdfHoldsTheLogoOnce) {
    struct Case {
        const char* name;
        std::function<void(ReportEngine&, const QString&)> write;
    };
    const Case cases[] = {
        {"streamed", [](ReportEngine& e, const QString& f) { writePdf(e, f); }},
        {"kept pages", [](ReportEngine& e, const QString& f) { writePdf(e.renderAll(), f); }},
    };
    // 400 rows at 5 mm per row in A4 portrait, below a 20 mm header, fill at least seven pages.
    for (int i = 70; i < 400; ++i)
        data_.addRow({QStringLiteral("Produto %1").arg(i), 1.0});
    for (const Case& c : cases) {
        ReportEngine engine(parseLayout(QByteArray(kLogoLayout), QStringLiteral("logo.json")));
        engine.setMasterSource(&data_);
        int reads = 0;
        // The header handler counts its calls and assigns a fresh logo each time, so reads equals
        // the number of header drawings.
        engine.setBeforePrint(QStringLiteral("pageHeader"), [&reads](PrintContext& ctx) {
            ++reads;
            ctx.element(QStringLiteral("imgLogo")).image = companyLogo();
        });
        const QString file = dir_.filePath(QStringLiteral("logo.pdf"));
        c.write(engine, file);
        ASSERT_GE(reads, 7) << c.name;

        // pdfimages -list: two heading lines, then one line per image drawn on a page, naming its object.
        const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file})
                                      .split(u'\n', Qt::SkipEmptyParts);
        ASSERT_GT(lines.size(), 2) << c.name;
        QStringList objects;
        // mid(2) skips the two heading lines; a line with fewer than 12 columns would make
        // columns[10] unreliable, hence the assertion.
        for (const QString& line : lines.mid(2)) {
            const QStringList columns = line.simplified().split(u' ');
            ASSERT_GT(columns.size(), 11) << line.toStdString();
            objects << columns[10]; // "object ID": the image's object number
        }
        // One listed line per drawing, so the count must equal the header reads.
        EXPECT_EQ(objects.size(), reads) << c.name << ": the logo is drawn on every page";
        objects.removeDuplicates();
        // After duplicates are removed only one object may remain: every page must reference the
        // same embedded image even though each page supplied a new QImage.
        EXPECT_EQ(objects.size(), 1) << c.name << ": one image object for every page";
    }
}

// A target standing for a printer: a PDF writer in memory whose pages can be made to fail, and a record
// of the job being aborted (and whether it was still open then, before the painter could end it).
class FailingPrinter : public QPdfWriter {
public:
    // QPdfWriter starts the first page without calling newPage, so pages_ starts at 1 and counts
    // the page being begun.
    explicit FailingPrinter(QBuffer* buffer) : QPdfWriter(buffer) {}
    // With failAtPage = 2, the first newPage call raises pages_ to 2, the test 2 < 2 fails, and
    // the base writer is never asked for a second sheet.
    bool newPage() override { return ++pages_ < failAtPage && QPdfWriter::newPage(); }
    // 1 << 30 is never reached, so by default no page fails.
    int failAtPage = 1 << 30;
    int aborts = 0;
    // Set by the abort callback from paintingActive(), recording whether the painter still had the
    // job open when it was aborted.
    bool openAtAbort = false;

private:
    int pages_ = 1;
};

// Throws RunCancelled once progress in the Pages stage reaches the given page count.
struct StopAt : est03::base::RunProgress {
    int page = 0;
    void progress(est03::base::ProgressStage stage, int done, int) override {
        if (stage == est03::base::ProgressStage::Pages && done >= page)
            throw est03::base::RunCancelled();
    }
};

// Checks that a printer target either receives every page or none at all, and that a printer
// failing midway is aborted while its job is still open.
TEST_F(OutputDevicesTest, APrinterGetsTheJobWholeOrNotAtAll) {
    struct Case {
        const char* name;
        int failingHeader;   // the page whose header handler fails (0: none)
        int cancelAtPage;    // the page after which the user cancels (0: never)
        int failingSheet;    // the sheet the printer cannot start (0: none)
        bool afterPageStops; // the output's own call after a page cancels
        int sheets;          // pages the printer got; -1: the job was aborted while open
    };
    const Case cases[] = {
        {"complete", 0, 0, 0, false, 2},
        {"failing handler", 2, 0, 0, false, 0},
        {"cancelled by the run's watcher", 0, 1, 0, false, 0},
        {"cancelled after a page", 0, 0, 0, true, 0},
        {"printer failing midway", 0, 0, 2, false, -1},
    };
    for (const Case& c : cases) {
        ReportEngine engine(parseLayout(QByteArray(kLayout), QStringLiteral("pdf.json")));
        engine.setMasterSource(&data_);
        int headers = 0;
        engine.setBeforePrint(QStringLiteral("pageHeader"), [&](PrintContext&) {
            if (++headers == c.failingHeader)
                throw std::runtime_error("the handler failed");
        });
        QBuffer sheets;
        sheets.open(QIODevice::WriteOnly);
        FailingPrinter printer(&sheets);
        if (c.failingSheet)
            printer.failAtPage = c.failingSheet;
        // The callback is the target's abort action; the test only counts its calls and records
        // the painting state at that moment.
        SpooledPages target(printer, QStringLiteral("Impressora"), [&printer] {
            ++printer.aborts;
            printer.openAtAbort = printer.paintingActive();
        });
        OutputOptions options;
        if (c.afterPageStops)
            options.afterPage = [](const PageOut&) { throw est03::base::RunCancelled(); };
        StopAt watcher;
        // 1 << 30 is never reached, so this watcher never cancels.
        watcher.page = c.cancelAtPage ? c.cancelAtPage : 1 << 30;
        // Any injected fault must make output() throw; a clean case must not.
        const bool fails = c.failingHeader || c.cancelAtPage || c.failingSheet || c.afterPageStops;
        try {
            // The scope installs the watcher for this run, so the engine's progress reports reach
            // StopAt.
            est03::base::ProgressScope scope(&watcher);
            output(engine, target, options);
            EXPECT_FALSE(fails) << c.name;
        } catch (const std::exception& e) {
            EXPECT_TRUE(fails) << c.name << ": " << e.what();
        }
        // The negative lookahead skips "/Type /Pages", the page-tree node, so only real pages are
        // counted. Faults raised before the printer is touched must leave zero pages and no abort.
        if (c.sheets >= 0) {
            EXPECT_EQ(printer.aborts, 0) << c.name;
            const QString pdf = QString::fromLatin1(sheets.data());
            EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("/Type /Page\\b(?!s)"))), c.sheets)
                << c.name;
        } else {
            // A sheet the printer itself could not start must lead to exactly one abort, made
            // while painting was still active.
            EXPECT_EQ(printer.aborts, 1) << c.name;
            EXPECT_TRUE(printer.openAtAbort) << c.name << ": aborted before the painter ended the job";
        }
    }
}

// The drawer keeps a line of text laid out once per font and text and draws it again from there: it
// must land exactly where QPainter::drawText puts it, in every alignment.
TEST(PageDrawing, AKeptLineLandsWhereDrawTextPutsIt) {
    test_support::ensureApplication();
    const double dpi = 300;
    // At 300 dpi the image records 300 / 0.0254 ≈ 11811 dots per metre, so both drawings share one
    // device resolution.
    auto canvas = [dpi] {
        QImage image(800, 120, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(dpi / 0.0254));
        image.setDotsPerMeterY(int(dpi / 0.0254));
        image.fill(Qt::white);
        return image;
    };
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(8);
    const int alignments[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                              Qt::AlignHCenter | Qt::AlignTop, Qt::AlignRight | Qt::AlignBottom,
                              Qt::AlignLeft | Qt::AlignTop};
    const QString texts[] = {QStringLiteral("14/11/2025"), QStringLiteral("-"),
                             QStringLiteral("Picanha Resfriado Embalado a Vácuo"), QStringLiteral("ação "),
                             QStringLiteral(" 7.601,567")};
    // Every alignment is crossed with every text, including texts with leading or trailing spaces
    // and non-ASCII letters.
    for (const int alignment : alignments) {
        for (const QString& text : texts) {
            Page page;
            Primitive item;
            item.rect = QRectF(3.3, 2.1, 60.7, 4.2);
            item.text = text;
            item.font = font;
            item.alignment = alignment;
            page.items = {item, item}; // the second drawing comes from the kept line
            QImage drawn = canvas();
            {
                QPainter painter(&drawn);
                // dpi / 25.4 ≈ 11.81 pixels per millimetre, matching the k used for the expected
                // box.
                PageDrawer drawer(painter, dpi / 25.4);
                drawer.draw(page);
            }
            QImage expected = canvas();
            {
                QPainter painter(&expected);
                // The reference drawing uses antialiasing, an unhinted font, black pen and
                // TextDontClip, each drawn twice, so the image comparison is pixel for pixel
                // against what the drawer must reproduce.
                painter.setRenderHint(QPainter::Antialiasing, true);
                painter.setRenderHint(QPainter::TextAntialiasing, true);
                QFont unhinted(font);
                unhinted.setHintingPreference(QFont::PreferNoHinting);
                painter.setFont(unhinted);
                painter.setPen(Qt::black);
                const double k = dpi / 25.4;
                const QRectF box(item.rect.x() * k, item.rect.y() * k, item.rect.width() * k,
                                 item.rect.height() * k);
                painter.drawText(box, alignment | Qt::TextDontClip, text);
                painter.drawText(box, alignment | Qt::TextDontClip, text);
            }
            // The images must be identical, not merely close.
            EXPECT_EQ(drawn, expected) << text.toStdString() << " aligned " << alignment;
        }
    }
}

} // namespace
