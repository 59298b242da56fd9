// What a file format does for a Workbook: XLSX (xlsx_writer.cpp) and CSV (csv_writer.cpp).
#pragma once

#include <QString>

#include <memory>
#include <span>
#include <string>

#include "platform/spreadsheet/workbook.h"

namespace est03::spreadsheet::detail {

class BookWriter {
public:
    virtual ~BookWriter() = default;
    // Returns the sheet's name as the file holds it.
    virtual std::string addSheet(int index, const std::string& name) = 0;
    virtual Style addStyle(const CellStyle& style) = 0;
    virtual void addRow(int sheet, std::uint32_t row, std::span<const Cell> cells, int outlineLevel) = 0;
    // Looks a format without them (CSV) ignores.
    virtual void setColumnWidth(int /*sheet*/, int /*column*/, double /*width*/) {}
    virtual void freezeRows(int /*sheet*/, int /*rows*/) {}
    virtual void setAutofilter(int /*sheet*/, const CellRange& /*range*/) {}
    virtual void setPageSetup(int /*sheet*/, const PageSetup& /*setup*/) {}
    virtual void addConditionalFormat(int /*sheet*/, const ConditionalFormat& /*format*/) {}
    virtual void addChart(int /*sheet*/, const Chart& /*chart*/) {}
    virtual void close() = 0;
};

// Both start the file and throw files::FileError when the target may not be written.
std::unique_ptr<BookWriter> xlsxWriter(const QString& path);
std::unique_ptr<BookWriter> csvWriter(const QString& path);

} // namespace est03::spreadsheet::detail
