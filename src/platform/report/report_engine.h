// The banded report engine: prints a Layout over a master DataSource into pages.
//
// Bands stack from the top of the page; a band that does not fit moves to the next page (a band taller
// than a page, or one marked "split", breaks between box-list rows instead). Open group headers print
// again at the top of continued pages unless their level says not. "Page N of M" needs the page
// count before the first page is finished, so the engine runs a measuring pass first when the layout
// shows the count (and one more when a group keeps together). Handlers run in every pass.
//
// Needs a QGuiApplication (fonts). Not thread-safe; one render at a time per engine.
#pragma once

#include "platform/report/data_source.h"
#include "platform/report/layout.h"
#include "platform/report/page.h"
#include "platform/report/print_context.h"

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <functional>

namespace est03::report {

struct RenderSummary {
    int pageCount = 0;
    // Document order. One entry per page (level 0, the layout's `pageOutline` text) and, under the page where
    // it starts, one per group value (level 1 + the group's depth, outermost = 1).
    std::vector<OutlineEntry> outline;
};

class ReportEngine {
public:
    explicit ReportEngine(Layout layout);
    // Handlers are bound to the bands of this engine's own layout copy: the engine stays where it is.
    ReportEngine(const ReportEngine&) = delete;
    ReportEngine& operator=(const ReportEngine&) = delete;

    // Handlers and callers may change elements and bands, but not add or remove them.
    Layout& layout() { return layout_; }
    const Layout& layout() const { return layout_; }

    // The source of the detail band; without one, the report prints one page of header, title,
    // summary and footer.
    void setMasterSource(DataSource* source) { master_ = source; }
    // A source a box list names (matched without regard to case). Not owned.
    void setDataSource(const QString& name, DataSource* source);
    // An image an image element names (for example "logo").
    void setImage(const QString& name, const QImage& image);
    // Runs before every printing of the band (throws RenderError for an unknown band).
    void setBeforePrint(const QString& bandName, BeforePrint handler);
    // Pages that print before the report's own, as they are (a cover, a chart page): every output hands
    // them over first, with the page indexes and count of the whole document; each has its entry at
    // level 0 of the outline. The report's "page N of M" counts its own pages only.
    void setLeadingPages(std::vector<Page> pages) { leadingPages_ = std::move(pages); }
    // The time the "print date-time" system values show; now, when never set.
    void setPrintDateTime(const QDateTime& when) { printDateTime_ = when; }

    using PageSink = std::function<void(Page&& page, int pageIndex, int pageCount)>;
    // Prints the report, handing each finished page to `sink` in order; keeps no page itself. Tells the
    // run's watcher (platform/base/run_progress.h) after every master row and page, which may cancel.
    RenderSummary render(const PageSink& sink);
    // For a screen that shows pages as they come: when the report needs a first pass (page N of M, groups
    // kept together), that pass hands its pages to `sink` too, with pageCount -1 (they print the count as
    // "..."); then the final pass hands every page again, from index 0, with the count. The final pages
    // replace the early ones, which may be more (a group kept together moves). Without a first pass it
    // is render().
    RenderSummary renderEarlyPages(const PageSink& sink);
    // Prints the report into memory (for the screen preview).
    RenderedReport renderAll();

private:
    friend class Paginator;
    RenderSummary render(const PageSink& sink, bool earlyPages);
    RenderSummary renderOwn(const PageSink& sink, bool earlyPages);

    Layout layout_;
    DataSource* master_ = nullptr;
    QHash<QString, DataSource*> sources_;
    QHash<QString, QImage> images_;
    QHash<const Band*, BeforePrint> handlers_;
    QDateTime printDateTime_;
    std::vector<Page> leadingPages_;
};

} // namespace est03::report
