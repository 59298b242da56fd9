// Bulk writing for the sample generator: rows go to a target that writes them its engine's fastest way
// (prepared inserts into the embedded engine's storage tables, COPY to a server).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/host_database.h"

namespace karvo::host::sample {

struct Null {};
using Cell = std::variant<Null, std::int64_t, double, std::string, std::vector<unsigned char>>;

// The rows of one table, in the order of the columns it was opened with. Numbers that are dates are day
// counts (as the system holds dates); the target gives them the column's type.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void row(const std::vector<Cell>& cells) = 0;
    std::int64_t count() const { return count_; }

protected:
    std::int64_t count_ = 0;
};

// Where a sample goes. It owns its sinks: a table may be opened several times (each call gives a
// sink of its own) and the sinks stay valid until the target is destroyed. finish() writes whatever
// is still held back; rows given after it are an error.
class SampleTarget {
public:
    virtual ~SampleTarget() = default;
    virtual RowSink& table(std::string_view schema, std::string_view table,
                           const std::vector<std::string>& columns) = 0;
    virtual void finish() = 0;
};

// One prepared INSERT into SCHEMA.TABLE with the given columns, reused for every row.
class Inserter : public RowSink {
public:
    Inserter(sqlite3* db, std::string_view schema, std::string_view table,
             const std::vector<std::string>& columns);
    ~Inserter() override;
    Inserter(const Inserter&) = delete;
    Inserter& operator=(const Inserter&) = delete;

    void row(const std::vector<Cell>& cells) override;

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    std::string table_;
    int columns_;
};

// The embedded engine: every row is inserted as it comes (inside the caller's transaction).
class SqliteTarget : public SampleTarget {
public:
    explicit SqliteTarget(sqlite3* db) : db_(db) {}
    RowSink& table(std::string_view schema, std::string_view table,
                   const std::vector<std::string>& columns) override;
    void finish() override {}

private:
    sqlite3* db_;
    std::vector<std::unique_ptr<Inserter>> sinks_;
};

// Runs plain SQLite statements (pragmas, transaction control).
void exec(sqlite3* db, const std::string& sql);

// Deterministic random numbers (splitmix64): the same starting number gives the same plant on every
// platform. Each step adds one constant to the state, so every starting number is a place on one long
// sequence. The number is mixed before it becomes the state: taken as it was (times the step), the numbers
// 1, 2 and 3 began one draw apart on that sequence, and a draw one plant skipped (a chance not taken)
// put them back in step, so they made the same labels.
class Random {
public:
    explicit Random(std::uint64_t start) : state_(mixed(start)) {}
    std::uint64_t next();
    // [0, n)
    std::int64_t below(std::int64_t n) {
        return n <= 0 ? 0 : static_cast<std::int64_t>(next() % static_cast<std::uint64_t>(n));
    }
    // [lo, hi]
    std::int64_t between(std::int64_t lo, std::int64_t hi) { return lo + below(hi - lo + 1); }
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
    double real(double lo, double hi) { return lo + (hi - lo) * unit(); }
    bool chance(double p) { return unit() < p; }

private:
    static std::uint64_t mixed(std::uint64_t z) {
        z += 0x2545F4914F6CDD1DULL;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::uint64_t state_;
};

// A 24-bit Windows bitmap file (the company logo): a monogram on a coloured field.
std::vector<unsigned char> logoBitmap(int width, int height);

} // namespace karvo::host::sample
