/*
 * Turns a break's printed layout into data. The constructor picks the layout for the break and
 * report type and runs its page-header handler over the master's current row. It then takes the
 * detail band's fields, in left-to-right order, as the printed columns. Each column's caption is
 * the header text placed over it; the column is flagged as a date or as totalled according to the
 * footers and the summary. Each group's caption is the first text of its header. The const members
 * read this layout afterwards, through a ValorDaLinha for the current row, to produce group keys,
 * header texts and the page header's filter lines.
 */
#include "reports/stock/relatorio_impresso.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

#include "platform/base/day_count.h"
#include "platform/report/display_locale.h"
#include "platform/report/print_context.h"
#include "reports/stock/layouts/query_data_source.h"
#include "reports/stock/queries/registro_consultas.h"

namespace est03::stock {

namespace {

bool mascaraDeData(const QString& m) {
    return m.contains(QLatin1String("dd")) || m.contains(QLatin1String("yy"));
}

// How much two elements share of the narrower one's width.
double sobreposicao(const QRectF& a, const QRectF& b) {
    const double comum = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double menor = std::min(a.width(), b.width());
    return menor > 0 ? std::max(0.0, comum) / menor : 0;
}

bool escrito(const report::Element& e) {
    return e.visible && (e.kind == report::ElementKind::Text || e.kind == report::ElementKind::Field ||
                         e.kind == report::ElementKind::Memo || e.kind == report::ElementKind::SystemValue ||
                         e.kind == report::ElementKind::CheckMark);
}

// Elements whose tops differ by at most 1.0 are treated as one printed row and ordered left to
// right. The stable sort keeps band order when positions tie.
std::vector<const report::Element*> emOrdemDeLeitura(const report::Band& banda) {
    std::vector<const report::Element*> v;
    for (const report::Element& e : banda.elements)
        if (escrito(e))
            v.push_back(&e);
    std::stable_sort(v.begin(), v.end(), [](const report::Element* a, const report::Element* b) {
        if (std::abs(a->rect.top() - b->rect.top()) > 1.0)
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    return v;
}

// The name match ignores case, the first match wins, and the result is nullptr when no element has
// that name.
const report::Element* achar(const report::Band& banda, const QString& nome) {
    for (const report::Element& e : banda.elements)
        if (e.name.compare(nome, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

} // namespace

// Numbers marked as dates, or shown with a date mask, are read as day counts. They print as
// dd/mm/yyyy, with hh:mm added when the day fraction is not zero. Other numbers use the mask's
// decimals, and non-numbers use their plain string form.
QString textoImpresso(const QVariant& valor, const QString& mascara, bool data) {
    if (!valor.isValid() || valor.isNull())
        return {};
    const bool numero = valor.typeId() == QMetaType::Double || valor.typeId() == QMetaType::Int ||
                        valor.typeId() == QMetaType::LongLong;
    if (numero && (data || mascaraDeData(mascara))) {
        const double dias = valor.toDouble();
        const auto c = base::civilFromDayCount(dias);
        QString t = QStringLiteral("%1/%2/%3")
                        .arg(c.day, 2, 10, QLatin1Char('0'))
                        .arg(c.month, 2, 10, QLatin1Char('0'))
                        .arg(c.year, 4, 10, QLatin1Char('0'));
        if (base::timeOfDay(dias) != 0)
            t += QStringLiteral(" %1:%2")
                     .arg(c.hour, 2, 10, QLatin1Char('0'))
                     .arg(c.minute, 2, 10, QLatin1Char('0'));
        return t;
    }
    if (numero) {
        const double v = valor.toDouble();
        if (mascara.isEmpty())
            return v == std::floor(v) && std::abs(v) < 1e15 ? QString::number(qint64(v)) : QString::number(v);
        const QString positiva = mascara.section(QLatin1Char(';'), 0, 0);
        const int ponto = int(positiva.indexOf(QLatin1Char('.')));
        // The decimals are the characters after the first '.' of the positive section, the part
        // before ';'. For "#,##0.000;-#,##0.000" the point sits at index 5 of 9 characters, giving
        // 3 decimals.
        const int decimais = ponto < 0 ? 0 : int(positiva.size()) - ponto - 1;
        return report::displayLocale().toString(v, 'f', decimais);
    }
    return valor.toString();
}

ValorDaLinha valorDaConsulta(const sql::Query& consulta) {
    // The lambda holds a reference to the query, which must therefore outlive it. A closed query,
    // a query past its last row, or an unknown column gives an invalid QVariant, which
    // textoImpresso prints as empty.
    return [&consulta](const QString& coluna) -> QVariant {
        const std::string nome = coluna.toStdString();
        if (!consulta.active() || consulta.eof() || !consulta.hasField(nome))
            return {};
        return paraVariant(consulta.fieldByName(nome));
    };
}

RelatorioImpresso::RelatorioImpresso(const RelatorioPronto& pronto, const FontesCabecalho& fontes)
    : layoutEstoque_(layoutDaQuebra(pronto.filtro.Quebra, pronto.filtro.TipoRelatorio)),
      layout_(carregarLayout(layoutEstoque_)) {
    const ValorDaLinha linha = valorDaConsulta(pronto.mestre);
    if (layout_.pageHeader) {
        // The header handler runs here, before the caption and filter reads below, so those reads
        // see the page header as this run prints it.
        report::PrintContext ctx(layout_, *layout_.pageHeader, linha, 1, 1, false);
        cabecalhoEstoque(layoutEstoque_, pronto.filtro, pronto.estado, fontes)(ctx);
    }

    // Column captions: the page header's texts under its rule, else the innermost group header's.
    std::vector<const report::Element*> legendas;
    if (layout_.pageHeader) {
        // Only texts lower than the element named lnCabecalho count. When that rule is absent no
        // page-header caption is taken, and the bold texts of the innermost group header are used
        // instead.
        const report::Element* regua = achar(*layout_.pageHeader, QStringLiteral("lnCabecalho"));
        for (const report::Element& e : layout_.pageHeader->elements)
            if (regua && e.visible && e.kind == report::ElementKind::Text && e.rect.top() > regua->rect.top())
                legendas.push_back(&e);
    }
    if (legendas.empty() && !layout_.groups.empty() && layout_.groups.back().header)
        for (const report::Element& e : layout_.groups.back().header->elements)
            if (e.visible && e.kind == report::ElementKind::Text && e.font.bold())
                legendas.push_back(&e);

    // What the footers and the summary print under a column.
    std::vector<const report::Element*> totais;
    // A total is a Sum total, or a field whose column starts with "TOTAL".
    auto juntarTotais = [&totais](const report::Band& b) {
        for (const report::Element& e : b.elements)
            if ((e.kind == report::ElementKind::Total && e.totalFunction == report::TotalFunction::Sum) ||
                (e.kind == report::ElementKind::Field && e.column.startsWith(QLatin1String("TOTAL"))))
                totais.push_back(&e);
    };
    for (const report::GroupLevel& g : layout_.groups)
        if (g.footer)
            juntarTotais(*g.footer);
    if (layout_.summary)
        juntarTotais(*layout_.summary);

    const std::vector<std::string> datas = consultasDaQuebra(pronto.filtro.Quebra).datasMestre;
    std::vector<const report::Element*> campos;
    for (const report::Element& e : layout_.detail.elements)
        if (e.visible && e.kind == report::ElementKind::Field && !e.column.isEmpty())
            campos.push_back(&e);
    std::stable_sort(campos.begin(), campos.end(), [](const report::Element* a, const report::Element* b) {
        return a->rect.left() < b->rect.left();
    });
    for (const report::Element* campo : campos) {
        ColunaImpressa c;
        c.coluna = campo->column;
        c.mascara = campo->mask;
        // A column is a date when its element says so, when its mask looks like a date, or when
        // the break lists it among the master's date columns (compared ignoring case).
        c.data = campo->isDate || mascaraDeData(campo->mask) ||
                 std::any_of(datas.begin(), datas.end(), [&](const std::string& d) {
                     return QString::fromStdString(d).compare(campo->column, Qt::CaseInsensitive) == 0;
                 });
        // The lowest caption over the column names it; a wider one above it names its section.
        const report::Element* baixo = nullptr;
        const report::Element* secao = nullptr;
        // For baixo, the candidate with the greatest top among the captions covering at least half
        // of the narrower width is chosen.
        for (const report::Element* l : legendas)
            if (sobreposicao(l->rect, campo->rect) >= 0.5 && (!baixo || l->rect.top() > baixo->rect.top()))
                baixo = l;
        // A section caption sits more than 1 above baixo, is over 1.5 times the field's width, and
        // covers 90% of the narrower width; the last such caption in legendas wins. For example, a
        // wide "Não Endereçadas" over a field whose own caption is "Cx" gives the title "Não
        // Endereçadas Cx".
        for (const report::Element* l : legendas)
            if (baixo && l != baixo && l->rect.top() < baixo->rect.top() - 1 &&
                l->rect.width() > campo->rect.width() * 1.5 && sobreposicao(l->rect, campo->rect) >= 0.9)
                secao = l;
        c.titulo = baixo ? baixo->text : campo->column;
        if (secao)
            c.titulo = secao->text + QLatin1Char(' ') + c.titulo;
        // Date columns and MEDIA columns are never summed, and neither is a column whose only
        // overlapping totals are MEDIA ones.
        c.soma = !c.data && !c.coluna.contains(QLatin1String("MEDIA"), Qt::CaseInsensitive) &&
                 std::any_of(totais.begin(), totais.end(), [&](const report::Element* t) {
                     return sobreposicao(t->rect, campo->rect) >= 0.5 &&
                            !t->column.contains(QLatin1String("MEDIA"), Qt::CaseInsensitive);
                 });
        colunas_.push_back(std::move(c));
    }

    // A group's caption is the first Text element of its header in reading order, trimmed and
    // without a trailing ':'. It stays empty when the header has no text.
    for (const report::GroupLevel& g : layout_.groups) {
        GrupoImpresso gi;
        gi.nivel = &g;
        if (g.header)
            for (const report::Element* e : emOrdemDeLeitura(*g.header))
                if (e->kind == report::ElementKind::Text) {
                    gi.legenda = e->text.trimmed();
                    if (gi.legenda.endsWith(QLatin1Char(':')))
                        gi.legenda.chop(1);
                    break;
                }
        grupos_.push_back(gi);
    }
}

QString RelatorioImpresso::titulo() const {
    const report::Element* t =
        layout_.pageHeader ? achar(*layout_.pageHeader, QStringLiteral("lblTitulo")) : nullptr;
    // When the page header has no lblTitulo, the layout's name is used as the title.
    return t ? t->text : layout_.name;
}

// Only Text elements and fields or memos print here; a field or memo without a column prints its
// fixed text. Every other kind gives an empty string.
QString RelatorioImpresso::textoDoElemento(const report::Element& e, const ValorDaLinha& linha) const {
    switch (e.kind) {
    case report::ElementKind::Text:
        return e.text;
    case report::ElementKind::Field:
    case report::ElementKind::Memo:
        return e.column.isEmpty() ? e.text : textoImpresso(linha(e.column), e.mask, e.isDate);
    default:
        return {};
    }
}

// When the group has a break column, the key is that column's value as a string. Otherwise the key
// is the printed text of the element named breakElement. The search covers the group headers and
// footers in order before the detail band, and the first band that holds the element supplies it.
QString RelatorioImpresso::chaveDoGrupo(std::size_t g, const ValorDaLinha& linha) const {
    const report::GroupLevel& nivel = *grupos_.at(g).nivel;
    if (!nivel.breakColumn.isEmpty())
        return linha(nivel.breakColumn).toString();
    const report::Element* e = nullptr;
    for (const report::GroupLevel& n : layout_.groups)
        for (const std::optional<report::Band>* b : {&n.header, &n.footer})
            if (*b && !e)
                for (const report::Element& x : (*b)->elements)
                    if (x.name.compare(nivel.breakElement, Qt::CaseInsensitive) == 0)
                        e = &x;
    if (!e)
        for (const report::Element& x : layout_.detail.elements)
            if (x.name.compare(nivel.breakElement, Qt::CaseInsensitive) == 0)
                e = &x;
    return e ? textoDoElemento(*e, linha) : QString();
}

QString RelatorioImpresso::textoDoCabecalho(std::size_t g, const ValorDaLinha& linha,
                                            bool comLegendas) const {
    const report::GroupLevel& nivel = *grupos_.at(g).nivel;
    if (!nivel.header)
        return chaveDoGrupo(g, linha);
    QStringList partes;
    // This is the top of the header's first printed row. It stays at 1e9 when the header has no
    // written element, which lets every element pass the row filter.
    const double primeiraLinha = [&] {
        double topo = 1e9;
        for (const report::Element* e : emOrdemDeLeitura(*nivel.header))
            topo = std::min(topo, e->rect.top());
        return topo;
    }();
    for (const report::Element* e : emOrdemDeLeitura(*nivel.header)) {
        // Column headings that some group headers carry under their values are not the group's text.
        if (e->rect.top() > primeiraLinha + 2)
            continue;
        // Without captions, Text elements are skipped so that only the values remain, for example
        // "10 BOVINOS" instead of "Linha 10 BOVINOS".
        if (e->kind == report::ElementKind::Text && !comLegendas)
            continue;
        const QString t = textoDoElemento(*e, linha).trimmed();
        if (!t.isEmpty())
            partes << t;
    }
    // A header that prints nothing falls back to the group's key.
    return partes.isEmpty() ? chaveDoGrupo(g, linha) : partes.join(QLatin1Char(' '));
}

QString RelatorioImpresso::rotuloDoGrupo(std::size_t g, const ValorDaLinha& linha) const {
    return textoDoCabecalho(g, linha, true);
}

QString RelatorioImpresso::valorDoGrupo(std::size_t g, const ValorDaLinha& linha) const {
    return textoDoCabecalho(g, linha, false);
}

// Reads the page header above lnCabecalho in reading order, skipping the title and the report
// code. A caption, or a check mark, pairs with the next element when that element lies on the same
// row; the pair consumes both elements.
std::vector<std::pair<QString, QString>> RelatorioImpresso::filtros(const ValorDaLinha& linha,
                                                                    const QString& momento) const {
    std::vector<std::pair<QString, QString>> linhas;
    if (!layout_.pageHeader)
        return linhas;
    const report::Element* regua = achar(*layout_.pageHeader, QStringLiteral("lnCabecalho"));
    const std::vector<const report::Element*> elementos = emOrdemDeLeitura(*layout_.pageHeader);
    for (std::size_t i = 0; i < elementos.size(); ++i) {
        const report::Element& e = *elementos[i];
        if ((regua && e.rect.top() >= regua->rect.top()) || e.name == QLatin1String("lblTitulo") ||
            e.name == QLatin1String("lblCodigoRelatorio"))
            continue;
        const report::Element* proximo = i + 1 < elementos.size() ? elementos[i + 1] : nullptr;
        const bool mesmaLinha = proximo && std::abs(proximo->rect.top() - e.rect.top()) <= 1.0;
        if (e.kind == report::ElementKind::CheckMark) {
            // A ticked box before its sentence: the sentence and whether it holds.
            if (mesmaLinha && proximo->kind == report::ElementKind::Text && !proximo->text.isEmpty()) {
                linhas.emplace_back(proximo->text, e.checked ? QStringLiteral("✔") : QString());
                // Moving past the sentence keeps it from being read again as a caption of its own.
                ++i;
            }
            continue;
        }
        if (e.kind == report::ElementKind::Text && e.text.trimmed().endsWith(QLatin1Char(':')) &&
            mesmaLinha) {
            QString legenda = e.text.trimmed();
            legenda.chop(1);
            // A system value, which textoDoElemento would print as empty, shows the given print
            // moment instead.
            const QString valor = proximo->kind == report::ElementKind::SystemValue
                                      ? momento
                                      : textoDoElemento(*proximo, linha);
            linhas.emplace_back(legenda, valor.trimmed());
            ++i;
        }
    }
    return linhas;
}

} // namespace est03::stock
