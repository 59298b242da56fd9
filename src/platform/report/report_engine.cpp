/*
 * Lays a report out page by page. Paginator makes one pass over the master rows: it opens and
 * closes group levels as their keys change, prints bands through the before-print handlers, and
 * splits tall bands at their breaks. renderOwn runs up to three passes with the same print time:
 * one that measures the blocks of groups kept together, one that counts pages, and the final one
 * whose pages go to the sink. render puts the leading pages before the report's own pages and
 * shifts their indexes.
 */
#include "platform/report/report_engine.h"

#include "detail/band_renderer.h"
#include "platform/base/run_progress.h"

#include <QSet>
#include <algorithm>
#include <utility>

namespace est03::report {

namespace {
// Tolerance for comparisons in millimetres, so that rounding does not push a band that fits
// exactly onto the next page.
constexpr double kEpsilon = 1e-6;

// Group keys are compared as text. Null gets a marker beginning with character 1, which
// outlineText prints as nothing. A double keeps 17 significant digits, so that different doubles
// give different keys.
QString keyText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("\x01null");
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 17);
    return v.toString();
}
} // namespace

// One pass over the data: groups, bands and pages. Measuring passes build no primitives.
class Paginator {
public:
    struct Options {
        bool emitting = true;
        int pageCount = 0; // -1: early pages of a counting pass, the count is not known yet
        const std::vector<std::vector<double>>* blockHeightsIn = nullptr;
        const ReportEngine::PageSink* sink = nullptr;
        QDateTime printDateTime;
        bool finalPages = true; // the pages of this pass are the report's (not counted or early ones)
    };

    // state_.currentValue captures this, so a Paginator must stay where it was built. The
    // per-level vectors are sized to the number of group levels.
    Paginator(ReportEngine& engine, Options options)
        : engine_(engine), layout_(engine.layout_), options_(options), renderer_(state_) {
        state_.layout = &layout_;
        state_.sources = &engine.sources_;
        state_.images = &engine.images_;
        state_.printDateTime = options.printDateTime;
        state_.emitting = options.emitting;
        state_.pageCount = options.pageCount;
        state_.currentValue = [this](const QString& column) { return value(column); };
        const std::size_t levels = layout_.groups.size();
        keys_.assign(levels, {});
        ordinals_.assign(levels, 0);
        blockAcc_.assign(levels, 0);
        blockHeightsOut_.assign(levels, {});
        collectSnapshotColumns();
    }

    int run();
    std::vector<OutlineEntry>& outline() { return outline_; }
    std::vector<std::vector<double>>& blockHeights() { return blockHeightsOut_; }

private:
    // After the last row, without a master, or while closing levels, values come from the snapshot
    // of the last detail row. It holds only the columns that collectSnapshotColumns found; any
    // other column reads as an invalid QVariant.
    QVariant value(const QString& column) const {
        DataSource* master = engine_.master_;
        if (useSnapshot_ || !master || master->eof())
            return snapshot_.value(column.toLower());
        return master->value(column);
    }
    void collectSnapshotColumns();
    void takeSnapshot();
    void runHandler(Band& band);
    void printBand(Band& band, bool countForGroups);
    void placeInstance(BandInstance& inst, const Band& band);
    void put(BandInstance& inst, double from, double to, double atY);
    void startPage();
    void finishPage();
    void newPage() {
        finishPage();
        startPage();
    }
    void openLevel(std::size_t level);
    void closeLevelsDownTo(std::size_t level);
    QString groupKey(std::size_t level);
    // Pages of a counting or early pass report progress without a total. A final pass with an
    // unknown count (-1) reports a total of 0.
    void tellProgress() {
        if (options_.finalPages)
            base::reportProgress(base::ProgressStage::Pages, pageIndex_ + 1, std::max(options_.pageCount, 0));
        else
            base::reportProgress(base::ProgressStage::CountPages, pageIndex_ + 1);
    }
    QString outlineText(std::size_t level);

    ReportEngine& engine_;
    Layout& layout_;
    Options options_;
    RenderState state_;
    BandRenderer renderer_;

    QStringList snapshotColumns_;
    QHash<QString, QVariant> snapshot_;
    bool useSnapshot_ = false;

    Page page_;
    int pageIndex_ = -1;
    double y_ = 0;
    double contentStart_ = 0;
    double bodyBottom_ = 0;
    int placedPage_ = 0;
    double placedY_ = 0;

    std::size_t openLevels_ = 0; // levels whose header has printed (reprinted on new pages)
    std::size_t accounting_ = 0; // levels whose block height is being summed
    std::vector<QString> keys_;
    std::vector<std::size_t> ordinals_;
    std::vector<double> blockAcc_;
    std::vector<std::vector<double>> blockHeightsOut_;
    std::vector<OutlineEntry> outline_;
};

void Paginator::collectSnapshotColumns() {
    QSet<QString> columns;
    for (Band* band : layout_.bands())
        for (const Element& e : band->elements)
            if (!e.column.isEmpty())
                columns.insert(e.column.toLower());
    for (const GroupLevel& g : layout_.groups)
        if (!g.breakColumn.isEmpty())
            columns.insert(g.breakColumn.toLower());
    snapshotColumns_ = QStringList(columns.begin(), columns.end());
}

void Paginator::takeSnapshot() {
    for (const QString& c : std::as_const(snapshotColumns_))
        snapshot_.insert(c, engine_.master_->value(c));
}

// Handlers run in every pass, measuring ones included, so that the changes they make to the layout
// are the same in each pass.
void Paginator::runHandler(Band& band) {
    const auto it = engine_.handlers_.constFind(&band);
    if (it == engine_.handlers_.constEnd() || !*it)
        return;
    PrintContext context(layout_, band, state_.currentValue, state_.pageNumber, state_.pageCount,
                         !state_.emitting);
    (*it)(context);
}

// The handler runs before the visibility test, so it can hide or show the band. A hidden band
// takes no height, and none counts toward group blocks.
void Paginator::printBand(Band& band, bool countForGroups) {
    runHandler(band);
    if (!band.visible)
        return;
    BandInstance inst = renderer_.render(band);
    if (countForGroups)
        for (std::size_t l = 0; l < accounting_; ++l)
            blockAcc_[l] += inst.height;
    placeInstance(inst, band);
}

void Paginator::put(BandInstance& inst, double from, double to, double atY) {
    if (!state_.emitting)
        return;
    const double dx = layout_.page.leftMm;
    const double dy = atY - from;
    // A slice [from, to) of the band takes the items whose top lies in it, and the last slice
    // takes every item from `from` on. Example: slices 0–20 and 20–50 of a 50 mm band put an item
    // whose top is 20 on the second one. Items are copied unless the band goes whole, because
    // later slices still need them.
    const bool whole = from <= kEpsilon && to >= inst.height - kEpsilon;
    for (Primitive& p : inst.items) {
        if (!whole) {
            const double top = std::min(p.rect.top(), p.rect.bottom());
            const bool last = to >= inst.height - kEpsilon;
            if (top < from - kEpsilon || (!last && top >= to - kEpsilon))
                continue;
        }
        Primitive moved = whole ? std::move(p) : p;
        moved.rect.translate(dx, dy);
        page_.items.push_back(std::move(moved));
    }
}

void Paginator::placeInstance(BandInstance& inst, const Band& band) {
    const double h = inst.height;
    // Where the band starts. openLevel takes the outline position of a group header from here.
    placedPage_ = pageIndex_;
    placedY_ = y_;
    if (y_ + h <= bodyBottom_ + kEpsilon) {
        put(inst, 0, h, y_);
        y_ += h;
        return;
    }
    // A band splits only at its breaks: when it allows splitting, or when it is taller than a
    // whole page body. Otherwise it moves to a fresh page, or runs off the bottom if it is already
    // at the top of the body.
    const bool canSplit = !inst.breaks.empty() && (band.split || h > bodyBottom_ - contentStart_ + kEpsilon);
    if (!canSplit) {
        if (y_ > contentStart_ + kEpsilon)
            newPage();
        placedPage_ = pageIndex_;
        placedY_ = y_;
        put(inst, 0, h, y_); // taller than a page and unbreakable: it runs off, nothing better to do
        y_ += h;
        return;
    }
    double start = 0;
    bool first = true;
    for (;;) {
        if (y_ + (h - start) <= bodyBottom_ + kEpsilon) {
            put(inst, start, h, y_);
            y_ += h - start;
            return;
        }
        int cut = -1;
        // Picks the last break, in order, that lies after the printed part and still fits in the
        // room left on this page.
        for (std::size_t i = 0; i < inst.breaks.size(); ++i)
            if (inst.breaks[i].y > start + kEpsilon &&
                inst.breaks[i].y - start <= bodyBottom_ - y_ + kEpsilon)
                cut = int(i);
        // Nothing fits here, so the rest tries a fresh page. If no slice has printed yet, the
        // band's recorded start moves with it.
        if (cut < 0) {
            if (y_ > contentStart_ + kEpsilon) {
                newPage();
                if (first) {
                    placedPage_ = pageIndex_;
                    placedY_ = y_;
                }
                continue;
            }
            // Not even one row fits on an empty page: print up to the next break and go on.
            for (std::size_t i = 0; i < inst.breaks.size() && cut < 0; ++i)
                if (inst.breaks[i].y > start + kEpsilon)
                    cut = int(i);
            if (cut < 0) {
                put(inst, start, h, y_);
                y_ += h - start;
                return;
            }
        }
        const BandInstance::Break& at = inst.breaks[std::size_t(cut)];
        put(inst, start, at.y, y_);
        y_ += at.y - start;
        start = at.y;
        first = false;
        newPage();
        // The list goes on under its column heading again.
        if (at.heading >= 0) {
            const BandInstance::Heading& heading = inst.headings[std::size_t(at.heading)];
            if (state_.emitting)
                for (Primitive p : heading.items) {
                    p.rect.translate(layout_.page.leftMm, y_ - heading.top);
                    page_.items.push_back(std::move(p));
                }
            y_ += heading.height;
        }
    }
}

void Paginator::startPage() {
    ++pageIndex_;
    state_.pageNumber = pageIndex_ + 1;
    // Each page starts with the renderer's lastPrinted state empty.
    state_.lastPrinted.clear();
    page_ = Page{};
    page_.sizeMm = layout_.page.sizeMm();
    y_ = layout_.page.topMm;
    contentStart_ = y_;
    const bool footer = layout_.pageFooter && layout_.pageFooter->visible;
    // Room for the footer is reserved by its visibility at the start of the page. The footer
    // handler runs only in finishPage.
    bodyBottom_ = page_.sizeMm.height() - layout_.page.bottomMm - (footer ? layout_.pageFooter->height : 0);
    outline_.push_back({layout_.pageOutline.arg(pageIndex_ + 1), 0, pageIndex_, layout_.page.topMm});

    auto putFixed = [this](Band& band) {
        runHandler(band);
        if (!band.visible)
            return;
        BandInstance inst = renderer_.render(band);
        put(inst, 0, inst.height, y_);
        y_ += inst.height;
    };
    if (layout_.pageHeader)
        putFixed(*layout_.pageHeader);
    if (pageIndex_ == 0 && layout_.title)
        putFixed(*layout_.title);
    for (std::size_t l = 0; l < openLevels_; ++l) {
        GroupLevel& g = layout_.groups[l];
        if (g.reprintHeader && g.header)
            putFixed(*g.header);
    }
    // The body starts below the header, the title (first page only) and the reprinted group
    // headers. A y_ at contentStart_ means nothing has printed on the page yet.
    contentStart_ = y_;
}

void Paginator::finishPage() {
    if (layout_.pageFooter) {
        Band& footer = *layout_.pageFooter;
        runHandler(footer);
        if (footer.visible) {
            BandInstance inst = renderer_.render(footer);
            // The footer sits on the bottom margin by its own rendered height, not by the height
            // reserved in startPage.
            put(inst, 0, inst.height, page_.sizeMm.height() - layout_.page.bottomMm - inst.height);
        }
    }
    // Measuring passes hand nothing over. The page is moved out and then reset.
    if (state_.emitting && options_.sink && *options_.sink)
        (*options_.sink)(std::move(page_), pageIndex_, options_.pageCount);
    page_ = Page{};
    tellProgress();
}

QString Paginator::groupKey(std::size_t level) {
    const GroupLevel& g = layout_.groups[level];
    if (!g.breakColumn.isEmpty())
        return keyText(value(g.breakColumn));
    return renderer_.printedText(*layout_.findElement(g.breakElement));
}

QString Paginator::outlineText(std::size_t level) {
    const GroupLevel& g = layout_.groups[level];
    QStringList parts;
    if (g.header)
        for (const Element& e : g.header->elements)
            if (e.visible && e.kind == ElementKind::Field) {
                const QString t = renderer_.printedText(e).trimmed();
                if (!t.isEmpty())
                    parts << t;
            }
    if (parts.isEmpty()) {
        const QString key = keys_[level];
        return key.startsWith(QChar(1)) ? QString() : key;
    }
    return parts.join(QLatin1Char(' '));
}

void Paginator::openLevel(std::size_t level) {
    GroupLevel& g = layout_.groups[level];
    const std::size_t ordinal = ordinals_[level]++;
    // A block kept together moves to a new page only if it does not fit, the page already has
    // content, and it fits on an empty body. Example: need 80, y_ 200, body bottom 270, content
    // start 30. Then 280 > 270 and 80 ≤ 240, so a new page starts.
    if (g.keepTogether && options_.blockHeightsIn && level < options_.blockHeightsIn->size() &&
        ordinal < (*options_.blockHeightsIn)[level].size()) {
        const double need = (*options_.blockHeightsIn)[level][ordinal];
        if (y_ + need > bodyBottom_ + kEpsilon && y_ > contentStart_ + kEpsilon &&
            need <= bodyBottom_ - contentStart_ + kEpsilon)
            newPage();
    }
    // While the header prints, this level counts as not open, so a page break inside it reprints
    // only the headers of outer levels. accounting_ makes the header's height count for this level
    // and every outer one.
    openLevels_ = level;
    accounting_ = level + 1;
    blockAcc_[level] = 0;
    placedPage_ = pageIndex_;
    placedY_ = y_;
    if (g.header)
        printBand(*g.header, true);
    openLevels_ = level + 1;
    if (!state_.emitting)
        return;
    outline_.push_back({outlineText(level), int(level) + 1, placedPage_, placedY_});
}

void Paginator::closeLevelsDownTo(std::size_t level) {
    // Closes innermost first. A footer prints before its totals reset, so it shows them, and its
    // height still counts in its block. Each block height is stored by its ordinal, the order in
    // which later passes read it.
    for (std::size_t l = openLevels_; l-- > level;) {
        GroupLevel& g = layout_.groups[l];
        if (g.footer)
            printBand(*g.footer, true);
        resetTotals(state_, g.name);
        blockHeightsOut_[l].push_back(blockAcc_[l]);
        openLevels_ = l;
        accounting_ = l;
    }
}

int Paginator::run() {
    startTotals(state_);
    DataSource* master = engine_.master_;
    if (master)
        master->first();
    startPage();
    const std::size_t levels = layout_.groups.size();
    bool any = false;
    while (master && !master->eof()) {
        useSnapshot_ = false;
        std::size_t changed = 0;
        if (any) {
            // The first row, or a change of key at an outer level, opens that level and every
            // inner one again. changed == levels means no key changed.
            changed = levels;
            for (std::size_t l = 0; l < levels; ++l)
                if (groupKey(l) != keys_[l]) {
                    changed = l;
                    break;
                }
            if (changed < levels) {
                // Footers of the closing levels show the last row of their block.
                useSnapshot_ = true;
                closeLevelsDownTo(changed);
                useSnapshot_ = false;
            }
        }
        for (std::size_t l = changed; l < levels; ++l) {
            keys_[l] = groupKey(l);
            openLevel(l);
        }
        printBand(layout_.detail, true);
        accumulateTotals(state_);
        // Taken after the row's totals are counted, so closing footers and the summary see the
        // last row of their block.
        takeSnapshot();
        any = true;
        master->next();
        tellProgress();
    }
    // With no master or no rows, only the fixed bands, the summary and one page come out.
    useSnapshot_ = true;
    if (any)
        closeLevelsDownTo(0);
    if (layout_.summary)
        printBand(*layout_.summary, false);
    finishPage();
    return pageIndex_ + 1;
}

ReportEngine::ReportEngine(Layout layout) : layout_(std::move(layout)) {}

void ReportEngine::setDataSource(const QString& name, DataSource* source) {
    sources_.insert(name.toLower(), source);
}

void ReportEngine::setImage(const QString& name, const QImage& image) {
    images_.insert(name.toLower(), image);
}

// Handlers are kept by band pointer into the engine's own layout. A second handler for the same
// band replaces the first.
void ReportEngine::setBeforePrint(const QString& bandName, BeforePrint handler) {
    Band* band = layout_.findBand(bandName);
    if (!band)
        throw RenderError(
            QStringLiteral("%1: no band named '%2'").arg(layout_.fileName, bandName).toStdString());
    handlers_.insert(band, std::move(handler));
}

RenderSummary ReportEngine::render(const PageSink& sink) {
    return render(sink, false);
}

RenderSummary ReportEngine::renderEarlyPages(const PageSink& sink) {
    return render(sink, true);
}

RenderSummary ReportEngine::render(const PageSink& sink, bool earlyPages) {
    if (leadingPages_.empty())
        return renderOwn(sink, earlyPages);
    // The leading pages go first in every pass that hands pages over; the report's own follow them.
    const int leading = int(leadingPages_.size());
    int handedFrom = -1; // the pass whose leading pages went out, by the report page index it restarts at
    // Each pass that hands pages restarts at index 0 (an early pass, then the final one), so the
    // leading pages go out again before it. With 2 leading pages and a report of 5, the sink gets
    // 0 and 1, then the report's pages as 2–6, all with count 7. A count of -1 stays -1.
    const PageSink shifted = [&](Page&& page, int pageIndex, int pageCount) {
        const int total = pageCount < 0 ? pageCount : pageCount + leading;
        if (pageIndex == 0 || handedFrom < 0) {
            for (int i = 0; i < leading; ++i) {
                Page copy = leadingPages_[std::size_t(i)];
                sink(std::move(copy), i, total);
            }
            handedFrom = pageIndex;
        }
        sink(std::move(page), pageIndex + leading, total);
    };
    RenderSummary summary = renderOwn(shifted, earlyPages);
    if (handedFrom < 0) // a report without pages of its own still shows its leading ones
        for (int i = 0; i < leading; ++i) {
            Page copy = leadingPages_[std::size_t(i)];
            sink(std::move(copy), i, leading);
        }
    for (OutlineEntry& e : summary.outline)
        e.pageIndex += leading;
    std::vector<OutlineEntry> outline;
    // The leading pages' outline entries are their page numbers at level 0, placed at the top of
    // their pages.
    for (int i = 0; i < leading; ++i)
        outline.push_back({QString::number(i + 1), 0, i, 0});
    outline.insert(outline.end(), summary.outline.begin(), summary.outline.end());
    summary.outline = std::move(outline);
    summary.pageCount += leading;
    return summary;
}

RenderSummary ReportEngine::renderOwn(const PageSink& sink, bool earlyPages) {
    // Every pass shows the same moment; a report generated again later shows its own.
    const QDateTime printed = printDateTime_.isValid() ? printDateTime_ : QDateTime::currentDateTime();
    // A page count is needed only if an element shows it. Block heights are needed only if a group
    // keeps together.
    bool needCount = false;
    bool needHeights = false;
    for (Band* band : layout_.bands())
        for (const Element& e : band->elements)
            needCount = needCount ||
                        (e.kind == ElementKind::SystemValue && (e.systemValue == SystemValueKind::PageCount ||
                                                                e.systemValue == SystemValueKind::PageNofM));
    for (const GroupLevel& g : layout_.groups)
        needHeights = needHeights || g.keepTogether;

    // Early pages come from the first pass: laid out as the report will be, except where a group kept
    // together moves once its height is known; the final pass hands them over again.
    bool early = earlyPages;
    // Only the first measuring pass created hands over early pages (emitting, count -1). Others
    // build no primitives. If no measuring pass is needed, the final pass alone hands its pages.
    auto measuring = [&](const std::vector<std::vector<double>>* heightsIn) -> Paginator::Options {
        const bool handsPages = std::exchange(early, false);
        return {handsPages, handsPages ? -1 : 0, heightsIn, handsPages ? &sink : nullptr, printed, false};
    };
    std::vector<std::vector<double>> heights;
    if (needHeights) {
        Paginator measure(*this, measuring(nullptr));
        measure.run();
        heights = std::move(measure.blockHeights());
    }
    int pageCount = 0;
    if (needCount) {
        // The count pass uses the measured heights, so its page breaks match the final pass.
        Paginator count(*this, measuring(needHeights ? &heights : nullptr));
        pageCount = count.run();
    }
    // The summary's page count and outline come from the final pass alone.
    Paginator last(*this, {true, pageCount, needHeights ? &heights : nullptr, &sink, printed, true});
    RenderSummary summary;
    summary.pageCount = last.run();
    summary.outline = std::move(last.outline());
    return summary;
}

RenderedReport ReportEngine::renderAll() {
    RenderedReport report;
    // Goes through render, so the leading pages are included and every page comes from the final
    // pass.
    const RenderSummary summary =
        render([&report](Page&& page, int, int) { report.pages.push_back(std::move(page)); });
    report.outline = summary.outline;
    return report;
}

} // namespace est03::report
