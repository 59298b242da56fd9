// Lays out one printing of a band: where each visible element goes (growing memos and box lists, and
// elements placed below them), how tall the band is, and the primitives it draws. Internal to the
// engine; the paginator places the result on pages.
#pragma once

#include "platform/report/data_source.h"
#include "platform/report/layout.h"
#include "platform/report/page.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <unordered_map>
#include <vector>

namespace est03::report {

// One printing of a band, in millimetres from the band's top-left corner.
struct BandInstance {
    double height = 0;
    std::vector<Primitive> items;
    // Where the band may be split across pages (ascending), and which box-list heading the rows
    // after a break repeat at the top of the next page.
    struct Break {
        double y = 0;
        int heading = -1; // index into headings, or -1
    };
    struct Heading {
        double top = 0;
        double height = 0;
        std::vector<Primitive> items;
    };
    std::vector<Break> breaks;
    std::vector<Heading> headings;
};

struct TotalAccumulator {
    double sum = 0;
    long long count = 0;
};

// What the renderer needs from the run.
struct RenderState {
    Layout* layout = nullptr;
    std::function<QVariant(const QString&)> currentValue; // master row (or the last row of a block)
    const QHash<QString, DataSource*>* sources = nullptr; // keys in lower case
    const QHash<QString, QImage>* images = nullptr;       // keys in lower case
    std::unordered_map<const Element*, TotalAccumulator> totals;
    std::unordered_map<const Element*, QString> lastPrinted; // for suppressed repeats
    QDateTime printDateTime;
    int pageNumber = 1;
    int pageCount = 0;
    bool emitting = true; // false: measure only
};

class BandRenderer {
public:
    explicit BandRenderer(RenderState& state) : state_(state) {}

    BandInstance render(const Band& band);
    // The text an element prints for the current row (fields, texts, totals, system values).
    QString printedText(const Element& element) const;

private:
    struct Placed {
        double top = 0;
        double height = 0;
        bool done = false;
    };
    void place(const Band& band, std::size_t index, std::vector<Placed>& placed, BandInstance& out);
    double boxListHeight(const Element& e, double top, BandInstance& out);
    void emitElement(const Element& e, const QRectF& rect, BandInstance& out);
    double memoHeight(const Element& e, const QString& text) const;

    RenderState& state_;
    mutable QHash<QString, double> memoHeights_;
};

// Starts every total of the layout at zero.
void startTotals(RenderState& state);
// Adds the current master row to every total of the layout.
void accumulateTotals(RenderState& state);
// Resets the totals that restart at the end of `groupName`.
void resetTotals(RenderState& state, const QString& groupName);

} // namespace est03::report
