// An own connection to the server enables the deployment's application role (SET ROLE), the role name
// quoted as an identifier: a name with blanks and quotes is one role, and a name that looks like SQL is
// only a name.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "data/data_module.h"
#include "host/postgres/postgres_host.h"
#include "platform/sql/database.h"
#include "platform/sql/query.h"
#include "platform/sql/value.h"
#include "scratch_database.h"

using namespace est03;

namespace {

// A role of the run's server for one case, dropped afterwards (roles belong to the whole cluster).
struct TemporaryRole {
    PGconn* admin;
    std::string name;
    TemporaryRole(PGconn* c, std::string n) : admin(c), name(std::move(n)) {
        // A superuser role: the session goes on reading the host's schemas after the switch.
        host_test::pgExec(admin, "CREATE ROLE " + quoted() + " NOLOGIN SUPERUSER");
        host_test::pgExec(admin, "GRANT " + quoted() + " TO CURRENT_USER");
    }
    ~TemporaryRole() {
        try {
            host_test::pgExec(admin, "DROP ROLE IF EXISTS " + quoted());
        } catch (...) {
        }
    }
    std::string quoted() const {
        std::string q = "\"";
        for (char c : name)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    }
};

data::DeploymentSettings settingsFor(const std::string& uri, const std::string& role) {
    data::DeploymentSettings s;
    s.serverName = uri;
    s.roleName = role;
    return s;
}

// The session's role, read through the library's own connection.
std::string currentRole(sql::Database& db) {
    return host_test::pgRows(db.postgresHandle(), "select current_user")[0][0];
}

} // namespace

TEST(RoleOnServer, AnOwnConnectionEnablesTheApplicationRoleQuotedAsAnIdentifier) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    karvo::host::SampleOptions options;
    options.boxes = 10;
    karvo::host::postgres::makeSampleDatabase(scratch.uri(), options, false);
    host_test::PgConnection admin = host_test::connectPg(scratch.uri());
    const TemporaryRole role(admin.get(), "karvo \"app\" user " + std::to_string(::getpid()));

    data::TDataModule_Library module{settingsFor(scratch.uri(), role.name)};
    sql::Query q;
    q.setSql("select count(*) from karvo_fis.empresa");
    q.open(); // connects on its own: the after-connect handler runs
    EXPECT_GT(q.field(0).asInteger(), 0);
    EXPECT_EQ(currentRole(module.Database1()), role.name);
}

TEST(RoleOnServer, ARoleNameThatLooksLikeSqlIsOnlyANameAndTheOpeningFails) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    karvo::host::SampleOptions options;
    options.boxes = 10;
    karvo::host::postgres::makeSampleDatabase(scratch.uri(), options, false);
    data::TDataModule_Library module{settingsFor(scratch.uri(), "x; DROP TABLE karvo_fis.empresa; --")};
    sql::Query q;
    q.setSql("select count(*) from karvo_fis.empresa");
    EXPECT_THROW(q.open(), sql::DatabaseError);
    EXPECT_FALSE(module.Database1().connected());
    host_test::PgConnection admin = host_test::connectPg(scratch.uri());
    EXPECT_EQ(host_test::pgRows(admin.get(), "select count(*) > 0 from karvo_fis.empresa")[0][0], "t");
}

TEST(RoleOnServer, WithoutARoleNameNoRoleIsEnabled) {
    EST03_REQUIRE_POSTGRES();
    host_test::ScratchDatabase scratch;
    karvo::host::SampleOptions options;
    options.boxes = 10;
    karvo::host::postgres::makeSampleDatabase(scratch.uri(), options, false);
    data::TDataModule_Library module{settingsFor(scratch.uri(), "")};
    sql::Query q;
    q.setSql("select count(*) from karvo_fis.empresa");
    q.open();
    host_test::PgConnection admin = host_test::connectPg(scratch.uri());
    EXPECT_EQ(currentRole(module.Database1()), host_test::pgRows(admin.get(), "select current_user")[0][0]);
}
