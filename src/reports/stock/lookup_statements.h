// The statements the filter screen's lookups hand to the lookup dialogs, one per code field. The first
// column is the code the dialog returns, the second the column it searches first.
//
// Codes given to the builders are whole numbers and go into the text as decimal literals, so no
// typed text reaches a statement. Where a statement adds an "all" row to the table's rows, the row's
// code is a number like the others: a text '0' among numbers is refused by Oracle (ORA-01790) and
// sorts by text on the embedded engine.
#pragma once

#include <cstdint>
#include <string>

namespace est03::stock {

// The companies the user may see (the host's permission function).
std::string instrucaoEmpresa();
// The product lines, with a " <Todas>" row of code 0 sorted first.
std::string instrucaoLinha();
// The chambers, with "  <Todas>" (0) and " <Sem Câmara>" (-1) sorted first.
std::string instrucaoCamara();
// The conservation types, by code.
std::string instrucaoConservacao();
// The product mixes, by code.
std::string instrucaoMixProduto();
// The movement kinds (multi-selection), by code.
std::string instrucaoEspecieMovimento();

// The sales orders of the company (0: of every company), with "  <Todos>" (0) and " <Sem Contrato>" (-1)
// sorted first.
std::string instrucaoContrato(std::int64_t empresa);
// The products of the line and conservation type (0: any), with a "<Todos>" row of code 0, by code.
std::string instrucaoProduto(std::int64_t linha, std::int64_t tipoConservacao);
// The warehouses of the company (0: of every company), by code.
std::string instrucaoAlmoxarifado(std::int64_t empresa);
// The chamber addresses of the warehouse and chamber (0: any), by description.
std::string instrucaoEndereco(std::int64_t almoxarifado, std::int64_t camara);
// The slaughter lots bought by the company, newest first. The caller passes the current company when
// the field says 0.
std::string instrucaoLoteAbate(std::int64_t empresa);

} // namespace est03::stock
