#include "platform/report/page.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace est03::report {

namespace {

// Fonts are stored at their printed point size; on a device of `dpi` that must cover
// `pt * pixelsPerMm * 25.4 / 72` pixels. Pages repeat a handful of fonts thousands of times, and
// building a scaled QFont each time would hit the font database on every item, so scaled fonts are
// kept per page draw. QFont equality is cheap here because primitives share the element's font data.
class ScaledFonts {
public:
    ScaledFonts(double pixelsPerMm, int dpi) : factor_(pixelsPerMm * 25.4 / std::max(1, dpi)) {}

    const QFont& get(const QFont& font) {
        for (const auto& [original, scaled] : cache_)
            if (original == font)
                return scaled;
        QFont scaled(font);
        const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 8.0;
        scaled.setPointSizeF(pt * factor_);
        // Hinting at device resolution shifts glyphs differently at each zoom; unhinted text keeps
        // widths proportional so that what fits at one zoom fits at all.
        scaled.setHintingPreference(QFont::PreferNoHinting);
        cache_.emplace_back(font, scaled);
        return cache_.back().second;
    }

private:
    double factor_;
    std::deque<std::pair<QFont, QFont>> cache_; // stable addresses: callers compare by identity
};

QRectF scaled(const QRectF& r, double k) {
    return {r.x() * k, r.y() * k, r.width() * k, r.height() * k};
}

QPen penFor(const QColor& color, double widthMm, double k) {
    QPen pen(color);
    pen.setWidthF(std::max(widthMm * k, 0.5));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

void drawPage(QPainter& painter, const Page& page, double pixelsPerMm) {
    const double k = pixelsPerMm;
    const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
    ScaledFonts fonts(k, dpi);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Listings repeat one font and colour for hundreds of texts in a row; changing painter state only
    // when it differs keeps the device from re-selecting fonts per item.
    const QFont* currentFont = nullptr;
    QColor textPen;
    bool textPenSet = false;
    for (const Primitive& p : page.items) {
        switch (p.kind) {
        case Primitive::Kind::Text: {
            if (p.text.isEmpty())
                break;
            const QFont& font = fonts.get(p.font);
            if (&font != currentFont) {
                painter.setFont(font);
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
                flags |= Qt::TextWordWrap;
            } else if (painter.fontMetrics().horizontalAdvance(p.text) <=
                       box.width() + 0.5 * p.text.size() + 1) {
                // On a screen each glyph takes whole pixels, and a text that fits its box on paper comes
                // out up to half a pixel wider per letter: it is drawn whole rather than cut at some zooms
                // ("...para Vend"). A text really wider than its box is still cut there.
                flags |= Qt::TextDontClip;
            }
            painter.drawText(box, flags, p.text);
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
