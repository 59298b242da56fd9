#include "reports/stock/graficos_estoque.h"

#include <QDateTime>

#include "reports/stock/caixas_estoque.h"
#include "reports/stock/relatorio_impresso.h"

namespace est03::stock {

DadosGraficos coletarGraficos(const RelatorioPronto& pronto, const RelatorioImpresso& impresso) {
    sql::Query& mestre = pronto.mestre;
    if (!mestre.active())
        mestre.open();
    mestre.first();
    const ValorDaLinha valor = valorDaConsulta(mestre);
    const LayoutEstoque& le = impresso.layoutEstoque();
    CaixasEstoque caixas(pronto.consultas, pronto.filtro.Quebra,
                         le.temSegundaLista && pronto.filtro.AgruparEnderecadas);
    const bool comCaixas = le.temListas && caixas.existem();
    ColetorGraficos coletor;
    if (!comCaixas)
        coletor.semCaixas();
    QString colunaProduto;
    for (const ColunaImpressa& c : impresso.colunas())
        if (colunaProduto.isEmpty() && c.coluna.contains(QLatin1String("DESCRICAO"), Qt::CaseInsensitive))
            colunaProduto = c.coluna;
    for (; !mestre.eof(); mestre.next()) {
        const QString grupo =
            impresso.grupos().empty() ? valor(colunaProduto).toString() : impresso.valorDoGrupo(0, valor);
        coletor.somarGrupo(grupo, valor(QStringLiteral("PESO")).toDouble());
        if (!comCaixas)
            continue;
        caixas.abrir();
        CaixaEstoque cx;
        while (caixas.proxima(cx))
            coletor.contarCaixa(cx.tipo, cx.idadeDias);
    }
    mestre.first();
    return coletor.resultado(impresso.grupos().empty() ? QString() : impresso.grupos().front().legenda);
}

std::vector<report::Page> paginasIniciais(const RelatorioPronto& pronto, const FontesCabecalho& fontes) {
    if (!pronto.filtro.ResumoGrafico)
        return {};
    sql::Query& mestre = pronto.mestre;
    if (!mestre.active())
        mestre.open();
    mestre.first();
    const RelatorioImpresso impresso(pronto, fontes);
    const DadosGraficos dados = coletarGraficos(pronto, impresso);
    QString subtitulo;
    for (const auto& [legenda, valor] : impresso.filtros(valorDaConsulta(mestre), QString()))
        if (legenda.startsWith(QLatin1String("Empresa")))
            subtitulo = legenda + QStringLiteral(": ") + valor;
    const QString momento = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm"));
    subtitulo += (subtitulo.isEmpty() ? QString() : QStringLiteral("  ·  ")) + momento;
    return {paginaResumoGrafico(dados, impresso.layout().page.sizeMm(), impresso.titulo(), subtitulo)};
}

} // namespace est03::stock
