// Tool-bar pictures are drawn rather than shipped: a 32x32 picture in navy ink, drawn by `draw`.
#pragma once

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace est03::forms {

inline const QColor kIconInk(0, 0, 128);

template <typename Draw> QIcon drawnIcon(Draw draw, qreal penWidth = 2.0) {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kIconInk, penWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    p.end();
    return QIcon(pixmap);
}

} // namespace est03::forms
