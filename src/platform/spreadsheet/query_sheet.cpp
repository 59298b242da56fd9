/*
 * Writes a SQL query's result into a spreadsheet sheet: a header row of field names, then one row
 * per record. RowWriter fixes each column's kind from its first non-null value and turns values
 * into cells. It holds back records in arrival order while a null sits in a column whose kind is
 * still unknown and nulls are to become zero. addQueryRows drives the query from its first record
 * and reports progress; writeQuery wraps it in a new workbook and closes it.
 */
#include "platform/spreadsheet/query_sheet.h"

#include <deque>

#include "platform/base/ascii_text.h"
#include "platform/base/run_progress.h"
#include "platform/sql/query.h"

namespace est03::spreadsheet {

namespace {

using sql::Value;

// A column's kind, set once from its first non-null value; Unknown until then.
enum class Kind { Unknown, Number, Date, Text };

Kind kindOf(const Value& v, bool dateColumn) {
    switch (v.type()) {
    case Value::Type::Integer:
    case Value::Type::Double:
        return dateColumn ? Kind::Date : Kind::Number;
    case Value::Type::DateTime:
        return Kind::Date;
    case Value::Type::Text:
    case Value::Type::Blob:
        return Kind::Text;
    case Value::Type::Null:
    case Value::Type::List: // bound only, never read back
        break;
    }
    return Kind::Unknown;
}

class RowWriter {
public:
    RowWriter(Sheet& sheet, sql::Query& query, const QueryCells& rules) : sheet_(sheet), rules_(rules) {
        const int n = query.fieldCount();
        kinds_.assign(std::size_t(n), Kind::Unknown);
        dates_.assign(std::size_t(n), false);
        row_.resize(std::size_t(n));
        for (int c = 0; c < n; ++c) {
            const std::string name = query.fieldName(c);
            dates_[std::size_t(c)] = rules.dates && rules.dates(name);
            row_[std::size_t(c)].setText(name);
        }
        sheet_.addRow(row_);
    }

    // Writes the query's current record, or keeps it until every null in it can be written.
    void add(const sql::Query& query) {
        // Once one record waits, every later one waits too, so rows reach the sheet in query
        // order.
        bool wait = !waiting_.empty();
        for (std::size_t c = 0; c < kinds_.size(); ++c) {
            const Value& v = query.field(int(c));
            if (kinds_[c] == Kind::Unknown)
                kinds_[c] = kindOf(v, dates_[c]);
            // A null can only become 0 once the column is known to hold numbers or dates. A null
            // text stays empty.
            wait = wait || (rules_.nullNumbersAsZero && v.isNull() && kinds_[c] == Kind::Unknown);
        }
        if (!wait) {
            for (std::size_t c = 0; c < kinds_.size(); ++c)
                set(row_[c], query.field(int(c)), c);
            sheet_.addRow(row_);
            return;
        }
        std::vector<Value> record;
        record.reserve(kinds_.size());
        for (std::size_t c = 0; c < kinds_.size(); ++c)
            record.push_back(query.field(int(c)));
        waiting_.push_back(std::move(record));
        // At 4096 waiting records all are written, so memory stays bounded; columns still unknown
        // then get empty cells.
        flushWaiting(waiting_.size() >= kMaxWaiting);
    }

    // Columns that never showed a value are texts: their nulls stay empty.
    void finish() { flushWaiting(true); }

private:
    static constexpr std::size_t kMaxWaiting = 4096;

    void set(Cell& cell, const Value& v, std::size_t c) const {
        if (v.isNull()) {
            // Example: an "amount" column is null in record 1 and 5.0 in record 2. Record 1 waits,
            // record 2 sets the kind to Number, and both flush in order as 0 and 5.
            if (rules_.nullNumbersAsZero && kinds_[c] == Kind::Number)
                cell.setNumber(0);
            else if (rules_.nullNumbersAsZero && kinds_[c] == Kind::Date)
                cell.setDate(0);
            else
                cell.setEmpty();
            return;
        }
        // Each value's own type chooses the cell; the column kind matters only for nulls.
        switch (kindOf(v, dates_[c])) {
        case Kind::Number:
            cell.setNumber(v.asDouble());
            break;
        case Kind::Date:
            cell.setDate(v.asDouble());
            break;
        case Kind::Text:
            if (v.type() == Value::Type::Blob)
                cell.setEmpty();
            else
                cell.setText(v.asText());
            break;
        case Kind::Unknown:
            cell.setEmpty();
            break;
        }
    }

    bool writable(const std::vector<Value>& record) const {
        for (std::size_t c = 0; c < kinds_.size(); ++c)
            if (record[c].isNull() && kinds_[c] == Kind::Unknown)
                return false;
        return true;
    }

    void flushWaiting(bool all) {
        // Only the oldest record is tested, and the loop stops at the first one still blocked, so
        // order holds.
        while (!waiting_.empty() && (all || writable(waiting_.front()))) {
            for (std::size_t c = 0; c < kinds_.size(); ++c)
                set(row_[c], waiting_.front()[c], c);
            sheet_.addRow(row_);
            waiting_.pop_front();
        }
    }

    Sheet& sheet_;
    const QueryCells& rules_;
    std::vector<Kind> kinds_;
    std::vector<bool> dates_;
    std::vector<Cell> row_; // reused from row to row
    std::deque<std::vector<Value>> waiting_;
};

} // namespace

// The returned predicate marks a field as a date column when its name equals any listed name,
// ignoring case.
DateColumns datesNamed(std::vector<std::string> columns) {
    return [columns = std::move(columns)](const std::string& name) {
        for (const std::string& c : columns)
            if (base::equalsIgnoreCase(c, name))
                return true;
        return false;
    };
}

int addQueryRows(Sheet& sheet, sql::Query& query, const QueryCells& cells) {
    // An open query restarts at its first record, so the same query can be written again.
    if (query.active())
        query.first();
    else
        query.open();
    RowWriter writer(sheet, query, cells);
    int records = 0;
    for (; !query.eof(); query.next()) {
        writer.add(query);
        base::reportProgress(base::ProgressStage::Rows, ++records); // a Cancel leaves no file
    }
    writer.finish();
    return records;
}

int writeQuery(sql::Query& query, const QString& path, FileFormat format, const DateColumns& dates) {
    Workbook book(path, format);
    Sheet& data = book.addSheet("Relatório");
    if (format == FileFormat::Xlsx)
        book.addSheet();
    // Nulls become zero only in XLSX output; in CSV they stay empty fields.
    const int records = addQueryRows(data, query, {dates, format == FileFormat::Xlsx});
    book.close();
    return records;
}

} // namespace est03::spreadsheet
