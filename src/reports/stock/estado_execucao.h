// The run state of the stock report: what a run derives from the filter set before it opens the master
// query, and what the builders and page headers read while the report is produced.
#pragma once

#include <string>

namespace est03::stock {

struct TEstadoExecucao {
    double v_sequencialLinha = 0;

    // 1 when the filter is in use, else 0 (kept as reals, as the builders compare them with > 0).
    double vUtilizaFiltroLote = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    double vUtilizaFiltroDataBase = 0;

    std::string cabecalhoSIF;
    std::string cabecalhoEspecieMovimento;
    std::string cabecalhoMixProduto;

    std::string V_Id_EnderecoAlmoxarifado = "0";
    std::string V_CodigoCamara;
};

} // namespace est03::stock
