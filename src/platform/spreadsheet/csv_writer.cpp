// CSV: comma-separated, UTF-8, lines ending in CR LF, fields quoted where they need it. Numbers have a
// full stop as decimal separator, dates are "dd/mm/yyyy" or "dd/mm/yyyy hh:nn:ss".
#include <QFile>

#include <charconv>
#include <stdexcept>

#include "detail/book_writer.h"
#include "platform/base/day_count.h"
#include "platform/files/atomic_file.h"

namespace est03::spreadsheet::detail {

namespace {

// A spreadsheet program opening the file takes a field that starts with one of these as a formula
// (=HYPERLINK(...) would run); a leading apostrophe makes it text again. A single character cannot be
// a formula ("-" stands for "none" in some columns), so it stays as it is. Number cells are digits
// and never get one.
bool readsAsFormula(std::string_view text) {
    return text.size() > 1 && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

void appendText(std::string& out, std::string_view text) {
    const bool formula = readsAsFormula(text);
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        if (formula)
            out += '\'';
        out += text;
        return;
    }
    out += '"';
    if (formula)
        out += '\'';
    for (char ch : text) {
        if (ch == '"')
            out += '"';
        out += ch;
    }
    out += '"';
}

void appendNumber(std::string& out, double v) {
    // to_chars never looks at the locale: a full stop whatever the user's settings.
    char buf[40];
    const auto end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 15);
    out.append(buf, end.ptr);
}

class CsvWriter final : public BookWriter {
public:
    explicit CsvWriter(const QString& path) : file_(QFile::encodeName(path).toStdString()) {}

    std::string addSheet(int index, const std::string& name) override {
        return name.empty() ? "Sheet" + std::to_string(index + 1) : name;
    }
    Style addStyle(const CellStyle&) override { return Style{++styles_}; }

    void addRow(int sheet, std::uint32_t, std::span<const Cell> cells, int) override {
        if (sheet != 0)
            throw std::logic_error("a CSV file holds the rows of one sheet");
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c)
                buffer_ += ',';
            const Cell& cell = cells[c];
            switch (cell.kind) {
            case Cell::Kind::Empty:
                break;
            case Cell::Kind::Number:
            case Cell::Kind::Formula:
                appendNumber(buffer_, cell.value);
                break;
            case Cell::Kind::Date:
                buffer_ += base::formatDateTime(cell.value);
                break;
            case Cell::Kind::Text:
                appendText(buffer_, cell.text);
                break;
            }
        }
        buffer_ += "\r\n";
        if (buffer_.size() >= kBlock)
            flush();
    }

    void close() override {
        flush();
        file_.commit();
    }

private:
    static constexpr std::size_t kBlock = 1 << 16;

    void flush() {
        file_.write(buffer_);
        buffer_.clear();
    }

    files::AtomicFile file_;
    std::string buffer_;
    int styles_ = 0;
};

} // namespace

std::unique_ptr<BookWriter> csvWriter(const QString& path) {
    return std::make_unique<CsvWriter>(path);
}

} // namespace est03::spreadsheet::detail
