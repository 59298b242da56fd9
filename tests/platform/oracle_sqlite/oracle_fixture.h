// A database file with the personality installed, and a way to ask it what an Oracle statement gives.
#pragma once

#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace est03::oracle_sqlite::testing {

// The schemas of the cases' objects, as a host would name them when it installs the personality.
inline const std::vector<std::string> kSchemas = {"KARVO", "KARVO_VEN", "KARVO_MAT", "KARVO_PCP",
                                                  "KARVO_FIS"};
// The user every connection logs in as, as the host's do.
inline const std::string kUser = "KARVO";

// A connection that is uninstalled and closed when it goes out of scope.
class Connection {
public:
    explicit Connection(const std::string& path, bool create = false,
                        const std::vector<std::string>& schemas = kSchemas)
        : db_(openDatabase(path, schemas, create)) {
        setSessionUser(db_, kUser);
        // Throw-away files: no need to wait for the disk.
        sqlite3_exec(db_, "PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    }
    ~Connection() {
        uninstall(db_);
        sqlite3_close_v2(db_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    sqlite3* get() const { return db_; }
    operator sqlite3*() const { return db_; }

private:
    sqlite3* db_;
};

// Runs every statement the Oracle text becomes and renders the first column of the first row of the
// last one: NULL, a number as digits, a text in single quotes, "no row", or "ERROR: <message>".
inline std::string ask(sqlite3* db, const std::string& oracleSql) {
    try {
        const std::vector<std::string> statements = translate(db, oracleSql);
        std::string result = "no statement";
        for (const std::string& sql : statements) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK)
                return std::string("ERROR: ") + sqlite3_errmsg(db);
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_ROW) {
                switch (sqlite3_column_type(stmt, 0)) {
                case SQLITE_NULL:
                    result = "NULL";
                    break;
                case SQLITE_INTEGER:
                    result = std::to_string(sqlite3_column_int64(stmt, 0));
                    break;
                case SQLITE_FLOAT: {
                    // Like %.15g, but with a point whatever the process locale.
                    char buffer[64];
                    const auto end =
                        std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_double(stmt, 0),
                                      std::chars_format::general, 15);
                    result.assign(buffer, end.ptr);
                    break;
                }
                default:
                    result =
                        "'" + std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))) + "'";
                }
            } else if (rc == SQLITE_DONE) {
                result = "no row";
            } else {
                result = std::string("ERROR: ") + sqlite3_errmsg(db);
            }
            sqlite3_finalize(stmt);
            if (result.rfind("ERROR", 0) == 0)
                return result;
        }
        return result;
    } catch (const EngineError& e) {
        return std::string("ERROR: ") + e.what();
    }
}

// All rows of the first column, joined with '|'.
inline std::string column(sqlite3* db, const std::string& oracleSql) {
    const std::vector<std::string> statements = translate(db, oracleSql);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, statements.back().c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        return std::string("ERROR: ") + sqlite3_errmsg(db);
    std::string result;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!result.empty())
            result += '|';
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        result += text ? text : "NULL";
    }
    if (rc != SQLITE_DONE)
        result = std::string("ERROR: ") + sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    return result;
}

class OracleDatabase : public ::testing::Test {
protected:
    OracleDatabase()
        : path_((std::filesystem::temp_directory_path() /
                 ("oracle_sqlite_" + std::to_string(::getpid()) + "_" + std::to_string(counter()++) + ".db"))
                    .string()) {
        std::filesystem::remove(path_);
        db_ = std::make_unique<Connection>(path_, true);
    }
    ~OracleDatabase() override {
        db_.reset();
        std::filesystem::remove(path_);
    }
    static int& counter() {
        static int value = 0;
        return value;
    }
    sqlite3* db() const { return db_->get(); }
    const std::string& path() const { return path_; }

    std::string path_;
    std::unique_ptr<Connection> db_;
};

} // namespace est03::oracle_sqlite::testing
