#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "platform/oracle_sqlite/oracle_sqlite.h"

#include <unistd.h>

namespace oracle_sqlite = est03::oracle_sqlite;

// A database file in a fresh temporary folder, and a handle on it opened the way a host opens its own.
class SqlFileFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A parameterised test's name holds a '/': keep the folder one level deep so it goes away whole.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '_');
        folder_ =
            std::filesystem::temp_directory_path() / ("est03_sql_" + std::to_string(::getpid()) + "_" + test);
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        path_ = (folder_ / "host.db").string();
        ASSERT_EQ(sqlite3_open_v2(path_.c_str(), &host_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                  SQLITE_OK);
        exec("CREATE TABLE PRODUTO (CODIGO INTEGER, DESCRICAO VARCHAR2(40), PESO NUMBER, DATA_PRODUCAO DATE,"
             " FOTO BLOB, OBS VARCHAR2(10));"
             "INSERT INTO PRODUTO VALUES (1, 'PICANHA', 12.5, 45000, x'424D', NULL);"
             "INSERT INTO PRODUTO VALUES (2, 'ALCATRA', 30, 45001.25, NULL, 'x');"
             "INSERT INTO PRODUTO VALUES (3, 'COXAO', 7.125, 45002, NULL, NULL);"
             "CREATE TABLE LOG_HOOK (TEXTO VARCHAR2(40));");
    }

    void TearDown() override {
        if (host_) {
            oracle_sqlite::uninstall(host_);
            EXPECT_EQ(sqlite3_close(host_), SQLITE_OK) << "statements left unfinalised on the host's handle";
        }
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }

    void exec(const std::string& sql) const {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(host_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "");
    }

    // The count of rows of a table, read straight from the host's handle.
    int hostCount(const std::string& table) const {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT count(*) FROM " + table;
        if (sqlite3_prepare_v2(host_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            return -1;
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    }

    std::filesystem::path folder_;
    std::string path_;
    sqlite3* host_ = nullptr;
};
