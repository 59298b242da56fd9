// Sends rendered pages to a printer (or a PDF file through QPrinter), one sheet per page, each sheet
// taking the size and orientation of its page.
#pragma once

#include "platform/report/page.h"

class QPrinter;

namespace est03::forms {

// Prints pages fromPage..toPage (1-based, inclusive; 0 for either end means the first / last page).
// Throws std::runtime_error when the printer cannot be started, files::FileError when the PDF file of
// printing to a file cannot be written.
void printReport(QPrinter& printer, const report::RenderedReport& report, int fromPage = 0, int toPage = 0);

} // namespace est03::forms
