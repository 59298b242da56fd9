// The printed report of a run as data, for what writes it elsewhere than on pages (the workbook, the
// chart page): the break's layout after its page-header handler has run for the run's filters, its
// printed columns with their captions and masks, its groups and the text each group's header prints,
// and the filter lines of the page header.
#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <vector>

#include "platform/report/layout.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/layouts/layouts_estoque.h"

namespace est03::stock {

// A value of the current master row, by column name.
using ValorDaLinha = std::function<QVariant(const QString& coluna)>;

// A master query's current row as the engine reads it (layouts/query_data_source.h).
ValorDaLinha valorDaConsulta(const sql::Query& consulta);

struct ColunaImpressa {
    QString coluna;  // of the master row
    QString titulo;  // the caption printed over it ("Não Endereçadas Cx")
    QString mascara; // the display mask
    bool data = false;
    bool soma = false; // a group footer or the summary prints its total
};

struct GrupoImpresso {
    const report::GroupLevel* nivel = nullptr;
    QString legenda; // the caption the header prints before its values ("Linha"), may be empty
};

class RelatorioImpresso {
public:
    // Reads the break's layout and runs its page header's handler over the master's current row.
    RelatorioImpresso(const RelatorioPronto& pronto, const FontesCabecalho& fontes);

    const LayoutEstoque& layoutEstoque() const { return layoutEstoque_; }
    const report::Layout& layout() const { return layout_; }
    QString titulo() const;

    const std::vector<ColunaImpressa>& colunas() const { return colunas_; }
    const std::vector<GrupoImpresso>& grupos() const { return grupos_; }

    // What tells one block of group `g` from the next (its break column's value or its element's text).
    QString chaveDoGrupo(std::size_t g, const ValorDaLinha& linha) const;
    // The text the group's header prints, captions included ("Linha 10 BOVINOS").
    QString rotuloDoGrupo(std::size_t g, const ValorDaLinha& linha) const;
    // The same without its caption ("10 BOVINOS").
    QString valorDoGrupo(std::size_t g, const ValorDaLinha& linha) const;

    // The page header's filter lines as printed: caption and value, in reading order; `momento` is what
    // the header's print time shows.
    std::vector<std::pair<QString, QString>> filtros(const ValorDaLinha& linha, const QString& momento) const;

private:
    QString textoDoElemento(const report::Element& e, const ValorDaLinha& linha) const;
    QString textoDoCabecalho(std::size_t g, const ValorDaLinha& linha, bool comLegendas) const;

    const LayoutEstoque& layoutEstoque_;
    report::Layout layout_;
    std::vector<ColunaImpressa> colunas_;
    std::vector<GrupoImpresso> grupos_;
};

// A value as a field prints it with `mascara` (dates "dd/mm/yyyy", with the time when it has one).
QString textoImpresso(const QVariant& valor, const QString& mascara, bool data);

} // namespace est03::stock
