// The sample into a PostgreSQL database with COPY: each table's rows are held back as COPY text and
// sent in large batches, one complete COPY at a time (a connection runs one COPY at once, and the
// generator writes several tables row by row).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "detail/sample_writer.h"

typedef struct pg_conn PGconn;

namespace karvo::host::sample {

// A value in COPY's text format: \N for NULL (an empty text too, as Oracle reads it), backslash,
// tab, newline and carriage return escaped, numbers in C notation whatever the process locale, bytes
// as bytea hex, and day counts as timestamps to the second when the column is a date.
void appendCopyField(std::string& out, const Cell& cell, bool dateColumn);

class CopyTarget : public SampleTarget {
public:
    // The tables must exist in `conn`'s database; their column types are read when they are opened.
    // `batchBytes`: how much COPY text a table holds back before it is sent.
    explicit CopyTarget(PGconn* conn, std::size_t batchBytes = std::size_t{4} << 20);
    ~CopyTarget() override;

    RowSink& table(std::string_view schema, std::string_view table,
                   const std::vector<std::string>& columns) override;
    void finish() override;

private:
    class Sink;
    PGconn* conn_;
    std::size_t batchBytes_;
    std::vector<std::unique_ptr<Sink>> sinks_;
    bool finished_ = false;
};

} // namespace karvo::host::sample
