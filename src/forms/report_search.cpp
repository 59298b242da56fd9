#include "forms/report_search.h"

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

bool holds(const report::Primitive& item, const QString& needle) {
    return item.kind == report::Primitive::Kind::Text && item.text.contains(needle, Qt::CaseInsensitive);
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
            if (holds(item, needle))
                return TextMatch{pageIndex, order[i], item.rect};
        }
    }
    return std::nullopt;
}

} // namespace est03::forms
