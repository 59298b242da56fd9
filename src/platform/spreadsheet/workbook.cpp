/*
 * Each Sheet and Workbook call goes to the one BookWriter chosen when the Workbook is built (XLSX
 * or CSV). A Sheet holds only its index, its shown name and a row count, and the writer keeps the
 * file's state.
 */
#include "platform/spreadsheet/workbook.h"

#include "detail/book_writer.h"

namespace est03::spreadsheet {

void Sheet::addRow(std::span<const Cell> cells) {
    addRow(cells, 0);
}

void Sheet::addRow(std::span<const Cell> cells, int outlineLevel) {
    writer_.addRow(index_, rows_, cells, outlineLevel);
    // Counted only after the writer accepts the row, so a row that throws is not counted, and the
    // next row reuses its number.
    ++rows_;
}

void Sheet::setColumnWidth(int column, double width) {
    writer_.setColumnWidth(index_, column, width);
}

void Sheet::freezeRows(int rows) {
    writer_.freezeRows(index_, rows);
}

void Sheet::setAutofilter(const CellRange& range) {
    writer_.setAutofilter(index_, range);
}

void Sheet::setPageSetup(const PageSetup& setup) {
    writer_.setPageSetup(index_, setup);
}

void Sheet::addConditionalFormat(const ConditionalFormat& format) {
    writer_.addConditionalFormat(index_, format);
}

Workbook::Workbook(const QString& path, FileFormat format)
    : format_(format),
      writer_(format == FileFormat::Xlsx ? detail::xlsxWriter(path) : detail::csvWriter(path)) {}

Workbook::~Workbook() = default;

Sheet& Workbook::addSheet(const std::string& name) {
    const int index = int(sheets_.size());
    // The XLSX writer gives an empty name at index 0 as "Sheet1".
    std::string shown = writer_->addSheet(index, name);
    // Each Sheet is kept behind its own pointer, so the reference returned here stays valid as the
    // vector grows.
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*writer_, index, std::move(shown))));
    return *sheets_.back();
}

Style Workbook::addStyle(const CellStyle& style) {
    return writer_->addStyle(style);
}

void Workbook::addChart(Sheet& sheet, const Chart& chart) {
    writer_->addChart(sheet.index_, chart);
}

void Workbook::close() {
    writer_->close();
}

} // namespace est03::spreadsheet
