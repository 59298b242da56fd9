#include "data/deployment_settings.h"

#include <QSettings>
#include <QString>
#include <cstdlib>

namespace est03::data {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

DeploymentSettings DeploymentSettings::fromFile(const std::string& iniPath) {
    DeploymentSettings s;
    if (iniPath.empty())
        return s;
    QSettings file(QString::fromStdString(iniPath), QSettings::IniFormat);
    s.serverName = file.value("database/server").toString().toStdString();
    s.userName = file.value("database/user").toString().toStdString();
    s.password = file.value("database/password").toString().toStdString();
    s.rolePassword = file.value("database/role_password").toString().toStdString();
    return s;
}

DeploymentSettings DeploymentSettings::load() {
    DeploymentSettings s = fromFile(environment("EST03_SETTINGS"));
    auto override = [](std::string& item, const char* name) {
        std::string value = environment(name);
        if (!value.empty())
            item = std::move(value);
    };
    override(s.serverName, "EST03_DB_SERVER");
    override(s.userName, "EST03_DB_USER");
    override(s.password, "EST03_DB_PASSWORD");
    override(s.rolePassword, "EST03_DB_ROLE_PASSWORD");
    return s;
}

} // namespace est03::data
