/*
 * Collects kilos per group and box counts per age band and product kind, and draws them as one
 * page of text, rectangle and line primitives. ColetorGraficos accumulates through somarGrupo and
 * contarCaixa or contarCaixas. resultado then orders the groups by kilos and folds those beyond
 * kMaioresGrupos into "outros". paginaResumoGrafico lays out a title block, a horizontal kilo bar
 * chart, and below it a stacked chart of boxes per age band. Each product kind maps to a place in
 * kTipos, which picks its colour and its name from parallel tables; unknown kinds share the last
 * place.
 */
#include "reports/stock/resumo_grafico.h"

#include <QCoreApplication>
#include <QFont>

#include <algorithm>
#include <cmath>

#include "platform/report/display_locale.h"

namespace est03::stock {

namespace {

constexpr const char* kContexto = "est03::stock::ResumoGrafico";

QString traduz(const char* texto) {
    return QCoreApplication::translate(kContexto, texto);
}

// The kinds in the order the filter screen lists them; anything else last.
constexpr std::array<const char*, 4> kTipos = {"CCO", "CSO", "MIU", "SUB"};
// There is one colour per kind in kTipos, plus a fifth for any other kind. corDoTipo clamps places
// into this range.
const std::array<QColor, 5> kCoresTipo = {QColor(0x44, 0x72, 0xC4), QColor(0xED, 0x7D, 0x31),
                                          QColor(0x70, 0xAD, 0x47), QColor(0xFF, 0xC0, 0x00),
                                          QColor(0x9E, 0x9E, 0x9E)};

// An unknown kind returns kTipos.size(), which is the "other" place in both the colour and the
// name tables.
int lugarDoTipo(const std::string& tipo) {
    for (std::size_t i = 0; i < kTipos.size(); ++i)
        if (tipo == kTipos[i])
            return int(i);
    return int(kTipos.size());
}

QFont fonte(double pontos, bool negrito = false) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

report::Primitive texto(QRectF r, const QString& t, double pontos, int alinhamento, bool negrito = false) {
    report::Primitive p;
    p.kind = report::Primitive::Kind::Text;
    p.rect = r;
    p.text = t;
    p.font = fonte(pontos, negrito);
    p.alignment = alinhamento;
    return p;
}

report::Primitive retangulo(QRectF r, QColor preenchimento) {
    report::Primitive p;
    p.kind = report::Primitive::Kind::Rect;
    p.rect = r;
    p.fill = preenchimento;
    p.penWidthMm = 0;
    return p;
}

report::Primitive linha(QPointF de, QPointF ate, double espessura = 0.2, QColor cor = Qt::black) {
    report::Primitive p;
    p.kind = report::Primitive::Kind::Line;
    // A line is stored as the rectangle spanning from its start point to its end point.
    p.rect = QRectF(de, ate);
    p.penWidthMm = espessura;
    p.color = cor;
    return p;
}

QString numero(double v, int decimais) {
    return report::displayLocale().toString(v, 'f', decimais);
}

// A round step for the value axis: about five divisions up to `maximo`.
double passoDoEixo(double maximo) {
    // A non-positive maximum gets a step of 1, so callers never divide by a zero step.
    if (maximo <= 0)
        return 1;
    const double bruto = maximo / 5;
    // Worked example: a maximum of 1234 gives a raw step of 246.8 and a base of 100. The first
    // multiplier m with 246.8 ≤ m·100 is 2.5, so the step is 250.
    const double base = std::pow(10.0, std::floor(std::log10(bruto)));
    for (double m : {1.0, 2.0, 2.5, 5.0, 10.0})
        if (bruto <= m * base)
            return m * base;
    return 10 * base;
}

// The value axis under the bars: grid lines and their values.
void eixoDeValores(report::Page& pagina, QRectF area, double maximo, int decimais) {
    const double passo = passoDoEixo(maximo);
    // The maximum is rounded up to a whole number of steps. The half-step slack in the loop keeps
    // floating-point drift from dropping the final grid line; for example 1000 with a step of 250
    // draws lines at 0, 250, 500, 750 and 1000.
    const double topo = std::ceil(maximo / passo) * passo;
    for (double v = 0; v <= topo + passo / 2; v += passo) {
        const double x = area.left() + area.width() * (topo > 0 ? v / topo : 0);
        pagina.items.push_back(linha({x, area.top()}, {x, area.bottom()}, 0.1, QColor(0xD0, 0xD0, 0xD0)));
        pagina.items.push_back(texto(QRectF(x - 15, area.bottom() + 0.5, 30, 3.5), numero(v, decimais), 6.5,
                                     Qt::AlignHCenter | Qt::AlignTop));
    }
    pagina.items.push_back(linha(area.topLeft(), area.bottomLeft(), 0.25));
}

double topoDoEixo(double maximo) {
    const double passo = passoDoEixo(maximo);
    // The axis top is at least one step, so a maximum of 0 gives a top of 1 and the bar widths
    // never divide by zero.
    return std::max(passo, std::ceil(maximo / passo) * passo);
}

void graficoKg(report::Page& pagina, const DadosGraficos& d, QRectF area) {
    pagina.items.push_back(texto(QRectF(area.left(), area.top(), area.width(), 6), d.tituloKg(), 11,
                                 Qt::AlignLeft | Qt::AlignVCenter, true));
    if (d.kgPorGrupo.empty()) {
        pagina.items.push_back(
            texto(QRectF(area.left(), area.top() + 8, area.width(), 5),
                  QCoreApplication::translate("est03::stock::ResumoGrafico",
                                              "Não há estoque para os filtros informados."),
                  8, Qt::AlignLeft));
        return;
    }
    const double rotulos = area.width() * 0.34;
    // Bars at most 6 mm apart: a few groups make a short chart, not fat bars.
    const double altura = std::min(6.0, (area.height() - 14) / double(d.kgPorGrupo.size()));
    const QRectF barras(area.left() + rotulos + 2, area.top() + 8, area.width() - rotulos - 20,
                        altura * double(d.kgPorGrupo.size()));
    double maximo = 0;
    for (const auto& [nome, kg] : d.kgPorGrupo)
        maximo = std::max(maximo, kg);
    const double topo = topoDoEixo(maximo);
    eixoDeValores(pagina, barras, topo, 0);
    for (std::size_t i = 0; i < d.kgPorGrupo.size(); ++i) {
        const auto& [nome, kg] = d.kgPorGrupo[i];
        const double y = barras.top() + altura * double(i);
        // Widths scale the kilos against the axis top, and negative kilos clamp to zero width.
        const double largura = std::max(0.0, barras.width() * kg / topo);
        pagina.items.push_back(
            texto(QRectF(area.left(), y, rotulos, altura), nome, 6.5, Qt::AlignRight | Qt::AlignVCenter));
        pagina.items.push_back(
            retangulo(QRectF(barras.left(), y + altura * 0.15, largura, altura * 0.7), corDasBarras()));
        pagina.items.push_back(texto(QRectF(barras.left() + largura + 1, y, 30, altura), numero(kg, 3), 6,
                                     Qt::AlignLeft | Qt::AlignVCenter));
    }
}

void graficoIdade(report::Page& pagina, const DadosGraficos& d, QRectF area) {
    pagina.items.push_back(texto(QRectF(area.left(), area.top(), area.width(), 6), d.tituloIdade(), 11,
                                 Qt::AlignLeft | Qt::AlignVCenter, true));
    // One message is shown when the break lists no boxes at all, another when it lists boxes but
    // none match the filters.
    if (!d.temCaixas || d.tipos.empty()) {
        pagina.items.push_back(texto(
            QRectF(area.left(), area.top() + 8, area.width(), 5),
            d.temCaixas
                ? QCoreApplication::translate("est03::stock::ResumoGrafico",
                                              "Não há caixas para os filtros informados.")
                : QCoreApplication::translate("est03::stock::ResumoGrafico", "Esta quebra não lista caixas."),
            8, Qt::AlignLeft));
        return;
    }
    const double rotulos = area.width() * 0.2;
    const QRectF barras(area.left() + rotulos + 2, area.top() + 8, area.width() - rotulos - 20,
                        area.height() - 24);
    // Boxes are summed per age band across kinds, and the axis top comes from the largest band
    // total.
    std::array<double, kFaixasIdade> soma{};
    for (const auto& porFaixa : d.caixas)
        for (int f = 0; f < kFaixasIdade; ++f)
            soma[std::size_t(f)] += porFaixa[std::size_t(f)];
    const double topo = topoDoEixo(*std::max_element(soma.begin(), soma.end()));
    eixoDeValores(pagina, barras, topo, 0);
    const double altura = barras.height() / kFaixasIdade;
    for (int f = 0; f < kFaixasIdade; ++f) {
        const double y = barras.top() + altura * f;
        pagina.items.push_back(texto(QRectF(area.left(), y, rotulos, altura), nomeFaixaIdade(f), 7,
                                     Qt::AlignRight | Qt::AlignVCenter));
        double x = barras.left();
        for (std::size_t t = 0; t < d.tipos.size(); ++t) {
            // Each kind's segment starts where the previous kind's segment ended, so the bar
            // stacks. The band's total is printed just after the stack.
            const double largura = barras.width() * d.caixas[t][std::size_t(f)] / topo;
            const QColor cor = corDoTipo(d.lugares[t]);
            pagina.items.push_back(retangulo(QRectF(x, y + altura * 0.2, largura, altura * 0.6), cor));
            x += largura;
        }
        pagina.items.push_back(texto(QRectF(x + 1, y, 30, altura), numero(soma[std::size_t(f)], 0), 6.5,
                                     Qt::AlignLeft | Qt::AlignVCenter));
    }
    // The legend under the axis.
    double x = barras.left();
    const double y = barras.bottom() + 7;
    // Legend entries sit 32 apart on a single row.
    for (std::size_t t = 0; t < d.tipos.size(); ++t) {
        pagina.items.push_back(retangulo(QRectF(x, y + 0.8, 3, 3), corDoTipo(d.lugares[t])));
        pagina.items.push_back(
            texto(QRectF(x + 4, y, 28, 4.6), d.tipos[t], 7, Qt::AlignLeft | Qt::AlignVCenter));
        x += 32;
    }
}

} // namespace

QColor corDoTipo(int lugar) {
    return kCoresTipo.at(std::size_t(std::clamp(lugar, 0, int(kCoresTipo.size()) - 1)));
}

QColor corDasBarras() {
    return kCoresTipo[0];
}

int faixaDeIdade(double dias) {
    // Each band includes its upper limit: 30 days falls in band 1 ("8 a 30 dias"), 30.5 in band 2,
    // and 400 in the last band.
    constexpr std::array<double, kFaixasIdade - 1> limites = {7, 30, 90, 180, 365};
    for (std::size_t i = 0; i < limites.size(); ++i)
        if (dias <= limites[i])
            return int(i);
    return kFaixasIdade - 1;
}

QString nomeFaixaIdade(int faixa) {
    static const std::array<const char*, kFaixasIdade> nomes = {
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "0 a 7 dias"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "8 a 30 dias"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "31 a 90 dias"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "91 a 180 dias"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "181 a 365 dias"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "mais de 365 dias")};
    // at throws std::out_of_range for a band outside 0..kFaixasIdade−1.
    return traduz(nomes.at(std::size_t(faixa)));
}

QString nomeTipoProduto(const std::string& tipo) {
    static const std::array<const char*, 5> nomes = {
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "Tendal"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "Desossa"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "Miúdos"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "Subprodutos"),
        QT_TRANSLATE_NOOP("est03::stock::ResumoGrafico", "Outros")};
    // The five names follow kTipos, so an unknown kind maps to "Outros".
    return traduz(nomes[std::size_t(lugarDoTipo(tipo))]);
}

QString DadosGraficos::tituloKg() const {
    return QCoreApplication::translate("est03::stock::ResumoGrafico", "Kg em estoque por %1")
        .arg(grupo.isEmpty() ? QCoreApplication::translate("est03::stock::ResumoGrafico", "produto") : grupo);
}

QString DadosGraficos::tituloIdade() {
    return QCoreApplication::translate("est03::stock::ResumoGrafico",
                                       "Caixas por faixa de idade e tipo de produto");
}

QString tituloResumoGrafico() {
    return QCoreApplication::translate("est03::stock::ResumoGrafico", "Resumo gráfico");
}

void ColetorGraficos::somarGrupo(const QString& grupo, double kg) {
    // The entry is set to 0 only for a new group, and a group's first appearance fixes its place
    // in ordem_. resultado relies on that order to break ties.
    auto [it, novo] = kg_.try_emplace(grupo, 0.0);
    if (novo)
        ordem_.push_back(grupo);
    it->second += kg;
}

void ColetorGraficos::contarCaixa(const std::string& tipo, std::optional<double> idade) {
    // Boxes with no known age are not counted.
    if (!idade)
        return;
    contarCaixas(tipo, faixaDeIdade(*idade), 1);
}

void ColetorGraficos::contarCaixas(const std::string& tipo, int faixa, double quantas) {
    // at throws when the band is out of range.
    caixas_[lugarDoTipo(tipo)].at(std::size_t(faixa)) += quantas;
}

DadosGraficos ColetorGraficos::resultado(const QString& grupo) const {
    DadosGraficos d;
    d.grupo = grupo;
    std::vector<std::pair<QString, double>> grupos;
    grupos.reserve(ordem_.size());
    for (const QString& g : ordem_)
        grupos.emplace_back(g, kg_.at(g));
    // Groups are sorted by kilos in descending order; the stable sort keeps first-seen order for
    // equal kilos.
    std::stable_sort(grupos.begin(), grupos.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    // When there are more groups than kMaioresGrupos, the first kMaioresGrupos stay and the kilos
    // of the rest go into one trailing "outros" bar.
    if (grupos.size() > std::size_t(kMaioresGrupos)) {
        double resto = 0;
        for (std::size_t i = kMaioresGrupos; i < grupos.size(); ++i)
            resto += grupos[i].second;
        grupos.resize(kMaioresGrupos);
        grupos.emplace_back(QCoreApplication::translate("est03::stock::ResumoGrafico", "outros"), resto);
    }
    d.kgPorGrupo = std::move(grupos);
    d.temCaixas = !semCaixas_;
    // tipos, lugares and caixas are filled in parallel, one entry per place in caixas_, in
    // caixas_'s own order.
    for (const auto& [lugar, porFaixa] : caixas_) {
        // A place beyond kTipos passes "", which lugarDoTipo sends to the last name.
        d.tipos.push_back(nomeTipoProduto(lugar < int(kTipos.size()) ? kTipos[std::size_t(lugar)] : ""));
        d.lugares.push_back(lugar);
        d.caixas.push_back(porFaixa);
    }
    return d;
}

// The page has a 12 mm margin, title lines, and a rule at margin+19; the charts start at
// margin+23. The kilo chart takes 56% of the remaining height, and the age chart starts at 60% and
// takes 40%. On a 297 mm page this gives 250 mm to share: kilos at 35–175, ages at 185–285.
report::Page paginaResumoGrafico(const DadosGraficos& d, QSizeF tamanho, const QString& tituloRelatorio,
                                 const QString& subtitulo) {
    report::Page pagina;
    pagina.sizeMm = tamanho;
    const double margem = 12;
    const double largura = tamanho.width() - 2 * margem;
    pagina.items.push_back(texto(QRectF(margem, margem, largura, 8), tituloResumoGrafico(), 16,
                                 Qt::AlignLeft | Qt::AlignVCenter, true));
    pagina.items.push_back(
        texto(QRectF(margem, margem + 8, largura, 5), tituloRelatorio, 9, Qt::AlignLeft | Qt::AlignVCenter));
    pagina.items.push_back(
        texto(QRectF(margem, margem + 13, largura, 4.5), subtitulo, 8, Qt::AlignLeft | Qt::AlignVCenter));
    pagina.items.push_back(linha({margem, margem + 19}, {margem + largura, margem + 19}, 0.3));
    const double inicio = margem + 23;
    const double util = tamanho.height() - inicio - margem;
    graficoKg(pagina, d, QRectF(margem, inicio, largura, util * 0.56));
    graficoIdade(pagina, d, QRectF(margem, inicio + util * 0.6, largura, util * 0.4));
    return pagina;
}

} // namespace est03::stock
