// The data module attached to a fresh host database, as DBSync leaves it.
#pragma once

#include <QTemporaryDir>
#include <string>

#include "data/data_module.h"
#include "host/host_database.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"

namespace data_test {

// Members initialise in declaration order: the temporary directory, the host file path inside it,
// the host database at that path, then the module; reordering them would use a path before its
// directory exists.
struct AttachedModule {
    QTemporaryDir dir;
    std::string path = (dir.path() + "/host.db").toStdString();
    karvo::host::HostDatabase host = karvo::host::createHostDatabase(path);
    est03::data::TDataModule_Library module{est03::data::DeploymentSettings{}};

    // The module is attached to the host as soon as the fixture exists, so tests can query right
    // away.
    AttachedModule() { module.attach(host.get()); }

    void exec(const std::string& sql) {
        est03::sql::Query q;
        q.setSql(sql);
        q.execSQL();
    }
    est03::sql::Value scalar(const std::string& sql) {
        est03::sql::Query q;
        q.setSql(sql);
        q.open();
        // A query with no rows yields a null value; otherwise the first column of the first row.
        return q.eof() ? est03::sql::Value::null() : q.field(0);
    }
};

} // namespace data_test
