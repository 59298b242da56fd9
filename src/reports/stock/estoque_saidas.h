// The outputs of the stock report run: preview window, printer, PDF file, and the master rows of the
// break as a spreadsheet (CSV or XLSX). A file appears whole or not at all: a failed run leaves the
// earlier file as it was (platform/files).
#pragma once

#include <QString>
#include <functional>

#include "reports/stock/estoque_run.h"
#include "reports/stock/layouts/cabecalho_estoque.h"

class QWidget;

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

// The preview window, modal, owned by `pai`; printing to a file is offered from it.
class SaidaVisualizacao : public SaidaRelatorio {
public:
    explicit SaidaVisualizacao(QWidget* pai = nullptr) : pai_(pai) {}
    void emitir(const RelatorioPronto& pronto) override;

private:
    QWidget* pai_;
};

// The printer: with the print dialog (the screen), or straight to the default printer (the command
// line; throws std::runtime_error when no printer is installed).
class SaidaImpressora : public SaidaRelatorio {
public:
    explicit SaidaImpressora(bool comDialogo, QWidget* pai = nullptr, ProgressoPaginas progresso = {})
        : comDialogo_(comDialogo), pai_(pai), progresso_(std::move(progresso)) {}
    void emitir(const RelatorioPronto& pronto) override;

private:
    bool comDialogo_;
    QWidget* pai_;
    ProgressoPaginas progresso_;
};

} // namespace est03::stock
