#include "forms/report_search.h"

#include <QFontMetricsF>
#include <QImage>
#include <algorithm>
#include <numeric>
#include <vector>

namespace est03::forms {
namespace {

// Items in the order a reader meets them; the paginator emits them band by band, not line by line.
std::vector<int> readingOrder(const report::Page& page) {
    std::vector<int> order(page.items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const QRectF& ra = page.items[size_t(a)].rect;
        const QRectF& rb = page.items[size_t(b)].rect;
        if (ra.top() != rb.top())
            return ra.top() < rb.top();
        return ra.left() < rb.left();
    });
    return order;
}

// Where the matched characters stand inside the element, measured with its font at 72 dpi (one point
// per pixel); a wrapped text is marked whole, as its line breaks are the device's business.
QRectF matchArea(const report::Primitive& item, qsizetype at, qsizetype length) {
    if (item.wordWrap || item.text.contains(QLatin1Char('\n')))
        return item.rect;
    QImage device(1, 1, QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeterAt72Dpi = int(72 / 0.0254);
    device.setDotsPerMeterX(dotsPerMeterAt72Dpi);
    device.setDotsPerMeterY(dotsPerMeterAt72Dpi);
    const QFontMetricsF metrics(item.font, &device);
    constexpr double kMmPerPoint = 25.4 / 72.0;
    const double textWidth = metrics.horizontalAdvance(item.text) * kMmPerPoint;
    const double before = metrics.horizontalAdvance(item.text.left(at)) * kMmPerPoint;
    const double width = metrics.horizontalAdvance(item.text.mid(at, length)) * kMmPerPoint;
    double left = item.rect.left();
    if (item.alignment & Qt::AlignRight)
        left = item.rect.right() - textWidth;
    else if (item.alignment & Qt::AlignHCenter)
        left = item.rect.left() + (item.rect.width() - textWidth) / 2;
    const double height = std::min(item.rect.height(), metrics.height() * kMmPerPoint);
    double top = item.rect.top();
    if (item.alignment & Qt::AlignBottom)
        top = item.rect.bottom() - height;
    else if (item.alignment & Qt::AlignVCenter)
        top = item.rect.top() + (item.rect.height() - height) / 2;
    return QRectF(left + before, top, width, height);
}

} // namespace

std::optional<TextMatch> findNextText(const report::RenderedReport& report, const QString& needle,
                                      const std::optional<TextMatch>& after, int startPage) {
    const int pages = int(report.pages.size());
    if (needle.isEmpty() || pages == 0)
        return std::nullopt;
    startPage = std::clamp(after ? after->pageIndex : startPage, 0, pages - 1);
    // One full round: the start page from just after the last match, every other page, then the start
    // page again up to and including the last match (which may be the only one).
    for (int step = 0; step <= pages; ++step) {
        const int pageIndex = (startPage + step) % pages;
        const report::Page& page = report.pages[size_t(pageIndex)];
        const std::vector<int> order = readingOrder(page);
        size_t from = 0;
        size_t to = order.size();
        if (after && step == 0) {
            const auto at = std::find(order.begin(), order.end(), after->itemIndex);
            from = at == order.end() ? 0 : size_t(at - order.begin()) + 1;
        } else if (after && step == pages) {
            const auto at = std::find(order.begin(), order.end(), after->itemIndex);
            to = at == order.end() ? order.size() : size_t(at - order.begin()) + 1;
        } else if (!after && step == pages) {
            break;
        }
        for (size_t i = from; i < to; ++i) {
            const report::Primitive& item = page.items[size_t(order[i])];
            if (item.kind != report::Primitive::Kind::Text)
                continue;
            const qsizetype at = item.text.indexOf(needle, 0, Qt::CaseInsensitive);
            if (at >= 0)
                return TextMatch{pageIndex, order[i], matchArea(item, at, needle.size())};
        }
    }
    return std::nullopt;
}

} // namespace est03::forms
