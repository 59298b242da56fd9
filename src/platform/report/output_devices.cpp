#include "platform/report/output_devices.h"

#include <QDir>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStandardPaths>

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

// Draws pages on `device` one by one through one painter; nothing is kept once a page is drawn.
template <typename Device> class PageStream {
public:
    PageStream(Device& device, QString what) : device_(device), what_(std::move(what)) {}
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
                throw RenderError(QStringLiteral("cannot write %1").arg(what_).toStdString());
        } else if (!device_.newPage()) {
            throw RenderError(QStringLiteral("cannot start a page of %1").arg(what_).toStdString());
        }
        drawPage(painter_, page, device_.resolution() / 25.4);
    }
    void finish() {
        if (painter_.isActive() && !painter_.end())
            throw RenderError(QStringLiteral("cannot finish %1").arg(what_).toStdString());
    }

private:
    Device& device_;
    QString what_;
    QPainter painter_;
};

template <typename Device> RenderSummary streamTo(ReportEngine& engine, Device& device, const QString& what) {
    PageStream<Device> stream(device, what);
    RenderSummary summary = engine.render([&](Page&& page, int, int) { stream.add(page); });
    stream.finish();
    return summary;
}

template <typename Device> void streamTo(const RenderedReport& report, Device& device, const QString& what) {
    PageStream<Device> stream(device, what);
    for (const Page& page : report.pages)
        stream.add(page);
    stream.finish();
}

void setUpPdf(QPdfWriter& writer, const QString& title) {
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("EST03"));
    writer.setTitle(title);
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
    return dialog.exec() == QDialog::Accepted;
}

} // namespace

RenderSummary writePdf(ReportEngine& engine, const QString& fileName, const QString& title) {
    QPdfWriter writer(fileName);
    setUpPdf(writer, title.isEmpty() ? engine.layout().name : title);
    return streamTo(engine, writer, fileName);
}

void writePdf(const RenderedReport& report, const QString& fileName, const QString& title) {
    QPdfWriter writer(fileName);
    setUpPdf(writer, title);
    streamTo(report, writer, fileName);
}

RenderSummary printReport(ReportEngine& engine, QPrinter& printer) {
    setUpPrinter(printer);
    return streamTo(engine, printer, deviceName(printer));
}

void printReport(const RenderedReport& report, QPrinter& printer) {
    setUpPrinter(printer);
    streamTo(report, printer, deviceName(printer));
}

QString proposedPrintFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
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
