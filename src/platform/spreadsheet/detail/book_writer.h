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
    virtual void addRow(int sheet, std::uint32_t row, std::span<const Cell> cells) = 0;
    virtual void setColumnWidth(int sheet, int column, double width) = 0;
    virtual void close() = 0;
};

// Both start the file and throw files::FileError when the target may not be written.
std::unique_ptr<BookWriter> xlsxWriter(const QString& path);
std::unique_ptr<BookWriter> csvWriter(const QString& path);

} // namespace est03::spreadsheet::detail
