/*
 * Fills the page header of a stock report layout each time a page prints. cabecalhoEstoque returns
 * a handler that holds the layout, filter set and run state by reference and the header sources by
 * value, and sets the texts, visibility and positions of named elements through the print context.
 * Each helper in the anonymous namespace carries one rule: a caption shown with its value, the
 * blocked-production line, the product columns, the supplier layout's repeats and footers, and the
 * chamber address. rotuloEmpresa and textoData format the company and date fields that other code
 * prints as well.
 */
#include "reports/stock/layouts/cabecalho_estoque.h"

#include <QDateTime>
#include <QTime>

#include "data/db_routines.h"
#include "platform/report/date_time.h"
#include "platform/sql/value.h"

namespace est03::stock {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

QString codigoDescricao(const std::string& codigo, const std::string& descricao) {
    return q(codigo) + QStringLiteral(" - ") + q(descricao);
}

// Sets visibility either way, so a line hidden on one page shows again on a later page once its
// condition holds.
void mostrar(report::PrintContext& ctx, const char* nome, bool visivel) {
    ctx.element(QLatin1String(nome)).setVisible(visivel);
}

// One line of the header: its caption and its value together.
void mostrarLinha(report::PrintContext& ctx, const char* legenda, const char* valor, bool visivel) {
    mostrar(ctx, legenda, visivel);
    mostrar(ctx, valor, visivel);
}

// Each end is empty when absent, so a missing end still leaves the start followed by " a ".
QString periodo(const std::optional<double>& de, const std::optional<double>& ate) {
    return textoData(de) + QStringLiteral(" a ") + textoData(ate);
}

// Items 0 and 2 show the mark checked, each with its own caption; item 1 hides the mark and clears
// the caption; any other value keeps what the elements already held.
void regraProducaoBloqueada(report::PrintContext& ctx, int item) {
    report::Element& marca = ctx.element(QStringLiteral("chkBloqueada"));
    report::Element& texto = ctx.element(QStringLiteral("lblBloqueada"));
    switch (item) {
    case 0:
        marca.setVisible(true);
        marca.setChecked(true);
        texto.setVisible(true);
        texto.setText(QStringLiteral("Listar Caixas com produção \"Bloqueada\""));
        break;
    case 1:
        marca.setVisible(false);
        marca.setChecked(false);
        texto.setVisible(false);
        texto.setText(QString());
        break;
    case 2:
        marca.setVisible(true);
        marca.setChecked(true);
        texto.setVisible(true);
        texto.setText(QStringLiteral("Listar Caixas somente com produção \"Bloqueada\""));
        break;
    default:
        break; // any other item leaves the line as it is
    }
}

// Where the day and validity columns of the product layout stand, by what the break groups by.
void colunasProduto(report::PrintContext& ctx, const QuebraEstoque& quebra) {
    // Places the named element at the given left offset.
    auto por = [&ctx](const char* nome, double esquerda) {
        ctx.element(QLatin1String(nome)).setLeft(esquerda);
    };
    const bool validade = quebra.agrupaValidade;
    const bool sif = quebra.agrupaSif;
    mostrar(ctx, "lblColDataValidade", validade);
    mostrar(ctx, "fldDataValidade", validade);
    mostrar(ctx, "lblColSIF", sif);
    mostrar(ctx, "fldSIF", sif);
    // Validity is checked first: when the break groups by both validity and SIF, SIF is made
    // visible but keeps the position the layout gave it, and the day columns follow the validity
    // column.
    if (validade) {
        por("lblColDataValidade", 105.3);
        por("fldDataValidade", 105.3);
        por("lblColDiasProducao", 126.6);
        por("fldDiasProducao", 133.7);
        por("lblColDiasValidade", 149.9);
        por("fldDiasValidade", 157.1);
    } else if (sif) {
        por("lblColSIF", 105.0);
        por("fldSIF", 105.0);
        por("lblColDiasProducao", 119.8);
        por("fldDiasProducao", 126.9);
        por("lblColDiasValidade", 143.2);
        por("fldDiasValidade", 150.3);
    } else {
        // Neither extra column is shown, so the day columns move left into the space an extra
        // column would take.
        por("lblColDiasProducao", 104.9);
        por("fldDiasProducao", 112.1);
        por("lblColDiasValidade", 126.9);
        por("fldDiasValidade", 134.1);
    }
}

// Summary: a product's code and description once per run of equal lines, with both subtotal lines;
// analytic: on every line, without subtotals (the box lists stand between the lines).
void regrasFornecedor(report::PrintContext& ctx, bool sintetico) {
    ctx.element(QStringLiteral("fldProduto")).suppressRepeated = sintetico;
    ctx.element(QStringLiteral("fldDescricao")).suppressRepeated = sintetico;
    ctx.band(QStringLiteral("grpLinhaFooter")).visible = sintetico;
    ctx.band(QStringLiteral("grpProdutoFooter")).visible = sintetico;
}

// A part that is blank after aparado prints the given all-word, with the spaces it is passed with;
// any other part prints untrimmed.
QString parteEndereco(const std::string& texto, const char* todos) {
    return aparado(texto).empty() ? QLatin1String(todos) : q(texto);
}

// Without the address structure the address prints as code and description; with it, an empty Rua
// gives "Rua:  <Todas> " and then the column, level and apartment the same way.
QString enderecoCamara(const TFiltroEstoque& f) {
    if (!f.EstruturaEndereco)
        return codigoDescricao(f.Endereco, f.DescricaoEndereco);
    return QStringLiteral("Rua: ") + parteEndereco(f.Rua, " <Todas> ") + QStringLiteral(" ") +
           QStringLiteral("Coluna: ") + parteEndereco(f.Coluna, " <Todas> ") + QStringLiteral(" ") +
           QStringLiteral("Nível: ") + parteEndereco(f.Nivel, " <Todos> ") + QStringLiteral(" ") +
           QStringLiteral("Apto: ") + parteEndereco(f.Apto, " <Todos> ");
}

} // namespace

// Examples: "1" gives "( 01) - " and the name, "-5" gives "(-05) - ", "123" gives "(###) - ", "0"
// gives "(0) - Todas " without the name.
QString rotuloEmpresa(const std::string& codigo, const std::string& razaoSocial) {
    std::int64_t numero = 0;
    try {
        // A code that does not convert throws ConversionError and prints trimmed, as written,
        // without the picture.
        numero = inteiroDoTexto(codigo);
    } catch (const sql::ConversionError&) {
        return QStringLiteral("(") + q(aparado(codigo)) + QStringLiteral(") - ") + q(razaoSocial);
    }
    if (numero == 0)
        return QStringLiteral("(0) - Todas ");
    // TO_CHAR(code, '09'): a sign position (blank or minus) and two digits; a wider number does not fit
    // the picture and prints as "###", as the server prints it.
    const std::int64_t absoluto = numero < 0 ? -numero : numero;
    const QString digitos =
        absoluto > 99 ? QStringLiteral("###")
                      : QString(numero < 0 ? u'-' : u' ') + QString::number(absoluto).rightJustified(2, u'0');
    return QStringLiteral("(") + digitos + QStringLiteral(") - ") + q(razaoSocial);
}

FontesCabecalho fontesDaSessao() {
    return {[] { return data::LogotipoEmpresa(); }, [] { return data::UsuarioBanco(); }};
}

// An absent day gives an empty string; a moment at exactly midnight prints the date alone, any
// other the date with hours and minutes.
QString textoData(const std::optional<double>& dia) {
    if (!dia)
        return {};
    const QDateTime momento = report::dateTimeFromDays(*dia, 24 * 60);
    if (momento.time() == QTime(0, 0))
        return momento.toString(QStringLiteral("dd/MM/yyyy"));
    return momento.toString(QStringLiteral("dd/MM/yyyy hh:mm"));
}

report::BeforePrint cabecalhoEstoque(const LayoutEstoque& layout, const TFiltroEstoque& filtro,
                                     const TEstadoExecucao& estado, FontesCabecalho fontes) {
    // The sources are moved into the handler, which keeps them for every page; the layout, filter
    // and state are references.
    return [&layout, &filtro, &estado, fontes = std::move(fontes)](report::PrintContext& ctx) {
        const TFiltroEstoque& f = filtro;
        const bool camaraEndereco = layout.familia == FamiliaLayout::CamaraEndereco;

        // A failing logo leaves the image empty; printing goes on.
        std::optional<QImage> logo;
        // With no logo source, or one that throws, the image is set to an empty QImage and
        // printing goes on.
        if (fontes.logotipo) {
            try {
                logo = fontes.logotipo();
            } catch (...) {
                logo.reset();
            }
        }
        ctx.element(QStringLiteral("imgLogo")).image = logo.value_or(QImage());

        ctx.element(QStringLiteral("lblCamara")).setText(codigoDescricao(f.CodigoCamara, f.DescricaoCamara));
        ctx.element(QStringLiteral("lblContrato")).setText(codigoDescricao(f.Contrato, f.DescricaoContrato));
        ctx.element(QStringLiteral("lblConservacao"))
            .setText(codigoDescricao(f.IdTipoConservacao, f.DescricaoTipoConservacao));
        ctx.element(QStringLiteral("lblProduto"))
            .setText(codigoDescricao(f.CodigoProduto, f.DescricaoProduto));
        ctx.element(QStringLiteral("lblLinha")).setText(codigoDescricao(f.CodigoLinha, f.DescricaoLinha));
        ctx.element(QStringLiteral("lblAlmoxarifado"))
            .setText(codigoDescricao(f.CodigoAlmoxarifado, f.DescricaoAlmoxarifado));
        // Both ends print as typed, joined by " à ", even when either is empty.
        ctx.element(QStringLiteral("lblDias"))
            .setText(q(f.DiasEstoqueIni) + QStringLiteral(" à ") + q(f.DiasEstoqueFim));
        ctx.element(QStringLiteral("memoSIF")).setText(q(estado.cabecalhoSIF));
        ctx.element(QStringLiteral("memoEspecie")).setText(q(estado.cabecalhoEspecieMovimento));

        mostrarLinha(ctx, "lblMixCap", "lblMix", f.UsaMixProduto);
        ctx.element(QStringLiteral("lblMix")).setText(q(estado.cabecalhoMixProduto));
        mostrarLinha(ctx, "lblDataBaseCap", "lblDataBase", f.UsaDataBase);
        ctx.element(QStringLiteral("lblDataBase")).setText(textoData(f.DataBase));

        ctx.element(QStringLiteral("chkDisponivel")).setChecked(f.SomenteDisponivelVenda);
        regraProducaoBloqueada(ctx, f.ProducaoBloqueada);

        // The period text is set only when the period is used; otherwise the old text stays, but
        // the line is hidden.
        mostrarLinha(ctx, "lblProducaoCap", "lblProducao", f.UsaPeriodoProducao);
        if (f.UsaPeriodoProducao)
            ctx.element(QStringLiteral("lblProducao")).setText(periodo(f.DataInicial, f.DataFinal));
        // The "stock at" line shows only when none of the date filters named by the layout's rule
        // is in use: under PeriodoEDataBase either a production period or a base date hides it. A
        // rule outside the switch leaves it shown.
        bool estoqueEm = true;
        switch (layout.regraEstoqueEm) {
        case RegraEstoqueEm::PeriodoEDataBase:
            estoqueEm = !f.UsaPeriodoProducao && !f.UsaDataBase;
            break;
        case RegraEstoqueEm::SomentePeriodo:
            estoqueEm = !f.UsaPeriodoProducao;
            break;
        case RegraEstoqueEm::SomenteDataBase:
            estoqueEm = !f.UsaDataBase;
            break;
        }
        mostrarLinha(ctx, "lblEstoqueEmCap", "sysEstoqueEm", estoqueEm);

        // The layout is the break's own, titled for it (the product breaks share one layout file).
        if (!layout.tituloBase.isEmpty())
            ctx.element(QStringLiteral("lblTitulo"))
                .setText(layout.tituloBase + sufixoTipoRelatorio(f.TipoRelatorio));

        // As with production, the packing text is set only when that period is used.
        mostrarLinha(ctx, "lblEmbalagemCap", "lblEmbalagem", f.UsaPeriodoEmbalagem);
        if (f.UsaPeriodoEmbalagem)
            ctx.element(QStringLiteral("lblEmbalagem"))
                .setText(periodo(f.DataEmbalagemInicio, f.DataEmbalagemFim));

        // Only the product family moves columns, and only the supplier layout named here gets the
        // summary rules; there any TipoRelatorio other than 0 counts as summary.
        if (layout.familia == FamiliaLayout::Produto)
            colunasProduto(ctx, quebraEstoque(f.Quebra));
        if (layout.nome == QLatin1String("ppReport_DataFornecedor"))
            regrasFornecedor(ctx, f.TipoRelatorio != 0);
        // Company, address and user are set only on chamber-and-address layouts; with no user
        // source the user prints empty.
        if (camaraEndereco) {
            ctx.element(QStringLiteral("lblEmpresa"))
                .setText(rotuloEmpresa(f.CodigoEmpresa, f.DescricaoEmpresa));
            ctx.element(QStringLiteral("lblEndereco")).setText(enderecoCamara(f));
            ctx.element(QStringLiteral("lblUsuario"))
                .setText(fontes.usuario ? q(fontes.usuario()) : QString());
        }
    };
}

} // namespace est03::stock
