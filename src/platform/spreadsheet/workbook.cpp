#include "platform/spreadsheet/workbook.h"

#include "detail/book_writer.h"

namespace est03::spreadsheet {

void Sheet::addRow(std::span<const Cell> cells) {
    writer_.addRow(index_, rows_, cells);
    ++rows_;
}

void Sheet::setColumnWidth(int column, double width) {
    writer_.setColumnWidth(index_, column, width);
}

Workbook::Workbook(const QString& path, FileFormat format)
    : format_(format),
      writer_(format == FileFormat::Xlsx ? detail::xlsxWriter(path) : detail::csvWriter(path)) {}

Workbook::~Workbook() = default;

Sheet& Workbook::addSheet(const std::string& name) {
    const int index = int(sheets_.size());
    std::string shown = writer_->addSheet(index, name);
    sheets_.push_back(std::unique_ptr<Sheet>(new Sheet(*writer_, index, std::move(shown))));
    return *sheets_.back();
}

Style Workbook::addStyle(const CellStyle& style) {
    return writer_->addStyle(style);
}

void Workbook::close() {
    writer_->close();
}

} // namespace est03::spreadsheet
