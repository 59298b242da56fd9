// Every way the engine writes a PDF file follows the file rules: a full disk says so and keeps the
// earlier file, the target keeps its mode, nothing is left beside it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QPrinter>

#include <clocale>
#include <functional>
#include <ostream>
#include <stdexcept>

#include "platform/base/run_progress.h"
#include "platform/files/file_error.h"
#include "platform/report/layout_reader.h"
#include "platform/report/output_devices.h"
#include "report_test_support.h"
#include "tests/platform/files/files_test_support.h"

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

using namespace est03::report;
using est03::files::testing::modeOf;
using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using Entries = std::vector<std::string>;

namespace {

// A single detail band with one text field fed from the DESCRICAO column.
const char* kLayout = R"({
  "name": "arquivo",
  "page": {"paper": "A4", "orientation": "portrait", "margin": 10},
  "detail": {"name": "detalhe", "height": 5, "elements": [
    {"kind": "field", "name": "fldDescricao", "width": 150, "height": 5, "column": "DESCRICAO"}]}
})";

// The name labels each test case; the function writes the engine's report to a PDF at the given
// path.
struct Writer {
    const char* name;
    std::function<void(ReportEngine&, const QString&)> write;
};

// Lets the test framework print a parameter as its name.
void PrintTo(const Writer& w, std::ostream* os) {
    *os << w.name;
}

// Three ways to write the same PDF: streamed from the engine, from the pages kept by renderAll,
// and through a printer set to PDF output.
const Writer kWriters[] = {
    {"Streamed", [](ReportEngine& e, const QString& f) { writePdf(e, f); }},
    {"KeptPages", [](ReportEngine& e, const QString& f) { writePdf(e.renderAll(), f); }},
    {"PrinterToFile",
     [](ReportEngine& e, const QString& f) {
         // Printer output goes to the named file instead of a device.
         QPrinter printer(QPrinter::HighResolution);
         printer.setOutputFormat(QPrinter::PdfFormat);
         printer.setOutputFileName(f);
         printReport(e, printer);
     }},
};

class PdfFile : public ::testing::TestWithParam<Writer> {
protected:
    void SetUp() override {
        test_support::ensureApplication();
        // 400 long rows make a multi-page report, too big for the 16 KiB disk below.
        for (int i = 0; i < 400; ++i)
            data_.addRow({QStringLiteral("Produto %1 com um nome comprido para encher a página").arg(i)});
        engine_.setMasterSource(&data_);
    }
    void write(const std::string& file) { GetParam().write(engine_, QString::fromStdString(file)); }

    // Declared before engine_ since SetUp hands engine_ a pointer to it.
    MemoryDataSource data_{{QStringLiteral("DESCRICAO")}, {}};
    ReportEngine engine_{parseLayout(QByteArray(kLayout), QStringLiteral("arquivo.json"))};
    ScratchFolder folder_;
};

TEST_P(PdfFile, AFullDiskSaysSoAndKeepsTheEarlierFile) {
    // Skips when the 16 KiB file system cannot be mounted.
    if (!folder_.makeSmall(16))
        GTEST_SKIP() << "mounting a small file system needs root";
    writeText(folder_ / "report.pdf", "earlier");
    EXPECT_THAT([&] { write(folder_ / "report.pdf"); },
                ThrowsMessage<est03::files::FileError>(HasSubstr("No space left on device")))
        << "the PDF fitted in 16 KiB";
    EXPECT_EQ(readText(folder_ / "report.pdf"), "earlier");
    // No temporary or partial file is left beside the target.
    EXPECT_EQ(folder_.entries(), Entries{"report.pdf"});
}

TEST_P(PdfFile, ThePrivateTargetStaysPrivate) {
    // The existing target is readable only by its owner; a rewrite must keep that mode.
    writeText(folder_ / "report.pdf", "earlier", 0600);
    write(folder_ / "report.pdf");
    EXPECT_EQ(readText(folder_ / "report.pdf").substr(0, 5), "%PDF-");
    EXPECT_EQ(modeOf(folder_ / "report.pdf"), mode_t(0600));
    EXPECT_EQ(folder_.entries(), Entries{"report.pdf"});
}

TEST_P(PdfFile, TheFilesNumbersKeepADecimalPointUnderTheUsersLocale) {
    // Saved so the locale can be put back after the write.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "pt_BR.UTF-8"))
        << "pt_BR.UTF-8 is not installed (scripts/install-deps.sh)";
    write(folder_ / "report.pdf");
    std::setlocale(LC_ALL, before.c_str());
    const std::string pdf = readText(folder_ / "report.pdf");
    // A4 in points with a decimal point; the comma form must not appear.
    EXPECT_NE(pdf.find("/MediaBox [0 0 595.000000 842.000000]"), std::string::npos);
    EXPECT_EQ(pdf.find("595,0"), std::string::npos);
}

// A run that fails or is cancelled midway (a handler's error, the user's Cancel through the run's watcher)
// leaves the earlier file as it was and nothing beside it.
TEST_P(PdfFile, ARunStoppedMidwayKeepsTheEarlierFile) {
    // Throws the run's cancel once page-stage progress reaches the chosen page.
    struct CancelAt : est03::base::RunProgress {
        int page = 0;
        void progress(est03::base::ProgressStage stage, int done, int) override {
            if (stage == est03::base::ProgressStage::Pages && done >= page)
                throw est03::base::RunCancelled();
        }
    };
    // First run: the handler throws on its 200th call; second run: the watcher cancels at page 3.
    for (const bool cancel : {false, true}) {
        writeText(folder_ / "report.pdf", "earlier");
        int details = 0;
        engine_.setBeforePrint(QStringLiteral("detalhe"), [&](PrintContext&) {
            if (!cancel && ++details == 200)
                throw std::runtime_error("the handler failed");
        });
        CancelAt watcher;
        // 1 << 30 is never reached, so the failure run is not cancelled.
        watcher.page = cancel ? 3 : 1 << 30;
        // Installs the watcher for this iteration only.
        est03::base::ProgressScope scope(&watcher);
        EXPECT_ANY_THROW(write(folder_ / "report.pdf")) << (cancel ? "cancel" : "failure");
        EXPECT_EQ(readText(folder_ / "report.pdf"), "earlier") << (cancel ? "cancel" : "failure");
        EXPECT_EQ(folder_.entries(), Entries{"report.pdf"});
    }
}

// Names each case after its writer, as in PdfFile.Streamed.
INSTANTIATE_TEST_SUITE_P(Writers, PdfFile, ::testing::ValuesIn(kWriters),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
