// The fixed catalogue of the sample meat plant: lines, conservation types, products and the like.
#pragma once

#include <string>
#include <vector>

namespace karvo::host::sample {

struct LineDef {
    int sequencial;
    int codigo;
    const char* descricao;
};

struct ProductDef {
    int sequencial;
    long codigo;
    std::string descricao;
    int linha;                 // SEQUENCIAL_LINHA
    int conservacao;           // ID_TIPO_CONSERVACAO
    const char* classificacao; // CCO, CSO, MIU, SUB
    int familia;
    int grupo;
    double pesoMedio; // kg per box (per item for carcasses)
    int pecas;        // pieces per box
    int diasValidade;
};

const std::vector<LineDef>& lines();
// About 300 products, the same list on every run.
const std::vector<ProductDef>& products();

} // namespace karvo::host::sample
