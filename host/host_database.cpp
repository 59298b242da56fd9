#include "host/host_database.h"

#include <sqlite3.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <climits>
#include <filesystem>

#include "detail/sample_writer.h"
#include "host/host_schema.h"
#include "platform/oracle_sqlite/oracle_sqlite.h"
#include "platform/sql/stored_objects.h"

namespace karvo::host {

std::string resourceText(const char* path) {
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly)) {
        throw HostDatabaseError(std::string("host schema resource missing: ") + path);
    }
    return file.readAll().toStdString();
}

std::vector<std::string> createdObjects(const char* resource) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(CREATE\s+(?:TABLE|VIEW)\s+([A-Z_]+)\.([A-Z_]+))"));
    std::vector<std::string> names;
    const QString text = QString::fromStdString(resourceText(resource));
    for (auto it = pattern.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        names.push_back(match.captured(1).toStdString() + "." + match.captured(2).toStdString());
    }
    return names;
}

namespace {

// Whether a file is at `path`. A path the system cannot take says so in words (the library's own
// exception would read "filesystem error: status: File name too long [...]", the path in full).
bool fileExists(const std::string& path) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (!error)
        return exists;
    if (error == std::errc::filename_too_long) {
        constexpr std::size_t kShown = 60;
        throw HostDatabaseError("the database path is too long (" + std::to_string(path.size()) +
                                " bytes; the system takes at most " + std::to_string(PATH_MAX - 1) +
                                " bytes in a path and " + std::to_string(NAME_MAX) + " in one name): " +
                                path.substr(0, kShown) + (path.size() > kShown ? "..." : ""));
    }
    throw HostDatabaseError("cannot open " + path + ": " + error.message());
}

void run(sqlite3* db, const std::string& script) {
    try {
        est03::oracle_sqlite::executeScript(db, script);
    } catch (const est03::oracle_sqlite::EngineError& e) {
        throw HostDatabaseError(std::string("host schema: ") + e.what());
    }
}

} // namespace

void CloseHostDatabase::operator()(sqlite3* db) const {
    if (!db)
        return;
    est03::oracle_sqlite::uninstall(db);
    sqlite3_close_v2(db);
}

void createSchema(sqlite3* db, bool withIndexes) {
    run(db, resourceText(kTablesScript));
    run(db, resourceText(kViewsScript));
    if (withIndexes)
        createIndexes(db);
    for (const PrivateTable& t : privateTables())
        est03::oracle_sqlite::declarePrivateTable(db, t.schema, t.name, t.columns);
    createRoutines(db);
}

void createIndexes(sqlite3* db) {
    run(db, resourceText(kIndexesScript));
}

const std::vector<std::string>& hostSchemas() {
    static const std::vector<std::string> schemas = {"KARVO",     "KARVO_VEN", "KARVO_MAT", "KARVO_PCP",
                                                     "KARVO_PEC", "KARVO_FIS", "KARVO_FIN"};
    return schemas;
}

HostDatabase createHostDatabase(const std::string& path) {
    if (fileExists(path))
        throw HostDatabaseError("file already exists: " + path);
    HostDatabase db;
    try {
        db.reset(est03::oracle_sqlite::openDatabase(path, hostSchemas(), true));
    } catch (const est03::oracle_sqlite::EngineError& e) {
        throw HostDatabaseError(e.what());
    }
    est03::oracle_sqlite::setSessionUser(db.get(), kHostUser);
    // One transaction: quicker than a commit per object, and a failure leaves no half schema (the
    // new file is removed).
    try {
        sample::exec(db.get(), "BEGIN");
        createSchema(db.get(), true);
        sample::exec(db.get(), "COMMIT");
    } catch (...) {
        sqlite3_exec(db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        db.reset();
        std::error_code ec;
        std::filesystem::remove(path, ec);
        throw;
    }
    return db;
}

std::vector<std::string> missingObjects(sqlite3* db) {
    try {
        return est03::sql::missingObjects(db, hostObjects());
    } catch (const est03::oracle_sqlite::EngineBusy& e) {
        throw HostDatabaseBusy(e.what());
    } catch (const std::exception& e) {
        throw HostDatabaseError(e.what());
    }
}

std::vector<std::string> hostObjects() {
    std::vector<std::string> names;
    for (const char* script : {kTablesScript, kViewsScript})
        for (std::string& name : createdObjects(script))
            names.push_back(std::move(name));
    for (const PrivateTable& t : privateTables())
        names.push_back(std::string(t.schema) + "." + t.name);
    for (std::string& name : routineNames())
        names.push_back(std::move(name));
    return names;
}

std::string busyMessage(const std::string& path, std::chrono::milliseconds busyWait) {
    return path + " is busy: another program kept it locked for " +
           std::to_string((busyWait.count() + 999) / 1000) +
           " s while writing to it; try again when it has finished";
}

HostDatabase openHostDatabase(const std::string& path, std::chrono::milliseconds busyWait) {
    if (!fileExists(path))
        throw HostDatabaseError("no such file: " + path);
    HostDatabase db;
    try {
        db.reset(est03::oracle_sqlite::openDatabase(path, hostSchemas(), false, int(busyWait.count())));
    } catch (const est03::oracle_sqlite::EngineBusy&) {
        throw HostDatabaseBusy(busyMessage(path, busyWait));
    } catch (const est03::oracle_sqlite::EngineError& e) {
        throw HostDatabaseError(path + " is not a host database: " + e.what());
    }
    est03::oracle_sqlite::setSessionUser(db.get(), kHostUser);
    // No memory map of the file: a file truncated while mapped kills the process with SIGBUS on the
    // next read, where a plain read gives an error the run reports. The map saved copying pages from
    // the OS cache (a third of a summary's CPU at a million boxes); a larger page cache only slowed
    // things down. Explicit, in case the engine was built to map by default.
    sqlite3_exec(db.get(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    std::vector<std::string> missing;
    try {
        missing = missingObjects(db.get());
    } catch (const HostDatabaseBusy&) {
        throw HostDatabaseBusy(busyMessage(path, busyWait));
    } catch (const HostDatabaseError& e) {
        throw HostDatabaseError(path + " is not a host database: " + e.what());
    }
    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing)
            list += (list.empty() ? "" : ", ") + name;
        throw HostDatabaseError(path + " is not a complete host database: missing " + list);
    }
    return db;
}

} // namespace karvo::host
