/*
 * Writes generated sample rows into SQLite and builds a small BMP image in memory. SqliteTarget
 * creates and owns one Inserter per requested table. An Inserter prepares a single INSERT for its
 * columns when it is constructed. Each row() call then binds a full row, steps the statement and
 * resets it for reuse. exec runs free-form SQL, and Random produces a 64-bit sequence from its
 * state.
 */
#include "detail/sample_writer.h"

#include <cstdlib>

#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace karvo::host::sample {

Inserter::Inserter(sqlite3* db, std::string_view schema, std::string_view table,
                   const std::vector<std::string>& columns)
    : db_(db), table_(est03::oracle_sqlite::storageName(schema, table)),
      columns_(static_cast<int>(columns.size())) {
    // The table name is quoted but columns are appended as given, e.g. INSERT INTO "t" (a, b)
    // VALUES (?, ?).
    std::string sql = "INSERT INTO \"" + table_ + "\" (";
    std::string values;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + columns[i];
        values += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + values + ")";
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK) {
        std::string message = sqlite3_errmsg(db_);
        sqlite3_finalize(stmt_);
        throw HostDatabaseError(table_ + ": " + message);
    }
}

Inserter::~Inserter() {
    sqlite3_finalize(stmt_);
}

void Inserter::row(const std::vector<Cell>& cells) {
    if (static_cast<int>(cells.size()) != columns_)
        throw HostDatabaseError(table_ + ": wrong number of values");
    for (int i = 0; i < columns_; ++i) {
        const Cell& c = cells[static_cast<std::size_t>(i)];
        const int p = i + 1;
        if (const auto* n = std::get_if<std::int64_t>(&c)) {
            sqlite3_bind_int64(stmt_, p, *n);
        } else if (const auto* d = std::get_if<double>(&c)) {
            sqlite3_bind_double(stmt_, p, *d);
        } else if (const auto* s = std::get_if<std::string>(&c)) {
            // SQLITE_TRANSIENT makes SQLite copy the bytes, so the cell may change afterwards;
            // unlisted alternatives bind NULL.
            sqlite3_bind_text(stmt_, p, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
        } else if (const auto* b = std::get_if<std::vector<unsigned char>>(&c)) {
            sqlite3_bind_blob(stmt_, p, b->data(), static_cast<int>(b->size()), SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_null(stmt_, p);
        }
    }
    const int rc = sqlite3_step(stmt_);
    // Resetting straight after the step readies the statement for the next row on success or
    // failure; every slot is rebound on each call.
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throw HostDatabaseError(table_ + ": " + sqlite3_errmsg(db_));
    ++count_;
}

RowSink& SqliteTarget::table(std::string_view schema, std::string_view table,
                             const std::vector<std::string>& columns) {
    // Each Inserter sits behind a unique_ptr, so the returned reference stays valid when sinks_
    // reallocates.
    sinks_.push_back(std::make_unique<Inserter>(db_, schema, table, columns));
    return *sinks_.back();
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // SQLite allocates the exec error text, so it goes back through sqlite3_free.
        std::string message = error ? error : sqlite3_errmsg(db);
        sqlite3_free(error);
        throw HostDatabaseError(message);
    }
}

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::vector<unsigned char> logoBitmap(int width, int height) {
    // Each pixel row is padded to a multiple of 4 bytes: width 10 gives 30 bytes, rounded up to
    // 32.
    const int rowBytes = (width * 3 + 3) & ~3;
    const int imageSize = rowBytes * height;
    std::vector<unsigned char> bmp(static_cast<std::size_t>(54 + imageSize), 0);
    auto put16 = [&](int at, int v) {
        bmp[static_cast<std::size_t>(at)] = static_cast<unsigned char>(v & 0xFF);
        bmp[static_cast<std::size_t>(at + 1)] = static_cast<unsigned char>((v >> 8) & 0xFF);
    };
    auto put32 = [&](int at, int v) {
        put16(at, v & 0xFFFF);
        put16(at + 2, (v >> 16) & 0xFFFF);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    // The header is laid out as BMP expects: pixel data at offset 54, a 40-byte info header, a
    // positive height (bottom-up rows), 24 bits per pixel.
    put32(2, 54 + imageSize);
    put32(10, 54);
    put32(14, 40);
    put32(18, width);
    put32(22, height);
    put16(26, 1);
    put16(28, 24);
    put32(34, imageSize);
    put32(38, 2835);
    put32(42, 2835);
    // A white "K" on dark red, with a thin white frame.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int top = height - 1 - y; // rows are stored bottom-up
            const bool frame = x < 2 || y < 2 || x >= width - 2 || y >= height - 2;
            const int cx = x - width / 3;
            const int cy = top - height / 2;
            // For a 120 by 120 image the stem covers columns 30 to 39 and rows 21 to 99 from the
            // top. The arm keeps pixels from column 40 on that lie within 6 of |cy|, which gives
            // two diagonals meeting at mid-height.
            const bool stem =
                x >= width / 4 && x < width / 4 + width / 12 && top > height / 6 && top < height * 5 / 6;
            const bool arm = cx >= 0 && top > height / 6 && top < height * 5 / 6 &&
                             (std::abs(cx - std::abs(cy)) < width / 20);
            const bool white = frame || stem || arm;
            unsigned char* px = &bmp[static_cast<std::size_t>(54 + y * rowBytes + x * 3)];
            px[0] = white ? 255 : 30;  // blue
            px[1] = white ? 255 : 20;  // green
            px[2] = white ? 255 : 140; // red
        }
    }
    return bmp;
}

} // namespace karvo::host::sample
