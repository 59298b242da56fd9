/*
 * Shows one page of a rendered report at a time in a scroll area, scaled by a zoom mode, with an
 * optional highlighted search match and a status text. The report, current page index, zoom
 * settings and dead space feed pixelsPerMm. From that scale, updateScrollBars sets the scroll
 * ranges and pageRectInViewport places the page. Each state change recalculates the bars and
 * repaints. The report may keep growing while shown: pagesChanged and setInterrupted refresh the
 * status, and the pageChanged and statusChanged signals tell the surrounding window.
 */
#include "detail/report_viewer.h"

#include "errors/error_guard.h"

#include <QPainter>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace est03::forms {
namespace {

// Floor for the scale, so a viewport smaller than twice the dead space never gives a zero or
// negative page size.
constexpr double kMinPixelsPerMm = 0.05;
constexpr int kScrollStep = 20;
// Offset in pixels of the drop shadow drawn under the page.
constexpr int kShadow = 4;

} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent) {
    // The preview keeps the keyboard in its page field; the viewer is driven through it.
    setFocusPolicy(Qt::NoFocus);
    // With the vertical bar always shown, the viewport width does not change with the page height,
    // so the PageWidth scale stays put.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(kScrollStep);
    horizontalScrollBar()->setSingleStep(kScrollStep);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

// complete_ starts true here; a later pagesChanged(false) marks the report as still growing.
void ReportViewer::setReport(std::shared_ptr<const report::RenderedReport> report) {
    report_ = std::move(report);
    pageIndex_ = 0;
    paintFailed_ = false;
    complete_ = true;
    clearHighlight();
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
    showPageStatus();
    emit pageChanged();
}

int ReportViewer::pageCount() const {
    return report_ ? int(report_->pages.size()) : 0;
}

// pageNo is 1-based and clamped: with 5 pages, gotoPage(0) shows page 1 and gotoPage(9) shows page
// 5. Asking for the current page returns without repainting or signalling.
void ReportViewer::gotoPage(int pageNo) {
    const int count = pageCount();
    if (count == 0)
        return;
    const int index = std::clamp(pageNo, 1, count) - 1;
    if (index == pageIndex_)
        return;
    pageIndex_ = index;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    // A highlight kept for this page is scrolled into view after the reset to the top.
    if (highlightPage_ == pageIndex_)
        ensureVisibleMm(highlightMm_);
    viewport()->update();
    showPageStatus();
    emit pageChanged();
}

void ReportViewer::setZoomPageWidth() {
    zoomMode_ = ZoomMode::PageWidth;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomWholePage() {
    zoomMode_ = ZoomMode::WholePage;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercent(int percent) {
    zoomMode_ = ZoomMode::Percent;
    // Percents below 1 become 1.
    zoomPercent_ = std::max(1, percent);
    updateScrollBars();
    viewport()->update();
}

// At 96 logical dpi this gives about 3.78 pixels per millimetre, the 100 % scale.
double ReportViewer::screenPixelsPerMm() const {
    return logicalDpiX() / 25.4;
}

QSizeF ReportViewer::currentPageSizeMm() const {
    // With no pages, an A4 portrait size in millimetres gives the geometry.
    if (pageCount() == 0)
        return {210.0, 297.0};
    return report_->pages[size_t(pageIndex_)].sizeMm;
}

double ReportViewer::pixelsPerMm() const {
    const QSizeF page = currentPageSizeMm();
    const QSize view = viewport()->size();
    // Dead space is a margin on each side. Example: an 800-pixel viewport with dead space 10 and a
    // 210 mm page gives 780 / 210 ≈ 3.71 px/mm in PageWidth mode.
    const double usableWidth = view.width() - 2.0 * deadSpace_;
    const double usableHeight = view.height() - 2.0 * deadSpace_;
    // The Percent scale is computed first, and the fitting modes overwrite it.
    double scale = screenPixelsPerMm() * zoomPercent_ / 100.0;
    switch (zoomMode_) {
    case ZoomMode::PageWidth:
        scale = usableWidth / page.width();
        break;
    case ZoomMode::WholePage:
        scale = std::min(usableWidth / page.width(), usableHeight / page.height());
        break;
    case ZoomMode::Percent:
        break;
    }
    return std::max(kMinPixelsPerMm, scale);
}

void ReportViewer::setDeadSpace(int pixels) {
    deadSpace_ = std::max(0, pixels);
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setStatus(const QString& status) {
    if (status == status_)
        return;
    status_ = status;
    emit statusChanged();
}

// Keeps the current page while it still exists, else moves to the last page. pageChanged is
// emitted on that move, and also on every call while the report holds exactly one page, so the
// first page to arrive is announced.
void ReportViewer::pagesChanged(bool complete) {
    complete_ = complete;
    paintFailed_ = false;
    const int count = pageCount();
    const bool moved = count > 0 && pageIndex_ >= count;
    if (moved)
        pageIndex_ = count - 1;
    updateScrollBars();
    viewport()->update();
    showPageStatus();
    if (moved || count == 1)
        emit pageChanged();
}

void ReportViewer::setInterrupted(bool interrupted) {
    interrupted_ = interrupted;
    showPageStatus();
}

void ReportViewer::showPageStatus() {
    const int count = pageCount();
    if (count == 0)
        setStatus(QString());
    else if (interrupted_) // the pages made until Cancel; no more follow
        setStatus(tr("Página %1 - Interrompido: %2 páginas").arg(absolutePageNo()).arg(count));
    else if (complete_)
        setStatus(tr("Página %1 de %2").arg(absolutePageNo()).arg(count));
    else // the pages made so far; more follow
        setStatus(tr("Página %1 de %2 ...").arg(absolutePageNo()).arg(count));
}

// The highlight is kept for its page even while another page is shown; gotoPage scrolls to it when
// that page comes up.
void ReportViewer::setHighlight(int pageIndex, const QRectF& areaMm) {
    highlightPage_ = pageIndex;
    highlightMm_ = areaMm;
    if (pageIndex == pageIndex_)
        ensureVisibleMm(areaMm);
    viewport()->update();
}

void ReportViewer::clearHighlight() {
    highlightPage_ = -1;
    highlightMm_ = {};
    viewport()->update();
}

QRect ReportViewer::pageRectInViewport() const {
    const double scale = pixelsPerMm();
    const QSizeF page = currentPageSizeMm();
    const int width = int(std::lround(page.width() * scale));
    const int height = int(std::lround(page.height() * scale));
    // A page narrower than the view stands in its middle.
    const int left = std::max(deadSpace_, (viewport()->width() - width) / 2) - horizontalScrollBar()->value();
    const int top = deadSpace_ - verticalScrollBar()->value();
    return {left, top, width, height};
}

// areaMm is relative to the page. Its edges become content pixels (dead space plus scaled
// millimetres) and are compared with the scroll values.
void ReportViewer::ensureVisibleMm(const QRectF& areaMm) {
    const double scale = pixelsPerMm();
    QScrollBar* vertical = verticalScrollBar();
    const int top = deadSpace_ + int(areaMm.top() * scale);
    const int bottom = deadSpace_ + int(std::ceil(areaMm.bottom() * scale));
    const int viewHeight = viewport()->height();
    if (top < vertical->value() || bottom > vertical->value() + viewHeight)
        vertical->setValue(std::max(0, top - viewHeight / 3));
    QScrollBar* horizontal = horizontalScrollBar();
    const int left = deadSpace_ + int(areaMm.left() * scale);
    const int right = deadSpace_ + int(std::ceil(areaMm.right() * scale));
    if (left < horizontal->value() || right > horizontal->value() + viewport()->width())
        horizontal->setValue(std::max(0, left - deadSpace_));
}

void ReportViewer::scrollToMm(double yMm) {
    // Scrolls so yMm lands the dead space's width below the viewport top; the scroll bar clamps
    // values outside its range.
    verticalScrollBar()->setValue(int(yMm * pixelsPerMm()));
}

void ReportViewer::updateScrollBars() {
    const double scale = pixelsPerMm();
    const QSizeF page = currentPageSizeMm();
    // Content is the scaled page plus dead space on both sides. The scroll range is the overflow
    // beyond the viewport, or 0 when the page fits.
    const int contentWidth = int(std::lround(page.width() * scale)) + 2 * deadSpace_;
    const int contentHeight = int(std::lround(page.height() * scale)) + 2 * deadSpace_;
    const QSize view = viewport()->size();
    QScrollBar* horizontal = horizontalScrollBar();
    QScrollBar* vertical = verticalScrollBar();
    horizontal->setRange(0, std::max(0, contentWidth - view.width()));
    horizontal->setPageStep(view.width());
    vertical->setRange(0, std::max(0, contentHeight - view.height()));
    vertical->setPageStep(view.height());
}

void ReportViewer::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The fit modes depend on the viewport size, so the ranges are recomputed once the base class
    // has handled the resize.
    updateScrollBars();
}

void ReportViewer::scrollContentsBy(int, int) {
    // paintEvent reads the scroll values through pageRectInViewport, so a repaint is enough.
    viewport()->update();
}

void ReportViewer::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    if (pageCount() == 0)
        return;
    const report::Page& page = report_->pages[size_t(pageIndex_)];
    const QRect area = pageRectInViewport();
    painter.fillRect(area.translated(kShadow, kShadow), palette().color(QPalette::Shadow));
    painter.fillRect(area, palette().color(QPalette::Base));
    const double scale = pixelsPerMm();
    painter.save();
    painter.translate(area.topLeft());
    painter.setClipRect(QRect(QPoint(0, 0), area.size()));
    // drawPage may throw. The failure is caught so the rest of the paint still completes.
    try {
        report::drawPage(painter, page, scale);
    } catch (const std::exception& error) {
        // A message box inside a paint event would paint again behind it, and fail again: report once,
        // after the paint.
        if (!paintFailed_) {
            // This flag stops a report on every repaint; setReport and pagesChanged clear it.
            paintFailed_ = true;
            const std::string message = error.what();
            // The message is copied by value because the exception does not outlive the catch. The
            // queued call rethrows it inside errors::guarded on a later turn of the event loop.
            QMetaObject::invokeMethod(
                this, [message] { errors::guarded([&] { throw std::runtime_error(message); }); },
                Qt::QueuedConnection);
        }
    }
    // The translation and clip are undone before the highlight, which is drawn in viewport pixels.
    painter.restore();
    if (highlightPage_ == pageIndex_ && !highlightMm_.isEmpty()) {
        const QRectF marked(area.left() + highlightMm_.left() * scale,
                            area.top() + highlightMm_.top() * scale, highlightMm_.width() * scale,
                            highlightMm_.height() * scale);
        // The mark is grown by 2 px sideways and 1 px vertically, and its fill has alpha 110 so
        // the matched text stays readable.
        painter.fillRect(marked.adjusted(-2, -1, 2, 1), QColor(255, 200, 0, 110));
        painter.setPen(QPen(QColor(230, 120, 0), 1.5));
        painter.drawRect(marked.adjusted(-2, -1, 2, 1));
    }
}

} // namespace est03::forms
