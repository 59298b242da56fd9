// The fixed captions of every layout fit their boxes: a caption wider than its box is cut where the box
// ends ("...Disponíveis para Vend").
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include "platform/report/layout.h"
#include "reports/stock/layouts/layouts_estoque.h"
#include "test_layouts_support.h"

namespace est03::stock::testing {
namespace {

// The width of a text in millimetres as it prints (measured on a device of 1,200 dots per inch; a screen
// draws a text that fits here whole, whatever its zoom).
double larguraMm(const QString& texto, const QFont& fonte) {
    static QImage dispositivo = [] {
        QImage i(10, 10, QImage::Format_ARGB32);
        i.setDotsPerMeterX(int(1200 / 0.0254));
        i.setDotsPerMeterY(int(1200 / 0.0254));
        return i;
    }();
    return QFontMetricsF(fonte, &dispositivo).horizontalAdvance(texto) / 1200.0 * 25.4;
}

// The captions of a band that do not fit: fixed texts, and the texts the header handler puts into the
// check-mark lines.
void cortadas(const report::Band& banda, const QString& onde, QStringList& fora) {
    for (const report::Element& e : banda.elements) {
        if (e.kind != report::ElementKind::Text || e.text.isEmpty())
            continue;
        QStringList textos{e.text};
        if (e.name == QLatin1String("lblBloqueada"))
            textos = {QString::fromUtf8("Listar Caixas com produção \"Bloqueada\""),
                      QString::fromUtf8("Listar Caixas somente com produção \"Bloqueada\"")};
        for (const QString& texto : textos) {
            const double precisa = larguraMm(texto, e.font);
            if (precisa > e.rect.width() + 0.05)
                fora << QStringLiteral("%1 %2: \"%3\" needs %4 mm, has %5")
                            .arg(onde, e.name, texto)
                            .arg(precisa, 0, 'f', 1)
                            .arg(e.rect.width(), 0, 'f', 1);
        }
    }
}

TEST(LayoutCaptions, EveryFixedCaptionFitsItsBox) {
    garantirAplicacao();
    QStringList fora;
    for (int quebra = 0; quebra <= 16; ++quebra)
        for (int tipo : {0, 1}) {
            const LayoutEstoque& estoque = layoutDaQuebra(quebra, tipo);
            const report::Layout layout = carregarLayout(estoque);
            const QString nome = estoque.nome;
            for (const auto* banda :
                 {layout.title ? &*layout.title : nullptr, layout.pageHeader ? &*layout.pageHeader : nullptr,
                  &layout.detail, layout.summary ? &*layout.summary : nullptr,
                  layout.pageFooter ? &*layout.pageFooter : nullptr})
                if (banda)
                    cortadas(*banda, nome, fora);
            for (const report::GroupLevel& g : layout.groups) {
                if (g.header)
                    cortadas(*g.header, nome + " " + g.name, fora);
                if (g.footer)
                    cortadas(*g.footer, nome + " " + g.name, fora);
            }
        }
    fora.removeDuplicates();
    EXPECT_TRUE(fora.isEmpty()) << fora.join("\n").toStdString();
}

} // namespace
} // namespace est03::stock::testing
