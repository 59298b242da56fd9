// The rows of an open query as a sheet, typed by the kind of each value: the system's workbook exports
// (the report base's native export, the command line's --csv and --xlsx).
#pragma once

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include "platform/spreadsheet/workbook.h"

namespace est03::sql {
class Query;
}

namespace est03::spreadsheet {

// Which columns hold dates although their values come as plain numbers. The embedded engine keeps dates
// as day counts, so a date computed by an expression (DECODE, MIN, a bound date echoed as a column)
// reaches the writer as a number, and only the caller knows such a column is a date. The rule gets the
// column's name as the query gives it (a bound parameter alone in the select list: ":P_DATA").
using DateColumns = std::function<bool(const std::string& column)>;

// The columns of that list, in any case.
DateColumns datesNamed(std::vector<std::string> columns);

struct QueryCells {
    DateColumns dates; // none when empty
    // A null in a column of numbers or of dates gives 0 (the date-time 0) instead of an empty cell. The
    // kind of a column is the kind of its first value that is not null: a row with a null in a column
    // that has not shown its kind yet waits (4,096 rows at most) until it has; a column that never
    // shows one keeps its nulls empty.
    bool nullNumbersAsZero = false;
};

// Appends a header row of the field names and then one row per record, from the query's first (it is
// opened if it is not): numbers as numbers, date-times as dates, a number in a date column as a date,
// texts as texts, nulls and blobs as empty cells. Each row is reported (base::reportProgress): a Cancel
// there ends the export, and the workbook, not closed, is not written. Returns the number of records.
int addQueryRows(Sheet& sheet, sql::Query& query, const QueryCells& cells);

// The query as a whole file: the sheet "Relatório" by addQueryRows and, in XLSX, one empty sheet after
// it. In XLSX a null number or date gives 0; in CSV every null is an empty field. Returns the number of
// records. Throws files::FileError.
int writeQuery(sql::Query& query, const QString& path, FileFormat format, const DateColumns& dates = {});

} // namespace est03::spreadsheet
