// A rendered report: pages, each a display list of positioned primitives in millimetres from the page's
// top-left corner. The paginator produces it; devices (screen, printer, PDF) only draw it.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>
#include <type_traits>
#include <vector>

class QPainter;

namespace est03::report {

struct Primitive {
    enum class Kind { Text, Line, Rect, Image };
    Primitive() = default;
    Primitive(const Primitive&) = default;
    Primitive& operator=(const Primitive&) = default;
    // QFont has no move of its own (its copy shares the font and cannot throw): declared non-throwing so
    // that the lists of a page grow by moving their items, not by copying each one.
    Primitive(Primitive&&) noexcept = default;
    Primitive& operator=(Primitive&&) noexcept = default;
    ~Primitive() = default;

    Kind kind = Kind::Text;
    QRectF rect;              // mm; for a line: from topLeft to bottomRight
    QString text;             // Text
    QFont font;               // Text (point size is the printed size)
    int alignment = 0;        // Qt::Alignment flags for Text
    bool wordWrap = false;    // Text: wrap inside rect
    QColor color = Qt::black; // text colour, line/frame colour
    QColor fill;              // Rect: fill (invalid = none)
    double penWidthMm = 0.2;  // Line / Rect frame (0 = no frame)
    QImage image;             // Image, stretched into rect
};
static_assert(std::is_nothrow_move_constructible_v<Primitive>);

struct Page {
    QSizeF sizeMm{210.0, 297.0};
    std::vector<Primitive> items;
};

// One entry of the report's outline (group values and pages), as the preview shows it.
struct OutlineEntry {
    QString text;
    int level = 0;     // 0 = top
    int pageIndex = 0; // 0-based
    double yMm = 0;    // where on the page the entry starts
};

struct RenderedReport {
    std::vector<Page> pages;
    std::vector<OutlineEntry> outline;
};

// Draws one page onto a painter whose device shows `pixelsPerMm` pixels per millimetre, with the page's
// top-left corner at the painter's origin.
void drawPage(QPainter& painter, const Page& page, double pixelsPerMm);

// drawPage for the pages of one document on one painter: the fonts scaled for the device and the widths
// of texts measured on one page serve the next ones (a listing repeats its dates, codes and dashes).
class PageDrawer {
public:
    PageDrawer(QPainter& painter, double pixelsPerMm);
    ~PageDrawer();
    PageDrawer(const PageDrawer&) = delete;
    PageDrawer& operator=(const PageDrawer&) = delete;
    void draw(const Page& page);

private:
    struct State;
    QPainter& painter_;
    std::unique_ptr<State> state_;
};

// The page as a white image at `pixelsPerMm` (for the screen: zoom 100% is about 96 / 25.4).
QImage pageImage(const Page& page, double pixelsPerMm);

} // namespace est03::report
