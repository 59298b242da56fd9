// Text search across the pages of a rendered report, in reading order (page by page, top to bottom, left
// to right), wrapping round at the end.
#pragma once

#include "platform/report/page.h"

#include <QString>
#include <optional>

namespace est03::forms {

struct TextMatch {
    int pageIndex = 0; // 0-based
    int itemIndex = 0; // index into the page's items
    QRectF areaMm;     // where the matched characters stand on the page

    bool operator==(const TextMatch& other) const {
        return pageIndex == other.pageIndex && itemIndex == other.itemIndex;
    }
};

// The next text element after `after` (without one: from the top of page `startPage`, 0-based) that
// contains `needle`, ignoring case; nothing when no element of the report contains it.
std::optional<TextMatch> findNextText(const report::RenderedReport& report, const QString& needle,
                                      const std::optional<TextMatch>& after, int startPage = 0);

} // namespace est03::forms
