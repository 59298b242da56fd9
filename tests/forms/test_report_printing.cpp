/*
 * Checks report output and report search against rendered reports built in memory. printToPdf
 * prints a report through QPrinter into a temporary PDF and counts the page objects and the
 * landscape media boxes in the file's bytes. The tests then check which pages a range prints, that
 * printing over an existing file keeps its mode, and that a full disk leaves the earlier file in
 * place. findNextText is checked for reading order, wrap-around, a start page, and the area
 * covered by the matched characters.
 */
#include "forms/report_search.h"
#include "gui_test_support.h"
#include "platform/report/output_devices.h"
#include "sample_report.h"
#include "tests/platform/files/files_test_support.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using namespace est03::forms;
using est03::files::testing::modeOf;
using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using est03::forms::testing::guiApp;
using est03::forms::testing::sampleReport;
using est03::forms::testing::textAt;

namespace {

struct PdfFacts {
    int pages = 0;
    int landscapeSheets = 0; // media boxes wider than tall
};

// Prints into a PDF through QPrinter and reads back the page objects and their media boxes.
PdfFacts printToPdf(const est03::report::RenderedReport& report, int from, int to) {
    QTemporaryDir dir;
    const QString path = dir.filePath("report.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        est03::report::OutputOptions range;
        range.range = {from, to};
        est03::report::printReport(report, printer, range);
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString pdf = QString::fromLatin1(file.readAll());
    PdfFacts facts;
    // The negative lookahead skips "/Type /Pages", the page tree node, so only single pages are
    // counted.
    facts.pages = int(pdf.count(QRegularExpression("/Type /Page\\b(?!s)")));
    const QRegularExpression box("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]");
    for (auto it = box.globalMatch(pdf); it.hasNext();) {
        const auto m = it.next();
        // A media box wider than it is tall counts as a landscape sheet.
        if (m.captured(1).toDouble() > m.captured(2).toDouble())
            ++facts.landscapeSheets;
    }
    return facts;
}

TEST(ReportPrinting, PrintsTheAskedRangeOneSheetPerPageInThePagesOrientation) {
    guiApp();
    est03::report::RenderedReport report = sampleReport(4);
    report.pages[2].sizeMm = QSizeF(297, 210); // a landscape page among portrait ones
    struct Case {
        int from, to, pages, landscape;
    };
    // 0..0 prints all four pages; ranges are 1-based and inclusive (2..3 gives two); an end of 0
    // runs to the last page (4..0 gives one); an end past the report is clipped (3..99 gives two);
    // a start after the end prints nothing. Page 3 is the landscape one and counts only when the
    // range includes it.
    const Case cases[] = {{0, 0, 4, 1}, {2, 3, 2, 1}, {4, 0, 1, 0}, {3, 99, 2, 1}, {3, 2, 0, 0}};
    for (const Case& c : cases) {
        const PdfFacts facts = printToPdf(report, c.from, c.to);
        EXPECT_EQ(facts.pages, c.pages) << c.from << ".." << c.to;
        EXPECT_EQ(facts.landscapeSheets, c.landscape) << c.from << ".." << c.to;
    }
}

// The preview prints to a file through the same file rules as every other output.
TEST(ReportPrinting, PrintingToAFileKeepsTheModeAndOnAFullDiskTheEarlierFile) {
    guiApp();
    const est03::report::RenderedReport report = sampleReport(40);
    ScratchFolder folder;
    auto print = [&] {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(folder / "report.pdf"));
        est03::report::printReport(report, printer);
    };
    // The earlier file has mode 0600; after printing over it the file is a PDF and still has that
    // mode.
    writeText(folder / "report.pdf", "earlier", 0600);
    print();
    EXPECT_EQ(readText(folder / "report.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(modeOf(folder / "report.pdf"), mode_t(0600));

    // makeSmall(8) gives the folder an 8 KiB file system, too small for 40 pages; the test is
    // skipped when that cannot be set up.
    if (!folder.makeSmall(8))
        GTEST_SKIP() << "mounting a small file system needs root";
    writeText(folder / "report.pdf", "earlier");
    EXPECT_THAT([&] { print(); }, ThrowsMessage<std::runtime_error>(HasSubstr("No space left on device")))
        << "40 pages fitted in 8 KiB";
    // The failed write must leave the earlier content intact and no other file beside it.
    EXPECT_EQ(readText(folder / "report.pdf"), "earlier");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"report.pdf"});
}

TEST(ReportSearch, FindsInReadingOrderAndWrapsRound) {
    guiApp(); // fonts are measured
    est03::report::RenderedReport report;
    report.pages.resize(3);
    // Emitted bottom first: the search still meets the top one first.
    report.pages[0].items = {textAt(10, 200, 50, 5, "Lote B"), textAt(10, 20, 50, 5, "lote A")};
    report.pages[1].items = {textAt(10, 20, 50, 5, "nada")};
    report.pages[2].items = {textAt(10, 20, 50, 5, "LOTE C")};

    // Matching ignores case: "lote" finds "lote A", "Lote B" and "LOTE C".
    std::optional<TextMatch> match = findNextText(report, "lote", std::nullopt);
    ASSERT_TRUE(match);
    EXPECT_EQ(report.pages[size_t(match->pageIndex)].items[size_t(match->itemIndex)].text, "lote A");
    std::vector<QString> seen;
    // Four steps from the first match visit B, then C, then wrap round to A and B.
    for (int i = 0; i < 4; ++i) {
        match = findNextText(report, "lote", match);
        ASSERT_TRUE(match);
        seen.push_back(report.pages[size_t(match->pageIndex)].items[size_t(match->itemIndex)].text);
    }
    EXPECT_EQ(seen, (std::vector<QString>{"Lote B", "LOTE C", "lote A", "Lote B"}));

    // Starting from a page, without a previous match.
    match = findNextText(report, "lote", std::nullopt, 1);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->pageIndex, 2);
    // The only match is found again from itself.
    const auto only = findNextText(report, "nada", std::nullopt);
    ASSERT_TRUE(only);
    EXPECT_EQ(findNextText(report, "nada", only), only);
    EXPECT_FALSE(findNextText(report, "ausente", std::nullopt));
    // The mark covers the matched characters, not the whole element.
    const auto part = findNextText(report, "B", std::nullopt);
    ASSERT_TRUE(part);
    const QRectF element = report.pages[0].items[0].rect;
    // The element starts at x=10 mm; the match of "B" in "Lote B" must start more than 1 mm to its
    // right and be less than 5 mm wide.
    EXPECT_GT(part->areaMm.left(), element.left() + 1);
    EXPECT_LT(part->areaMm.width(), 5);
    EXPECT_TRUE(element.contains(part->areaMm));
    // An empty search text finds nothing.
    EXPECT_FALSE(findNextText(report, "", std::nullopt));
}

} // namespace
