// The boxes of the product line the master query stands on, as the analytic listing prints them (the
// break's box-list queries, with the same filters), each with what a cold store reads off its label:
// packing date, expiry, pieces, chamber, address and product kind, and its age and days to expiry on the
// server's day. The workbook lists them; the charts count them by age band and kind.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/sql/query.h"
#include "reports/stock/layouts/relatorio_estoque.h"

namespace est03::stock {

struct CaixaEstoque {
    std::string etiqueta; // the box number, as printed
    double peso = 0;
    std::optional<double> producao, embalagem, validade; // day counts
    std::optional<double> pecas;
    std::string camara, endereco;
    std::string tipo; // TIPO_CLASSIFICACAO: "CCO", "CSO", "MIU", "SUB"; empty when unknown
    std::optional<double> idadeDias, diasValidade;
};

class CaixasEstoque {
public:
    // The box lists of break `quebra` (none for a break without them); the second, addressed, list is read
    // only when `comEnderecadas` (the addressed boxes print in a list of their own).
    CaixasEstoque(ConsultasEstoque& consultas, int quebra, bool comEnderecadas);
    ~CaixasEstoque();
    CaixasEstoque(const CaixasEstoque&) = delete;
    CaixasEstoque& operator=(const CaixasEstoque&) = delete;

    bool existem() const { return listas_[0] != nullptr; }

    // Opens the lists for the master's current row; then proxima() until it gives false.
    void abrir();
    bool proxima(CaixaEstoque& caixa);

private:
    struct Lista;
    std::unique_ptr<Lista> listas_[2];
    std::size_t atual_ = 0;
};

// The statement that adds the label's facts to a box list: the list as a subquery, joined by its ID.
std::string consultaDetalheCaixas(const std::string& lista);

} // namespace est03::stock
