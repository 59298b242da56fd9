/*
 * Builds the deployment settings. fromFile reads the [database] section of an INI file into the
 * fields. load starts from the file named by EST03_SETTINGS and then lets each non-empty
 * environment variable replace the matching field. The engine word goes through hostEngineNamed on
 * both paths.
 */
#include "data/deployment_settings.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdlib>

namespace est03::data {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// The word is trimmed and lower-cased first, so " PostgreSQL " gives Postgres; an empty word gives
// Embedded, and any unrecognised word gives Unknown.
DeploymentSettings::HostEngine hostEngineNamed(const std::string& name) {
    const QString word = QString::fromStdString(name).trimmed().toLower();
    if (word.isEmpty() || word == QLatin1String("sqlite"))
        return DeploymentSettings::HostEngine::Embedded;
    if (word == QLatin1String("postgresql") || word == QLatin1String("postgres"))
        return DeploymentSettings::HostEngine::Postgres;
    return DeploymentSettings::HostEngine::Unknown;
}

// An item of [database] as written. Unquoted, a value with commas (a server's several hosts, a password)
// reads as a list: it is put together again.
std::string item(const QSettings& file, const char* key) {
    // Keys are read as database/<key>; an absent key yields an empty text.
    const QVariant value = file.value(QStringLiteral("database/") + QLatin1String(key));
    return (value.typeId() == QMetaType::QStringList ? value.toStringList().join(',') : value.toString())
        .toStdString();
}

} // namespace

DeploymentSettings DeploymentSettings::fromFile(const std::string& iniPath) {
    DeploymentSettings s;
    // An empty path opens no file and returns the defaults: empty texts and the embedded engine.
    if (iniPath.empty())
        return s;
    QSettings file(QString::fromStdString(iniPath), QSettings::IniFormat);
    s.serverName = item(file, "server");
    s.userName = item(file, "user");
    s.password = item(file, "password");
    s.rolePassword = item(file, "role_password");
    s.roleName = item(file, "role");
    s.hostEngine = hostEngineNamed(item(file, "engine"));
    s.reportServer = item(file, "report_server");
    return s;
}

DeploymentSettings DeploymentSettings::load() {
    DeploymentSettings s = fromFile(environment("EST03_SETTINGS"));
    auto override = [](std::string& target, const char* name) {
        std::string value = environment(name);
        // An empty or unset variable keeps the file's value, so the environment can override an
        // item but never clear it.
        if (!value.empty())
            target = std::move(value);
    };
    override(s.serverName, "EST03_DB_SERVER");
    override(s.userName, "EST03_DB_USER");
    override(s.password, "EST03_DB_PASSWORD");
    override(s.rolePassword, "EST03_DB_ROLE_PASSWORD");
    override(s.roleName, "EST03_DB_ROLE");
    override(s.reportServer, "EST03_DB_REPORT_SERVER");
    if (const std::string engine = environment("EST03_DB_ENGINE"); !engine.empty())
        s.hostEngine = hostEngineNamed(engine);
    return s;
}

} // namespace est03::data
