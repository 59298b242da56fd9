// The streaming writer read back from the files it writes: typed and styled cells, sheets, widths, the
// CSV's fields, and texts that a spreadsheet program would take for formulas.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/base/day_count.h"
#include "platform/files/file_error.h"
#include "platform/spreadsheet/workbook.h"
#include "tests/platform/files/files_test_support.h"
#include "xlsx_reader.h"

using est03::files::testing::readText;
using est03::files::testing::ScratchFolder;
using est03::files::testing::writeText;
using namespace est03::spreadsheet;
using est03::spreadsheet::testing::readXlsxSheet;
using est03::spreadsheet::testing::xlsxSheetNames;

namespace {

const double k15Mar2026 = est03::base::dayCount(2026, 3, 15);

QString q(const std::string& path) {
    return QString::fromStdString(path);
}

TEST(Workbook, CellsKeepTheirKindsAndStylesInXlsxAndTheirTextsInCsv) {
    ScratchFolder folder;
    for (FileFormat format : {FileFormat::Xlsx, FileFormat::Csv}) {
        const std::string path = folder / (format == FileFormat::Xlsx ? "cells.xlsx" : "cells.csv");
        Workbook book(q(path), format);
        const Style kilos = book.addStyle({"#,##0.000", false});
        const Style title = book.addStyle({{}, true});
        Sheet& sheet = book.addSheet("Estoque");
        sheet.addRow(
            std::vector<Cell>{Cell::ofText("PESO", title), Cell::ofText("DIA"), Cell::ofText("OBS")});
        sheet.addRow(std::vector<Cell>{Cell::ofNumber(18.066, kilos), Cell::ofDate(k15Mar2026),
                                       Cell::ofText("Câmara 2, \"fundo\"")});
        sheet.addRow(std::vector<Cell>{Cell::ofNumber(-5), Cell::ofDate(k15Mar2026 + 0.75), Cell{}});
        sheet.setColumnWidth(2, 30);
        EXPECT_EQ(sheet.rowCount(), 3u);
        book.close();

        if (format == FileFormat::Csv) {
            EXPECT_EQ(readText(path), "PESO,DIA,OBS\r\n"
                                      "18.066,15/03/2026,\"Câmara 2, \"\"fundo\"\"\"\r\n"
                                      "-5,15/03/2026 18:00:00,\r\n");
            continue;
        }
        EXPECT_EQ(xlsxSheetNames(q(path)), QStringList{"Estoque"});
        const auto s = readXlsxSheet(q(path));
        EXPECT_TRUE(s.wellFormed);
        EXPECT_EQ(s.rows, 3);
        struct Expected {
            const char* ref;
            bool number;
            double value;
            const char* text;
            const char* format;
            bool bold;
        };
        const Expected cells[] = {
            {"A1", false, 0, "PESO", "", true},
            {"A2", true, 18.066, "18.066", "#,##0.000", false},
            {"B2", true, k15Mar2026, nullptr, "dd/mm/yyyy", false},
            {"C2", false, 0, "Câmara 2, \"fundo\"", "", false},
            {"A3", true, -5, nullptr, "", false},
            {"B3", true, k15Mar2026 + 0.75, nullptr, "dd/mm/yyyy hh:mm:ss", false},
        };
        for (const Expected& e : cells) {
            ASSERT_TRUE(s.has(e.ref)) << e.ref;
            const auto cell = s.at(e.ref);
            EXPECT_EQ(cell.number, e.number) << e.ref;
            EXPECT_DOUBLE_EQ(cell.value, e.value) << e.ref;
            if (e.text) {
                EXPECT_EQ(cell.text, QString::fromUtf8(e.text)) << e.ref;
            }
            EXPECT_EQ(cell.format, QString::fromUtf8(e.format)) << e.ref;
            EXPECT_EQ(cell.bold, e.bold) << e.ref;
        }
        EXPECT_FALSE(s.has("C3"));
        EXPECT_NEAR(s.widths.value(3), 30.71, 0.01); // libxlsxwriter stores a width with its padding
    }
}

TEST(Workbook, SheetsAreNamedAndACsvHoldsTheFirstOnly) {
    ScratchFolder folder;
    {
        Workbook book(q(folder / "sheets.xlsx"), FileFormat::Xlsx);
        book.addSheet("Relatório").addRow(std::vector<Cell>{Cell::ofText("x")});
        EXPECT_EQ(book.addSheet().name(), "Sheet2");
        book.addSheet("Resumo").addRow(std::vector<Cell>{Cell::ofNumber(1)});
        EXPECT_THROW(book.addSheet("a/b"), est03::files::FileError) << "a name the spreadsheet refuses";
        book.close();
    }
    EXPECT_EQ(xlsxSheetNames(q(folder / "sheets.xlsx")), (QStringList{"Relatório", "Sheet2", "Resumo"}));
    EXPECT_EQ(readXlsxSheet(q(folder / "sheets.xlsx"), 3).at("A1").value, 1);

    Workbook csv(q(folder / "sheets.csv"), FileFormat::Csv);
    csv.addSheet("Relatório").addRow(std::vector<Cell>{Cell::ofText("x")});
    Sheet& second = csv.addSheet();
    EXPECT_THROW(second.addRow(std::vector<Cell>{Cell::ofText("y")}), std::logic_error);
    csv.close();
    EXPECT_EQ(readText(folder / "sheets.csv"), "x\r\n");
}

// A spreadsheet program opening a CSV runs a field that starts with =, +, -, @ (or a tab or carriage
// return before one) as a formula: =HYPERLINK(...) in a product's description would run. In CSV such a
// text gets a leading apostrophe; numbers are numbers and keep their sign. XLSX stores every text as a
// string, never as a formula.
TEST(Workbook, TextsThatReadAsFormulasStayTexts) {
    struct Case {
        const char* text;
        const char* csv;
    };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+55 11 5555", "'+55 11 5555"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1+1", "'\t=1+1"},
        {"\r=1+1", "\"'\r=1+1\""},
        {"-", "-"},     // one character is no formula ("-" stands for "none")
        {"a=b", "a=b"}, // only the first character counts
        {"12-05", "12-05"},
    };
    ScratchFolder folder;
    for (FileFormat format : {FileFormat::Xlsx, FileFormat::Csv}) {
        const std::string path = folder / (format == FileFormat::Xlsx ? "f.xlsx" : "f.csv");
        Workbook book(q(path), format);
        Sheet& sheet = book.addSheet();
        for (const Case& c : cases)
            sheet.addRow(std::vector<Cell>{Cell::ofText(c.text), Cell::ofNumber(-7.5)});
        book.close();
        if (format == FileFormat::Csv) {
            std::string expected;
            for (const Case& c : cases)
                expected += std::string(c.csv) + ",-7.5\r\n";
            EXPECT_EQ(readText(path), expected);
            continue;
        }
        const auto s = readXlsxSheet(q(path));
        for (int r = 1; r <= int(std::size(cases)); ++r) {
            const auto text = s.at(QStringLiteral("A%1").arg(r));
            EXPECT_FALSE(text.number || text.formula) << r;
            if (!std::string(cases[r - 1].text).starts_with('\r')) { // the file holds a CR as _x000D_
                EXPECT_EQ(text.text, QString::fromUtf8(cases[r - 1].text)) << r;
            }
            EXPECT_TRUE(s.at(QStringLiteral("B%1").arg(r)).number) << r;
        }
    }
}

// A workbook left without close() (an error or a Cancel between rows) writes nothing: the earlier file
// stays and no temporary or scratch file is left.
TEST(Workbook, AWorkbookNotClosedLeavesTheEarlierFile) {
    ScratchFolder folder;
    for (FileFormat format : {FileFormat::Xlsx, FileFormat::Csv}) {
        writeText(folder / "estoque", "earlier");
        try {
            Workbook book(q(folder / "estoque"), format);
            Sheet& sheet = book.addSheet();
            for (int r = 0; r < 2000; ++r)
                sheet.addRow(std::vector<Cell>{Cell::ofNumber(r), Cell::ofText(std::string(100, 'x'))});
            throw std::runtime_error("cancelled");
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(readText(folder / "estoque"), "earlier");
        EXPECT_EQ(folder.entries(), std::vector<std::string>{"estoque"});
    }
}

} // namespace
