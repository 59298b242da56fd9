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

QPageLayout pageLayoutOf(const Layout& layout) {
    const PageSetup& p = layout.page;
    const bool letter = p.paper.compare(QLatin1String("A4"), Qt::CaseInsensitive) != 0;
    const QPageSize size(letter ? QPageSize::Letter : QPageSize::A4);
    return QPageLayout(size, p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

// Draws each finished page on `device` through one painter; `beginPage` starts every page after the
// first.
template <typename Device> RenderSummary streamTo(ReportEngine& engine, Device& device, const QString& what) {
    QPainter painter;
    bool started = false;
    const double pixelsPerMm = device.resolution() / 25.4;
    RenderSummary summary = engine.render([&](Page&& page, int index, int) {
        if (!started) {
            if (!painter.begin(&device))
                throw RenderError(QStringLiteral("cannot write %1").arg(what).toStdString());
            started = true;
        }
        if (index > 0 && !device.newPage())
            throw RenderError(
                QStringLiteral("cannot start page %1 of %2").arg(index + 1).arg(what).toStdString());
        drawPage(painter, page, pixelsPerMm);
    });
    if (started && !painter.end())
        throw RenderError(QStringLiteral("cannot finish %1").arg(what).toStdString());
    return summary;
}

} // namespace

RenderSummary writePdf(ReportEngine& engine, const QString& fileName, const QString& title) {
    QPdfWriter writer(fileName);
    writer.setResolution(1200);
    writer.setCreator(QStringLiteral("EST03"));
    writer.setTitle(title.isEmpty() ? engine.layout().name : title);
    writer.setPageLayout(pageLayoutOf(engine.layout()));
    return streamTo(engine, writer, fileName);
}

RenderSummary printReport(ReportEngine& engine, QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutOf(engine.layout()));
    printer.setDuplex(QPrinter::DuplexNone);
    return streamTo(engine, printer,
                    printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName());
}

QString proposedPrintFileName() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("Report.pdf"));
}

bool printWithDialog(ReportEngine& engine, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Report"));
    printer.setPageLayout(pageLayoutOf(engine.layout()));
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFileName(proposedPrintFileName());
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    printReport(engine, printer);
    return true;
}

} // namespace est03::report
