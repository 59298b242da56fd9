// Who the session's user is (USER, which the host's permission routine compares and the page header
// prints): the one the host logged in as; a session the host did not log in runs as the host's own user.
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <string>

#include "data/data_module.h"
#include "data/db_routines.h"
#include "host/host_database.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"

namespace {

using est03::data::DeploymentSettings;
using est03::data::TDataModule_Library;

TEST(SessionUser, TheHostsLoginOrElseTheHostsOwnUser) {
    QTemporaryDir dir;
    const std::string path = (dir.path() + "/host.db").toStdString();
    { auto created = karvo::host::createHostDatabase(path); }

    // A host that opened the file with plain SQLite: the library installs the Oracle personality, which
    // knows no user of its own.
    {
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        karvo::host::HostDatabase host(raw);
        TDataModule_Library module{DeploymentSettings{}};
        module.attach(host.get());
        EXPECT_EQ(est03::data::UsuarioBanco(), "KARVO");
    }
    // A host that logged in keeps its user.
    {
        karvo::host::HostDatabase host = karvo::host::openHostDatabase(path);
        est03::oracle_sqlite::setSessionUser(host.get(), "VENDAS");
        TDataModule_Library module{DeploymentSettings{}};
        module.attach(host.get());
        EXPECT_EQ(est03::data::UsuarioBanco(), "VENDAS");
    }
    // The library's own login without a user name.
    {
        TDataModule_Library module{DeploymentSettings{path, "", "", ""}};
        EXPECT_EQ(est03::data::UsuarioBanco(), "KARVO");
    }
}

} // namespace
