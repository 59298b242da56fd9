// Helpers of the layout and print-handler tests: a report run on a fixture database rendered to PDF and
// read back with pdftotext, the way a user would read the printed report.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>

#include "platform/report/page.h"
#include "platform/sql/database.h"
#include "reports/stock/estado_execucao.h"
#include "reports/stock/filtro_estoque.h"
#include "reports/stock/layouts/cabecalho_estoque.h"

namespace est03::stock::testing {

void garantirAplicacao();

// The text of a PDF file as pdftotext reads it (UTF-8, reading order).
QString textoDoPdf(const QString& arquivo);

struct Impressao {
    QString texto; // pdftotext of the whole report
    int paginas = 0;
    int aberturasAnalitica = 0;  // how often the first box list's query was opened
    int aberturasEnderecada = 0; // ... and the second's
    TEstadoExecucao estado;
};

// Header sources that read nothing from the database: no logo, the user "OPERADOR".
FontesCabecalho fontesDeTeste();

// Runs `filtro` on `db` as the report run does (run state, key lists, master parameters, master
// opened) and prints the break's layout to a PDF file; returns what it prints.
// `limiteGravacao` bounds what the first pass keeps for the later ones (0: nothing, every pass runs the
// queries again).
Impressao imprimir(sql::Database& db, const TFiltroEstoque& filtro,
                   const std::function<void(TEstadoExecucao&)>& ajustarEstado = {},
                   std::size_t limiteGravacao = 1'500'000);

// Text with runs of blanks and line ends made one blank, so that checks do not depend on where
// pdftotext breaks lines.
QString compacto(const QString& texto);

} // namespace est03::stock::testing
