// Where the library connects on its own: the database service, the login and the password of the
// application role. Deployment settings with no built-in value; they are never logged or shown.
#pragma once

#include <string>

namespace est03::data {

struct DeploymentSettings {
    std::string serverName; // the database service (on the embedded engine: the database file)
    std::string userName;
    std::string password;
    std::string rolePassword; // of the application role KARVO_USER
    // The application role an own connection to a server enables (SET ROLE); none when empty. The
    // embedded engine has no roles.
    std::string roleName;

    // The engine of the host's connection handle that DBSync receives: the embedded engine (a
    // `sqlite3*`, the default) or a PostgreSQL server (a libpq `PGconn*`). The handle carries no mark of
    // its kind, so this is the deployment's word for it.
    enum class HostEngine { Embedded, Postgres, Unknown };
    HostEngine hostEngine = HostEngine::Embedded;

    // Where the reports read: empty (the default) for the host's own connection; otherwise a PostgreSQL
    // connection of the library's own, typically to a read-only replica of the host database, in libpq's
    // form (a URI or keywords), several hosts allowed:
    // "postgresql://standby1,standby2,primary/erp?target_session_attrs=prefer-standby". It logs in as
    // every own connection does: userName and password (or libpq's password file), then roleName.
    std::string reportServer;

    // Environment first (EST03_DB_SERVER, EST03_DB_USER, EST03_DB_PASSWORD, EST03_DB_ROLE_PASSWORD,
    // EST03_DB_ROLE, EST03_DB_ENGINE, EST03_DB_REPORT_SERVER), then the settings file named by
    // EST03_SETTINGS (INI, section [database]: server, user, password, role_password, role, engine,
    // report_server; a value with commas may be left unquoted); an item found in neither stays empty (the
    // engine: embedded). The engine is "sqlite" or "postgresql" (any case); another word gives Unknown,
    // which the attach refuses: reading the host's handle as the wrong engine's would crash the host.
    // Loading itself never fails (it runs in the library's start-up block).
    static DeploymentSettings load();
    static DeploymentSettings fromFile(const std::string& iniPath);
};

} // namespace est03::data
