#include "forms/report_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

#include "platform/base/version.h"
#include "platform/files/atomic_file_device.h"
#include "platform/files/file_error.h"

namespace est03::forms {
namespace {

QPageLayout layoutFor(const report::Page& page) {
    const QSizeF size = page.sizeMm;
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

// Pages first..last on `device`; `writeError` says why its file cannot be written, if it cannot.
template <typename Device, typename WriteError>
void drawPages(Device& device, const report::RenderedReport& report, int first, int last,
               const WriteError& writeError) {
    auto fail = [&](const char* otherwise) {
        const QString error = writeError();
        if (!error.isEmpty())
            throw files::FileError(error.toStdString()); // the file behind the device was not written
        throw std::runtime_error(otherwise);
    };
    QPainter painter;
    for (int pageNo = first; pageNo <= last; ++pageNo) {
        const report::Page& page = report.pages[size_t(pageNo - 1)];
        device.setPageLayout(layoutFor(page));
        if (pageNo == first) {
            if (!painter.begin(&device))
                fail("Não foi possível iniciar a impressão.");
        } else if (!device.newPage()) {
            fail("Não foi possível continuar a impressão.");
        }
        report::drawPage(painter, page, device.resolution() / 25.4);
        if (!writeError().isEmpty())
            fail("");
    }
    if (!painter.end())
        fail("Não foi possível concluir a impressão.");
}

} // namespace

void printReport(QPrinter& printer, const report::RenderedReport& report, int fromPage, int toPage) {
    const int count = int(report.pages.size());
    const int first = std::clamp(fromPage <= 0 ? 1 : fromPage, 1, std::max(1, count));
    const int last = std::clamp(toPage <= 0 ? count : toPage, 0, count);
    if (count == 0 || first > last)
        return;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
        // Printing to a file: the PDF is written here, so that it takes the file's name only when
        // complete (the printer's own PDF output writes straight into the target).
        const QString name = printer.outputFileName();
        files::AtomicFileDevice file(name);
        auto writeError = [&] {
            const QString reason = file.writeError();
            return reason.isEmpty() ? reason : QStringLiteral("cannot write %1: %2").arg(name, reason);
        };
        {
            QPdfWriter pdf(&file.device());
            pdf.setResolution(printer.resolution());
            pdf.setCreator(QString::fromUtf8(base::productName()));
            pdf.setTitle(printer.docName());
            drawPages(pdf, report, first, last, writeError);
        }
        file.commit();
        return;
    }
    // The pages carry their own margins; the sheet's origin is its corner.
    printer.setFullPage(true);
    drawPages(printer, report, first, last, [] { return QString(); });
}

} // namespace est03::forms
