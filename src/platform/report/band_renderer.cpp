/*
 * Lays out one printing of a band. render places every element through place, which first places
 * the anchor named in an element's `below`, so an element moves with a memo or box list that grew
 * above it. Memos are measured with cached font metrics, and box lists are measured by walking
 * their data source; primitives are added only while state_.emitting is set. Totals live in
 * RenderState: startTotals creates one accumulator per Total element, accumulateTotals adds the
 * current row, resetTotals clears a group's totals, and printedText reads them. Box lists also
 * record break points and repeatable headings for the paginator.
 */
#include "detail/band_renderer.h"

#include "detail/display_format.h"
#include "platform/report/print_context.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <cmath>

namespace est03::report {

namespace {

// The page count a page prints: unknown (negative) while an early page is shown before the count.
QString pageCountText(const RenderState& state) {
    // A pageCount smaller than the current page never prints below it: pageCount 3 on page 4, or
    // the default 0, prints the page number instead.
    if (state.pageCount < 0)
        return QStringLiteral("...");
    return QString::number(std::max(state.pageCount, state.pageNumber));
}

// Sets the measuring device's resolution and converts millimetres to pixels in memoHeight, so both
// uses must share this one value (1200 / 25.4 ≈ 47.24 px per mm).
constexpr double kMeasureDpi = 1200.0;

// A device at print resolution, so that memo heights measure as they will print.
const QImage& measureDevice() {
    // Built once on first use. A 1×1 image is enough because only its resolution matters to
    // QFontMetricsF; 1200 / 0.0254 rounds to 47244 dots per metre.
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(int(std::lround(kMeasureDpi / 0.0254)));
        image.setDotsPerMeterY(int(std::lround(kMeasureDpi / 0.0254)));
        return image;
    }();
    return device;
}

// Invalid and null values are false. Strings are trimmed and compared case-insensitively against
// S, T, Y, 1 and TRUE, so "n", "0" and "" are false. Other types use QVariant::toBool.
bool truthy(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toUpper();
        return s == QLatin1String("S") || s == QLatin1String("T") || s == QLatin1String("Y") ||
               s == QLatin1String("1") || s == QLatin1String("TRUE");
    }
    return v.toBool();
}

Primitive textPrimitive(const QRectF& rect, const QString& text, const QFont& font, int alignment,
                        const QColor& color, bool wrap = false) {
    Primitive p;
    p.kind = Primitive::Kind::Text;
    p.rect = rect;
    p.text = text;
    p.font = font;
    p.alignment = alignment;
    p.color = color;
    p.wordWrap = wrap;
    return p;
}

// Callers pass an invalid QColor as the fill for a frame only, and a pen width of 0 for a fill
// only.
Primitive rectPrimitive(const QRectF& rect, const QColor& fill, const QColor& pen, double penWidth) {
    Primitive p;
    p.kind = Primitive::Kind::Rect;
    p.rect = rect;
    p.fill = fill;
    p.color = pen;
    p.penWidthMm = penWidth;
    return p;
}

Primitive linePrimitive(QPointF from, QPointF to, const QColor& color, double width) {
    Primitive p;
    p.kind = Primitive::Kind::Line;
    p.rect = QRectF(from, to); // not normalised: a line keeps its direction
    p.color = color;
    p.penWidthMm = width;
    return p;
}

} // namespace

// Accumulators are keyed by element address, so the layout's elements must stay where they are for
// as long as totals, or lastPrinted, are in use.
void startTotals(RenderState& state) {
    state.totals.clear();
    for (Band* band : state.layout->bands())
        for (const Element& e : band->elements)
            if (e.kind == ElementKind::Total)
                state.totals[&e] = {};
}

void accumulateTotals(RenderState& state) {
    for (auto& [element, acc] : state.totals) {
        const QVariant v = state.currentValue(element->column);
        if (!v.isValid() || v.isNull())
            continue;
        acc.count += 1;
        if (element->totalFunction == TotalFunction::Sum)
            acc.sum += v.typeId() == QMetaType::QDateTime ? daysFromDateTime(v.toDateTime()) : v.toDouble();
    }
}

// Matches case-insensitively. An element with an empty resetGroup is reset only by an empty
// groupName.
void resetTotals(RenderState& state, const QString& groupName) {
    for (auto& [element, acc] : state.totals)
        if (element->resetGroup.compare(groupName, Qt::CaseInsensitive) == 0)
            acc = {};
}

QString BandRenderer::printedText(const Element& e) const {
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::BoxList:
        return e.text;
    case ElementKind::Memo:
        // A memo without a column prints its own text.
        return e.column.isEmpty() ? e.text : formatValue(state_.currentValue(e.column), e.mask, e.isDate);
    case ElementKind::Field:
        return formatValue(state_.currentValue(e.column), e.mask, e.isDate);
    case ElementKind::Total: {
        const auto it = state_.totals.find(&e);
        // An element that startTotals did not register prints as zero.
        const TotalAccumulator acc = it == state_.totals.end() ? TotalAccumulator{} : it->second;
        if (e.totalFunction == TotalFunction::Count)
            return formatValue(QVariant(acc.count), e.mask.isEmpty() ? QStringLiteral("#,0") : e.mask);
        // isDate is passed through, so a sum over a date column prints as a date.
        return formatValue(QVariant(acc.sum), e.mask, e.isDate);
    }
    case ElementKind::SystemValue:
        switch (e.systemValue) {
        case SystemValueKind::PrintDateTime:
            return formatDateTime(state_.printDateTime,
                                  e.mask.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn") : e.mask);
        case SystemValueKind::PageNumber:
            return QString::number(state_.pageNumber);
        case SystemValueKind::PageCount:
            return pageCountText(state_);
        case SystemValueKind::PageNofM:
            // The words belong to the layout (and its language); the engine only counts.
            return (e.text.isEmpty() ? QStringLiteral("%1 / %2") : e.text)
                .arg(state_.pageNumber)
                .arg(pageCountText(state_));
        }
        // An unlisted system value falls through to the empty result below.
        break;
    default:
        break;
    }
    return {};
}

// The result is never less than the designed height. Empty text or a non-positive width keeps the
// design height. The cache key joins text, width and font key with 0x1f so that the parts cannot
// run into one another.
double BandRenderer::memoHeight(const Element& e, const QString& text) const {
    if (text.isEmpty() || e.rect.width() <= 0)
        return e.rect.height();
    QString key = text;
    key += QChar(0x1f);
    key += QString::number(e.rect.width());
    key += QChar(0x1f);
    key += e.font.key();
    auto it = memoHeights_.constFind(key);
    if (it != memoHeights_.constEnd())
        return std::max(e.rect.height(), *it);
    const double pxPerMm = kMeasureDpi / 25.4;
    const QFontMetricsF metrics(e.font, &measureDevice());
    // The box is the element's width in device pixels (for example 50 mm → about 2362 px) and 1e6
    // px tall, which leaves the height open. Word wrap is combined with the alignment so the
    // measure matches how a memo draws.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, e.rect.width() * pxPerMm, 1e6),
                                               int(Qt::TextWordWrap) | e.alignment, text);
    const double mm = bounds.height() / pxPerMm;
    // Clearing the whole cache past 4096 entries bounds its memory.
    if (memoHeights_.size() > 4096)
        memoHeights_.clear();
    memoHeights_.insert(key, mm);
    return std::max(e.rect.height(), mm);
}

// Returns the height used from `top`: title, then heading, then entries filled across the columns
// and then down the rows. The source is read in full even while only measuring, so breaks and
// headings are the same in both passes.
double BandRenderer::boxListHeight(const Element& e, double top, BandInstance& out) {
    const BoxListSpec& spec = *e.boxList;
    const double left = e.rect.left();
    const double width = spec.entryWidth * spec.columns;
    double y = top;
    if (spec.titleHeight > 0) {
        // The title's height is reserved even when it has no text.
        if (state_.emitting && !e.text.isEmpty())
            out.items.push_back(textPrimitive(QRectF(left, y, width, spec.titleHeight), e.text,
                                              spec.titleFont, Qt::AlignLeft | Qt::AlignVCenter, e.color));
        y += spec.titleHeight;
    }
    int heading = -1;
    if (spec.headingHeight > 0) {
        // Heading primitives go both into out.items, where they are drawn in place, and into
        // headings, so the paginator can repeat them after a break.
        BandInstance::Heading repeated{y, spec.headingHeight, {}};
        if (state_.emitting) {
            // With headingPerColumn, the heading repeats over each column, offset by entryWidth.
            const int repeats = spec.headingPerColumn ? spec.columns : 1;
            for (int c = 0; c < repeats; ++c)
                for (const BoxListCell& cell : spec.heading)
                    repeated.items.push_back(textPrimitive(
                        QRectF(left + c * spec.entryWidth + cell.left, y, cell.width, spec.headingHeight),
                        cell.text, cell.font, cell.alignment, e.color));
            out.items.insert(out.items.end(), repeated.items.begin(), repeated.items.end());
        }
        // The heading index is recorded even while measuring; its items are then empty.
        heading = int(out.headings.size());
        out.headings.push_back(std::move(repeated));
        y += spec.headingHeight;
    }
    // Lower-cased because the source keys are lower case. A missing name or a null pointer throws,
    // naming the file, the element and the source.
    const auto it = state_.sources->constFind(spec.source.toLower());
    if (it == state_.sources->constEnd() || !*it)
        throw RenderError(QStringLiteral("%1: box list '%2': no data source named '%3'")
                              .arg(state_.layout->fileName, e.name, spec.source)
                              .toStdString());
    DataSource& source = **it;
    int index = 0;
    // first() rewinds the source, so each printing of the band lists it from its first row.
    for (source.first(); !source.eof(); source.next(), ++index) {
        const int column = index % spec.columns;
        const double rowTop = y + (index / spec.columns) * spec.rowHeight;
        // Each new row except the first may start a page. Example: 5 entries in 2 columns give
        // breaks at index 2 and index 4, at y + rowHeight and y + 2·rowHeight.
        if (column == 0 && index > 0)
            out.breaks.push_back({rowTop, heading});
        if (!state_.emitting)
            continue;
        const double entryLeft = left + column * spec.entryWidth;
        for (const BoxListCell& cell : spec.entry) {
            const QString text = cell.column.isEmpty()
                                     ? cell.text
                                     : formatValue(source.value(cell.column), cell.mask, cell.isDate);
            // A cell with empty text adds no primitive.
            if (text.isEmpty())
                continue;
            out.items.push_back(
                textPrimitive(QRectF(entryLeft + cell.left, rowTop, cell.width, spec.rowHeight), text,
                              cell.font, cell.alignment, e.color));
        }
    }
    // Ceiling division: 5 entries in 2 columns take 3 rows. With no entries, only the title and
    // heading count.
    const int rows = (index + spec.columns - 1) / spec.columns;
    return y + rows * spec.rowHeight - top;
}

// Primitives are added in the order fill, text, frame, so the frame lies over the text.
void BandRenderer::emitElement(const Element& e, const QRectF& rect, BandInstance& out) {
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Field:
    case ElementKind::Total:
    case ElementKind::SystemValue: {
        if (e.fill.isValid())
            out.items.push_back(rectPrimitive(rect, e.fill, e.color, 0));
        QString text = printedText(e);
        // Compares with the last text this element printed in any earlier printing. A repeat
        // prints blank and leaves `last` as it was; the fill and frame still draw.
        if (e.suppressRepeated) {
            QString& last = state_.lastPrinted[&e];
            if (text == last)
                text.clear();
            else
                last = text;
        }
        if (!text.isEmpty())
            out.items.push_back(textPrimitive(rect, text, e.font, e.alignment, e.color));
        if (e.frame)
            out.items.push_back(rectPrimitive(rect, QColor(), e.color, e.penWidthMm));
        break;
    }
    case ElementKind::Memo:
        if (e.fill.isValid())
            out.items.push_back(rectPrimitive(rect, e.fill, e.color, 0));
        // Memos wrap and are never suppressed as repeats.
        if (const QString text = printedText(e); !text.isEmpty())
            out.items.push_back(textPrimitive(rect, text, e.font, e.alignment, e.color, true));
        if (e.frame)
            out.items.push_back(rectPrimitive(rect, QColor(), e.color, e.penWidthMm));
        break;
    case ElementKind::Image: {
        Primitive p;
        p.kind = Primitive::Kind::Image;
        p.rect = rect;
        // The element's own image wins over the named lookup. A missing image draws nothing, but
        // the space stays taken.
        if (!e.image.isNull())
            p.image = e.image;
        else if (!e.imageName.isEmpty() && state_.images)
            p.image = state_.images->value(e.imageName.toLower());
        if (!p.image.isNull())
            out.items.push_back(std::move(p));
        break;
    }
    case ElementKind::CheckMark: {
        // The box is a square of the smaller side, left-aligned and centred vertically: a 10 × 4
        // rect gives a 4 × 4 box at its left.
        const double side = std::min(rect.width(), rect.height());
        const QRectF box(rect.left(), rect.top() + (rect.height() - side) / 2, side, side);
        // The box is always drawn; its pen width is 0 when the element has no frame.
        out.items.push_back(rectPrimitive(box, e.fill, e.color, e.frame ? e.penWidthMm : 0));
        const bool ticked = e.column.isEmpty() ? e.checked : truthy(state_.currentValue(e.column));
        if (ticked) {
            // The tick is at least 0.3 mm wide: a pen of 0.4 gives 0.6.
            const double w = std::max(e.penWidthMm * 1.5, 0.3);
            const QPointF a(box.left() + side * 0.2, box.top() + side * 0.55);
            const QPointF b(box.left() + side * 0.42, box.top() + side * 0.78);
            const QPointF c(box.left() + side * 0.82, box.top() + side * 0.22);
            out.items.push_back(linePrimitive(a, b, e.color, w));
            out.items.push_back(linePrimitive(b, c, e.color, w));
        }
        break;
    }
    case ElementKind::ColorBand:
        // A colour band without a fill is light grey.
        out.items.push_back(rectPrimitive(rect, e.fill.isValid() ? e.fill : QColor(Qt::lightGray), e.color,
                                          e.frame ? e.penWidthMm : 0));
        break;
    case ElementKind::Line:
        // Uses the element's design width and height from the placed top-left, so a line with a
        // negative height still runs upward.
        out.items.push_back(linePrimitive(rect.topLeft(),
                                          rect.topLeft() + QPointF(e.rect.width(), e.rect.height()), e.color,
                                          e.penWidthMm));
        break;
    case ElementKind::BoxList:
        // A box list added its primitives while it was measured.
        break;
    }
}

void BandRenderer::place(const Band& band, std::size_t index, std::vector<Placed>& placed,
                         BandInstance& out) {
    Placed& p = placed[index];
    if (p.done)
        return;
    p.done = true; // set first: a 'below' cycle then reads this element at its design place
    const Element& e = band.elements[index];
    double top = e.rect.top();
    if (!e.below.isEmpty()) {
        // The first element whose name matches case-insensitively is the anchor. Without a match,
        // the element keeps its design top.
        for (std::size_t i = 0; i < band.elements.size(); ++i) {
            const Element& anchor = band.elements[i];
            if (anchor.name.compare(e.below, Qt::CaseInsensitive) != 0)
                continue;
            place(band, i, placed, out);
            // A hidden anchor takes no room: whatever sits below it moves up to its place.
            const double anchorBottom = anchor.visible ? placed[i].top + placed[i].height : placed[i].top;
            // The design top is replaced by the anchor's bottom plus the gap; it is not added to
            // it.
            top = anchorBottom + e.belowGap;
            break;
        }
    }
    p.top = top;
    // A hidden element keeps its top with zero height, so an element below it takes that top.
    if (!e.visible) {
        p.height = 0;
        return;
    }
    switch (e.kind) {
    case ElementKind::Memo:
        p.height = memoHeight(e, printedText(e));
        break;
    case ElementKind::BoxList:
        // A list that follows another may start on the next page (title, heading and first row
        // together); the first list stays with the line it belongs to.
        if (!e.below.isEmpty() && top > 0)
            out.breaks.push_back({top, -1});
        p.height = boxListHeight(e, top, out);
        break;
    default:
        p.height = e.rect.height();
        break;
    }
    // A box list added its primitives while it was measured.
    if (state_.emitting && e.kind != ElementKind::BoxList)
        emitElement(e, QRectF(e.rect.left(), top, e.rect.width(), p.height), out);
}

BandInstance BandRenderer::render(const Band& band) {
    BandInstance out;
    std::vector<Placed> placed(band.elements.size());
    double designBottom = 0;
    for (std::size_t i = 0; i < band.elements.size(); ++i) {
        place(band, i, placed, out);
        const Element& e = band.elements[i];
        // Takes the larger of top and bottom because a line's rect may have a negative height.
        designBottom = std::max(designBottom, std::max(e.rect.top(), e.rect.bottom()));
    }
    // The band keeps the room its design leaves under its lowest element, and stretches or shrinks
    // with what its visible elements take now.
    const double padding = std::max(0.0, band.height - designBottom);
    double bottom = 0;
    for (std::size_t i = 0; i < band.elements.size(); ++i) {
        const Element& e = band.elements[i];
        if (!e.visible)
            continue;
        // A line running upward adds nothing below its top.
        const double extent = e.kind == ElementKind::Line ? std::max(0.0, e.rect.height()) : placed[i].height;
        bottom = std::max(bottom, placed[i].top + extent);
    }
    // Example: band height 20 with the lowest design bottom at 15 leaves padding 5; if a memo now
    // reaches 30, the band is 35.
    out.height = bottom + padding;
    // Breaks arrive in placement order, which is not y order. std::sort is not stable, so breaks
    // with equal y keep no fixed order.
    std::sort(out.breaks.begin(), out.breaks.end(),
              [](const BandInstance::Break& a, const BandInstance::Break& b) { return a.y < b.y; });
    return out;
}

} // namespace est03::report
