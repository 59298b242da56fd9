// A fresh host database in a temporary directory, reached through the system's data access layer.
#pragma once

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "host/host_database.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace host_test {

struct HostFixture {
    QTemporaryDir dir;
    std::string path = (dir.path() + "/host.db").toStdString();
    karvo::host::HostDatabase db = karvo::host::createHostDatabase(path);
    std::unique_ptr<est03::sql::Database> connection = [this] {
        auto c = std::make_unique<est03::sql::Database>("Data_Base");
        c->adoptHandle(db.get());
        return c;
    }();

    // Runs a statement (Oracle SQL) with no rows.
    void exec(const std::string& sql) {
        est03::sql::Query q(*connection);
        q.setSql(sql);
        q.execSQL();
    }
    // The first column of the first row, or null.
    est03::sql::Value scalar(const std::string& sql) {
        est03::sql::Query q(*connection);
        q.setSql(sql);
        q.open();
        return q.eof() ? est03::sql::Value::null() : q.field(0);
    }
};

} // namespace host_test
