// The run state of the stock report: what a run derives from the filter set before it opens the master
// query, and what the builders and page headers read while the report is produced.
#pragma once

#include <string>
#include <vector>

namespace est03::stock {

struct TEstadoExecucao {
    double v_sequencialLinha = 0;

    // 1 when the filter is in use, else 0 (kept as reals, as the builders compare them with > 0).
    double vUtilizaFiltroLote = 0;
    double vUtilizaFiltroSIF = 0;
    double vUtilizaFiltroEspecieMovimento = 0;
    double vUtilizaFiltroMixProduto = 0;
    double vUtilizaFiltroDataBase = 0;

    // The key lists: what each memo gave (slaughter-lot numbers and SIF codes as numbers, movement kinds
    // as texts) and the product sequences of the mix. They travel with every statement that reads them,
    // bound as lists: a run writes nothing into the database.
    std::vector<double> listaLoteAbate;
    std::vector<double> listaSIF;
    std::vector<std::string> listaEspecieMovimento;
    std::vector<double> listaMixProduto;
    // The company whose slaughter lots the lot numbers name, as the lot lookup lists them: the filter's
    // company, else the session's.
    double empresaLoteAbate = 0;

    std::string cabecalhoSIF;
    std::string cabecalhoEspecieMovimento;
    std::string cabecalhoMixProduto;

    std::string V_Id_EnderecoAlmoxarifado = "0";
    std::string V_CodigoCamara;
};

} // namespace est03::stock
