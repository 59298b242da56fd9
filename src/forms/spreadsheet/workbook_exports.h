// The files behind the report base's export operations, without any window: two spreadsheet forms of a
// query's rows and the PDF of a report, written by the platform's writers (platform/spreadsheet,
// platform/report): each file appears whole or not at all, rows stream to disk, numbers in the files
// never depend on the process locale, and a file not written is a files::FileError.
#pragma once

#include <QString>

namespace est03::sql {
class Query;
}
namespace est03::report {
class ReportEngine;
}

namespace est03::forms {

// One worksheet. Every data row of the query (from its first) gives a sheet row under a header row of the
// field names; an empty query gives a sheet without any row. Each cell is typed by its text as the user
// reads it: a number in the running locale's form becomes a number (so digits with leading zeros lose
// them), a date "dd/mm/yyyy" a date cell, anything else text. A column starts 8.43 wide and widens to
// the length of a title + 3 or of a value + 10 when that is longer. A column count of 0 takes every
// field; a larger count than the query has fails at the first missing field. Returns the data rows.
int gravarPlanilhaPorTexto(sql::Query& query, const QString& caminho, int colunas);

// The data sheet "Relatório" followed by one empty sheet: a header row of the field names, then cells
// typed by the field's kind: numbers, date-times (a null of either kind gives 0), every other kind as its
// text. A number in a column the host names as a date (DATA, DATA_..., :P_DATA_...) is a date.
// Returns the data rows.
int gravarPlanilhaPorTipo(sql::Query& query, const QString& caminho);

// The report as a PDF file.
void gravarPdf(report::ReportEngine& report, const QString& caminho);

} // namespace est03::forms
