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

DeploymentSettings::HostEngine hostEngineNamed(const std::string& name) {
    const QString word = QString::fromStdString(name).trimmed().toLower();
    if (word.isEmpty() || word == QLatin1String("sqlite"))
        return DeploymentSettings::HostEngine::Embedded;
    if (word == QLatin1String("postgresql") || word == QLatin1String("postgres"))
        return DeploymentSettings::HostEngine::Postgres;
    return DeploymentSettings::HostEngine::Unknown;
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
    s.roleName = file.value("database/role").toString().toStdString();
    s.hostEngine = hostEngineNamed(file.value("database/engine").toString().toStdString());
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
    override(s.roleName, "EST03_DB_ROLE");
    if (const std::string engine = environment("EST03_DB_ENGINE"); !engine.empty())
        s.hostEngine = hostEngineNamed(engine);
    return s;
}

} // namespace est03::data
