/*
 * Defines the sample plant's product lines and its product catalogue as static tables. The Cut
 * arrays list the base cuts of each kind. products() crosses every cut with a fixed set of packing
 * and conservation variants for its kind, and from that derives each product's sequence, code,
 * name, line, weight and shelf life. Both lists are built on their first call as function-local
 * statics and returned by reference. Product order, and so every sequence number and code, follows
 * the order of the arrays and of the add calls.
 */
#include "detail/sample_catalog.h"

namespace karvo::host::sample {

namespace {

// Line sequence numbers.
enum : int {
    // These sequence numbers are what products() stores as a product's line; lines() pairs each
    // with a second number, which differs for export (8 -> 9) and portioned (9 -> 10).
    kLinBovResfriado = 1,
    kLinBovCongelado = 2,
    kLinCarcacas = 3,
    kLinSuinos = 4,
    kLinMiudosBov = 5,
    kLinMiudosSui = 6,
    kLinSubprodutos = 7,
    kLinExportacao = 8,
    kLinPorcionados = 9,
};

// Conservation types.
enum : int { kResfriado = 1, kCongelado = 2, kSalgado = 3, kTemperado = 4, kDesidratado = 5 };

// peso is the base weight that each variant scales by its factor; pecas and classificacao pass
// unchanged to every product made from the cut.
struct Cut {
    const char* nome;
    const char* classificacao;
    int familia;
    int grupo;
    double peso;
    int pecas;
};

// Families: 1 Bovinos, 2 Suínos, 3 Subprodutos. Groups per family in sample_plant.cpp.
const Cut kBovinos[] = {
    {"Picanha", "CSO", 1, 1, 18.0, 12},
    {"Alcatra", "CSO", 1, 1, 22.0, 6},
    {"Contrafilé", "CSO", 1, 1, 24.0, 4},
    {"Filé Mignon", "CSO", 1, 1, 20.0, 8},
    {"Maminha", "CSO", 1, 1, 19.0, 14},
    {"Fraldinha", "CSO", 1, 1, 20.0, 16},
    {"Coxão Mole", "CSO", 1, 1, 25.0, 3},
    {"Coxão Duro", "CSO", 1, 1, 25.0, 3},
    {"Patinho", "CSO", 1, 1, 24.0, 5},
    {"Lagarto", "CSO", 1, 1, 22.0, 6},
    {"Músculo Traseiro", "CSO", 1, 1, 21.0, 8},
    {"Capa de Filé", "CSO", 1, 1, 18.0, 10},
    {"Cupim", "CSO", 1, 2, 20.0, 6},
    {"Acém", "CSO", 1, 2, 25.0, 4},
    {"Paleta", "CSO", 1, 2, 26.0, 3},
    {"Peito", "CSO", 1, 2, 24.0, 4},
    {"Costela Janela", "CSO", 1, 2, 27.0, 3},
    {"Miolo da Paleta", "CSO", 1, 2, 22.0, 6},
    {"Pescoço", "CSO", 1, 2, 25.0, 5},
    {"Músculo Dianteiro", "CSO", 1, 2, 21.0, 8},
    {"Aba de Filé", "CSO", 1, 2, 20.0, 10},
    {"Ponta de Agulha", "CSO", 1, 2, 26.0, 3},
};

const Cut kSuinos[] = {
    {"Lombo Suíno", "CSO", 2, 1, 20.0, 6},   {"Pernil Suíno", "CSO", 2, 1, 24.0, 3},
    {"Paleta Suína", "CSO", 2, 1, 23.0, 4},  {"Costela Suína", "CSO", 2, 1, 18.0, 8},
    {"Barriga Suína", "CSO", 2, 1, 20.0, 5}, {"Filé Mignon Suíno", "CSO", 2, 1, 15.0, 20},
    {"Copa Lombo", "CSO", 2, 1, 18.0, 8},    {"Bisteca Suína", "CSO", 2, 1, 16.0, 30},
    {"Toucinho", "CSO", 2, 1, 22.0, 4},      {"Panceta", "CSO", 2, 1, 17.0, 6},
};

// This array mixes families 1 and 2; products() picks the line from familia.
const Cut kMiudos[] = {
    {"Fígado Bovino", "MIU", 1, 3, 20.0, 4},  {"Coração Bovino", "MIU", 1, 3, 18.0, 8},
    {"Língua Bovina", "MIU", 1, 3, 16.0, 12}, {"Rim Bovino", "MIU", 1, 3, 15.0, 20},
    {"Bucho Bovino", "MIU", 1, 3, 20.0, 5},   {"Mocotó", "MIU", 1, 3, 22.0, 16},
    {"Rabada", "MIU", 1, 3, 18.0, 10},        {"Dobradinha", "MIU", 1, 3, 15.0, 6},
    {"Tripa Bovina", "MIU", 1, 3, 14.0, 10},  {"Miolo Bovino", "MIU", 1, 3, 10.0, 20},
    {"Fígado Suíno", "MIU", 2, 2, 15.0, 10},  {"Pé Suíno", "MIU", 2, 2, 18.0, 40},
    {"Orelha Suína", "MIU", 2, 2, 12.0, 60},  {"Máscara Suína", "MIU", 2, 2, 14.0, 20},
};

const Cut kSubprodutos[] = {
    {"Sebo Industrial", "SUB", 3, 1, 25.0, 1},      {"Farinha de Carne e Osso", "SUB", 3, 1, 50.0, 1},
    {"Farinha de Sangue", "SUB", 3, 1, 40.0, 1},    {"Osso Bovino", "SUB", 3, 1, 30.0, 1},
    {"Couro Bovino Salgado", "SUB", 3, 2, 35.0, 1}, {"Couro Wet Blue", "SUB", 3, 2, 32.0, 1},
    {"Bile Bovina", "SUB", 3, 1, 20.0, 1},          {"Cascos e Chifres", "SUB", 3, 1, 25.0, 1},
    {"Plasma Sanguíneo", "SUB", 3, 1, 30.0, 1},     {"Gordura Suína", "SUB", 3, 1, 25.0, 1},
};

// Carcass cuts have one piece each and the largest base weights, for example 125.0 for a half beef
// carcass.
const Cut kCarcacas[] = {
    {"Meia Carcaça Bovina", "CCO", 1, 4, 125.0, 1},    {"Quarto Traseiro Bovino", "CCO", 1, 4, 65.0, 1},
    {"Quarto Dianteiro Bovino", "CCO", 1, 4, 60.0, 1}, {"Traseiro Serrote", "CCO", 1, 4, 55.0, 1},
    {"Dianteiro com Costela", "CCO", 1, 4, 58.0, 1},   {"Ponta de Agulha com Costela", "CCO", 1, 4, 30.0, 1},
    {"Meia Carcaça Suína", "CCO", 2, 3, 42.0, 1},      {"Carcaça Suína Inteira", "CCO", 2, 3, 85.0, 1},
};

struct Variant {
    const char* sufixo;
    int conservacao;
    int linhaBov;    // line for beef cuts
    int linhaOutros; // line for the rest (0 = same rule as the kind)
    double fatorPeso;
    int validade;
};

} // namespace

const std::vector<LineDef>& lines() {
    static const std::vector<LineDef> list = {
        {kLinBovResfriado, 1, "Cortes Bovinos Resfriados"},
        {kLinBovCongelado, 2, "Cortes Bovinos Congelados"},
        {kLinCarcacas, 3, "Carcaças e Quartos"},
        {kLinSuinos, 4, "Cortes Suínos"},
        {kLinMiudosBov, 5, "Miúdos Bovinos"},
        {kLinMiudosSui, 6, "Miúdos Suínos"},
        {kLinSubprodutos, 7, "Subprodutos e Graxaria"},
        {kLinExportacao, 9, "Exportação - Cortes Especiais"},
        {kLinPorcionados, 10, "Porcionados e Temperados"},
    };
    return list;
}

const std::vector<ProductDef>& products() {
    // The lambda runs once, on first call, so the list can be const and built in a single place.
    static const std::vector<ProductDef> list = [] {
        std::vector<ProductDef> out;
        // seq is shared by all kinds, so numbering continues across the loops: 22 beef cuts × 7
        // variants take 1..154, pork 155..204, offal 205..260, by-products 261..290 and carcasses
        // 291..306.
        int seq = 0;
        auto add = [&](const Cut& cut, const std::string& sufixo, int linha, int conservacao, double fator,
                       int validade, long codigoBase) {
            // The code is the variant's base plus seq. For example, Picanha's first variant has
            // seq 1, code 10001 and weight 18.0, and its second variant is seq 2, code 10002 with
            // weight 18.0 × 1.1 = 19.8. The bases lie at least 5000 apart and seq stops at 306, so
            // no two products share a code.
            ++seq;
            out.push_back(ProductDef{seq, codigoBase + seq, std::string(cut.nome) + sufixo, linha,
                                     conservacao, cut.classificacao, cut.familia, cut.grupo, cut.peso * fator,
                                     cut.pecas, validade});
        };
        // Deboned beef: chilled and frozen in several packings, export and portioned variants.
        for (const Cut& c : kBovinos) {
            add(c, " Resfriado Embalado a Vácuo", kLinBovResfriado, kResfriado, 1.0, 45, 10000);
            add(c, " Resfriado Peça Inteira", kLinBovResfriado, kResfriado, 1.1, 30, 10000);
            add(c, " Congelado Cx 20kg", kLinBovCongelado, kCongelado, 1.0, 365, 20000);
            add(c, " Congelado Embalado a Vácuo", kLinBovCongelado, kCongelado, 0.95, 540, 20000);
            add(c, " Tipo Exportação Congelado", kLinExportacao, kCongelado, 1.0, 720, 90000);
            add(c, " Porcionado 1kg", kLinPorcionados, kResfriado, 0.6, 20, 95000);
            add(c, " Temperado", kLinPorcionados, kTemperado, 0.5, 15, 95000);
        }
        for (const Cut& c : kSuinos) {
            add(c, " Resfriado", kLinSuinos, kResfriado, 1.0, 30, 40000);
            add(c, " Congelado", kLinSuinos, kCongelado, 1.0, 365, 40000);
            add(c, " Congelado Exportação", kLinExportacao, kCongelado, 1.0, 720, 90000);
            add(c, " Salgado", kLinSuinos, kSalgado, 0.9, 120, 40000);
            add(c, " Temperado", kLinPorcionados, kTemperado, 0.5, 15, 95000);
        }
        for (const Cut& c : kMiudos) {
            const int linha = c.familia == 1 ? kLinMiudosBov : kLinMiudosSui;
            add(c, " Resfriado", linha, kResfriado, 1.0, 10, 50000);
            add(c, " Congelado", linha, kCongelado, 1.0, 365, 50000);
            add(c, " Congelado Exportação", kLinExportacao, kCongelado, 1.0, 720, 90000);
            add(c, " Salgado", linha, kSalgado, 0.9, 90, 50000);
        }
        for (const Cut& c : kSubprodutos) {
            // An empty suffix keeps the bare cut name, as in "Sebo Industrial". Granel weighs 25.0
            // × 1.4 = 35.0 and Big Bag 25.0 × 2.0 = 50.0.
            add(c, "", kLinSubprodutos, kDesidratado, 1.0, 180, 70000);
            add(c, " Granel", kLinSubprodutos, kDesidratado, 1.4, 180, 70000);
            add(c, " Big Bag", kLinSubprodutos, kDesidratado, 2.0, 365, 70000);
        }
        // Carcasses come last: the first one, "Meia Carcaça Bovina Resfriada", gets seq 291 and
        // code 30291.
        for (const Cut& c : kCarcacas) {
            add(c, " Resfriada", kLinCarcacas, kResfriado, 1.0, 10, 30000);
            add(c, " Congelada", kLinCarcacas, kCongelado, 1.0, 365, 30000);
        }
        return out;
    }();
    return list;
}

} // namespace karvo::host::sample
