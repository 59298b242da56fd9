/*
 * Builds the tool-bar icon for each FormIcon. Print, exit and find come from previewIcon in the
 * same navy ink, and the rest are drawn here on a 32x32 pixmap through drawnIcon, some on a shared
 * white page outline.
 */
#include "forms/form_icons.h"

#include "forms/drawn_icon.h"

#include "detail/preview_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace est03::forms {
namespace {

const QColor kInk = forms::kIconInk;

// Every picture here uses a 2-pixel pen.
template <typename Draw> QIcon drawn(Draw draw) {
    return forms::drawnIcon(draw, 2.0);
}

// Draws a white page outline from 7 to 25 across and 4 to 28 down, then resets the brush to none
// so the strokes drawn on it stay unfilled.
void sheet(QPainter& p) {
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 4, 18, 24));
    p.setBrush(Qt::NoBrush);
}

} // namespace

QIcon formIcon(FormIcon kind) {
    switch (kind) {
    case FormIcon::Print:
        return previewIcon(PreviewIcon::Print, kInk);
    case FormIcon::Exit:
        return previewIcon(PreviewIcon::Exit, kInk);
    case FormIcon::Find:
        return previewIcon(PreviewIcon::Find, kInk);
    case FormIcon::View:
        return drawn([](QPainter& p) {
            p.drawRoundedRect(QRectF(4, 6, 24, 16), 2, 2); // screen
            p.drawLine(QPointF(12, 26), QPointF(20, 26));
            p.drawLine(QPointF(16, 22), QPointF(16, 26));
        });
    case FormIcon::Export:
        return drawn([](QPainter& p) {
            sheet(p);
            p.drawLine(QPointF(12, 16), QPointF(29, 16));
            p.drawLine(QPointF(24, 11), QPointF(29, 16));
            p.drawLine(QPointF(24, 21), QPointF(29, 16));
        });
    case FormIcon::Send:
        return drawn([](QPainter& p) {
            p.setBrush(Qt::white);
            p.drawRect(QRectF(4, 8, 24, 16)); // envelope
            p.drawLine(QPointF(4, 8), QPointF(16, 17));
            p.drawLine(QPointF(28, 8), QPointF(16, 17));
        });
    case FormIcon::Details:
        return drawn([](QPainter& p) {
            sheet(p);
            for (int y : {10, 15, 20})
                p.drawLine(QPointF(11, y), QPointF(21, y));
        });
    case FormIcon::Chart:
        return drawn([](QPainter& p) {
            p.drawLine(QPointF(5, 27), QPointF(28, 27));
            // The brush is set after the baseline, so the line stays a plain stroke and the three
            // bars are filled with ink.
            p.setBrush(kInk);
            p.drawRect(QRectF(8, 17, 4, 10));
            p.drawRect(QRectF(15, 9, 4, 18));
            p.drawRect(QRectF(22, 13, 4, 14));
        });
    case FormIcon::Save:
        return drawn([](QPainter& p) {
            p.setBrush(Qt::white);
            p.drawRoundedRect(QRectF(5, 5, 22, 22), 2, 2); // disk
            // The shutter is filled solid; the brush is then cleared so the label is drawn only as
            // an outline.
            p.setBrush(kInk);
            p.drawRect(QRectF(10, 5, 12, 7)); // shutter
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(9, 17, 14, 10)); // label
        });
    }
    // Reached only for a value outside the enum, and gives a null icon.
    return {};
}

} // namespace est03::forms
