/*
 * Draws the preview window's toolbar icons by hand on a transparent 32-pixel pixmap, one shape per
 * PreviewIcon kind, mostly in the caller's colour. The four page-navigation kinds share the
 * triangle helper, with bars added for first and last. Print, Exit and Find draw outlined shapes
 * instead.
 */
#include "detail/preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace est03::forms {
namespace {

constexpr int kSize = 32;

// The tip sits at mid-height (y 16) and the base runs from y 7 to 25. So tipX < baseX points left
// (FirstPage: tip 10, base 24), and tipX > baseX points right.
void triangle(QPainter& p, double tipX, double baseX) {
    QPainterPath path;
    path.moveTo(tipX, 16);
    path.lineTo(baseX, 7);
    path.lineTo(baseX, 25);
    path.closeSubpath();
    p.drawPath(path);
}

} // namespace

QIcon previewIcon(PreviewIcon kind, const QColor& color) {
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    // Filled shapes get no outline by default; Print and Find set their own pen.
    p.setPen(Qt::NoPen);
    switch (kind) {
    case PreviewIcon::FirstPage:
        p.drawRect(QRectF(7, 7, 3, 18));
        triangle(p, 10, 24);
        break;
    case PreviewIcon::PriorPage:
        triangle(p, 9, 23);
        break;
    case PreviewIcon::NextPage:
        triangle(p, 23, 9);
        break;
    case PreviewIcon::LastPage:
        triangle(p, 22, 8);
        p.drawRect(QRectF(22, 7, 3, 18));
        break;
    case PreviewIcon::Print: {
        p.setPen(QPen(color, 1.6));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 10)); // paper in
        p.setBrush(color.lighter(170));
        p.drawRoundedRect(QRectF(4, 12, 24, 11), 2, 2); // body
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 19, 14, 9)); // paper out
        p.drawLine(QPointF(11, 23), QPointF(21, 23));
        p.drawLine(QPointF(11, 26), QPointF(18, 26));
        break;
    }
    case PreviewIcon::Exit: {
        // Exit ignores the given colour and always draws a fixed red cross.
        p.setPen(QPen(QColor(180, 30, 30), 3.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(9, 9), QPointF(23, 23));
        p.drawLine(QPointF(23, 9), QPointF(9, 23));
        break;
    }
    case PreviewIcon::Find: {
        p.setPen(QPen(color, 2.6, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(6, 6, 14, 14));
        p.drawLine(QPointF(18, 18), QPointF(26, 26));
        break;
    }
    }
    // The painter must be finished before the pixmap is handed to QIcon.
    p.end();
    return QIcon(pixmap);
}

} // namespace est03::forms
