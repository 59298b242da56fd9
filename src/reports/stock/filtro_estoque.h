// The filter set of the stock report: what the filter screen (or the command line) collected, held the
// way the screen holds it. Code fields stay texts so that a text that is not a number fails at the moment
// a run reads it, with the conversion error of the data layer.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace est03::stock {

struct TFiltroEstoque {
    // Code fields with the description shown beside each.
    std::string CodigoEmpresa = "0";
    std::string DescricaoEmpresa = "<Todas>";
    std::string CodigoAlmoxarifado = "0";
    std::string DescricaoAlmoxarifado;
    std::string CodigoLinha = "0"; // at most 10 digits
    std::string DescricaoLinha = "<Todas>";
    std::string CodigoCamara = "0"; // 0 all, -1 boxes in no chamber
    std::string DescricaoCamara = "<Todas>";
    std::string Contrato = "0"; // 0 all, -1 boxes bound to no sales order
    std::string DescricaoContrato = "<Todos>";
    std::string IdTipoConservacao = "0";
    std::string DescricaoTipoConservacao = "<Todos>";
    std::string CodigoProduto = "0";
    std::string DescricaoProduto = "<Todos>";

    bool UsaMixProduto = false;
    std::string IdProdutoMix;
    std::string DescricaoMixProduto;

    // Memo contents, one entry per line as typed.
    std::vector<std::string> LinhasSIF;
    std::vector<std::string> LinhasEspecieMovimento;
    std::vector<std::string> LinhasLoteAbate;

    bool Tendal = true;
    bool Desossa = true;
    bool Miudos = true;
    bool SubProduto = true;

    // Dates are day counts since 30/12/1899; an empty date field is std::nullopt.
    bool UsaDataBase = false;
    std::optional<double> DataBase;
    bool UsaPeriodoProducao = false;
    std::optional<double> DataInicial;
    std::optional<double> DataFinal;
    bool UsaPeriodoEmbalagem = false;
    std::optional<double> DataEmbalagemInicio;
    std::optional<double> DataEmbalagemFim;

    std::string DiasEstoqueIni = "0";
    std::string DiasEstoqueFim = "9999";

    bool SomenteDisponivelVenda = false;
    int ProducaoBloqueada = 0; // 0 "Listar", 1 "Não Listar", 2 "Lista somente bloqueadas"
    int Quebra = 0;            // 0..16
    int TipoRelatorio = 1;     // 0 "Analítico", 1 "Sintético"
    int Ordenacao = 0;         // 0 "Ordem Código", 1 "Ordem Alfabética"
    bool AgruparEnderecadas = false;
    bool ResumoGrafico = false; // the report starts with the chart page ("Resumo gráfico")

    // Chamber-address break only.
    std::string Endereco = "0";
    std::string DescricaoEndereco = "<Todos>";
    bool EstruturaEndereco = true;
    std::string Rua;
    std::string Coluna;
    std::string Nivel;
    std::string Apto;
};

// Whole-number reading of a field text, as the block decisions read it: blanks around the number are
// allowed, a sign, digits; anything else (the empty text too) throws sql::ConversionError
// "'<text>' is not a valid integer value".
std::int64_t inteiroDoTexto(const std::string& text);

// Decimal reading of a field text with the decimal separator of the running locale, as bound values are
// read; throws sql::ConversionError "'<text>' is not a valid floating point value".
double realDoTexto(const std::string& text);

// Text with blanks (spaces, tabs, line ends) removed at both ends.
std::string aparado(const std::string& text);

} // namespace est03::stock
