// The one way pages of a report go out: a document of pages (laid out by an engine as they go out, or
// kept by a preview), a page range, a call after every page (progress, Cancel), and a target (a PDF
// file, a printer, the pages a preview window shows). Every output of the system goes through output().
//
// A run that stops midway (an error of the engine or of the device, the user's Cancel) leaves nothing
// behind: a PDF file is not put in place (the earlier file stays as it was) and a printer gets no job.
#pragma once

#include "platform/report/report_engine.h"

#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class QPagedPaintDevice;
class QPrintDialog;
class QPrinter;
class QWidget;

namespace est03::report {

// A document of pages. Cheap to copy; the engine or the pages it names must outlive it.
class PageDocument {
public:
    // Hands each page to `sink` in order and returns the summary (ReportEngine::render's contract).
    using Stream = std::function<RenderSummary(const ReportEngine::PageSink& sink)>;

    // The engine's final pages, laid out as they go out (nothing is kept); titled with the layout's name.
    PageDocument(ReportEngine& engine); // NOLINT(google-explicit-constructor): any engine is a document
    // Pages already laid out (the preview keeps them): no handler runs again.
    PageDocument(const RenderedReport& report); // NOLINT(google-explicit-constructor)
    // Any stream of pages, for example ReportEngine::renderEarlyPages (the early pages come with page
    // count -1 and are handed over again by the final pass, from index 0).
    PageDocument(Stream stream, QSizeF firstPageSizeMm);

    // The title a PDF file and a print job carry.
    PageDocument& titled(QString title);
    const QString& title() const { return title_; }
    // The paper the print dialog proposes.
    QSizeF firstPageSizeMm() const { return firstPageSizeMm_; }

    RenderSummary pages(const ReportEngine::PageSink& sink) const { return stream_(sink); }

private:
    Stream stream_;
    QSizeF firstPageSizeMm_;
    QString title_;
};

// Which pages go out: 1-based and inclusive; 0 at either end means the first / the last page. Pages out
// of the range are still laid out (the page count and the outline need them), not drawn.
struct PageRange {
    int from = 0;
    int to = 0;
    bool contains(int pageNo) const { return pageNo >= from && (to <= 0 || pageNo <= to); }
};

// What the call after every page learns.
struct PageOut {
    int index = 0;      // the page's place in the document, 0-based
    int pageCount = 0;  // -1 while an early pass does not know it yet
    int pagesOut = 0;   // pages this output has sent so far, this one included
    double seconds = 0; // since the output started
};

struct OutputOptions {
    PageRange range;
    // Called after each page sent to the target. Throwing (base::RunCancelled for the user's Cancel) stops
    // the output as any failure does: the target is abandoned and the exception reaches the caller.
    std::function<void(const PageOut&)> afterPage;
};

// The summary of the document and where the time went: laying out (bands, handlers and the queries they
// open) and drawing into the target.
struct OutputResult : RenderSummary {
    int pagesOut = 0;
    double layoutSeconds = 0;
    double drawSeconds = 0;
};

// Where pages go. output() hands every page in order, then finish() once; on any failure (its own,
// the document's, the call after a page) abort() instead, after which nothing of the run remains.
class PageTarget {
public:
    virtual ~PageTarget() = default;
    // `index` is the page's place in the document (an early pass hands pages again from 0).
    virtual void addPage(Page&& page, int index) = 0;
    virtual void finish(const RenderSummary& summary) = 0;
    virtual void abort() noexcept = 0;
};

OutputResult output(const PageDocument& document, PageTarget& target, const OutputOptions& options = {});

// A PDF file: text as text, fonts embedded, each page on its own paper; an image drawn on many pages
// (the logo of every page header) is stored once. The file takes its name only when complete and on
// disk (files::AtomicFileDevice); the constructor and every failure throw files::FileError.
class PdfFile : public PageTarget {
public:
    PdfFile(const QString& fileName, const QString& title);
    ~PdfFile() override;
    void addPage(Page&& page, int index) override;
    void finish(const RenderSummary& summary) override;
    void abort() noexcept override;

private:
    class Writer;
    QString fileName_;
    std::unique_ptr<Writer> writer_;
};

// Pages drawn on a paged device (a printer) only once the last page is laid out: until then they wait in a
// temporary spool file, so a run that fails or is cancelled sends nothing to the device. A failure while
// drawing calls `abortJob` (QPrinter::abort). The device failing is a RenderError.
class SpooledPages : public PageTarget {
public:
    SpooledPages(QPagedPaintDevice& device, QString deviceName, std::function<void()> abortJob);
    ~SpooledPages() override;
    void addPage(Page&& page, int index) override;
    void finish(const RenderSummary& summary) override;
    void abort() noexcept override;

private:
    class Spool;
    QPagedPaintDevice& device_;
    QString deviceName_;
    std::function<void()> abortJob_;
    std::unique_ptr<Spool> spool_;
};

// A printer the caller has set up (paper and orientation follow each page; the job titled with the
// printer's document name, else `title`): SpooledPages on the printer. Printing to a file (chosen in the
// print dialog) writes a PdfFile instead, under the file rules.
class PrinterPages : public PageTarget {
public:
    PrinterPages(QPrinter& printer, const QString& title);
    ~PrinterPages() override;
    void addPage(Page&& page, int index) override;
    void finish(const RenderSummary& summary) override;
    void abort() noexcept override;

private:
    std::unique_ptr<PageTarget> target_;
};

// The pages a preview window shows while the rest is made: each page is kept in `report` as it comes
// (an early page replaced by its final one); finish() trims the pages an early pass made too many and
// keeps the outline. Stopping keeps what was made.
class KeptPages : public PageTarget {
public:
    explicit KeptPages(RenderedReport& report) : report_(report) {}
    void addPage(Page&& page, int index) override;
    void finish(const RenderSummary& summary) override;
    void abort() noexcept override {}

private:
    RenderedReport& report_;
};

// Writes `document` to `fileName` as PDF (titled with the document's title).
OutputResult writePdf(const PageDocument& document, const QString& fileName,
                      const OutputOptions& options = {});

// Prints `document` on a printer the caller has set up; a job titled with the printer's document name or
// else the document's title.
OutputResult printReport(const PageDocument& document, QPrinter& printer, const OutputOptions& options = {});

// Shows the print dialog (printing to a file allowed, "Report.pdf" in the documents folder proposed for
// it) and prints. Returns false when the user cancels.
bool printWithDialog(const PageDocument& document, QWidget* parent = nullptr);

// The file the print dialog proposes for printing to a file.
QString proposedPrintFileName();

// Puts proposedPrintFileName() into the print dialog's file field, so that a user who chooses to print to
// a file finds it there (the dialog's own proposal is the working folder, or nothing).
void proposePrintFile(QPrintDialog& dialog);

} // namespace est03::report
