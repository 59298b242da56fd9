/*
 * Streams generated sample rows into PostgreSQL tables with COPY FROM STDIN in text format.
 * CopyTarget hands out one Sink per table; each Sink builds its COPY statement and asks the server
 * catalogue which columns are dates when it is constructed. Each Sink then encodes rows into a
 * tab-separated buffer and sends the buffer as a COPY statement of its own whenever it reaches the
 * batch size. CopyTarget::finish flushes every sink and then refuses new tables, and each Sink
 * refuses rows after its own finish. Failures surface as HostDatabaseError carrying the server's
 * message.
 */
#include "detail/postgres/copy_target.h"

#include <libpq-fe.h>

#include <charconv>
#include <cstdio>
#include <memory>

#include "host/host_database.h"
#include "platform/base/day_count.h"

namespace karvo::host::sample {

namespace {

struct ClearResult {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ClearResult>;

// Object names come from the generator, never from outside; they are checked anyway before they go
// into a statement, and written as the server folds Oracle's unquoted names.
std::string serverName(std::string_view name) {
    // Only ASCII letters, digits and '_' are let through, so the result can go into the statement
    // unquoted.
    if (name.empty())
        throw HostDatabaseError("empty table or column name");
    std::string out;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            throw HostDatabaseError("not a table or column name: " + std::string(name));
        // Upper case is folded to lower, as in "MOV_ESTQ" -> "mov_estq", which matches the names
        // the server's catalogue holds.
        out += (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    return out;
}

// libpq messages end in a newline; trailing newlines and spaces are dropped so the text reads well
// after "name: ".
std::string serverMessage(PGconn* conn) {
    std::string message = PQerrorMessage(conn);
    while (!message.empty() && (message.back() == '\n' || message.back() == ' '))
        message.pop_back();
    return message;
}

// Backslash, tab, newline and carriage return would otherwise be read by COPY's text format as an
// escape, a field separator or a row end; every other byte, UTF-8 included, passes unchanged.
void appendText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

// std::to_chars ignores the locale and gives a double its shortest form that reads back to the
// same value, so 0.95 is written as "0.95".
template <typename Number> void appendNumber(std::string& out, Number value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Writes the civil date and time that civilFromDayCount gives for the day count, as YYYY-MM-DD
// HH:MM:SS.
void appendTimestamp(std::string& out, double dayCount) {
    const auto c = est03::base::civilFromDayCount(dayCount);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    out += buffer;
}

} // namespace

// In date columns, integers and doubles become timestamps. An empty string fails the `s &&
// !s->empty()` test and becomes \N (NULL), as does any other alternative. Bytes are written in
// bytea hex form. The backslash is doubled because COPY removes one level of escaping, so the
// bytes {0x1F} are sent as \\x1f and arrive as \x1f.
void appendCopyField(std::string& out, const Cell& cell, bool dateColumn) {
    if (const auto* n = std::get_if<std::int64_t>(&cell)) {
        if (dateColumn)
            appendTimestamp(out, static_cast<double>(*n));
        else
            appendNumber(out, *n);
    } else if (const auto* d = std::get_if<double>(&cell)) {
        if (dateColumn)
            appendTimestamp(out, *d);
        else
            appendNumber(out, *d);
    } else if (const auto* s = std::get_if<std::string>(&cell); s && !s->empty()) {
        appendText(out, *s);
    } else if (const auto* b = std::get_if<std::vector<unsigned char>>(&cell)) {
        static const char hex[] = "0123456789abcdef";
        out += "\\\\x";
        for (unsigned char byte : *b) {
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    } else {
        out += "\\N";
    }
}

class CopyTarget::Sink : public RowSink {
public:
    // name_ is set in the initializer list before the body runs, and the body needs it:
    // dateColumnsOf reads it. The column order fixes the order of values in row(), as in COPY
    // est.produto (codigo, nome) FROM STDIN.
    Sink(PGconn* conn, std::size_t batchBytes, std::string_view schema, std::string_view table,
         const std::vector<std::string>& columns)
        : conn_(conn), batchBytes_(batchBytes), name_(serverName(schema) + "." + serverName(table)) {
        statement_ = "COPY " + name_ + " (";
        for (std::size_t i = 0; i < columns.size(); ++i)
            statement_ += (i ? ", " : "") + serverName(columns[i]);
        statement_ += ") FROM STDIN";
        dateColumns_ = dateColumnsOf(columns);
    }

    void row(const std::vector<Cell>& cells) override {
        if (finished_)
            throw HostDatabaseError(name_ + ": row after the sample was finished");
        // dateColumns_ holds one entry per column, so this also checks the value count against the
        // statement.
        if (cells.size() != dateColumns_.size())
            throw HostDatabaseError(name_ + ": wrong number of values");
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i)
                buffer_ += '\t';
            appendCopyField(buffer_, cells[i], dateColumns_[i]);
        }
        buffer_ += '\n';
        ++count_;
        // A row is never split, so a batch may pass batchBytes_ by up to one row. A batchBytes_ of
        // 0 sends each row as soon as it is added.
        if (buffer_.size() >= batchBytes_)
            send();
    }

    void finish() {
        send();
        finished_ = true;
    }

private:
    // Which of the columns hold dates, from the server's catalogue (a domain over a date type counts).
    std::vector<bool> dateColumnsOf(const std::vector<std::string>& columns) {
        // serverName allows no dots, so the first dot always separates the schema from the table.
        const std::string schema = name_.substr(0, name_.find('.'));
        const std::string table = name_.substr(name_.find('.') + 1);
        const char* values[] = {schema.c_str(), table.c_str()};
        // format('%I.%I') quotes both names before the regclass cast. typcategory 'D' is
        // PostgreSQL's date/time category, and it is also reported for a domain over such a type.
        Result types(
            PQexecParams(conn_,
                         "SELECT a.attname, t.typcategory = 'D' FROM pg_catalog.pg_attribute a "
                         "JOIN pg_catalog.pg_type t ON t.oid = a.atttypid "
                         "WHERE a.attrelid = pg_catalog.format('%I.%I', $1::text, $2::text)::regclass "
                         "AND a.attnum > 0 AND NOT a.attisdropped",
                         2, nullptr, values, nullptr, nullptr, 0));
        if (PQresultStatus(types.get()) != PGRES_TUPLES_OK)
            throw HostDatabaseError(name_ + ": " + serverMessage(conn_));
        std::vector<bool> dates;
        for (const std::string& column : columns) {
            const std::string wanted = serverName(column);
            int row = 0;
            // The search runs once per column in a linear scan; a column the table lacks throws. A
            // flag read as 't' marks a date column.
            while (row < PQntuples(types.get()) && wanted != PQgetvalue(types.get(), row, 0))
                ++row;
            if (row == PQntuples(types.get()))
                throw HostDatabaseError(name_ + " has no column " + column);
            dates.push_back(PQgetvalue(types.get(), row, 1)[0] == 't');
        }
        return dates;
    }

    // Each batch is a complete COPY statement of its own. An empty buffer sends nothing, so
    // finishing a sink with no rows costs no round trip.
    void send() {
        if (buffer_.empty())
            return;
        Result start(PQexec(conn_, statement_.c_str()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN)
            throw HostDatabaseError(name_ + ": " + serverMessage(conn_));
        const bool sent = PQputCopyData(conn_, buffer_.data(), static_cast<int>(buffer_.size())) == 1;
        // The end is sent even after a failed send, so that the connection leaves the COPY state.
        const bool ended = PQputCopyEnd(conn_, sent ? nullptr : "sample not sent") == 1;
        std::string error = sent && ended ? "" : serverMessage(conn_);
        // Every pending result is drained until null, because the connection accepts no new
        // command before that; only the first error found is kept.
        while (PGresult* r = PQgetResult(conn_)) {
            Result result(r);
            if (PQresultStatus(r) != PGRES_COMMAND_OK && error.empty())
                error = PQresultErrorMessage(r);
        }
        if (!error.empty()) {
            while (!error.empty() && (error.back() == '\n' || error.back() == ' '))
                error.pop_back();
            throw HostDatabaseError(name_ + ": " + error);
        }
        // The buffer is cleared only on success; after a throw it still holds the rows that were
        // not loaded.
        buffer_.clear();
    }

    PGconn* conn_;
    std::size_t batchBytes_;
    std::string name_;
    std::string statement_;
    std::vector<bool> dateColumns_;
    std::string buffer_;
    bool finished_ = false;
};

// The client encoding is set once for the connection, before any sink sends text.
CopyTarget::CopyTarget(PGconn* conn, std::size_t batchBytes) : conn_(conn), batchBytes_(batchBytes) {
    // The generator's texts are UTF-8.
    if (PQsetClientEncoding(conn_, "UTF8") != 0)
        throw HostDatabaseError("cannot send UTF-8 texts: " + serverMessage(conn_));
}

CopyTarget::~CopyTarget() = default;

RowSink& CopyTarget::table(std::string_view schema, std::string_view table,
                           const std::vector<std::string>& columns) {
    if (finished_)
        throw HostDatabaseError("table opened after the sample was finished");
    // Sinks are owned through unique_ptr, so the returned reference stays valid as the vector
    // grows.
    sinks_.push_back(std::make_unique<Sink>(conn_, batchBytes_, schema, table, columns));
    return *sinks_.back();
}

// Sinks flush in the order their tables were opened.
void CopyTarget::finish() {
    for (auto& sink : sinks_)
        sink->finish();
    finished_ = true;
}

} // namespace karvo::host::sample
