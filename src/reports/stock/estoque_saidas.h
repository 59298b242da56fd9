// The file outputs of the stock report run: a PDF file, and the master rows of the break as a
// spreadsheet (CSV or XLSX). A file appears whole or not at all: a failed run leaves the earlier file as
// it was (platform/files). The outputs bound to a screen or a printer (preview window, printer) are
// provided by whoever drives the run, from the pieces below and the one page output (platform/report).
#pragma once

#include <QString>
#include <functional>

#include "platform/report/report_engine.h"
#include "reports/stock/execucao_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/layouts/relatorio_estoque.h"

namespace est03::stock {

// Where a file output's time went: producing the pages (bands, handlers and the box-list queries they
// open) and drawing them into the file.
struct TemposSaida {
    double layoutSegundos = 0;
    double saidaSegundos = 0;
    int paginas = 0;
    int linhas = 0; // spreadsheet rows
};

// Told after each finished page (1-based).
using ProgressoPaginas = std::function<void(int pagina)>;

// The rendering of the run's break, ready for any page output.
RelatorioEstoque relatorioDaExecucao(const RelatorioPronto& pronto,
                                     FontesCabecalho fontes = fontesDaSessao());

// The output options of a run that tells `progresso` after each page, and the times of its result.
report::OutputOptions opcoesDeSaida(const ProgressoPaginas& progresso);
TemposSaida temposDaSaida(const report::OutputResult& resultado);

class SaidaPdf : public SaidaRelatorio {
public:
    explicit SaidaPdf(QString arquivo, ProgressoPaginas progresso = {},
                      FontesCabecalho fontes = fontesDaSessao());
    void emitir(const RelatorioPronto& pronto) override;
    const TemposSaida& tempos() const { return tempos_; }

private:
    QString arquivo_;
    ProgressoPaginas progresso_;
    FontesCabecalho fontes_;
    TemposSaida tempos_;
};

enum class FormatoPlanilha { Csv, Xlsx };

// The master rows of the break with a header row of column names.
class SaidaPlanilha : public SaidaRelatorio {
public:
    SaidaPlanilha(QString arquivo, FormatoPlanilha formato)
        : arquivo_(std::move(arquivo)), formato_(formato) {}
    void emitir(const RelatorioPronto& pronto) override;
    const TemposSaida& tempos() const { return tempos_; }

private:
    QString arquivo_;
    FormatoPlanilha formato_;
    TemposSaida tempos_;
};

} // namespace est03::stock
