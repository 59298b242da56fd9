#include "platform/report/output_devices.h"

#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <deque>

#include "platform/base/version.h"
#include "platform/files/atomic_file_device.h"
#include "platform/files/file_error.h"

namespace est03::report {

namespace {

// Paper of the given size in millimetres; A4 and Letter come out as their named sizes, so printers
// pick the right tray.
QPageLayout pageLayoutOf(QSizeF sizeMm) {
    const bool landscape = sizeMm.width() > sizeMm.height();
    const QSizeF portrait = landscape ? sizeMm.transposed() : sizeMm;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// One image object for every drawing of the same pixels. Qt's PDF engine stores an image once per
// cache key and refers to it again when the same image is drawn; a handler that reads the logo afresh
// for every page header hands over a new image (a new key) each time, which would store it on every page.
class SharedImages {
public:
    QImage shared(const QImage& image) {
        for (const QImage& known : known_)
            if (known.cacheKey() == image.cacheKey())
                return known;
        for (const QImage& known : known_)
            if (known == image) // same size, format and pixels
                return known;
        if (known_.size() < kMostKept)
            known_.push_back(image);
        return image;
    }

private:
    static constexpr std::size_t kMostKept = 64; // a report shows a few images; a bound keeps memory so
    std::deque<QImage> known_;
};

// The reason a device's file cannot be written, or an empty text.
using WriteError = std::function<QString()>;

// Draws pages on `device` one by one through one painter; nothing is kept once a page is drawn. Each
// page takes its own paper. A file not written is a files::FileError, a device without a file (a
// printer) that fails a RenderError.
class PaintedPages {
public:
    PaintedPages(QPagedPaintDevice& device, QString what, WriteError writeError = {})
        : device_(device), what_(std::move(what)), writeError_(std::move(writeError)) {}
    PaintedPages(const PaintedPages&) = delete;
    PaintedPages& operator=(const PaintedPages&) = delete;

    void add(Page& page) {
        if (!painter_.isActive()) {
            setPaper(page.sizeMm);
            if (!painter_.begin(&device_))
                fail(QStringLiteral("cannot write %1"));
        } else {
            if (page.sizeMm != paperMm_)
                setPaper(page.sizeMm); // takes effect on the new page
            if (!device_.newPage())
                fail(QStringLiteral("cannot start a page of %1"));
        }
        for (Primitive& item : page.items)
            if (item.kind == Primitive::Kind::Image && !item.image.isNull())
                item.image = images_.shared(item.image);
        if (!drawer_)
            drawer_ = std::make_unique<PageDrawer>(painter_, device_.logicalDpiY() / 25.4);
        drawer_->draw(page);
        // A full disk stops the run at the page that met it, not after the rest was drawn for nothing.
        if (writeError_ && !writeError_().isEmpty())
            fail({});
    }
    bool started() const { return painter_.isActive(); }
    void finish() {
        drawer_.reset();
        if (painter_.isActive() && !painter_.end())
            fail(QStringLiteral("cannot finish %1"));
    }

private:
    void setPaper(QSizeF sizeMm) {
        device_.setPageLayout(pageLayoutOf(sizeMm));
        paperMm_ = sizeMm;
    }
    // The file's own reason when there is one ("No space left on device"), else `otherwise`.
    [[noreturn]] void fail(const QString& otherwise) {
        const QString reason = writeError_ ? writeError_() : QString();
        if (!reason.isEmpty())
            files::throwCannotWrite(what_.toStdString(), reason.toStdString());
        if (writeError_)
            throw files::FileError(otherwise.arg(what_).toStdString());
        throw RenderError(otherwise.arg(what_).toStdString());
    }

    QPagedPaintDevice& device_;
    QString what_;
    WriteError writeError_;
    SharedImages images_;
    QSizeF paperMm_;
    QPainter painter_;
    std::unique_ptr<PageDrawer> drawer_; // after the painter: goes first
};

// Printing to a file (chosen in the print dialog) writes the PDF itself, with the same file rules as
// every other file: the printer's own PDF output would write straight into the target.
bool printsToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

// Printing to a file is offered; the documents folder is proposed when there is no printer to use.
bool askPrinter(QPrinter& printer, QSizeF sizeMm, QWidget* parent) {
    printer.setDocName(QStringLiteral("Report"));
    printer.setPageLayout(pageLayoutOf(sizeMm));
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFileName(proposedPrintFileName());
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    proposePrintFile(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

// --- the document ------------------------------------------------------------------------------

PageDocument::PageDocument(ReportEngine& engine)
    : stream_([&engine](const ReportEngine::PageSink& sink) { return engine.render(sink); }),
      firstPageSizeMm_(engine.layout().page.sizeMm()), title_(engine.layout().name) {}

PageDocument::PageDocument(const RenderedReport& report)
    : stream_([&report](const ReportEngine::PageSink& sink) {
          const int count = int(report.pages.size());
          for (int i = 0; i < count; ++i) {
              Page page = report.pages[std::size_t(i)]; // the items are shared, not copied
              sink(std::move(page), i, count);
          }
          return RenderSummary{count, report.outline};
      }),
      firstPageSizeMm_(report.pages.empty() ? QSizeF(210, 297) : report.pages.front().sizeMm) {}

PageDocument::PageDocument(Stream stream, QSizeF firstPageSizeMm)
    : stream_(std::move(stream)), firstPageSizeMm_(firstPageSizeMm) {}

PageDocument& PageDocument::titled(QString title) {
    title_ = std::move(title);
    return *this;
}

// --- the loop ----------------------------------------------------------------------------------

OutputResult output(const PageDocument& document, PageTarget& target, const OutputOptions& options) {
    OutputResult result;
    QElapsedTimer clock;
    clock.start();
    qint64 drawNs = 0;
    try {
        RenderSummary summary = document.pages([&](Page&& page, int index, int pageCount) {
            if (!options.range.contains(index + 1))
                return;
            const qint64 start = clock.nsecsElapsed();
            target.addPage(std::move(page), index);
            drawNs += clock.nsecsElapsed() - start;
            ++result.pagesOut;
            if (options.afterPage)
                options.afterPage(
                    PageOut{index, pageCount, result.pagesOut, double(clock.nsecsElapsed()) / 1e9});
        });
        static_cast<RenderSummary&>(result) = std::move(summary);
        const qint64 start = clock.nsecsElapsed();
        target.finish(result);
        drawNs += clock.nsecsElapsed() - start;
    } catch (...) {
        target.abort();
        throw;
    }
    result.drawSeconds = double(drawNs) / 1e9;
    result.layoutSeconds = double(clock.nsecsElapsed() - drawNs) / 1e9;
    return result;
}

// --- PDF file ----------------------------------------------------------------------------------

class PdfFile::Writer {
public:
    Writer(const QString& fileName, const QString& title) : file_(fileName) {
        pdf_ = std::make_unique<QPdfWriter>(&file_.device());
        pdf_->setResolution(1200);
        pdf_->setCreator(QString::fromUtf8(base::productName()));
        pdf_->setTitle(title);
        pages_ = std::make_unique<PaintedPages>(*pdf_, fileName, [this] { return file_.writeError(); });
    }
    void add(Page& page) { pages_->add(page); }
    // Puts the file in place; a document without a page writes no file.
    void commit() {
        const bool any = pages_->started();
        pages_->finish();
        pages_.reset();
        pdf_.reset(); // the writer lets go of the device before the file is checked and put in place
        if (any)
            file_.commit();
    }

private:
    files::AtomicFileDevice file_;
    std::unique_ptr<QPdfWriter> pdf_;
    std::unique_ptr<PaintedPages> pages_;
};

PdfFile::PdfFile(const QString& fileName, const QString& title)
    : fileName_(fileName), writer_(std::make_unique<Writer>(fileName, title)) {}

PdfFile::~PdfFile() = default;

void PdfFile::addPage(Page&& page, int) {
    if (!writer_)
        throw files::FileError(QStringLiteral("cannot write %1").arg(fileName_).toStdString());
    writer_->add(page);
}

void PdfFile::finish(const RenderSummary&) {
    if (!writer_)
        throw files::FileError(QStringLiteral("cannot write %1").arg(fileName_).toStdString());
    writer_->commit();
    writer_.reset();
}

void PdfFile::abort() noexcept {
    writer_.reset(); // the file is never put in place; its temporary goes
}

// --- pages on a device, after the last is laid out ------------------------------------------

// The pages of a run, written to a temporary file as they come and read back once the last exists.
// Fonts and images are written once and referred to by number.
class SpooledPages::Spool {
public:
    explicit Spool(const QString& deviceName) : deviceName_(deviceName) {
        if (!file_.open())
            fail();
        out_.setDevice(&file_);
    }

    void add(const Page& page) {
        out_ << page.sizeMm << quint32(page.items.size());
        for (const Primitive& p : page.items) {
            out_ << quint8(p.kind) << p.rect << p.text << fontNumber(p.font) << qint32(p.alignment)
                 << p.wordWrap << p.color << p.fill << p.penWidthMm;
            if (p.kind == Primitive::Kind::Image)
                writeImage(p.image);
        }
        if (out_.status() != QDataStream::Ok)
            fail();
        ++pages_;
    }

    template <typename Sink> void replay(Sink sink) {
        if (!file_.flush() || !file_.seek(0))
            fail();
        QDataStream in(&file_);
        for (int i = 0; i < pages_; ++i) {
            Page page;
            quint32 count = 0;
            in >> page.sizeMm >> count;
            page.items.resize(count);
            for (Primitive& p : page.items) {
                quint8 kind = 0;
                qint32 font = 0, alignment = 0;
                in >> kind >> p.rect >> p.text >> font >> alignment >> p.wordWrap >> p.color >> p.fill >>
                    p.penWidthMm;
                p.kind = Primitive::Kind(kind);
                p.alignment = alignment;
                if (font >= 0 && std::size_t(font) < fonts_.size())
                    p.font = fonts_[std::size_t(font)];
                if (p.kind == Primitive::Kind::Image)
                    p.image = readImage(in);
            }
            if (in.status() != QDataStream::Ok)
                fail();
            sink(page);
        }
    }

private:
    qint32 fontNumber(const QFont& font) {
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == font)
                return qint32(i);
        fonts_.push_back(font);
        return qint32(fonts_.size() - 1);
    }
    void writeImage(const QImage& image) {
        if (image.isNull()) {
            out_ << qint32(-1);
            return;
        }
        const QImage one = shared_.shared(image);
        for (std::size_t i = 0; i < images_.size(); ++i)
            if (images_[i].cacheKey() == one.cacheKey()) {
                out_ << qint32(i);
                return;
            }
        if (images_.size() < 64) {
            images_.push_back(one);
            out_ << qint32(images_.size() - 1);
        } else {
            out_ << qint32(-2) << one;
        }
    }
    QImage readImage(QDataStream& in) {
        qint32 number = -1;
        in >> number;
        if (number == -2) {
            QImage inline_;
            in >> inline_;
            return inline_;
        }
        return number >= 0 && std::size_t(number) < images_.size() ? images_[std::size_t(number)] : QImage();
    }
    [[noreturn]] void fail() {
        throw RenderError(QStringLiteral("cannot keep the pages for %1: %2")
                              .arg(deviceName_, file_.errorString())
                              .toStdString());
    }

    QString deviceName_;
    QTemporaryFile file_;
    QDataStream out_;
    std::vector<QFont> fonts_;
    std::vector<QImage> images_;
    SharedImages shared_;
    int pages_ = 0;
};

SpooledPages::SpooledPages(QPagedPaintDevice& device, QString deviceName, std::function<void()> abortJob)
    : device_(device), deviceName_(std::move(deviceName)), abortJob_(std::move(abortJob)),
      spool_(std::make_unique<Spool>(deviceName_)) {}

SpooledPages::~SpooledPages() = default;

void SpooledPages::addPage(Page&& page, int) {
    if (!spool_)
        throw RenderError(QStringLiteral("cannot write %1").arg(deviceName_).toStdString());
    spool_->add(page);
}

void SpooledPages::finish(const RenderSummary&) {
    if (!spool_)
        throw RenderError(QStringLiteral("cannot write %1").arg(deviceName_).toStdString());
    PaintedPages pages(device_, deviceName_);
    try {
        spool_->replay([&pages](Page& page) { pages.add(page); });
        pages.finish();
    } catch (...) {
        // Before the painter lets go of the device, which would end the job with the pages drawn so far.
        if (pages.started() && abortJob_)
            abortJob_();
        throw; // output() drops the spool
    }
    spool_.reset();
}

void SpooledPages::abort() noexcept {
    spool_.reset();
}

// --- printer -----------------------------------------------------------------------------------

PrinterPages::PrinterPages(QPrinter& printer, const QString& title) {
    const QString jobTitle = printer.docName().isEmpty() ? title : printer.docName();
    if (printsToFile(printer)) {
        target_ = std::make_unique<PdfFile>(printer.outputFileName(), jobTitle);
        return;
    }
    printer.setDocName(jobTitle);
    printer.setFullPage(true); // the pages carry their own margins; the sheet's origin is its corner
    printer.setDuplex(QPrinter::DuplexNone);
    target_ = std::make_unique<SpooledPages>(printer, printer.printerName(), [&printer] { printer.abort(); });
}

PrinterPages::~PrinterPages() = default;

void PrinterPages::addPage(Page&& page, int index) {
    target_->addPage(std::move(page), index);
}
void PrinterPages::finish(const RenderSummary& summary) {
    target_->finish(summary);
}
void PrinterPages::abort() noexcept {
    target_->abort();
}

// --- the preview's pages -----------------------------------------------------------------------

void KeptPages::addPage(Page&& page, int index) {
    auto& pages = report_.pages;
    const std::size_t at = std::size_t(index);
    if (at < pages.size())
        pages[at] = std::move(page);
    else
        pages.push_back(std::move(page));
}

void KeptPages::finish(const RenderSummary& summary) {
    // The final pass may make fewer pages than the early one did (a group kept together moved).
    report_.pages.resize(std::size_t(summary.pageCount));
    report_.outline = summary.outline;
}

// --- the usual outputs -------------------------------------------------------------------------

OutputResult writePdf(const PageDocument& document, const QString& fileName, const OutputOptions& options) {
    PdfFile file(fileName, document.title());
    return output(document, file, options);
}

OutputResult printReport(const PageDocument& document, QPrinter& printer, const OutputOptions& options) {
    PrinterPages pages(printer, document.title());
    return output(document, pages, options);
}

QString proposedPrintFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

void proposePrintFile(QPrintDialog& dialog) {
    // The file field of the platform's print dialog (Qt's own on Linux); a native dialog has none.
    if (auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("filename")))
        field->setText(QDir::toNativeSeparators(proposedPrintFileName()));
}

bool printWithDialog(const PageDocument& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(printer, document.firstPageSizeMm(), parent))
        return false;
    printReport(document, printer);
    return true;
}

} // namespace est03::report
