// The rows of an open query as a spreadsheet: an XLSX workbook (data sheet "Relatório" followed by one
// empty sheet) or a CSV file, each with a header row of the field names. The file appears whole or not
// at all, and its numbers never follow the user's locale (platform/files).
#pragma once

#include <QString>
#include <stdexcept>
#include <string>
#include <vector>

namespace est03::sql {
class Query;
}

namespace est03::spreadsheet {

class SpreadsheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Cells by the kind of the field's values: numbers as numbers, date-times as date-time cells (a null
// date-time or number gives 0), every other kind as its display text. A column named in
// `dateColumns` (any case) whose values are all numbers holds day counts and is written as dates: a
// date computed by an expression reaches the writer as a plain number. The query is read from its first
// row. Throws SpreadsheetError, with the reason, when the file cannot be written or the target is not a
// file to replace (files::checkOutputTarget); the earlier file is then untouched. Returns the number of
// data rows.
int writeXlsx(sql::Query& query, const QString& path, const std::vector<std::string>& dateColumns = {});

// Comma-separated, UTF-8, quoted where a value needs it; numbers with a full stop as decimal separator,
// date-times as "dd/mm/yyyy" or "dd/mm/yyyy hh:nn:ss", nulls as empty cells.
int writeCsv(sql::Query& query, const QString& path, const std::vector<std::string>& dateColumns = {});

} // namespace est03::spreadsheet
