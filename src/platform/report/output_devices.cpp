#include "platform/report/output_devices.h"

#include <QDir>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

#include <functional>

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

// The reason a device's file cannot be written, or an empty text.
using WriteError = std::function<QString()>;

// Draws pages on `device` one by one through one painter; nothing is kept once a page is drawn.
template <typename Device> class PageStream {
public:
    PageStream(Device& device, QString what, WriteError writeError = {})
        : device_(device), what_(std::move(what)), writeError_(std::move(writeError)) {}
    ~PageStream() {
        if (painter_.isActive())
            painter_.end();
    }
    PageStream(const PageStream&) = delete;
    PageStream& operator=(const PageStream&) = delete;

    void add(const Page& page) {
        if (!painter_.isActive()) {
            device_.setPageLayout(pageLayoutOf(page.sizeMm));
            if (!painter_.begin(&device_))
                fail(QStringLiteral("cannot write %1"));
        } else if (!device_.newPage()) {
            fail(QStringLiteral("cannot start a page of %1"));
        }
        drawPage(painter_, page, device_.resolution() / 25.4);
        // A full disk stops the run at the page that met it, not after the rest was drawn for nothing.
        if (writeError_ && !writeError_().isEmpty())
            fail({});
    }
    void finish() {
        if (painter_.isActive() && !painter_.end())
            fail(QStringLiteral("cannot finish %1"));
    }

private:
    // The file's own reason when there is one ("No space left on device"), else `otherwise`. A device
    // with a file behind it failed to write that file; a printer is no file.
    [[noreturn]] void fail(const QString& otherwise) {
        const QString reason = writeError_ ? writeError_() : QString();
        if (!reason.isEmpty())
            files::throwCannotWrite(what_.toStdString(), reason.toStdString());
        if (writeError_)
            throw files::FileError(otherwise.arg(what_).toStdString());
        throw RenderError(otherwise.arg(what_).toStdString());
    }

    Device& device_;
    QString what_;
    WriteError writeError_;
    QPainter painter_;
};

// A run that stops midway (an error, the user's Cancel) sends no half report to the printer. A file
// needs nothing: it is not committed.
void abortJob(QPrinter& printer) {
    printer.abort();
}
void abortJob(QPaintDevice&) {}

template <typename Device>
RenderSummary streamTo(ReportEngine& engine, Device& device, const QString& what,
                       WriteError writeError = {}) {
    PageStream<Device> stream(device, what, std::move(writeError));
    RenderSummary summary;
    try {
        summary = engine.render([&](Page&& page, int, int) { stream.add(page); });
    } catch (...) {
        abortJob(device);
        throw;
    }
    stream.finish();
    return summary;
}

template <typename Device>
void streamTo(const RenderedReport& report, Device& device, const QString& what, WriteError writeError = {}) {
    PageStream<Device> stream(device, what, std::move(writeError));
    for (const Page& page : report.pages)
        stream.add(page);
    stream.finish();
}

void setUpPdf(QPdfWriter& writer, const QString& title) {
    writer.setResolution(1200);
    writer.setCreator(QString::fromUtf8(base::productName()));
    writer.setTitle(title);
}

// A PDF file that takes its name only when complete and on disk; `draw` streams the pages into the
// writer it is given and its result is returned.
template <typename Draw> auto toPdfFile(const QString& fileName, const QString& title, Draw draw) {
    files::AtomicFileDevice file(fileName);
    auto result = [&] {
        QPdfWriter writer(&file.device());
        setUpPdf(writer, title);
        return draw(writer, [&file] { return file.writeError(); });
    }();
    file.commit();
    return result;
}

// Printing to a file (chosen in the print dialog) writes the PDF itself, with the same file rules as
// every other file: the printer's own PDF output would write straight into the target.
bool printsToFile(const QPrinter& printer) {
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

void setUpPrinter(QPrinter& printer) {
    printer.setFullPage(true);
    printer.setDuplex(QPrinter::DuplexNone);
}

QString deviceName(const QPrinter& printer) {
    return printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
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

RenderSummary writePdf(ReportEngine& engine, const QString& fileName, const QString& title) {
    return toPdfFile(fileName, title.isEmpty() ? engine.layout().name : title,
                     [&](QPdfWriter& writer, WriteError writeError) {
                         return streamTo(engine, writer, fileName, std::move(writeError));
                     });
}

void writePdf(const RenderedReport& report, const QString& fileName, const QString& title) {
    toPdfFile(fileName, title, [&](QPdfWriter& writer, WriteError writeError) {
        streamTo(report, writer, fileName, std::move(writeError));
        return true;
    });
}

RenderSummary printReport(ReportEngine& engine, QPrinter& printer) {
    if (printsToFile(printer))
        return writePdf(engine, printer.outputFileName(), printer.docName());
    setUpPrinter(printer);
    return streamTo(engine, printer, deviceName(printer));
}

void printReport(const RenderedReport& report, QPrinter& printer) {
    if (printsToFile(printer))
        return writePdf(report, printer.outputFileName(), printer.docName());
    setUpPrinter(printer);
    streamTo(report, printer, deviceName(printer));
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

bool printWithDialog(ReportEngine& engine, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(printer, engine.layout().page.sizeMm(), parent))
        return false;
    printReport(engine, printer);
    return true;
}

bool printWithDialog(const RenderedReport& report, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    if (!askPrinter(printer, report.pages.empty() ? QSizeF(210, 297) : report.pages.front().sizeMm, parent))
        return false;
    printReport(report, printer);
    return true;
}

} // namespace est03::report
