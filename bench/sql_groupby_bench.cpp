// Cost of the data access layer over the engine: one GROUP BY over a million rows, read through Query
// (translation, cached statement, named parameters, typed values) and through the raw C API.
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sql/sql.h"

namespace {

// Rows are spread over kGroups keys; the final check demands exactly kGroups result rows, which
// holds when every key from 0 to 299 gets at least one row with PESO of at least 1.0.
constexpr int kRows = 1'000'000;
constexpr int kGroups = 300;
// Odd, so the median is a single sorted element: 7 / 2 = 3, the fourth of seven times.
constexpr int kRepetitions = 7;

// Both paths run this exact text; runRaw reads PESO and CAIXAS by position, so columns 1 and 2
// must stay in this order.
const char* const kSql = "SELECT CHAVE, SUM(PESO) PESO, COUNT(*) CAIXAS FROM ESTOQUE "
                         "WHERE PESO >= :minimo GROUP BY CHAVE ORDER BY CHAVE";

// sqlite3_step reports success as SQLITE_ROW or SQLITE_DONE, so both pass along with SQLITE_OK.
void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void fill(sqlite3* db) {
    check(sqlite3_exec(db, "CREATE TABLE ESTOQUE (CHAVE NUMBER, PESO NUMBER, ETIQUETA VARCHAR2(20))", nullptr,
                       nullptr, nullptr),
          db, "create");
    // One transaction around the million inserts, so they are committed once at COMMIT rather than
    // one by one.
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO ESTOQUE VALUES (?1, ?2, ?3)", -1, &insert, nullptr), db,
          "prepare");
    unsigned lcg = 12345; // a fixed pseudo-random sequence, the same on every run
    for (int i = 0; i < kRows; ++i) {
        lcg = lcg * 1103515245u + 12345u;
        // lcg >> 8 keeps at most 24 bits, so the int cast stays non-negative and the key falls in
        // 0..299; the weight is 0 to 39999 thousandths, 0.000 to 39.999.
        sqlite3_bind_int(insert, 1, static_cast<int>(lcg >> 8) % kGroups);
        sqlite3_bind_double(insert, 2, static_cast<double>((lcg >> 4) % 40000) / 1000.0);
        const std::string label = "E" + std::to_string(i);
        // SQLITE_TRANSIENT has SQLite copy the label, since the string is destroyed at the end of
        // each iteration.
        sqlite3_bind_text(insert, 3, label.c_str(), -1, SQLITE_TRANSIENT);
        check(sqlite3_step(insert), db, "insert");
        // The reset lets the same prepared insert run again on the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
}

struct Result {
    int rows = 0;
    double weight = 0;
    double boxes = 0;
};

// Reuses one statement prepared by the caller: binds the minimum, sums the group rows, then resets
// it so the next call can step it from the start.
Result runRaw(sqlite3* db, sqlite3_stmt* statement) {
    Result r;
    sqlite3_bind_double(statement, sqlite3_bind_parameter_index(statement, ":minimo"), 1.0);
    int rc = 0;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        ++r.rows;
        r.weight += sqlite3_column_double(statement, 1);
        r.boxes += sqlite3_column_double(statement, 2);
    }
    // The loop also stops on an error code, which check turns into an exception.
    check(rc, db, "step");
    sqlite3_reset(statement);
    return r;
}

// Builds, binds and opens a new Query on every call, so each timed run includes that setup.
Result runQuery() {
    Result r;
    est03::sql::Query q;
    q.setSql(kSql);
    q.bindDouble("minimo", 1.0);
    q.open();
    for (; !q.eof(); q.next()) {
        ++r.rows;
        r.weight += q.fieldByName("PESO").asDouble();
        r.boxes += q.fieldByName("CAIXAS").asDouble();
    }
    return r;
}

// The result goes to out so it can be checked after timing; the time is wall time from a steady
// clock.
template <typename F> double seconds(F&& f, Result& out) {
    const auto start = std::chrono::steady_clock::now();
    out = f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main() {
    const auto path = std::filesystem::temp_directory_path() / "est03_sql_groupby_bench.db";
    // A file left from an earlier run would make CREATE TABLE fail.
    std::filesystem::remove(path);
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return 1;
    try {
        std::printf("filling %d rows in %d groups...\n", kRows, kGroups);
        fill(db);

        est03::sql::Database data("Data_Base");
        data.adoptHandle(db);
        sqlite3_stmt* raw = nullptr;
        check(sqlite3_prepare_v2(db, kSql, -1, &raw, nullptr), db, "prepare");

        Result a, b;
        runRaw(db, raw); // warm the page cache for both
        runQuery();
        std::vector<double> rawTimes, queryTimes;
        for (int i = 0; i < kRepetitions; ++i) { // interleaved, so drift hits both alike
            rawTimes.push_back(seconds([&] { return runRaw(db, raw); }, a));
            queryTimes.push_back(seconds(runQuery, b));
        }
        sqlite3_finalize(raw);
        // Exact equality of the sums expects both paths to read the same values in the same ORDER
        // BY order.
        if (a.rows != b.rows || a.weight != b.weight || a.boxes != b.boxes || a.rows != kGroups)
            throw std::runtime_error("the two paths disagree");
        std::sort(rawTimes.begin(), rawTimes.end());
        std::sort(queryTimes.begin(), queryTimes.end());
        const double rawMedian = rawTimes[kRepetitions / 2], queryMedian = queryTimes[kRepetitions / 2];
        std::printf("groups %d, boxes %.0f\n", a.rows, a.boxes);
        std::printf("raw sqlite3 : median %.1f ms (best %.1f ms) over %d runs\n", rawMedian * 1e3,
                    rawTimes.front() * 1e3, kRepetitions);
        std::printf("sql::Query  : median %.1f ms (best %.1f ms) over %d runs\n", queryMedian * 1e3,
                    queryTimes.front() * 1e3, kRepetitions);
        std::printf("ratio Query/raw: %.3f (goal <= 1.2)\n", queryMedian / rawMedian);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "error: %s\n", e.what());
        sqlite3_close_v2(db);
        return 1;
    }
    sqlite3_close_v2(db);
    std::filesystem::remove(path);
    return 0;
}
