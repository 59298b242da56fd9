// The one spreadsheet writer: a workbook of sheets whose rows stream to the file as they are added, as
// XLSX (libxlsxwriter in its constant-memory mode) or as CSV. Memory does not grow with the rows: a
// finished row is on its way to disk and nothing of it is kept.
//
// The file follows the rules of platform/files: the target is checked first (a directory, a device, a
// read-only file are refused), it appears whole or not at all (a failure, a full disk, a file-size limit
// or a Cancel leave the earlier file as it was and no temporary behind), and what goes wrong is a
// files::FileError that names the file and says why. Numbers in the file never follow the process
// locale. The library's own diagnostics never reach the terminal; the error says what failed.
#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace est03::spreadsheet {

enum class FileFormat { Xlsx, Csv };

// A style made by Workbook::addStyle. The default style shows a number as it is and a date as
// "dd/mm/yyyy" when it is a whole day, else as "dd/mm/yyyy hh:mm:ss".
struct Style {
    int id = 0;
};

// How cells of a style look in XLSX (CSV has no looks: a number is its digits, a date "dd/mm/yyyy" or
// "dd/mm/yyyy hh:nn:ss").
struct CellStyle {
    std::string numberFormat; // as the spreadsheet writes it ("#,##0.000", "dd/mm/yyyy"); empty: General
    bool bold = false;
    std::uint32_t fontColor = 0; // 0xRRGGBB; 0: the default (black)
    std::uint32_t fill = 0;      // 0xRRGGBB background; 0: none
};

struct Cell {
    enum class Kind : unsigned char { Empty, Number, Text, Date, Formula };

    Kind kind = Kind::Empty;
    // Number: the number; Date: the day count (day 0 is 30/12/1899, the time a fraction); Formula: its
    // result as the file keeps it for readers that do not calculate (CSV writes this number).
    double value = 0;
    std::string text; // Text: UTF-8; Formula: the formula ("=SUBTOTAL(9,C2:C9)")
    Style style;

    static Cell ofNumber(double v, Style s = {}) { return {Kind::Number, v, {}, s}; }
    static Cell ofText(std::string t, Style s = {}) { return {Kind::Text, 0, std::move(t), s}; }
    static Cell ofDate(double dayCount, Style s = {}) { return {Kind::Date, dayCount, {}, s}; }
    static Cell ofFormula(std::string formula, double result, Style s = {}) {
        return {Kind::Formula, result, std::move(formula), s};
    }

    // The same in place, so that a row's cells are reused from row to row without allocating.
    void setEmpty() { kind = Kind::Empty; }
    void setNumber(double v, Style s = {}) {
        kind = Kind::Number;
        value = v;
        style = s;
    }
    void setText(std::string_view t, Style s = {}) {
        kind = Kind::Text;
        text.assign(t);
        style = s;
    }
    void setDate(double dayCount, Style s = {}) {
        kind = Kind::Date;
        value = dayCount;
        style = s;
    }
};

// A block of cells of a sheet, rows and columns from 0, both ends included.
struct CellRange {
    std::uint32_t firstRow = 0;
    int firstColumn = 0;
    std::uint32_t lastRow = 0;
    int lastColumn = 0;
};

// How a sheet prints (XLSX only): always on A4.
struct PageSetup {
    bool landscape = false;
    int repeatRows = 0;      // the first rows, printed again at the top of every page
    bool fitToWidth = false; // the columns shrink to one page wide; the rows take the pages they need
};

// A cell look that applies while the cell's number meets the rule (XLSX only).
struct ConditionalFormat {
    enum class Rule { LessThan, Between };
    CellRange range;
    Rule rule = Rule::LessThan;
    double value = 0;   // LessThan: the bound; Between: the lower end
    double maximum = 0; // Between: the upper end (both ends included)
    Style style;
};

// A native chart of the spreadsheet (XLSX only), its data read from cells of the workbook.
struct ChartSeries {
    std::string name;
    std::string sheet;       // the sheet holding the categories and values
    CellRange categories;    // one column
    CellRange values;        // one column, as long as the categories
    std::uint32_t color = 0; // 0xRRGGBB; 0: the spreadsheet's own
};

struct Chart {
    enum class Kind { Bar, StackedBar }; // horizontal bars
    Kind kind = Kind::Bar;
    std::string title;
    std::string valueAxisTitle;
    std::vector<ChartSeries> series;
    std::uint32_t row = 0; // the cell whose top-left corner the chart starts at
    int column = 0;
    double widthScale = 1; // of the spreadsheet's default size (480 x 288 pixels)
    double heightScale = 1;
};

namespace detail {
class BookWriter;
}

class Sheet {
public:
    const std::string& name() const { return name_; }

    // Appends the next row, its cells from the first column on; an empty cell leaves its place empty
    // (in CSV an empty field: a CSV row has as many fields as cells). Throws files::FileError (a text
    // longer than a cell holds, more rows than a sheet holds, the file itself).
    void addRow(std::span<const Cell> cells);
    // The same in an outline (XLSX only; CSV ignores the level): rows of level n + 1 under a row of level
    // n collapse into it, 0 is outside any outline, 7 the deepest. The summary row of a block comes after
    // its rows.
    void addRow(std::span<const Cell> cells, int outlineLevel);
    std::uint32_t rowCount() const { return rows_; }

    // Looks of the sheet, XLSX only (CSV ignores them), allowed until the workbook is closed.
    // The width of a column (from 0) in characters.
    void setColumnWidth(int column, double width);
    // The first rows stay in view while the rest scrolls.
    void freezeRows(int rows);
    // Filter buttons on the first row of the range, over the rows below it.
    void setAutofilter(const CellRange& range);
    void setPageSetup(const PageSetup& setup);
    void addConditionalFormat(const ConditionalFormat& format);

private:
    friend class Workbook;
    Sheet(detail::BookWriter& writer, int index, std::string name)
        : writer_(writer), index_(index), name_(std::move(name)) {}

    detail::BookWriter& writer_;
    int index_;
    std::string name_;
    std::uint32_t rows_ = 0;
};

class Workbook {
public:
    // Starts the file. Throws files::FileError when the target may not be written.
    Workbook(const QString& path, FileFormat format);
    // Without close() the file is not written: the earlier file stays, no temporary is left.
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    FileFormat format() const { return format_; }

    // XLSX: a new worksheet, named as the spreadsheet allows (at most 31 characters, none of []:*?/\);
    // an empty name gives "Sheet1", "Sheet2"... by position. CSV: the file holds the rows of the first
    // sheet; later sheets are accepted empty (rows added to one are a std::logic_error).
    Sheet& addSheet(const std::string& name = {});

    Style addStyle(const CellStyle& style);

    // A chart on a sheet (XLSX only; a CSV file has none). Its series read cells of any sheet by name.
    void addChart(Sheet& sheet, const Chart& chart);

    // Writes what is left and puts the file in place. Throws files::FileError; the earlier file is
    // then untouched.
    void close();

private:
    FileFormat format_;
    std::unique_ptr<detail::BookWriter> writer_;
    std::vector<std::unique_ptr<Sheet>> sheets_;
};

} // namespace est03::spreadsheet
