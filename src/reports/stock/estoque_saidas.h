// The file outputs of the stock report run: a PDF file, and the master rows of the break as a
// spreadsheet (CSV or XLSX). A file appears whole or not at all: a failed run leaves the earlier file as
// it was (platform/files). The outputs bound to a screen or a printer (preview window, printer) are
// provided by whoever drives the run, from the pieces below: the report of a run and the page loop.
#pragma once

#include <QString>
#include <functional>

#include "platform/report/report_engine.h"
#include "reports/stock/estoque_run.h"
#include "reports/stock/layouts/cabecalho_estoque.h"
#include "reports/stock/layouts/relatorio_estoque.h"

class QPagedPaintDevice;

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

// Draws each page on `device` (at `resolucao` dots per inch) as soon as the engine finishes it, timing
// the drawing apart from the paging. `erroDeEscrita` gives the reason the device's file cannot be
// written, if it cannot: a full disk stops the run at the page that met it. A file not written is a
// files::FileError; a device that is no file (a printer) that fails is a report::RenderError.
report::RenderSummary desenharPaginas(report::ReportEngine& engine, QPagedPaintDevice& device, int resolucao,
                                      const QString& nome, const ProgressoPaginas& progresso,
                                      TemposSaida& tempos,
                                      const std::function<QString()>& erroDeEscrita = {});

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
