// The page-header handler of the stock report layouts: logo, the filter summary, the optional lines
// shown and hidden both ways, the title by break and report type, and the particular rules of the
// product, supplier and chamber-and-address layouts. It reads the filter set and the run state only.
#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "platform/report/print_context.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/layouts/layouts_estoque.h"

namespace est03::stock {

// Where the header reads what comes from the database at every page: the company logo and the
// database user. Tests give their own; the run uses the session's (fontesDaSessao).
struct FontesCabecalho {
    std::function<std::optional<QImage>()> logotipo;
    std::function<std::string()> usuario;
};

// LogotipoEmpresa and UsuarioBanco on the shared connection.
FontesCabecalho fontesDaSessao();

// A date field's text as the filter screen shows it: "dd/mm/yyyy", with " hh:nn" when it has a time of
// day; empty for an empty field.
QString textoData(const std::optional<double>& dia);

// The company as every page header prints it, the master queries' P_EMPRESA: "(", the code in the
// picture "09" (" 01"), ") - " and the company name; "(0) - Todas " for all companies.
QString rotuloEmpresa(const std::string& codigo, const std::string& razaoSocial);

// The handler for the page header of `layout`. The filter set and run state are read when a page
// prints, so they must outlive the report.
report::BeforePrint cabecalhoEstoque(const LayoutEstoque& layout, const TFiltroEstoque& filtro,
                                     const TEstadoExecucao& estado, FontesCabecalho fontes);

} // namespace est03::stock
