// Hand-made rendered pages that look like a stock listing, for driving the preview without the engine.
#pragma once

#include "platform/report/page.h"

#include <QFont>
#include <QString>

namespace est03::forms::testing {

// Builds one text primitive at page coordinates (the rows span 6.35 to 203.65, the A4 width less
// equal margins), so callers pass only position, size and text plus what differs from plain
// 8-point, left-aligned, vertically centred text.
inline report::Primitive textAt(double x, double y, double w, double h, const QString& text,
                                int pointSize = 8, bool bold = false,
                                int alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    report::Primitive p;
    p.kind = report::Primitive::Kind::Text;
    p.rect = QRectF(x, y, w, h);
    p.text = text;
    // Every text uses the same family; only the point size and weight vary per call, and the int
    // size is widened by setPointSizeF.
    p.font = QFont(QStringLiteral("Liberation Sans"));
    p.font.setPointSizeF(pointSize);
    p.font.setBold(bold);
    p.alignment = alignment;
    return p;
}

inline report::Primitive lineAt(double x1, double y1, double x2, double y2) {
    report::Primitive p;
    p.kind = report::Primitive::Kind::Line;
    // The two endpoints are stored as the rect's corners, so a horizontal rule like lineAt(6.35,
    // 20, 203.65, 20) gives a rect of zero height.
    p.rect = QRectF(QPointF(x1, y1), QPointF(x2, y2));
    return p;
}

// `pages` A4 portrait pages, each with a header, 45 product rows and a footer; `extraText` is written
// once, on page `extraPage` (1-based), low on the page so that finding it needs scrolling.
inline report::RenderedReport sampleReport(int pages, const QString& extraText = {}, int extraPage = 0) {
    report::RenderedReport rendered;
    const char* lines[] = {"10 - BOVINOS CONGELADOS", "20 - BOVINOS RESFRIADOS", "30 - MIÚDOS",
                           "40 - SUÍNOS"};
    for (int n = 1; n <= pages; ++n) {
        report::Page page;
        // The product line cycles through the four names by page: page 1 gets "10 - BOVINOS…",
        // page 4 "40 - SUÍNOS", page 5 starts over with lines[0].
        const QString line = QString::fromUtf8(lines[(n - 1) % 4]);
        page.items.push_back(textAt(6.35, 6.35, 197.3, 7,
                                    QStringLiteral("EST03 - Estoque Físico de Produto Acabado"), 12, true,
                                    Qt::AlignHCenter | Qt::AlignVCenter));
        page.items.push_back(
            textAt(6.35, 14, 120, 5, QStringLiteral("Quebra: Linha de Produto    Tipo: Sintético")));
        page.items.push_back(lineAt(6.35, 20, 203.65, 20));
        page.items.push_back(textAt(6.35, 22, 120, 5, QStringLiteral("Linha: ") + line, 9, true));
        report::Primitive band;
        band.kind = report::Primitive::Kind::Rect;
        band.rect = QRectF(6.35, 28, 197.3, 5);
        band.fill = QColor(220, 220, 220);
        // The column-title band carries only a grey fill, with a zero pen width; the four bold
        // titles drawn next sit on its y of 28.
        band.penWidthMm = 0;
        page.items.push_back(band);
        page.items.push_back(textAt(8, 28, 90, 5, QStringLiteral("Produto"), 8, true));
        page.items.push_back(
            textAt(120, 28, 25, 5, QStringLiteral("Caixas"), 8, true, Qt::AlignRight | Qt::AlignVCenter));
        page.items.push_back(
            textAt(150, 28, 20, 5, QStringLiteral("Peças"), 8, true, Qt::AlignRight | Qt::AlignVCenter));
        page.items.push_back(
            textAt(172, 28, 30, 5, QStringLiteral("Kg"), 8, true, Qt::AlignRight | Qt::AlignVCenter));
        for (int row = 0; row < 45; ++row) {
            // Rows step 5.2 from y 35, so row 44 starts at 263.8 and ends at 268.8, above the
            // extra text at 274 and the footer rule at 282.
            const double y = 35 + row * 5.2;
            // Codes depend on page and row, so page 2 row 7 gives 1207; with 45 rows the codes of
            // one page never reach the next page's.
            const int code = 1000 + n * 100 + row;
            page.items.push_back(textAt(
                8, y, 110, 5, QStringLiteral("%1 - CORTE %2 EMBALADO A VÁCUO").arg(code).arg(row + 1)));
            page.items.push_back(textAt(120, y, 25, 5, QString::number(10 + row), 8, false,
                                        Qt::AlignRight | Qt::AlignVCenter));
            page.items.push_back(textAt(150, y, 20, 5, QString::number(20 + 2 * row), 8, false,
                                        Qt::AlignRight | Qt::AlignVCenter));
            // The Kg column is written with a comma decimal: row 3 gives 259 and 3*111 = 333, so
            // "259,333"; row 10 gives 280 and 0, padded to "280,000".
            page.items.push_back(textAt(172, y, 30, 5,
                                        QStringLiteral("%1,%2")
                                            .arg(250 + 3 * row)
                                            .arg(row % 10 * 111 % 1000, 3, 10, QLatin1Char('0')),
                                        8, false, Qt::AlignRight | Qt::AlignVCenter));
        }
        // The default extraPage of 0 never matches n, which starts at 1, and an empty extraText is
        // never added either.
        if (n == extraPage && !extraText.isEmpty())
            page.items.push_back(textAt(8, 274, 150, 5, extraText, 9, true));
        page.items.push_back(lineAt(6.35, 282, 203.65, 282));
        page.items.push_back(textAt(150, 284, 53.65, 5, QStringLiteral("Página %1 de %2").arg(n).arg(pages),
                                    8, false, Qt::AlignRight | Qt::AlignVCenter));
        rendered.pages.push_back(page);

        // Each page adds two outline entries, the "Linha:" heading and "Página n", both pointing
        // at page index n-1; 22 is the y of the "Linha:" text.
        rendered.outline.push_back({QStringLiteral("Linha: ") + line, 0, n - 1, 22});
        rendered.outline.push_back({QStringLiteral("Página %1").arg(n), 1, n - 1, 0});
    }
    return rendered;
}

} // namespace est03::forms::testing
