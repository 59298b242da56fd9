/*
 * Draws the pictures of the lookup buttons with QPainter, one lambda per LookupIcon kind, each
 * handed to forms::drawnIcon. The three selection pictures share box(), which draws a white square
 * with an optional tick in the caller's pen.
 */
#include "detail/lookup_icons.h"

#include "forms/drawn_icon.h"

#include <QPainter>
#include <QPixmap>

namespace est03::lookup {
namespace {

const QColor kInk = forms::kIconInk;

// Every picture goes through the same drawnIcon call with the same 2.5 argument, so all of them
// are drawn alike.
template <typename Draw> QIcon drawn(Draw draw) {
    return forms::drawnIcon(draw, 2.5);
}

// The tick is two strokes: from the left edge at mid-height down to the bottom centre, then up to
// the top-right corner.
void box(QPainter& p, QRectF r, bool ticked) {
    p.setBrush(Qt::white);
    p.drawRect(r);
    if (ticked) {
        p.drawLine(QPointF(r.left() + 2, r.center().y()), QPointF(r.center().x(), r.bottom() - 2));
        p.drawLine(QPointF(r.center().x(), r.bottom() - 2), QPointF(r.right() - 1, r.top() + 1));
    }
}

} // namespace

QIcon lookupIcon(LookupIcon kind) {
    switch (kind) {
    case LookupIcon::Ok:
        return drawn([](QPainter& p) {
            p.setPen(QPen(QColor(0, 128, 0), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(6, 17), QPointF(13, 25));
            p.drawLine(QPointF(13, 25), QPointF(27, 7));
        });
    case LookupIcon::Cancel:
        return drawn([](QPainter& p) {
            p.setPen(QPen(QColor(192, 0, 0), 4, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(8, 8), QPointF(24, 24));
            p.drawLine(QPointF(24, 8), QPointF(8, 24));
        });
    case LookupIcon::Table:
        return drawn([](QPainter& p) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 6, 24, 20));
            p.drawLine(QPointF(4, 12), QPointF(28, 12));
            p.drawLine(QPointF(4, 19), QPointF(28, 19));
            p.drawLine(QPointF(14, 6), QPointF(14, 26));
        });
    // The three selection pictures use the same two overlapping boxes and differ only in which
    // boxes are ticked: both for all, neither for none, the first only for invert.
    case LookupIcon::SelectAll:
        return drawn([](QPainter& p) {
            box(p, QRectF(4, 4, 12, 12), true);
            box(p, QRectF(16, 16, 12, 12), true);
        });
    case LookupIcon::SelectNone:
        return drawn([](QPainter& p) {
            box(p, QRectF(4, 4, 12, 12), false);
            box(p, QRectF(16, 16, 12, 12), false);
        });
    case LookupIcon::InvertSelection:
        return drawn([](QPainter& p) {
            box(p, QRectF(4, 4, 12, 12), true);
            box(p, QRectF(16, 16, 12, 12), false);
        });
    }
    // Reached only for a value outside the enum; it gives a null icon.
    return {};
}

} // namespace est03::lookup
