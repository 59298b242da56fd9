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

    // Environment first (EST03_DB_SERVER, EST03_DB_USER, EST03_DB_PASSWORD, EST03_DB_ROLE_PASSWORD), then
    // the settings file named by EST03_SETTINGS (INI, section [database]: server, user, password,
    // role_password); an item found in neither stays empty.
    static DeploymentSettings load();
    static DeploymentSettings fromFile(const std::string& iniPath);
};

} // namespace est03::data
