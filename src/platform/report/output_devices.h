// Output devices for a report: a PDF file, a printer (with or without the print dialog). Both stream:
// each page is drawn as soon as the engine finishes it and then dropped.
#pragma once

#include "platform/report/report_engine.h"

#include <QString>

class QPrintDialog;
class QPrinter;
class QWidget;

namespace est03::report {

// Writes the report to `fileName` as PDF (text as text, fonts embedded, page size of the layout).
// Throws files::FileError when the file cannot be written.
RenderSummary writePdf(ReportEngine& engine, const QString& fileName, const QString& title = {});

// Prints on a printer the caller has set up (page size and orientation are taken from the layout).
RenderSummary printReport(ReportEngine& engine, QPrinter& printer);

// Shows the print dialog (printing to a file allowed, "Report.pdf" in the documents folder proposed for
// it) and prints. Returns false when the user cancels.
bool printWithDialog(ReportEngine& engine, QWidget* parent = nullptr);

// The same for pages already rendered (the preview keeps them): no handler runs again.
void writePdf(const RenderedReport& report, const QString& fileName, const QString& title = {});
void printReport(const RenderedReport& report, QPrinter& printer);
bool printWithDialog(const RenderedReport& report, QWidget* parent = nullptr);

// The file the print dialog proposes for printing to a file.
QString proposedPrintFileName();

// Puts proposedPrintFileName() into the print dialog's file field, so that a user who chooses to print to
// a file finds it there (the dialog's own proposal is the working folder, or nothing).
void proposePrintFile(QPrintDialog& dialog);

} // namespace est03::report
