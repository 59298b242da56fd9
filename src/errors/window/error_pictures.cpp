/*
 * Paints the error window's two pictures with QPainter on fresh pixmaps. fundoJanelaErro fills the
 * window's whole size with white, a gradient band on the left and a two-pixel border.
 * iconeJanelaErro draws a warning triangle with an exclamation mark on a transparent square. Each
 * call paints anew, so callers keep the pixmap they are given.
 */
#include "detail/error_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace est03::errors {

QPixmap fundoJanelaErro() {
    QPixmap pixmap(kFundoLargura, kFundoAltura);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A navy band on the left behind the icon, fading into the white where the message stands.
    QLinearGradient band(0, 0, 110, 0);
    band.setColorAt(0, QColor(0x1f, 0x2f, 0x6b));
    band.setColorAt(0.55, QColor(0x3a, 0x52, 0x9c));
    band.setColorAt(1, Qt::white);
    p.fillRect(QRect(0, 0, 110, kFundoAltura), band);
    p.setPen(QPen(QColor(0x1f, 0x2f, 0x6b), 2));
    // The rectangle is inset by one pixel and shrunk by two on each axis. The two-pixel pen is
    // centred on the outline, so this keeps the whole border inside the pixmap on every side.
    p.drawRect(QRect(1, 1, kFundoLargura - 2, kFundoAltura - 2));
    return pixmap;
}

QPixmap iconeJanelaErro() {
    QPixmap pixmap(kIconeLado, kIconeLado);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(kIconeLado / 2.0, 3);
    triangle.lineTo(kIconeLado - 3, kIconeLado - 5);
    triangle.lineTo(3, kIconeLado - 5);
    triangle.closeSubpath();
    p.fillPath(triangle, QColor(0xf2, 0xb7, 0x05));
    p.setPen(QPen(QColor(0x80, 0x50, 0x00), 2));
    p.drawPath(triangle);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRoundedRect(QRectF(kIconeLado / 2.0 - 2.5, 15, 5, 17), 2, 2);
    p.drawEllipse(QPointF(kIconeLado / 2.0, 37), 3, 3);
    return pixmap;
}

} // namespace est03::errors
