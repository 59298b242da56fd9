// The descriptions of the filter set's code fields, looked up the way the filter screen's exit checks
// do, for drivers without a screen (the command line). Codes the screen reports as unknown (product,
// mix, warehouse, address) are reported here too, and the filter set is then not fit for a run.
#pragma once

#include <string>

#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/user_interaction.h"

namespace est03::stock {

namespace mensagens {
inline constexpr const char* kProdutoNaoEncontrado =
    "Produto não encontrado para esta linha ou não cadastrado no sistema!";
inline constexpr const char* kMixNaoEncontrado =
    "Mix de Produto não encontrado ou não cadastrado no sistema!";
inline constexpr const char* kAlmoxarifadoNaoLocalizado = "Almoxarifado não localizado!";
inline constexpr const char* kEnderecoInvalido = "Endereço inválido ou não cadastrado.";
} // namespace mensagens

// Normalises empty codes to "0", fills every Descricao* field, and for the chamber-and-address break
// decides EstruturaEndereco from the chamber and resolves the address code into
// estado.V_Id_EnderecoAlmoxarifado. Returns false after reporting an unknown product, mix, warehouse or
// address through `ui`. A code that is not a number throws sql::ConversionError.
bool preencherDescricoes(TFiltroEstoque& filtro, TEstadoExecucao& estado, UserInteraction& ui);

// The filter screen's default warehouse for a company text: the company's parameter (the session's
// current company for "0") as a whole number in decimal text, or "0" when it has none.
std::string almoxarifadoPadrao(const std::string& codigoEmpresa);

// The exit checks of the product, warehouse and address fields, one query each; the filter screen runs
// them when the field is left. True when the code exists: the description (and for the warehouse its code
// as the database spells it) goes into the filter set. False leaves the description empty; for the
// address V_Id_EnderecoAlmoxarifado becomes "0". Reporting the unknown code is the caller's.
bool produtoValido(TFiltroEstoque& f);
bool almoxarifadoValido(TFiltroEstoque& f);
bool enderecoValido(TFiltroEstoque& f, TEstadoExecucao& estado);

// Whether the chamber (by its code) has a structured address (street, column, level, apartment).
bool camaraComEnderecoEstruturado(std::int64_t codigoCamara);

} // namespace est03::stock
