// The shared data module: the one connection object of the library (alias Data_Base), its parameter
// list, the active language, the attach sequence of DBSync and the own-connection handler.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/deployment_settings.h"

struct sqlite3;
typedef struct pg_conn PGconn;

namespace est03::sql {
class Database;
}

namespace est03::data {

// The host ERP's schemas, which the library's statements name (KARVO_VEN.LINHA): the connection object
// gives them to the Oracle personality of every handle it adopts or opens.
const std::vector<std::string>& hostSchemas();

class TDataModule_Library {
public:
    // Creates the connection object "Data_Base" with the default parameter list; language 1.
    explicit TDataModule_Library(DeploymentSettings settings = DeploymentSettings::load());
    ~TDataModule_Library();
    TDataModule_Library(const TDataModule_Library&) = delete;
    TDataModule_Library& operator=(const TDataModule_Library&) = delete;

    // The single instance while one exists (the library creates it at load time), else nullptr.
    static TDataModule_Library* instance();

    sql::Database& Database1();

    // The default parameter list (deployment settings filled in; DEFAULT COMPANY=1).
    static std::vector<std::string> defaultParams(const DeploymentSettings& settings);

    // The attach sequence of DBSync on the host's open connection: adopt the handle, read and consume
    // the session rows, replace the parameter list by them, adopt again and take the language from
    // LANGUAGE. Errors propagate; see the failure notes in data_module.cpp.
    // The host's handle is its embedded database or its PostgreSQL connection (libpq).
    // With the deployment setting reportServer, the session rows are still read on the host's
    // connection, but the connection object then works on a connection of its own to that server
    // (a replica): opened at the first attach, kept by later ones (which set the session's company
    // anew), closed when the module is destroyed (LibExit).
    void attach(sqlite3* hostHandle);
    void attach(PGconn* hostHandle);

    // The attached database is no host database (found by the last attach): the error that says
    // which of the library's objects it lacks, for every call that would use it; nothing otherwise.
    void conferirBancoDoHost() const;

    // Runs after the connection object opened a connection of its own.
    void Database1AfterConnect(sql::Database& db);

    // Makes the company the current company of the database session.
    void SetEmpresa(double codigo_empresa);

    // Active language: 1 Portuguese, 2 Spanish, 3 English. Setting it installs that language's
    // translators, so every open window retranslates itself; listeners hear every change too. The
    // returned id removes the listener.
    int language() const { return language_; }
    void setLanguage(int language);
    int addLanguageListener(std::function<void(int)> listener);
    void removeLanguageListener(int id);

    // LANGUAGE of a parameter list as the attach sequence reads it: 1 when absent, not a whole number
    // or not one of the three languages.
    static int languageFromParams(const sql::Database& db);

private:
    void attachWith(const std::function<std::vector<std::string>()>& missing,
                    const std::function<void(sql::Database&)>& adopt);
    void attachForReplica(const std::function<void(sql::Database&)>& adopt);
    DeploymentSettings settings_;
    std::string naoEhBancoDoHost_; // the message, while the attached database is no host database
    std::unique_ptr<sql::Database> database_;
    int language_ = 1;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, std::function<void(int)>>> listeners_;
};

} // namespace est03::data
