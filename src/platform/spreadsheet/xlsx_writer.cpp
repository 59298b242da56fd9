// XLSX through libxlsxwriter in its constant-memory mode: each finished row goes to a scratch file beside
// the target (same disk, same limits) and the workbook is packed into the target's temporary at close.
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <locale>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <vector>
#include <xlsxwriter.h>

#include "detail/book_writer.h"
#include "detail/library_output.h"
#include "detail/zip_parts.h"
#include "platform/files/atomic_file.h"
#include "platform/files/c_locale_scope.h"
#include "platform/files/file_error.h"

namespace est03::spreadsheet::detail {

namespace {

// Around every call into the library: it prints numbers with the C library's printf, which follows the
// process locale (Qt sets it from the environment: under pt_BR 18.066 would become "18,066"), and it
// prints its own diagnostics, which the errors it returns replace.
struct InLibrary {
    files::CLocaleScope pointDecimal;
    QuietLibrary quiet;
};

// A workbook abandoned on an error is freed without being written (workbook_close would write it).
struct FreeWorkbook {
    void operator()(lxw_workbook* wb) const {
        const InLibrary scope;
        lxw_workbook_free(wb);
    }
};

// The process's file-size limit (ulimit -f), if it has one.
std::optional<std::uint64_t> fileSizeLimit() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::nullopt;
    return std::uint64_t(limit.rlim_cur);
}

bool wholeDay(double dayCount) {
    return dayCount == std::floor(dayCount);
}

class XlsxWriter final : public BookWriter {
public:
    explicit XlsxWriter(const QString& path)
        : file_(QFile::encodeName(path).toStdString()), tmpdir_(file_.folder()) {
        lxw_workbook_options options{};
        // Rows go to disk as they are finished, so memory does not grow with the rows.
        options.constant_memory = LXW_TRUE;
        options.tmpdir = tmpdir_.data();
        const InLibrary scope;
        wb_.reset(workbook_new_opt(file_.path().c_str(), &options));
        if (!wb_)
            fail("out of memory");
        formats_.push_back(nullptr); // Style 0: the default
    }

    std::string addSheet(int index, const std::string& name) override {
        const InLibrary scope;
        if (!name.empty())
            check(workbook_validate_sheet_name(wb_.get(), name.c_str()));
        lxw_worksheet* ws = workbook_add_worksheet(wb_.get(), name.empty() ? nullptr : name.c_str());
        if (!ws)
            fail("cannot add the sheet \"" + name + "\"");
        sheets_.push_back(ws);
        return name.empty() ? "Sheet" + std::to_string(index + 1) : name;
    }

    Style addStyle(const CellStyle& style) override {
        const InLibrary scope;
        lxw_format* format = workbook_add_format(wb_.get());
        if (!format)
            fail("out of memory");
        if (!style.numberFormat.empty())
            format_set_num_format(format, style.numberFormat.c_str());
        if (style.bold)
            format_set_bold(format);
        if (style.fontColor)
            format_set_font_color(format, style.fontColor);
        if (style.fill) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, style.fill);
        }
        formats_.push_back(format);
        return Style{int(formats_.size() - 1)};
    }

    void addRow(int sheet, std::uint32_t row, std::span<const Cell> cells, int outlineLevel) override {
        if (row >= LXW_ROW_MAX || cells.size() > LXW_COL_MAX)
            fail(cells.size() > LXW_COL_MAX ? "more than " + std::to_string(LXW_COL_MAX) + " columns"
                                            : "more than " + std::to_string(LXW_ROW_MAX) +
                                                  " rows in the sheet " + std::to_string(sheet + 1));
        const InLibrary scope;
        lxw_worksheet* ws = sheets_.at(std::size_t(sheet));
        if (outlineLevel > 0) {
            // Before the row's cells: in constant-memory mode a row is finished once the next one starts.
            lxw_row_col_options options{};
            options.level = std::uint8_t(std::min(outlineLevel, 7));
            check(worksheet_set_row_opt(ws, row, LXW_DEF_ROW_HEIGHT, nullptr, &options));
        }
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const Cell& cell = cells[c];
            const lxw_col_t col = lxw_col_t(c);
            switch (cell.kind) {
            case Cell::Kind::Empty:
                break;
            case Cell::Kind::Number:
                check(worksheet_write_number(ws, row, col, cell.value, format(cell.style)));
                break;
            case Cell::Kind::Date:
                check(
                    worksheet_write_number(ws, row, col, cell.value,
                                           cell.style.id != 0 ? format(cell.style) : dateFormat(cell.value)));
                break;
            case Cell::Kind::Text:
                check(worksheet_write_string(ws, row, col, cell.text.c_str(), format(cell.style)));
                break;
            case Cell::Kind::Formula:
                check(worksheet_write_formula_num(ws, row, col, cell.text.c_str(), format(cell.style),
                                                  cell.value));
                break;
            }
        }
    }

    void setColumnWidth(int sheet, int column, double width) override {
        const InLibrary scope;
        check(worksheet_set_column(sheets_.at(std::size_t(sheet)), lxw_col_t(column), lxw_col_t(column),
                                   width, nullptr));
    }

    void freezeRows(int sheet, int rows) override {
        const InLibrary scope;
        worksheet_freeze_panes(sheets_.at(std::size_t(sheet)), lxw_row_t(rows), 0);
    }

    void setAutofilter(int sheet, const CellRange& r) override {
        const InLibrary scope;
        check(worksheet_autofilter(sheets_.at(std::size_t(sheet)), r.firstRow, lxw_col_t(r.firstColumn),
                                   r.lastRow, lxw_col_t(r.lastColumn)));
    }

    void setPageSetup(int sheet, const PageSetup& setup) override {
        const InLibrary scope;
        lxw_worksheet* ws = sheets_.at(std::size_t(sheet));
        worksheet_set_paper(ws, 9); // A4
        if (setup.landscape)
            worksheet_set_landscape(ws);
        if (setup.repeatRows > 0)
            check(worksheet_repeat_rows(ws, 0, lxw_row_t(setup.repeatRows - 1)));
        if (setup.fitToWidth)
            worksheet_fit_to_pages(ws, 1, 0);
    }

    void addConditionalFormat(int sheet, const ConditionalFormat& f) override {
        const InLibrary scope;
        // As a formula on the range's first cell: a plain "between" rule would also colour empty cells,
        // which the spreadsheet counts as 0.
        const CellRange& r = f.range;
        char cell[16];
        lxw_rowcol_to_cell(cell, r.firstRow, lxw_col_t(r.firstColumn));
        const std::string c = cell;
        std::ostringstream formula;
        formula.imbue(std::locale::classic());
        formula << "=AND(ISNUMBER(" << c << "),";
        if (f.rule == ConditionalFormat::Rule::LessThan)
            formula << c << "<" << f.value << ")";
        else
            formula << c << ">=" << f.value << "," << c << "<=" << f.maximum << ")";
        const std::string texto = formula.str();
        lxw_conditional_format rule{};
        rule.type = LXW_CONDITIONAL_TYPE_FORMULA;
        rule.value_string = const_cast<char*>(texto.c_str());
        rule.format = format(f.style);
        rule.stop_if_true = LXW_TRUE;
        check(worksheet_conditional_format_range(sheets_.at(std::size_t(sheet)), r.firstRow,
                                                 lxw_col_t(r.firstColumn), r.lastRow, lxw_col_t(r.lastColumn),
                                                 &rule));
    }

    void addChart(int sheet, const Chart& wanted) override {
        const InLibrary scope;
        lxw_chart* chart = workbook_add_chart(
            wb_.get(), wanted.kind == Chart::Kind::Bar ? LXW_CHART_BAR : LXW_CHART_BAR_STACKED);
        if (!chart)
            fail("out of memory");
        for (const ChartSeries& s : wanted.series) {
            lxw_chart_series* series = chart_add_series(chart, nullptr, nullptr);
            if (!series)
                fail("out of memory");
            chart_series_set_categories(series, s.sheet.c_str(), s.categories.firstRow,
                                        lxw_col_t(s.categories.firstColumn), s.categories.lastRow,
                                        lxw_col_t(s.categories.lastColumn));
            chart_series_set_values(series, s.sheet.c_str(), s.values.firstRow,
                                    lxw_col_t(s.values.firstColumn), s.values.lastRow,
                                    lxw_col_t(s.values.lastColumn));
            if (!s.name.empty())
                chart_series_set_name(series, s.name.c_str());
            if (s.color) {
                lxw_chart_fill fill{};
                fill.color = s.color;
                chart_series_set_fill(series, &fill);
            }
        }
        if (!wanted.title.empty())
            chart_title_set_name(chart, wanted.title.c_str());
        // In the library's bar charts the x axis is the (horizontal) value axis, the y axis the categories.
        if (!wanted.valueAxisTitle.empty())
            chart_axis_set_name(chart->x_axis, wanted.valueAxisTitle.c_str());
        // Categories read top-down as in the table beside the chart, values stay under the bars.
        chart_axis_set_reverse(chart->y_axis);
        chart_axis_set_crossing_max(chart->y_axis);
        if (wanted.series.size() < 2)
            chart_legend_set_position(chart, LXW_CHART_LEGEND_NONE);
        else
            chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
        lxw_chart_options options{};
        options.x_scale = wanted.widthScale;
        options.y_scale = wanted.heightScale;
        check(worksheet_insert_chart_opt(sheets_.at(std::size_t(sheet)), wanted.row, lxw_col_t(wanted.column),
                                         chart, &options));
    }

    void close() override {
        errno = 0;
        lxw_error error;
        {
            const InLibrary scope;
            error = workbook_close(wb_.release()); // the whole file is written here
        }
        const int err = errno;
        const auto limit = fileSizeLimit();
        if (error != LXW_NO_ERROR) {
            // The library says that a file operation failed but not why; the system's reason is still
            // in errno when the disk was full or a limit was reached.
            struct stat st {};
            if (err == EFBIG ||
                (limit && ::fstat(file_.fd(), &st) == 0 && std::uint64_t(st.st_size) >= *limit))
                file_.fail(EFBIG);
            if (err == ENOSPC || err == EDQUOT || err == EIO)
                file_.fail(err);
            fail(std::string(lxw_strerror(error)) +
                 (err ? std::string(" (") + std::strerror(err) + ")" : ""));
        }
        // The library does not check its writes into its scratch files: under a file-size limit they are
        // cut at the limit without a word, and a workbook packed from them would be whole but short. A
        // part of the workbook as long as the limit was cut.
        if (limit) {
            const auto largest = largestPart(file_.fd());
            if (!largest)
                fail("the workbook written cannot be read back");
            if (*largest >= *limit)
                file_.fail(EFBIG);
        }
        file_.commit();
    }

private:
    [[noreturn]] void fail(const std::string& reason) const { files::throwCannotWrite(file_.name(), reason); }
    void check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            fail(lxw_strerror(error));
    }

    lxw_format* format(Style style) const { return formats_.at(std::size_t(style.id)); }

    // The default look of a date: the day alone, or the day and its time.
    lxw_format* dateFormat(double dayCount) {
        lxw_format*& format = wholeDay(dayCount) ? date_ : dateTime_;
        if (!format) {
            format = workbook_add_format(wb_.get());
            if (!format)
                fail("out of memory");
            format_set_num_format(format, wholeDay(dayCount) ? "dd/mm/yyyy" : "dd/mm/yyyy hh:mm:ss");
        }
        return format;
    }

    files::AtomicFile file_;
    std::string tmpdir_;
    std::unique_ptr<lxw_workbook, FreeWorkbook> wb_;
    std::vector<lxw_worksheet*> sheets_;
    std::vector<lxw_format*> formats_;
    lxw_format* date_ = nullptr;
    lxw_format* dateTime_ = nullptr;
};

} // namespace

std::unique_ptr<BookWriter> xlsxWriter(const QString& path) {
    return std::make_unique<XlsxWriter>(path);
}

} // namespace est03::spreadsheet::detail
