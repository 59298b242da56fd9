// The screen device of the preview: shows one rendered page at a time at a zoom, with scroll bars,
// a dead space around the page and an optional highlighted area (a search match).
#pragma once

#include "platform/report/page.h"

#include <QAbstractScrollArea>
#include <QRectF>
#include <memory>

namespace est03::forms {

class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit ReportViewer(QWidget* parent = nullptr);

    void setReport(std::shared_ptr<const report::RenderedReport> report);
    // The report's pages grew or were replaced while it is being made (the current page stays where
    // it is); `complete` once the last page exists. Until then the status says that more are coming.
    void pagesChanged(bool complete);
    bool complete() const { return complete_; }
    // The making of pages was stopped: the status says how many there are ("Interrompido: N páginas").
    void setInterrupted(bool interrupted);
    const report::RenderedReport* report() const { return report_.get(); }
    int pageCount() const;
    // 1-based; 0 while there are no pages.
    int absolutePageNo() const { return pageCount() > 0 ? pageIndex_ + 1 : 0; }

    // Page numbers outside the document go to its first or last page. A change of page shows the top of
    // the new page.
    void gotoPage(int pageNo);
    void firstPage() { gotoPage(1); }
    void priorPage() { gotoPage(absolutePageNo() - 1); }
    void nextPage() { gotoPage(absolutePageNo() + 1); }
    void lastPage() { gotoPage(pageCount()); }

    void setZoomPageWidth();
    void setZoomWholePage();
    void setZoomPercent(int percent);
    ZoomMode zoomMode() const { return zoomMode_; }
    // Pixels per millimetre of the current page at the current zoom.
    double pixelsPerMm() const;
    // Pixels per millimetre at 100 percent on this screen.
    double screenPixelsPerMm() const;

    int deadSpace() const { return deadSpace_; }
    void setDeadSpace(int pixels);

    QString status() const { return status_; }
    void setStatus(const QString& status);

    // Marks an area of a page (mm); the viewer scrolls it into view when that page is shown.
    void setHighlight(int pageIndex, const QRectF& areaMm);
    void clearHighlight();
    int highlightPage() const { return highlightPage_; }
    QRectF highlightArea() const { return highlightMm_; }
    // Scrolls so that the given area of the current page is visible.
    void ensureVisibleMm(const QRectF& areaMm);
    // Scrolls so that the given height of the current page is at the top of the view.
    void scrollToMm(double yMm);

    // Where the current page lies in viewport coordinates.
    QRect pageRectInViewport() const;

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    QSizeF currentPageSizeMm() const;
    void updateScrollBars();
    void showPageStatus();

    std::shared_ptr<const report::RenderedReport> report_;
    int pageIndex_ = 0;
    ZoomMode zoomMode_ = ZoomMode::PageWidth;
    int zoomPercent_ = 100;
    int deadSpace_ = 30;
    QString status_;
    int highlightPage_ = -1;
    QRectF highlightMm_;
    bool paintFailed_ = false;
    bool complete_ = true;
    bool interrupted_ = false;
};

} // namespace est03::forms
