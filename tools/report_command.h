// `est03 report`: runs the stock report for a filter set given as options, without a window.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "reports/stock/filtro_estoque.h"

namespace est03::tools {

int reportCommand(const std::vector<std::string>& args);
// The help text: to stdout when asked for, to stderr after a wrong command line.
void reportUsage(std::FILE* out);

enum class SaidaComando { Nenhuma, Pdf, Csv, Xlsx, Planilha, Impressora, Visualizacao };

// The options, parsed and checked before anything is opened.
struct OpcoesRelatorio {
    std::string banco;
    SaidaComando saida = SaidaComando::Nenhuma;
    std::string arquivo;
    int language = 1;
    bool tempos = false; // --timings: where the time went, on stderr
    // No --codigo-almoxarifado: the warehouse is the company's default, as on the filter screen.
    bool almoxarifadoPadrao = false;
    stock::TFiltroEstoque filtro;
};

// Throws std::invalid_argument with a message for the user on a bad command line.
OpcoesRelatorio lerOpcoesRelatorio(const std::vector<std::string>& args);
// Whether the command line asks for the help (-h or --help as an option, not as an option's value);
// throws as lerOpcoesRelatorio for a command line that does not parse.
bool pedeAjuda(const std::vector<std::string>& args);

} // namespace est03::tools
