#include "forms/report_printing.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <stdexcept>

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

} // namespace

void printReport(QPrinter& printer, const report::RenderedReport& report, int fromPage, int toPage) {
    const int count = int(report.pages.size());
    const int first = std::clamp(fromPage <= 0 ? 1 : fromPage, 1, std::max(1, count));
    const int last = std::clamp(toPage <= 0 ? count : toPage, 0, count);
    if (count == 0 || first > last)
        return;
    // The pages carry their own margins; the sheet's origin is its corner.
    printer.setFullPage(true);
    QPainter painter;
    for (int pageNo = first; pageNo <= last; ++pageNo) {
        const report::Page& page = report.pages[size_t(pageNo - 1)];
        printer.setPageLayout(layoutFor(page));
        if (pageNo == first) {
            if (!painter.begin(&printer))
                throw std::runtime_error("Não foi possível iniciar a impressão.");
        } else if (!printer.newPage()) {
            throw std::runtime_error("Não foi possível continuar a impressão.");
        }
        report::drawPage(painter, page, printer.resolution() / 25.4);
    }
    painter.end();
}

} // namespace est03::forms
