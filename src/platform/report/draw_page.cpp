#include "platform/report/page.h"

#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace est03::report {

namespace {

// Fonts are stored at their printed point size; on a device of `dpi` that must cover
// `pt * pixelsPerMm * 25.4 / 72` pixels. Pages repeat a handful of fonts thousands of times, and
// building a scaled QFont each time would hit the font database on every item, so scaled fonts are
// kept for as long as pages are drawn on one device. QFont equality is cheap here because primitives
// share the element's font data.
class ScaledFonts {
public:
    ScaledFonts(double pixelsPerMm, int dpi) : factor_(pixelsPerMm * 25.4 / std::max(1, dpi)) {}

    struct Scaled {
        QFont font;
        // Single-line texts already laid out in this font: listings repeat dates, codes and dashes.
        QHash<QString, std::shared_ptr<QTextLayout>> lines;
    };

    Scaled& get(const QFont& font) {
        for (auto& [original, scaled] : cache_)
            if (original == font)
                return scaled;
        QFont scaled(font);
        const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
        scaled.setPointSizeF(pt * factor_);
        // Hinting at device resolution shifts glyphs differently at each zoom; unhinted text keeps
        // widths proportional so that what fits at one zoom fits at all.
        scaled.setHintingPreference(QFont::PreferNoHinting);
        cache_.emplace_back(font, Scaled{scaled, {}});
        return cache_.back().second;
    }

private:
    double factor_;
    std::deque<std::pair<QFont, Scaled>> cache_; // stable addresses: callers compare by identity
};

QRectF scaled(const QRectF& r, double k) {
    return {r.x() * k, r.y() * k, r.width() * k, r.height() * k};
}

constexpr qsizetype kMostLinesKept = 5000;

QPen penFor(const QColor& color, double widthMm, double k) {
    QPen pen(color);
    pen.setWidthF(std::max(widthMm * k, 0.5));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

// A text QPainter::drawText would lay out as one line (no line break, tab or decoration), laid out once
// per font and text the way drawText does it and kept, so that a listing's repeated texts are shaped
// once; null for any other text, which drawText draws itself.
const QTextLayout* oneLine(ScaledFonts::Scaled& font, const QString& text, const QPainter& painter) {
    if (auto known = font.lines.constFind(text); known != font.lines.constEnd())
        return known->get();
    const bool plain = !font.font.underline() && !font.font.strikeOut() && !font.font.overline() &&
                       std::none_of(text.begin(), text.end(), [](QChar c) {
                           return c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
                                  c == QChar::ParagraphSeparator || c.direction() == QChar::DirR ||
                                  c.direction() == QChar::DirAL;
                       });
    if (!plain)
        return nullptr;
    auto layout = std::make_shared<QTextLayout>(text, painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    option.setTextDirection(Qt::LeftToRight);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    line.setLineWidth(0x01000000);
    line.setPosition(QPointF(0, 0));
    layout->endLayout();
    if (font.lines.size() >= kMostLinesKept)
        font.lines.clear(); // a bound on memory: the listing's repeated texts come back at once
    return font.lines.insert(text, std::move(layout))->get();
}

// Where QPainter::drawText(box, flags, text) puts a line of text.
void drawLine(QPainter& painter, const QTextLayout& layout, const QRectF& box, int flags) {
    const QTextLine line = layout.lineAt(0);
    const qreal height = line.ascent() + line.descent();
    qreal x = 0;
    qreal y = 0;
    if (flags & Qt::AlignBottom)
        y = box.height() - height;
    else if (flags & Qt::AlignVCenter)
        y = (box.height() - height) / 2;
    if (flags & Qt::AlignRight)
        x = box.width() - line.horizontalAdvance();
    else if (flags & Qt::AlignHCenter)
        x = (box.width() - line.horizontalAdvance()) / 2;
    line.draw(&painter, QPointF(box.x() + x, box.y() + y));
}

struct PageDrawer::State {
    State(double pixelsPerMm, int dpi) : k(pixelsPerMm), fonts(pixelsPerMm, dpi) {}
    double k;
    ScaledFonts fonts;
};

PageDrawer::PageDrawer(QPainter& painter, double pixelsPerMm)
    : painter_(painter),
      state_(std::make_unique<State>(pixelsPerMm, painter.device() ? painter.device()->logicalDpiY() : 96)) {}

PageDrawer::~PageDrawer() = default;

void PageDrawer::draw(const Page& page) {
    QPainter& painter = painter_;
    const double k = state_->k;
    ScaledFonts& fonts = state_->fonts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Listings repeat one font and colour for hundreds of texts in a row; changing painter state only
    // when it differs keeps the device from re-selecting fonts per item.
    ScaledFonts::Scaled* currentFont = nullptr;
    QColor textPen;
    bool textPenSet = false;
    for (const Primitive& p : page.items) {
        switch (p.kind) {
        case Primitive::Kind::Text: {
            if (p.text.isEmpty())
                break;
            ScaledFonts::Scaled& font = fonts.get(p.font);
            if (&font != currentFont) {
                painter.setFont(font.font);
                currentFont = &font;
            }
            if (!textPenSet || textPen != p.color) {
                painter.setPen(p.color);
                textPen = p.color;
                textPenSet = true;
            }
            int flags = p.alignment ? p.alignment : int(Qt::AlignLeft | Qt::AlignVCenter);
            const QRectF box = scaled(p.rect, k);
            if (p.wordWrap) {
                painter.drawText(box, flags | Qt::TextWordWrap, p.text);
                break;
            }
            const QTextLayout* line = (flags & Qt::AlignJustify) ? nullptr : oneLine(font, p.text, painter);
            // On a screen each glyph takes whole pixels, and a text that fits its box on paper comes
            // out up to half a pixel wider per letter: it is drawn whole rather than cut at some zooms
            // ("...para Vend"). A text really wider than its box is still cut there.
            const qreal advance =
                line ? line->lineAt(0).horizontalAdvance() : painter.fontMetrics().horizontalAdvance(p.text);
            const bool fits = advance <= box.width() + 0.5 * p.text.size() + 1;
            if (fits && line)
                drawLine(painter, *line, box, flags);
            else
                painter.drawText(box, fits ? flags | int(Qt::TextDontClip) : flags, p.text);
            break;
        }
        case Primitive::Kind::Line:
            textPenSet = false;
            painter.setPen(penFor(p.color, p.penWidthMm, k));
            painter.drawLine(QPointF(p.rect.left() * k, p.rect.top() * k),
                             QPointF(p.rect.right() * k, p.rect.bottom() * k));
            break;
        case Primitive::Kind::Rect: {
            const QRectF r = scaled(p.rect, k);
            if (p.fill.isValid())
                painter.fillRect(r, p.fill);
            if (p.penWidthMm > 0) {
                textPenSet = false;
                painter.setPen(penFor(p.color, p.penWidthMm, k));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(r);
            }
            break;
        }
        case Primitive::Kind::Image:
            if (!p.image.isNull())
                painter.drawImage(scaled(p.rect, k), p.image);
            break;
        }
    }
    painter.restore();
}

void drawPage(QPainter& painter, const Page& page, double pixelsPerMm) {
    PageDrawer(painter, pixelsPerMm).draw(page);
}

QImage pageImage(const Page& page, double pixelsPerMm) {
    const QSize size(std::max(1, int(std::lround(page.sizeMm.width() * pixelsPerMm))),
                     std::max(1, int(std::lround(page.sizeMm.height() * pixelsPerMm))));
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawPage(painter, page, pixelsPerMm);
    return image;
}

} // namespace est03::report
